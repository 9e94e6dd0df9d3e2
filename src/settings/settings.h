// The saver's persisted settings: the values under "Software\YM Soft\Reefwick"
// (names, stored forms, defaults), the small operations that read and write
// one value, and the bulk reads and writes of the aquarium window and the
// settings dialog. Nothing is cached: every operation opens the key, reads or
// writes, and closes it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/platform.h"
// The system's dialog base, the small dialogs, the saver password's stored
// form and its dialogs.
#include "settings/aux_dialogs.h"
#include "settings/dialog_base.h"
#include "settings/password.h"
#include "settings/password_dlg.h"

namespace rw {

// ---- keys ------------------------------------------------------------------
inline constexpr std::string_view kSettingsKeyPath = "Software\\YM Soft\\Reefwick";
// The host's own screen-saver values, read only.
inline constexpr std::string_view kDesktopKeyPath = "Control Panel\\desktop";

// Modes of OpenSettingsKey.
inline constexpr int kKeyWrite = 1;
inline constexpr int kKeyRead = 2;

// Every value is read through a 512-byte buffer: a stored text needs room for
// its terminating NUL, so 511 bytes or more do not fit and read as missing.
inline constexpr std::size_t kValueReadCapacity = 511;

using SettingsKeyPtr = std::unique_ptr<platform::SettingsKey>;

// Mode 1 opens the key for writing, mode 2 for reading (a missing key is
// created); any other mode, or a failure, gives none. Writes are only queued
// until the key is closed.
SettingsKeyPtr OpenSettingsKey(platform::SettingsStore& store, std::string_view path, int mode);
// Commits a write key's values and closes it (key is empty afterwards).
// false with no key, or when the values could not be stored: every writer
// that tells the user "saved" must check it. A read key closes with true.
bool CloseSettingsKey(SettingsKeyPtr& key);

// ---- one value ---------------------------------------------------------------
// With no key, or a value that is missing, too long for the read buffer or
// unreadable, each read gives its default.

// The decimal value of the text as atol reads it (leading blanks, optional
// sign, digits; no digits give 0), saturated to 32 bits.
std::int32_t ReadIntValue(platform::SettingsKey* key, std::string_view name, std::int32_t def);
// 1 when the text's decimal value is not 0, else 0; the default comes back
// unchanged.
int ReadBoolValue(platform::SettingsKey* key, std::string_view name, int def);
// The stored text up to its first NUL.
std::string ReadStringValue(platform::SettingsKey* key, std::string_view name, std::string_view def);
// Decimal text ("-1"), queued on the key. Nothing with no key; false then,
// or when the key refuses the value.
bool WriteIntValue(platform::SettingsKey* key, std::string_view name, std::int32_t value);
// The text unchanged, queued on the key. As WriteIntValue.
bool WriteStringValue(platform::SettingsKey* key, std::string_view name, std::string_view text);

// Colour text: for each byte c (taken as a signed char) value = value * 16 + d,
// d = c - 48 when c <= '9', else c - 87, d kept as a signed 8-bit number.
// Only "0"-"9" and "a"-"f" are digits; an upper-case letter gives a wrong
// digit, as stored files expect. Arithmetic wraps at 32 bits (unsigned).
// Bits 0-7 are red, 8-15 green, 16-23 blue.
std::uint32_t ParseHexColor(std::string_view text);
// Lower-case hexadecimal digits without leading zeros; "0" for 0.
std::string FormatHexColor(std::uint32_t value);

// ---- the values --------------------------------------------------------------
enum class ValueForm { Int, Flag, Text, Colour };

struct SettingDef {
  std::string_view name;
  ValueForm form;
  std::int32_t intDefault;       // Int and Flag
  std::string_view textDefault;  // Text and Colour
};

// In the order the settings dialog writes them, then the three values
// written elsewhere (LightOn, LightOff, PassWord).
inline constexpr SettingDef kSaverSettings[] = {
    {"DataFile", ValueForm::Text, 0, "tetra.rwd"},
    {"WallPaperType", ValueForm::Int, 0, ""},
    {"WallPaper", ValueForm::Text, 0, ""},
    {"BGMFile", ValueForm::Text, 0, ""},
    {"Sound", ValueForm::Flag, 0, ""},
    {"BGM", ValueForm::Flag, 0, ""},
    {"Sokozuna", ValueForm::Flag, 1, ""},
    {"Airation", ValueForm::Flag, 1, ""},
    {"BubbleNo", ValueForm::Int, 20, ""},
    {"FishNo", ValueForm::Int, 8, ""},
    {"Overlap1", ValueForm::Flag, 1, ""},
    {"Overlap2", ValueForm::Flag, 1, ""},
    {"Interval", ValueForm::Int, 50, ""},
    {"Color", ValueForm::Colour, 0, "000000"},
    {"IgnoreMouse", ValueForm::Flag, 0, ""},
    {"BOTime", ValueForm::Int, 0, ""},
    {"YureruMizukusa", ValueForm::Flag, 0, ""},
    {"LeftClickMode", ValueForm::Flag, 0, ""},
    {"BackgroundPowerSave", ValueForm::Flag, 1, ""},
    {"DrawingTime", ValueForm::Flag, 0, ""},
    {"DataChangeTime", ValueForm::Int, 0, ""},
    {"BGMRandomPlay", ValueForm::Flag, 0, ""},
    {"BackgroundSoundOff", ValueForm::Flag, 0, ""},
    {"Perspective", ValueForm::Flag, 0, ""},
    {"PreviewOffScreenProperty", ValueForm::Flag, 0, ""},
    {"LightOn", ValueForm::Int, -1, ""},
    {"LightOff", ValueForm::Int, -1, ""},
    {"PassWord", ValueForm::Text, 0, ""},
};

// The entry of a value by name; a name not in the table does not compile.
consteval const SettingDef& Setting(std::string_view name) {
  for (const SettingDef& d : kSaverSettings) {
    if (d.name == name) return d;
  }
  throw "unknown setting";  // not a constant expression: a compile error
}

// The entry of a value by name at run time (exact spelling), or nullptr.
const SettingDef* FindSetting(std::string_view name);

// Reads one value with its table default, in its form's reading.
std::int32_t ReadSetting(platform::SettingsKey* key, const SettingDef& def);  // Int, Flag
std::string ReadTextSetting(platform::SettingsKey* key, const SettingDef& def);  // Text, Colour

// The system values under kDesktopKeyPath.
inline constexpr std::string_view kScreenSaveUsePassword = "ScreenSaveUsePassword";
inline constexpr std::string_view kScreenSaveLowPowerActive = "ScreenSaveLowPowerActive";
inline constexpr std::string_view kScreenSaveLowPowerTimeOut = "ScreenSaveLowPowerTimeOut";
inline constexpr std::string_view kScreenSaveTimeOut = "ScreenSaveTimeOut";

// The tank's limits the window's counts are held to.
inline constexpr int kMaxFish = 50;
inline constexpr int kMaxBubbles = 100;

// ---- what an aquarium window holds -------------------------------------------
// Named by the value names. Stored values are taken as they are, except where
// taking them would break the tank later:
//  - WallPaperType, BubbleNo and FishNo keep the low 8 bits, as signed numbers;
//    then FishNo is held to 0..50 and BubbleNo to 0..100, the sizes of the
//    tank's tables (a negative count means none);
//  - the minutes of BOTime and DataChangeTime become milliseconds without
//    overflowing: negative minutes give 0 (never), too many give the largest
//    32-bit period.
struct AquaSettings {
  std::string PassWord;            // stored form; "" when the host's switch is off
  std::int32_t m_nBlackOutMs = 0;  // 0 = never
  std::int32_t DrawingTime = 0;
  std::int32_t BackgroundSoundOff = 0;
  std::int32_t LightOn = -1;
  std::int32_t LightOff = -1;
  std::int8_t WallPaperType = 0;
  std::int32_t Sokozuna = 0;
  std::int32_t Overlap1 = 0;
  std::int32_t Overlap2 = 0;
  std::int32_t Airation = 0;
  std::int32_t Sound = 0;
  std::int32_t BGM = 0;
  std::int32_t IgnoreMouse = 0;
  std::int32_t YureruMizukusa = 0;
  std::int32_t Interval = 0;  // ms
  std::int32_t Perspective = 0;
  std::int32_t LeftClickMode = 0;
  std::int32_t BackgroundPowerSave = 0;
  std::int32_t DataChangeTime = 0;  // ms, 0 = off
  std::int8_t FishNo = 0;
  std::string Color;
  std::string WallPaper;
  std::string m_strDataFile;  // absolute path
  std::int8_t BubbleNo = 0;
  // For the music player: the window hands these to its player (random
  // choice and MIDI or list file) and then has it interpret its source.
  std::int32_t BGMRandomPlay = 0;
  std::string BGMFile;
};

// The settings dialog's members. BOTime and DataChangeTime are minutes, as
// stored; values are taken as stored (WallPaperType keeps its low 8 bits),
// the dialog's scroll bars hold the numbers to their ranges.
struct SettingsDlgValues {
  std::string Color;
  std::int8_t WallPaperType = 0;
  std::int32_t DataChangeTime = 0;
  std::int32_t BGMRandomPlay = 0;
  std::string WallPaper;
  std::string DataFile;
  std::string BGMFile;
  std::int32_t Airation = 0;
  std::int32_t Sound = 0;
  std::int32_t BGM = 0;
  std::int32_t Overlap1 = 0;
  std::int32_t Overlap2 = 0;
  std::int32_t Sokozuna = 0;
  std::int32_t FishNo = 0;
  std::int32_t BubbleNo = 0;
  std::int32_t BOTime = 0;
  std::int32_t IgnoreMouse = 0;
  std::int32_t Interval = 0;
  std::int32_t YureruMizukusa = 0;
  std::int32_t Perspective = 0;
  std::int32_t BackgroundPowerSave = 0;
  std::int32_t LeftClickMode = 0;
  std::int32_t PreviewOffScreenProperty = 0;
  std::int32_t DrawingTime = 0;
  std::int32_t BackgroundSoundOff = 0;
};

// ---- bulk operations (only the writes report failure) -------------------------
// Everything an aquarium window runs with, including the black-out delay
// shortened by the host's monitor power-down, the password emptied when the
// host's switch is off, and the data file made absolute.
void ReadSettings(AquaSettings& s, platform::SettingsStore& store, const platform::Files& files);
// The dialog's members, BOTime held to the monitor's power-down minutes, the
// data file made absolute.
void ReadDialogSettings(SettingsDlgValues& d, platform::SettingsStore& store,
                        const platform::Files& files);
// Every dialog value in its stored form, in one key session. false when they
// could not be stored: the caller must tell the user.
bool WriteDialogSettings(const SettingsDlgValues& d, platform::SettingsStore& store);

// A relative data-file name made absolute: the current directory in front,
// or the installed tank folder's file when only that one exists.
std::string ResolveDataFile(std::string_view name, const platform::Files& files);

// Single values written by the context menu and the password dialog, and read
// at start-up in preview mode. Each write is false when the key could not be
// opened or the value was not stored: the password dialog must not claim a
// change it could not store.
bool WriteDrawingTime(platform::SettingsStore& store, int on);
bool WriteLightHours(platform::SettingsStore& store, std::int32_t light_on, std::int32_t light_off);
bool WritePassWord(platform::SettingsStore& store, std::string_view stored_form);
int ReadPreviewOffScreenProperty(platform::SettingsStore& store);

// The host's switch that makes the saver ask for its password (under
// kDesktopKeyPath). Nothing else on this desktop offers it, so the settings
// dialog reads and writes it; read as a flag, written as "1" or "0". The
// write is false when the value could not be stored.
int ReadUsePasswordSwitch(platform::SettingsStore& store);
bool WriteUsePasswordSwitch(platform::SettingsStore& store, int on);

}  // namespace rw
