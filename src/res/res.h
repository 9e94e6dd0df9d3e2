// The system's resources: the string table, dialog templates and the menu
// (the icon lives here as well).
#pragma once

#include "platform/platform.h"

namespace rw {

// ---- string table ----------------------------------------------------------
// The text of string resource id as UTF-8, or nullptr when the table has no
// such string. The texts are static and never change.
const char* FindResString(int id);

// ---- dialogs -----------------------------------------------------------------
inline constexpr int kIddAbout = 100;           // version information
inline constexpr int kIddSettings = 102;        // the settings dialog
inline constexpr int kIddRandomData = 133;      // the random data file's change interval
inline constexpr int kIddPasswordChange = 134;  // change of the saver password
inline constexpr int kIddPassword = 135;        // the saver's password question
inline constexpr int kIddMidiList = 136;        // the order of a music list
inline constexpr int kIddColor = 142;           // the fill colour
inline constexpr int kIddLight = 144;           // the light's hours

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
inline constexpr int kIdsSatiety = 108;     // caption of the satiety item

// The menu resource id as stored: a bar whose items are popups; nullptr
// when there is none. Callers copy a popup to change its marks and texts.
const platform::Menu* FindMenuResource(int id);

}  // namespace rw
