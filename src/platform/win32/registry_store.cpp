/*
 * Reads and writes settings as values of keys under HKEY_CURRENT_USER. Open checks the path, puts
 * the root in front and hands the native key to a RegistryKey, which owns it and closes it. Query
 * asks the registry directly, while Set only queues into m_values; Commit, called by the caller or
 * at the latest by the destructor, stores the queue. A value that was set is therefore not seen by
 * Query until it is committed.
 */
#include "platform/win32/registry_store.h"

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "platform/settings_names.h"
#include "platform/win32/wide.h"

namespace rw::win32 {

namespace {

constexpr std::string_view kDesktopPath = "Control Panel\\desktop";
constexpr std::string_view kDesktopWritable = "ScreenSaveUsePassword";

class RegistryKey final : public platform::SettingsKey {
 public:
  RegistryKey(HKEY key, platform::KeyAccess access, bool host_key)
      : m_hKey(key), m_access(access), m_bHostKey(host_key) {}
  ~RegistryKey() override {
    // Nobody sees this result: a caller that must know whether the values were stored calls Commit
    // itself.
    Commit();
    if (m_hKey != nullptr) RegCloseKey(m_hKey);
  }

  std::optional<std::string> Query(std::string_view name) override {
    if (m_hKey == nullptr || !platform::ValidValueName(name)) return std::nullopt;
    const std::wstring wname = Widen(name);
    DWORD type = 0;
    DWORD bytes = 0;
    // The first call fetches only the type and the size in bytes, which decide how the value is
    // read.
    if (RegQueryValueExW(m_hKey, wname.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    if (type == REG_DWORD) {
      DWORD v = 0;
      DWORD size = sizeof v;
      if (RegQueryValueExW(m_hKey, wname.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&v), &size) !=
          ERROR_SUCCESS) {
        return std::nullopt;
      }
      return std::to_string(v);
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
    // The value may change between the two calls; a larger one just reads
    // as absent, as a value being written does.
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegQueryValueExW(m_hKey, wname.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
        ERROR_SUCCESS) {
      return std::nullopt;
    }
    // size is now the bytes actually read. "abc" stored with its terminator gives 8, so 4
    // characters stay here and the loop below drops the NUL.
    text.resize(size / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return Narrow(text);
  }

  bool Set(std::string_view name, std::string_view value) override {
    if (m_access != platform::KeyAccess::Write || !platform::ValidValueName(name)) return false;
    if (m_bHostKey && !platform::EqualsIgnoreCaseAscii(name, kDesktopWritable)) return false;
    // True means queued, not stored. A name set twice is queued twice and written in order, so the
    // last value wins.
    m_values.emplace_back(std::string(name), std::string(value));
    return true;
  }

  // The registry stores each value by itself: a failure part way leaves
  // the values before it stored, and reports false.
  bool Commit() override {
    bool ok = true;
    for (const auto& [name, value] : m_values) {
      const std::wstring wname = Widen(name);
      const std::wstring wvalue = Widen(value);
      // REG_SZ data is counted in bytes with its terminator: "abc" is (3 + 1) * 2 = 8.
      const DWORD bytes = static_cast<DWORD>((wvalue.size() + 1) * sizeof(wchar_t));
      if (RegSetValueExW(m_hKey, wname.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wvalue.c_str()), bytes) !=
          ERROR_SUCCESS) {
        ok = false;
        break;
      }
    }
    // The queue is emptied after a failure too, so the failed value and those behind it are
    // dropped and the destructor does not retry them.
    m_values.clear();
    if (ok && m_hKey != nullptr) RegFlushKey(m_hKey);
    return ok;
  }

 private:
  // Null only under Read access, where Set refuses everything, so Commit has no value to write to
  // a null key.
  HKEY m_hKey;
  platform::KeyAccess m_access;
  bool m_bHostKey;
  std::vector<std::pair<std::string, std::string>> m_values;
};

}  // namespace

std::unique_ptr<platform::SettingsKey> RegistrySettingsStore::Open(std::string_view path,
                                                                   platform::KeyAccess access) {
  if (!platform::ValidKeyPath(path)) return nullptr;
  // Compared before the root is added, so the restriction holds under a scratch root as well.
  const bool host_key = platform::EqualsIgnoreCaseAscii(path, kDesktopPath);
  const std::string full = m_strRoot.empty() ? std::string(path) : m_strRoot + "\\" + std::string(path);
  const std::wstring wpath = Widen(full);
  HKEY key = nullptr;
  if (access == platform::KeyAccess::Read) {
    // A missing key reads as a key without values.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, wpath.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) key = nullptr;
  } else if (RegCreateKeyExW(HKEY_CURRENT_USER, wpath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return nullptr;
  }
  return std::make_unique<RegistryKey>(key, access, host_key);
}

}  // namespace rw::win32
