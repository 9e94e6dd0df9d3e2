// The settings store on the per-user registry: each key path is a key
// under HKEY_CURRENT_USER, each value a REG_SZ holding its stored text.
#pragma once

#include "platform/settings_store.h"

namespace rw::win32 {

// "Control Panel\desktop" belongs to the host: of it the store writes only
// ScreenSaveUsePassword (the switch the settings dialog owns), never the
// host's own screen-saver values.
class RegistrySettingsStore final : public platform::SettingsStore {
 public:
  // root: the key path under HKEY_CURRENT_USER that every path is taken
  // relative to ("" = HKEY_CURRENT_USER itself; tests use a scratch key).
  explicit RegistrySettingsStore(std::string root = {}) : m_strRoot(std::move(root)) {}

  // nullptr for an invalid path or a write key that cannot be created; a
  // read key that does not exist opens with no values.
  std::unique_ptr<platform::SettingsKey> Open(std::string_view path, platform::KeyAccess access) override;

 private:
  std::string m_strRoot;
};

}  // namespace rw::win32
