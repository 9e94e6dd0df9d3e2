// The system's resources: the string table, dialog templates and the menu
// (the icon lives here as well).
#pragma once

#include "platform/platform.h"

namespace rw {

// ---- string table ----------------------------------------------------------
// The text of string resource id as UTF-8, or nullptr when the table has no
// such string. The texts are static and never change.
const char* FindResString(int id);
inline constexpr int kIdsAboutItem = 101;         // the settings dialog's system-menu item: version information
inline constexpr int kIdsNoDataFile = 102;        // message: the configured data file does not exist
inline constexpr int kIdsNoEditor = 104;          // message: the tank editor cannot be found
inline constexpr int kIdsTankFace = 105;          // face of the tank's notice and of the drawing-time figure
inline constexpr int kIdsPasswordMismatch = 106;  // message: the new password and its repetition differ
inline constexpr int kIdsSatiety = 108;           // caption of the menu's satiety item
inline constexpr int kIdsNoDataNotice = 109;      // notice drawn into a tank whose data file is missing

// ---- dialogs -----------------------------------------------------------------
inline constexpr int kIddAbout = 100;           // version information
inline constexpr int kIddSettings = 102;        // the settings dialog
inline constexpr int kIddRandomData = 133;      // the random data file's change interval
inline constexpr int kIddPasswordChange = 134;  // change of the saver password
inline constexpr int kIddPassword = 135;        // the saver's password question
inline constexpr int kIddMidiList = 136;        // the order of a music list
inline constexpr int kIddColor = 142;           // the fill colour
inline constexpr int kIddLight = 144;           // the light's hours

// Their controls. Several dialogs reuse a number for their own control;
// each control has its name.
// Password (135) and its change (134).
inline constexpr int kIdcPasswordEdit = 1028;
inline constexpr int kIdcPasswordAgainEdit = 1029;  // the change's repetition
// Random data file (133): the minutes, shown read-only and set with the bar.
inline constexpr int kIdcMinutes = 1028;
inline constexpr int kIdcMinutesBar = 1007;
// Music list (136): in the list's order or at random.
inline constexpr int kIdcInOrder = 1018;
inline constexpr int kIdcRandom = 1019;
// Fill colour (142): the swatch the dialog paints, a bar per component.
inline constexpr int kIdcSwatch = 1040;
inline constexpr int kIdcRed = 1007;
inline constexpr int kIdcGreen = 1042;
inline constexpr int kIdcBlue = 1043;
// Light (144): the hours it goes on and off.
inline constexpr int kIdcOnHour = 1028;
inline constexpr int kIdcOffHour = 1029;
// Settings (102).
inline constexpr int kIdcPasswordChange = 1000;
inline constexpr int kIdcAbout = 1001;
inline constexpr int kIdcBOTimeBar = 1002;
inline constexpr int kIdcBOTime = 1003;
inline constexpr int kIdcPreview = 1004;
inline constexpr int kIdcFishNoBar = 1007;
inline constexpr int kIdcAiration = 1008;
inline constexpr int kIdcSokozuna = 1009;
inline constexpr int kIdcSound = 1010;
inline constexpr int kIdcOverlap2 = 1011;
inline constexpr int kIdcBubbleNoBar = 1014;
inline constexpr int kIdcIgnoreMouse = 1016;
inline constexpr int kIdcBGM = 1017;
inline constexpr int kIdcDesktop = 1018;  // WallPaperType 0; the next three are 1 .. 3
inline constexpr int kIdcImageFile = 1019;
inline constexpr int kIdcTile = 1020;
inline constexpr int kIdcFill = 1021;
inline constexpr int kIdcDataFile = 1023;
inline constexpr int kIdcChooseDataFile = 1024;
inline constexpr int kIdcChooseWallPaper = 1025;
inline constexpr int kIdcChooseMusic = 1026;
inline constexpr int kIdcBGMFile = 1027;
inline constexpr int kIdcOverlap1 = 1030;
inline constexpr int kIdcRefresh = 1031;
inline constexpr int kIdcWallPaper = 1033;
inline constexpr int kIdcFishNo = 1034;
inline constexpr int kIdcBubbleNo = 1035;
inline constexpr int kIdcIntervalBar = 1038;
inline constexpr int kIdcInterval = 1039;
inline constexpr int kIdcEditDataFile = 1040;
inline constexpr int kIdcYureruMizukusa = 1041;
inline constexpr int kIdcPerspective = 1043;
inline constexpr int kIdcBackgroundPowerSave = 1045;
inline constexpr int kIdcLeftClickMode = 1046;
inline constexpr int kIdcPreviewOff = 1050;
inline constexpr int kIdcBackgroundSoundOff = 1051;
inline constexpr int kIdcDrawingTime = 1054;
inline constexpr int kIdcUsePassword = 1060;  // our own: whether the saver asks for its password

// The settings dialog's caption: start-up finds an open one by it.
inline constexpr const char* kSettingsDialogCaption = "YM's Screen Saver Reefwick";

// The template of dialog resource id, or nullptr when there is none. The
// templates are built once and never change.
const platform::DialogTemplate* FindDialogTemplate(int id);

// ---- menus -------------------------------------------------------------------
inline constexpr int kIdrTankMenu = 139;  // the full-screen tank's context menu
// Its commands.
inline constexpr int kIdmSaverMode = 32781;
inline constexpr int kIdmWallpaperMode = 32782;
inline constexpr int kIdmSettings = 32783;
inline constexpr int kIdmEndSaver = 32787;
inline constexpr int kIdmFeed = 32789;
inline constexpr int kIdmMinimize = 32790;
inline constexpr int kIdmLight = 32791;
inline constexpr int kIdmLightTimes = 32792;
inline constexpr int kIdmAllHungry = 32793;
inline constexpr int kIdmSatiety = 32796;  // its text is replaced before the menu shows
inline constexpr int kIdmDrawingTime = 32797;

// The menu resource id as stored: a bar whose items are popups; nullptr
// when there is none. Callers copy a popup to change its marks and texts.
const platform::Menu* FindMenuResource(int id);

}  // namespace rw
