// The settings store on Linux: one UTF-8 text file, one "[key path]" section
// per key, one "Name=Value" line per value.
//
//   ; comments (";" or "#") and lines we do not understand are kept as they are
//   [Software\YM Soft\Reefwick]
//   FishNo=8
//   DataFile=C:\fish\a.rwd          <- a plain value is taken literally
//   WallPaper="  two\nlines "        <- the quoted form, for other texts
//
// A value is written plainly unless it starts or ends with a space or tab,
// starts with a double quote, or holds a control character or bytes that are
// not UTF-8; then it is written in double quotes with the escapes \\ \" \n \r
// \t and \xHH. Every text therefore round-trips. Key paths and value names
// match without regard to ASCII letter case; when a name appears more than
// once the last line counts.
//
// Every Open reads the file anew. A write key collects its values and, at
// Commit (or when closed), re-reads the file, merges, and replaces it atomically (temporary
// file in the same folder, fsync, rename, fsync of the folder) under an
// advisory lock on the folder; temporary files left by a writer that died are
// removed then. The folder is created 0700, the file is 0600 (it holds the
// password record).
//
// A damaged file (a NUL byte, larger than kMaxSettingsFileBytes, not a regular
// file) reads as holding no values; before the first write replaces it, it is
// kept as "<name>.bad-YYYYMMDD-HHMMSS". A line that is neither a section, a
// value, a comment nor blank is kept and ignored; a value line whose text is
// not UTF-8 or whose quoted form does not decode reads as missing.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_names.h"
#include "platform/settings_store.h"

namespace rw::posix {

inline constexpr std::size_t kMaxSettingsFileBytes = 1u << 20;

struct SettingsLine {
  enum class Kind { Blank, Comment, Section, Value, Other };
  Kind kind = Kind::Other;
  std::string text;  // the line as it is written, without its line end
  // Section: the key path, and whether the header could be read at all (the
  // values under an unreadable header belong to no key).
  // Value: the section line it belongs to (npos before the first section).
  std::string path;
  bool readable = true;
  std::size_t section = npos;
  // Value: the name, and the value (nothing when unreadable).
  std::string name;
  std::optional<std::string> value;

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
};

// A parsed settings file. Editing keeps every line it does not change.
class SettingsText {
 public:
  bool damaged = false;
  std::string problem;  // why it is damaged
  std::vector<SettingsLine> lines;

  // The value in effect, or nothing.
  std::optional<std::string> Find(std::string_view path, std::string_view name) const;
  // Every value in effect for path (names as first written), unreadable
  // values left out.
  std::map<std::string, std::string> Values(std::string_view path) const;
  // Sets the value, adding the section and the line when missing. false when
  // path or name cannot be stored (see ValidKeyPath, ValidValueName).
  bool Set(std::string_view path, std::string_view name, std::string_view value);
  // The file's text: the lines joined with "\n", a final "\n".
  std::string Serialise() const;
};

// Never fails; a damaged text gives damaged = true and no lines.
SettingsText ParseSettingsText(std::string_view text);

// A value as written after "=", and the reading of such a text (nothing when
// a quoted form does not decode).
std::string EncodeSettingsValue(std::string_view value);
std::optional<std::string> DecodeSettingsValue(std::string_view raw);

// The names every store accepts (platform/settings_names.h).
using platform::ValidKeyPath;
using platform::ValidValueName;

class FileSettingsStore : public platform::SettingsStore {
 public:
  explicit FileSettingsStore(std::string path) : m_strPath(std::move(path)) {}

  // $XDG_CONFIG_HOME/reefwick/settings.ini, or ~/.config/reefwick/settings.ini
  // when XDG_CONFIG_HOME is unset, empty or relative; "" when there is no
  // home either.
  static std::string DefaultPath();
  static std::string DefaultPath(const char* xdg_config_home, const char* home);

  // Read keys see the file as it is now (a missing or damaged file: no
  // values). Write keys cannot be queried; nullptr for an invalid key path,
  // or a write key when the store has no path.
  std::unique_ptr<platform::SettingsKey> Open(std::string_view path, platform::KeyAccess access) override;

  const std::string& path() const { return m_strPath; }

 private:
  std::string m_strPath;
};

}  // namespace rw::posix
