// The one host value the settings dialog writes: on the classic desktop the
// screen-saver page kept it; here the dialog stands in for that page.
#include "settings/settings.h"

namespace rw {

int ReadUsePasswordSwitch(platform::SettingsStore& store) {
  SettingsKeyPtr key = OpenSettingsKey(store, kDesktopKeyPath, kKeyRead);
  return ReadBoolValue(key.get(), kScreenSaveUsePassword, 0);
}

bool WriteUsePasswordSwitch(platform::SettingsStore& store, int on) {
  SettingsKeyPtr key = OpenSettingsKey(store, kDesktopKeyPath, kKeyWrite);
  const bool ok = WriteIntValue(key.get(), kScreenSaveUsePassword, on != 0 ? 1 : 0);
  return CloseSettingsKey(key) && ok;
}

}  // namespace rw
