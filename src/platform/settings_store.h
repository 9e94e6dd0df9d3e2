// The persistent key/value store that stands in for the per-user registry:
// key paths such as "Software\YM Soft\Reefwick", named text values.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rw::platform {

enum class KeyAccess { Read, Write };

// An open key. Values are text in their stored forms. Nothing is cached
// between keys: each Open sees what is stored at that moment.
class SettingsKey {
 public:
  // Closing a key opened for writing commits what is still pending, but that
  // result is lost: a caller that must know whether its values were stored
  // calls Commit before it lets the key go.
  virtual ~SettingsKey() = default;
  // The stored text, or nothing when the value is absent or unreadable.
  virtual std::optional<std::string> Query(std::string_view name) = 0;
  // Queues the value for the next Commit. false when the key was opened for
  // reading or the name cannot be stored. true says nothing about the disk.
  virtual bool Set(std::string_view name, std::string_view value) = 0;
  // Stores every value queued since the last Commit in one atomic
  // replacement of the stored data, merged with what is stored by then.
  // true when they are stored or nothing was queued (a read key never has
  // anything queued); false when the store cannot be written (no folder, no
  // room, something else in the file's place): what was stored stays as it
  // was. Either way the queue is empty afterwards.
  virtual bool Commit() = 0;
};

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // Opens (creating when missing) the key at path; nullptr when it cannot.
  virtual std::unique_ptr<SettingsKey> Open(std::string_view path, KeyAccess access) = 0;
};

}  // namespace rw::platform
