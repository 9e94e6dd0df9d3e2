// The bulk reads and writes of the settings: what an aquarium window runs
// with, what the settings dialog shows and stores, and the single values the
// context menu, the password dialog and the preview start-up use.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "base/base.h"
#include "settings/settings.h"

namespace rw {

namespace {

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

std::int8_t Low8(std::int32_t v) {
  return static_cast<std::int8_t>(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) & 0xffu));
}

// Minutes as a timer period. A negative period has no meaning for a timer:
// it is taken as 0 (never); a huge one stops at the largest 32-bit period.
std::int32_t MinutesToMs(std::int32_t minutes) {
  const std::int64_t ms = static_cast<std::int64_t>(minutes) * 60000;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(ms, 0, kInt32Max));
}

// How long after the saver starts the host would power the monitor down
// (0 when it does not): the black-out comes at the latest then.
std::int32_t LowPowerDelayMs(platform::SettingsKey* desktop) {
  if (ReadIntValue(desktop, kScreenSaveLowPowerActive, 0) == 0) return 0;
  const std::int64_t a = (static_cast<std::int64_t>(ReadIntValue(desktop, kScreenSaveLowPowerTimeOut, 0)) -
                          ReadIntValue(desktop, kScreenSaveTimeOut, 0)) *
                         1000;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(a, 0, kInt32Max));
}

// The dialog's members as (value, member) pairs, in the order the dialog
// writes them; the dialog's read takes the same set.
struct DlgField {
  const SettingDef* def;
  std::int32_t SettingsDlgValues::*i32 = nullptr;
  std::int8_t SettingsDlgValues::*i8 = nullptr;
  std::string SettingsDlgValues::*text = nullptr;
};

constexpr DlgField Field(const SettingDef& def, std::int32_t SettingsDlgValues::*m) { return {&def, m, nullptr, nullptr}; }
constexpr DlgField Field(const SettingDef& def, std::int8_t SettingsDlgValues::*m) { return {&def, nullptr, m, nullptr}; }
constexpr DlgField Field(const SettingDef& def, std::string SettingsDlgValues::*m) { return {&def, nullptr, nullptr, m}; }

using D = SettingsDlgValues;
constexpr DlgField kDialogFields[] = {
    Field(Setting("DataFile"), &D::DataFile),
    Field(Setting("WallPaperType"), &D::WallPaperType),
    Field(Setting("WallPaper"), &D::WallPaper),
    Field(Setting("BGMFile"), &D::BGMFile),
    Field(Setting("Sound"), &D::Sound),
    Field(Setting("BGM"), &D::BGM),
    Field(Setting("Sokozuna"), &D::Sokozuna),
    Field(Setting("Airation"), &D::Airation),
    Field(Setting("BubbleNo"), &D::BubbleNo),
    Field(Setting("FishNo"), &D::FishNo),
    Field(Setting("Overlap1"), &D::Overlap1),
    Field(Setting("Overlap2"), &D::Overlap2),
    Field(Setting("Interval"), &D::Interval),
    Field(Setting("Color"), &D::Color),
    Field(Setting("IgnoreMouse"), &D::IgnoreMouse),
    Field(Setting("BOTime"), &D::BOTime),
    Field(Setting("YureruMizukusa"), &D::YureruMizukusa),
    Field(Setting("LeftClickMode"), &D::LeftClickMode),
    Field(Setting("BackgroundPowerSave"), &D::BackgroundPowerSave),
    Field(Setting("DrawingTime"), &D::DrawingTime),
    Field(Setting("DataChangeTime"), &D::DataChangeTime),
    Field(Setting("BGMRandomPlay"), &D::BGMRandomPlay),
    Field(Setting("BackgroundSoundOff"), &D::BackgroundSoundOff),
    Field(Setting("Perspective"), &D::Perspective),
    Field(Setting("PreviewOffScreenProperty"), &D::PreviewOffScreenProperty),
};

}  // namespace

std::string ResolveDataFile(std::string_view name, const platform::Files& files) {
  if (IsAbsolutePath(name)) return std::string(name);
  std::string here = JoinPath(files.CurrentDirectory(), name);
  if (name.empty() || FileExists(here)) return here;
  // A fresh install has no tank in the current directory: the bundled one
  // serves, while a tank the user keeps here still wins.
  const std::string tanks = files.TankDirectory();
  if (!tanks.empty()) {
    std::string there = JoinPath(tanks, name);
    if (FileExists(there)) return there;
  }
  return here;
}

void ReadSettings(AquaSettings& s, platform::SettingsStore& store, const platform::Files& files) {
  {
    SettingsKeyPtr key = OpenSettingsKey(store, kSettingsKeyPath, kKeyRead);
    platform::SettingsKey* k = key.get();
    s.PassWord = ReadTextSetting(k, Setting("PassWord"));
    s.m_nBlackOutMs = MinutesToMs(ReadSetting(k, Setting("BOTime")));
    s.m_strDataFile = ReadTextSetting(k, Setting("DataFile"));
    s.WallPaperType = Low8(ReadSetting(k, Setting("WallPaperType")));
    s.WallPaper = ReadTextSetting(k, Setting("WallPaper"));
    s.Sound = ReadSetting(k, Setting("Sound"));
    s.Sokozuna = ReadSetting(k, Setting("Sokozuna"));
    s.Airation = ReadSetting(k, Setting("Airation"));
    // The tank has 100 bubble slots and 50 fish slots; a negative count is none.
    s.BubbleNo = std::clamp<std::int8_t>(Low8(ReadSetting(k, Setting("BubbleNo"))), 0, kMaxBubbles);
    s.FishNo = std::clamp<std::int8_t>(Low8(ReadSetting(k, Setting("FishNo"))), 0, kMaxFish);
    s.Overlap1 = ReadSetting(k, Setting("Overlap1"));
    s.Overlap2 = ReadSetting(k, Setting("Overlap2"));
    // Taken as stored: every host runs timers no faster than 10 ms, so 0 or
    // less is safe.
    s.Interval = ReadSetting(k, Setting("Interval"));
    s.IgnoreMouse = ReadSetting(k, Setting("IgnoreMouse"));
    s.Color = ReadTextSetting(k, Setting("Color"));
    s.YureruMizukusa = ReadSetting(k, Setting("YureruMizukusa"));
    s.DataChangeTime = ReadSetting(k, Setting("DataChangeTime"));  // minutes until below
    s.Perspective = ReadSetting(k, Setting("Perspective"));
    s.LeftClickMode = ReadSetting(k, Setting("LeftClickMode"));
    s.BackgroundPowerSave = ReadSetting(k, Setting("BackgroundPowerSave"));
    s.LightOn = ReadSetting(k, Setting("LightOn"));
    s.LightOff = ReadSetting(k, Setting("LightOff"));
    // The window gives these to its music player and has it take up the
    // source (one MIDI file or a music list).
    s.BGMRandomPlay = ReadSetting(k, Setting("BGMRandomPlay"));
    s.BGMFile = ReadTextSetting(k, Setting("BGMFile"));
    s.BGM = ReadSetting(k, Setting("BGM"));
    s.DrawingTime = ReadSetting(k, Setting("DrawingTime"));
    s.BackgroundSoundOff = ReadSetting(k, Setting("BackgroundSoundOff"));
  }

  std::int32_t low_power_ms = 0;
  {
    SettingsKeyPtr desktop = OpenSettingsKey(store, kDesktopKeyPath, kKeyRead);
    // The host's switch is a flag in our store: a stored "0" is off (its
    // first byte is not zero, but it plainly means off). Missing is off.
    if (ReadBoolValue(desktop.get(), kScreenSaveUsePassword, 0) == 0) s.PassWord.clear();
    low_power_ms = LowPowerDelayMs(desktop.get());
  }
  if (low_power_ms != 0 && (s.m_nBlackOutMs == 0 || s.m_nBlackOutMs > low_power_ms)) {
    s.m_nBlackOutMs = low_power_ms;
  }

  if (s.DataChangeTime != 0) s.DataChangeTime = MinutesToMs(s.DataChangeTime);
  s.m_strDataFile = ResolveDataFile(s.m_strDataFile, files);
}

void ReadDialogSettings(SettingsDlgValues& d, platform::SettingsStore& store,
                        const platform::Files& files) {
  {
    SettingsKeyPtr key = OpenSettingsKey(store, kSettingsKeyPath, kKeyRead);
    for (const DlgField& f : kDialogFields) {
      if (f.text != nullptr) {
        d.*f.text = ReadTextSetting(key.get(), *f.def);
      } else if (f.i8 != nullptr) {
        d.*f.i8 = Low8(ReadSetting(key.get(), *f.def));
      } else {
        d.*f.i32 = ReadSetting(key.get(), *f.def);
      }
    }
  }

  // The black-out cannot usefully come later than the monitor's power-down,
  // counted from the start of idleness, in whole minutes.
  std::int32_t limit = 0;
  {
    SettingsKeyPtr desktop = OpenSettingsKey(store, kDesktopKeyPath, kKeyRead);
    if (ReadIntValue(desktop.get(), kScreenSaveLowPowerActive, 0) != 0) {
      limit = ReadIntValue(desktop.get(), kScreenSaveLowPowerTimeOut, 0) / 60;
    }
  }
  // A negative time-out is no limit: it must not turn the delay negative.
  if (limit > 0 && d.BOTime > limit) d.BOTime = limit;

  d.DataFile = ResolveDataFile(d.DataFile, files);
}

bool WriteDialogSettings(const SettingsDlgValues& d, platform::SettingsStore& store) {
  SettingsKeyPtr key = OpenSettingsKey(store, kSettingsKeyPath, kKeyWrite);
  bool ok = key != nullptr;
  for (const DlgField& f : kDialogFields) {
    if (f.text != nullptr) {
      ok = WriteStringValue(key.get(), f.def->name, d.*f.text) && ok;
    } else if (f.i8 != nullptr) {
      ok = WriteIntValue(key.get(), f.def->name, d.*f.i8) && ok;
    } else if (f.def->form == ValueForm::Flag) {
      ok = WriteIntValue(key.get(), f.def->name, d.*f.i32 != 0 ? 1 : 0) && ok;
    } else {
      ok = WriteIntValue(key.get(), f.def->name, d.*f.i32) && ok;
    }
  }
  return CloseSettingsKey(key) && ok;
}

bool WriteDrawingTime(platform::SettingsStore& store, int on) {
  SettingsKeyPtr key = OpenSettingsKey(store, kSettingsKeyPath, kKeyWrite);
  const bool ok = WriteIntValue(key.get(), Setting("DrawingTime").name, on != 0 ? 1 : 0);
  return CloseSettingsKey(key) && ok;
}

bool WriteLightHours(platform::SettingsStore& store, std::int32_t light_on, std::int32_t light_off) {
  SettingsKeyPtr key = OpenSettingsKey(store, kSettingsKeyPath, kKeyWrite);
  bool ok = WriteIntValue(key.get(), Setting("LightOn").name, light_on);
  ok = WriteIntValue(key.get(), Setting("LightOff").name, light_off) && ok;
  return CloseSettingsKey(key) && ok;
}

bool WritePassWord(platform::SettingsStore& store, std::string_view stored_form) {
  SettingsKeyPtr key = OpenSettingsKey(store, kSettingsKeyPath, kKeyWrite);
  const bool ok = WriteStringValue(key.get(), Setting("PassWord").name, stored_form);
  return CloseSettingsKey(key) && ok;
}

int ReadPreviewOffScreenProperty(platform::SettingsStore& store) {
  SettingsKeyPtr key = OpenSettingsKey(store, kSettingsKeyPath, kKeyRead);
  return ReadSetting(key.get(), Setting("PreviewOffScreenProperty"));
}

}  // namespace rw
