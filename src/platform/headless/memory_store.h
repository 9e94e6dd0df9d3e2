// The settings store kept in memory: the headless host's default store and
// the tank tool's (which starts empty, i.e. with every default).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/settings_store.h"

namespace rw::headless {

// Behaves like the settings file: key paths and value names match without
// regard to ASCII letter case (they keep the spelling first written); the
// same paths and names are refused; a write key collects its values and
// commits them at Commit or when closed, merged with what is stored by then;
// a write key cannot be queried; a missing value reads as nothing. Keys must
// not outlive the store.
class MemorySettingsStore final : public platform::SettingsStore {
 public:
  std::unique_ptr<platform::SettingsKey> Open(std::string_view path, platform::KeyAccess access) override;

  // What tests read and plant directly (no key, no commit).
  std::optional<std::string> Get(std::string_view path, std::string_view name) const;
  void Put(std::string_view path, std::string_view name, std::string_view value);
  bool Erase(std::string_view path, std::string_view name);
  void Clear() { keys_.clear(); }
  // Every stored value: path -> name -> value, in the spellings first written.
  std::map<std::string, std::map<std::string, std::string>> Snapshot() const;

  // Open returns nullptr while set (a store that cannot be reached).
  void SetOpenFails(bool fails) { open_fails_ = fails; }
  // Commit stores nothing and returns false while set, as the settings file
  // does when its folder cannot be written (Set still queues).
  void SetWritesFail(bool fails) { writes_fail_ = fails; }
  // Write keys that committed at least one value.
  int commits() const { return commits_; }

 private:
  class Key;
  struct Value {
    std::string name;
    std::string value;
  };
  struct KeyValues {
    std::string path;
    std::map<std::string, Value> values;  // by folded name
  };
  void Commit(std::string_view path, const std::map<std::string, Value>& values);

  std::map<std::string, KeyValues> keys_;  // by folded path
  bool open_fails_ = false;
  bool writes_fail_ = false;
  int commits_ = 0;
};

}  // namespace rw::headless
