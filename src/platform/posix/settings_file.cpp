// The settings file: parsing and writing its text, and the store that reads
// it at every Open and replaces it atomically at every commit.
#include "platform/posix/settings_file.h"

#include "platform/ascii.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace rw::posix {

namespace {

// ---- text helpers ----------------------------------------------------------
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result points into the caller's text, so it must not outlive it.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

using platform::EqualsIgnoreCaseAscii;
using platform::HexDigitChar;
using platform::ToLowerAscii;

using platform::HasControl;
using platform::Utf8SequenceAt;
using platform::ValidUtf8;

// Takes unsigned char because a signed one would make bytes from 0x80 up negative, and so less
// than 0x20.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// ---- lines -----------------------------------------------------------------
SettingsLine MakeValueLine(std::string_view name, std::string_view value, std::size_t section) {
  // Fills the written text and the parsed fields together, so Serialise and the lookups agree on
  // the line. The section index is the caller's to get right.
  SettingsLine l;
  l.kind = SettingsLine::Kind::Value;
  l.text = std::string(name) + "=" + EncodeSettingsValue(value);
  l.name = std::string(name);
  l.value = std::string(value);
  l.section = section;
  return l;
}

SettingsLine MakeSectionLine(std::string_view path) {
  SettingsLine l;
  l.kind = SettingsLine::Kind::Section;
  // The path is written as given, without escapes; Set has passed it through ValidKeyPath before.
  l.text = "[" + std::string(path) + "]";
  l.path = std::string(path);
  return l;
}

SettingsLine ParseLine(std::string_view piece, std::size_t current_section) {
  SettingsLine l;
  // Keeps the untrimmed text, so an unchanged line is written back with its own indentation and
  // spacing.
  l.text = std::string(piece);
  const std::string_view t = TrimBlanks(piece);
  if (t.empty()) {
    l.kind = SettingsLine::Kind::Blank;
  } else if (t.front() == ';' || t.front() == '#') {
    l.kind = SettingsLine::Kind::Comment;
  } else if (t.front() == '[') {
    l.kind = SettingsLine::Kind::Section;
    // A lone "[" or a header without its "]" gives an empty inner part and so an unreadable
    // section. It still counts as a section, which keeps the values below it from falling to the
    // key above.
    const std::string_view inner = t.size() >= 2 && t.back() == ']' ? TrimBlanks(t.substr(1, t.size() - 2)) : "";
    l.readable = !inner.empty() && ValidUtf8(inner);
    if (l.readable) l.path = std::string(inner);
  } else if (const std::size_t eq = t.find('='); eq != std::string_view::npos && !TrimBlanks(t.substr(0, eq)).empty()) {
    // The first "=" splits the line: "a=b=c" is the name a with the value "b=c". With nothing
    // before the "=", the line is kept as Other.
    l.kind = SettingsLine::Kind::Value;
    l.section = current_section;
    l.name = std::string(TrimBlanks(t.substr(0, eq)));
    // The whole line is tested, so a bad byte in the name makes the value unreadable too. The name
    // is kept all the same, and the line still takes part in the rule that the last one counts.
    if (ValidUtf8(t)) l.value = DecodeSettingsValue(TrimBlanks(t.substr(eq + 1)));
  } else {
    l.kind = SettingsLine::Kind::Other;
  }
  return l;
}

bool SectionMatches(const SettingsText& doc, std::size_t section, std::string_view path) {
  // Values above the first header belong to no key.
  if (section == SettingsLine::npos) return false;
  const SettingsLine& h = doc.lines[section];
  return h.readable && EqualsIgnoreCaseAscii(h.path, path);
}

// The last line holding name under path, or npos.
std::size_t FindValueLine(const SettingsText& doc, std::string_view path, std::string_view name) {
  // The scan runs to the end instead of stopping at the first match, because a later line
  // overrides an earlier one, even across two sections with the same path.
  std::size_t found = SettingsLine::npos;
  for (std::size_t i = 0; i < doc.lines.size(); ++i) {
    const SettingsLine& l = doc.lines[i];
    if (l.kind == SettingsLine::Kind::Value && EqualsIgnoreCaseAscii(l.name, name) && SectionMatches(doc, l.section, path)) {
      found = i;
    }
  }
  return found;
}

// Every value in effect for path, keyed by the lower-cased name (nothing for
// an unreadable one).
std::map<std::string, std::optional<std::string>> EffectiveValues(const SettingsText& doc, std::string_view path) {
  std::map<std::string, std::optional<std::string>> out;
  for (const SettingsLine& l : doc.lines) {
    if (l.kind == SettingsLine::Kind::Value && SectionMatches(doc, l.section, path)) {
      // Overwrites also with an empty optional: an unreadable last line hides an earlier readable
      // one, just as Find has it.
      out[ToLowerAscii(l.name)] = l.value;
    }
  }
  return out;
}

// ---- files -----------------------------------------------------------------
struct FileRead {
  // CommitValues depends on the difference: Missing starts an empty document, Damaged is kept
  // aside and then replaced, and Unreadable makes the commit fail with the file left as it is.
  enum class State { Missing, Ok, Damaged, Unreadable } state = State::Missing;
  std::string bytes;
};

FileRead ReadSettingsFile(const std::string& path) {
  FileRead r;
  // Non-blocking, so a FIFO put in the file's place cannot hang us.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    r.state = (errno == ENOENT || errno == ENOTDIR) ? FileRead::State::Missing : FileRead::State::Unreadable;
    return r;
  }
  // Asks the open descriptor, not the path, so the file checked is the one that gets read even if
  // the path is replaced meanwhile.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // Not ours to read or to replace (a folder, a device ...).
    ::close(fd);
    r.state = FileRead::State::Unreadable;
    return r;
  }
  if (st.st_size > static_cast<off_t>(kMaxSettingsFileBytes)) {
    ::close(fd);
    r.state = FileRead::State::Damaged;
    return r;
  }
  // One byte more than the size lets the end show without growing the buffer: a 100-byte file
  // fills 100 of 101 bytes, and the next read returns 0.
  std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      // Grew while we read: read on, up to the limit.
      if (bytes.size() > kMaxSettingsFileBytes) break;
      // Doubles, but stops one byte past the limit; that extra byte is enough to tell a file that
      // is too large from one of exactly the limit.
      bytes.resize(std::min(bytes.size() * 2, kMaxSettingsFileBytes + 1));
    }
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      r.state = FileRead::State::Unreadable;
      return r;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  // Catches a file that passed the size check above and then grew past the limit.
  if (got > kMaxSettingsFileBytes) {
    r.state = FileRead::State::Damaged;
    return r;
  }
  r.bytes = std::move(bytes);
  r.state = FileRead::State::Ok;
  return r;
}

// Works on the text alone: "a" gives ".", "/a" gives "/", and "/a/b" gives "/a".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Creates the folder and any missing parent, each 0700.
bool EnsureFolder(const std::string& dir, int depth = 0) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  // Goes on just for a folder that does not exist; other errors, such as a denied access, would
  // not be cured by mkdir. The depth bounds the recursion.
  if (errno != ENOENT || depth > 64) return false;
  const std::string parent = FolderOf(dir);
  // FolderOf gives "/" and "." back unchanged, so the comparison ends the climb there. Parents
  // must exist before mkdir can make the folder itself.
  if (parent != dir && !EnsureFolder(parent, depth + 1)) return false;
  if (::mkdir(dir.c_str(), 0700) == 0) return true;
  // Another process may have created the folder since the stat above; that counts as success if it
  // really is a folder.
  return errno == EEXIST && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take just part of the data, so the loop goes on with the rest.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Keeps a damaged file under a name of its own before it is replaced.
bool KeepDamagedCopy(const std::string& path) {
  char stamp[32] = "unknown";
  const std::time_t now = std::time(nullptr);
  std::tm tm {};
  if (::localtime_r(&now, &tm) != nullptr) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  for (int n = 0; n < 100; ++n) {
    // The first try has no number; later ones within the same second end in "-1", "-2" and so on,
    // up to "-99".
    std::string backup = path + ".bad-" + stamp;
    if (n > 0) backup += "-" + std::to_string(n);
    struct stat st {};
    // Needed for the rename below, which would silently replace an earlier backup; link itself
    // refuses an existing name.
    if (::lstat(backup.c_str(), &st) == 0) continue;
    // A hard link gives the old content a second name while the settings path stays in place, so
    // readers find a file there until the new one is renamed over it.
    if (::link(path.c_str(), backup.c_str()) == 0) return true;
    if (errno == EEXIST) continue;
    // No hard links here: the file is about to be replaced anyway, so moving
    // it aside loses nothing.
    return ::rename(path.c_str(), backup.c_str()) == 0;
  }
  return false;
}

// The file the path stands for: a symbolic link (dotfiles kept elsewhere) is
// followed, so the replacement goes where the link points.
std::string RealTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // When the link cannot be resolved, the path is returned unchanged. The resolved name is
    // allocated by realpath and has to be freed here.
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      std::string out(real);
      std::free(real);
      return out;
    }
  }
  return path;
}

// Temporary files of writers that died before their rename. Called under the
// folder's lock: a live writer holds the lock as long as its temporary file
// exists, so every one found now is left over.
void RemoveLeftoverTemporaries(const std::string& dir, const std::string& target) {
  const std::size_t slash = target.rfind('/');
  // Must match the template in CommitValues. For settings.ini the prefix is "settings.ini.tmp-",
  // and the six further characters checked below are the ones mkostemp fills in.
  const std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp-";
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name(e->d_name);
    if (name.size() == prefix.size() + 6 && name.substr(0, prefix.size()) == prefix) {
      ::unlink((dir + "/" + std::string(name)).c_str());
    }
  }
  ::closedir(d);
}

// Merges the values into the file's present content and swaps the result in. A false return before
// the rename leaves the old settings in effect or, if a damaged file had to be moved aside, under
// its backup name.
bool CommitValues(const std::string& store_path, const std::string& key_path,
                  const std::vector<std::pair<std::string, std::string>>& values) {
  // Resolved first, because the folder, the lock, the temporary file and the rename all have to
  // concern the real file rather than the link.
  const std::string target = RealTarget(store_path);
  const std::string dir = FolderOf(target);
  if (!EnsureFolder(dir)) return false;
  // The lock is taken on the folder because the file is replaced at each commit: a lock on the
  // file would stay with the old inode, and the next writer would lock a different one.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return false;
  // Writers of the same file take turns, so one's merge cannot drop the
  // other's values. Readers need no lock: the rename is atomic.
  while (::flock(dfd, LOCK_EX) != 0 && errno == EINTR) {
  }

  RemoveLeftoverTemporaries(dir, target);
  bool ok = false;
  // Read under the lock, not when the key was opened, so that values committed by others in
  // between are part of the merge.
  const FileRead now = ReadSettingsFile(target);
  SettingsText doc;
  if (now.state == FileRead::State::Ok) doc = ParseSettingsText(now.bytes);
  const bool damaged = now.state == FileRead::State::Damaged || doc.damaged;
  // If the damaged file cannot be kept, nothing is written, since the rename would destroy its
  // only copy.
  if (now.state != FileRead::State::Unreadable && (!damaged || KeepDamagedCopy(target))) {
    if (damaged) doc = SettingsText{};
    for (const auto& [name, value] : values) doc.Set(key_path, name, value);
    const std::string text = doc.Serialise();
    // A file we could not read back would be taken for damaged next time.
    if (text.size() > kMaxSettingsFileBytes) {
      ::close(dfd);
      return false;
    }

    // Placed beside the target because rename cannot cross file systems. mkostemp overwrites the X
    // characters in place, so tmpl then holds the real name.
    std::string tmpl = target + ".tmp-XXXXXX";
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd >= 0) {
      // The data must reach the disk before the rename; otherwise a crash could leave the settings
      // name on an empty or partial file.
      bool written = ::fchmod(fd, 0600) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
      // close stands first in the expression so that it runs even after a failed write; its own
      // error counts as a failure too.
      written = (::close(fd) == 0) && written;
      if (written && ::rename(tmpl.c_str(), target.c_str()) == 0) {
        ::fsync(dfd);
        ok = true;
      } else {
        ::unlink(tmpl.c_str());
      }
    }
  }
  ::close(dfd);  // releases the lock
  return ok;
}

// ---- keys ------------------------------------------------------------------
class ReadKey : public platform::SettingsKey {
 public:
  // Holds a snapshot taken at Open, so later commits do not show through this key. The map must be
  // keyed by lower-cased names, as EffectiveValues builds it, since Query lower-cases what it
  // looks up.
  explicit ReadKey(std::map<std::string, std::optional<std::string>> values) : m_values(std::move(values)) {}
  std::optional<std::string> Query(std::string_view name) override {
    const auto it = m_values.find(ToLowerAscii(name));
    if (it == m_values.end()) return std::nullopt;
    // May itself be empty: an unreadable value looks to the caller just like a missing one.
    return it->second;
  }
  bool Set(std::string_view, std::string_view) override { return false; }
  bool Commit() override { return true; }

 private:
  std::map<std::string, std::optional<std::string>> m_values;
};

// Collects values in memory and touches the file at Commit. Values are applied in the order they
// were set, so for a name set twice the later one stays.
class WriteKey : public platform::SettingsKey {
 public:
  WriteKey(std::string store_path, std::string key_path)
      : m_strStorePath(std::move(store_path)), m_strKeyPath(std::move(key_path)) {}
  // The result is lost here; a caller who must know whether the values were stored has to call
  // Commit first. Copying is disabled, as a copy would write the same values again.
  ~WriteKey() override { Commit(); }
  WriteKey(const WriteKey&) = delete;
  WriteKey& operator=(const WriteKey&) = delete;

  // Opened for writing only, as the host's keys are.
  std::optional<std::string> Query(std::string_view) override { return std::nullopt; }
  bool Set(std::string_view name, std::string_view value) override {
    // Checked now so the caller hears of a bad name at once, rather than at a commit that covers
    // several values.
    if (!ValidValueName(name)) return false;
    m_values.emplace_back(std::string(name), std::string(value));
    return true;
  }
  bool Commit() override {
    // A key with nothing pending does not create the file or its folder.
    if (m_values.empty()) return true;
    const bool ok = CommitValues(m_strStorePath, m_strKeyPath, m_values);
    // Cleared after failure too, so the destructor does not try again; to retry, the caller must
    // set the values anew.
    m_values.clear();
    return ok;
  }

 private:
  std::string m_strStorePath;
  std::string m_strKeyPath;
  std::vector<std::pair<std::string, std::string>> m_values;
};

}  // namespace

// ---- values ------------------------------------------------------------------
std::string EncodeSettingsValue(std::string_view value) {
  // Blanks at the ends would be trimmed by ParseLine, and a leading quote would be taken for the
  // quoted form. Backslashes alone need no quoting, so C:\fish stays as it is.
  const bool plain = (value.empty() || (!IsBlank(value.front()) && !IsBlank(value.back()) && value.front() != '"')) &&
                     !HasControl(value) && ValidUtf8(value);
  if (plain) return std::string(value);
  std::string out = "\"";
  for (std::size_t i = 0; i < value.size();) {
    const char c = value[i];
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (IsControl(u) || Utf8SequenceAt(value, i) == 0) {
      // Writes the byte as two hex digits, high half first: 0x07 becomes \x07. Bytes outside a
      // valid UTF-8 sequence take this way too, which keeps the file itself valid UTF-8.
      out += "\\x";
      out += HexDigitChar(u >> 4);
      out += HexDigitChar(u & 0xf);
    } else {
      // Copies a whole UTF-8 sequence at once; going byte by byte would take its later bytes for
      // invalid ones and escape them.
      const std::size_t n = Utf8SequenceAt(value, i);
      out.append(value.substr(i, n));
      i += n;
      continue;
    }
    ++i;
  }
  out += '"';
  return out;
}

std::optional<std::string> DecodeSettingsValue(std::string_view raw) {
  // Without a leading quote no escape is decoded: the two characters \n stay a backslash and an n.
  if (raw.empty() || raw.front() != '"') return std::string(raw);
  // The length test is for a lone quote, which is both first and last character and would
  // otherwise pass as a pair.
  if (raw.size() < 2 || raw.back() != '"') return std::nullopt;
  const std::string_view in = raw.substr(1, raw.size() - 2);
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    // A quote inside must be escaped, so text such as "a"b" is refused.
    if (c == '"') return std::nullopt;
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash as the last inner character means the closing quote was really an escaped one.
    if (++i >= in.size()) return std::nullopt;
    switch (in[i]) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        // Both digits must lie inside the quotes. With \x41 the digits are 4 and 1, giving 4 * 16
        // + 1 = 65, the letter A.
        if (i + 2 >= in.size()) return std::nullopt;
        const int hi = platform::HexDigitValue(in[i + 1]);
        const int lo = platform::HexDigitValue(in[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default: return std::nullopt;
    }
  }
  return out;
}

// ---- the document ------------------------------------------------------------
SettingsText ParseSettingsText(std::string_view text) {
  SettingsText doc;
  if (text.size() > kMaxSettingsFileBytes) {
    doc.damaged = true;
    doc.problem = "larger than the settings file may be";
    return doc;
  }
  if (text.find('\0') != std::string_view::npos) {
    doc.damaged = true;
    doc.problem = "holds a NUL byte (not a text file)";
    return doc;
  }
  while (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::size_t section = SettingsLine::npos;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    // Without a further line end nl is npos, and substr then takes all the rest, so a last line
    // without "\n" is still read.
    std::string_view piece = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    while (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    SettingsLine line = ParseLine(piece, section);
    // Must come before the push_back: the size is then the index the header is about to get, and
    // the values that follow refer to it by that index.
    if (line.kind == SettingsLine::Kind::Section) section = doc.lines.size();
    doc.lines.push_back(std::move(line));
  }
  return doc;
}

std::optional<std::string> SettingsText::Find(std::string_view path, std::string_view name) const {
  const std::size_t i = FindValueLine(*this, path, name);
  if (i == SettingsLine::npos) return std::nullopt;
  return lines[i].value;
}

std::map<std::string, std::string> SettingsText::Values(std::string_view path) const {
  std::map<std::string, std::string> out;
  // Two rules meet here: emplace keeps the first spelling, while EffectiveValues keeps the last
  // value. "FishNo=8" followed by "fishno=9" gives FishNo with 9.
  std::map<std::string, std::string> spelling;  // lower-cased -> first spelling
  for (const SettingsLine& l : lines) {
    if (l.kind == SettingsLine::Kind::Value && SectionMatches(*this, l.section, path)) {
      spelling.emplace(ToLowerAscii(l.name), l.name);
    }
  }
  for (const auto& [lower, value] : EffectiveValues(*this, path)) {
    if (value) out[spelling[lower]] = *value;
  }
  return out;
}

bool SettingsText::Set(std::string_view path, std::string_view name, std::string_view value) {
  if (!ValidKeyPath(path) || !ValidValueName(name)) return false;
  // Replaces the line that FindValueLine reports, the last one, because changing an earlier
  // duplicate would have no effect. The line is built afresh, so spacing around its "=" is not
  // kept.
  if (const std::size_t i = FindValueLine(*this, path, name); i != SettingsLine::npos) {
    const std::string spelled = lines[i].name;  // keep the name as the file spells it
    lines[i] = MakeValueLine(spelled, value, lines[i].section);
    return true;
  }
  std::size_t header = SettingsLine::npos;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind == SettingsLine::Kind::Section && lines[i].readable && EqualsIgnoreCaseAscii(lines[i].path, path)) {
      // Of several sections with this path the last is taken, so that the new line goes below the
      // others.
      header = i;
    }
  }
  if (header == SettingsLine::npos) {
    // An empty line sets the new section apart, unless the text is empty or already ends with one.
    if (!lines.empty() && lines.back().kind != SettingsLine::Kind::Blank) {
      SettingsLine blank;
      blank.kind = SettingsLine::Kind::Blank;
      lines.push_back(blank);
    }
    lines.push_back(MakeSectionLine(path));
    // The header was just added, so size - 1 is its index.
    lines.push_back(MakeValueLine(name, value, lines.size() - 1));
    return true;
  }
  // After the section's last value, before whatever comes next.
  std::size_t at = header + 1;
  // Stops at the next header, readable or not. Comments and blank lines after the last value stay
  // below the new line; a section without values gets it right under its header.
  for (std::size_t i = header + 1; i < lines.size() && lines[i].kind != SettingsLine::Kind::Section; ++i) {
    if (lines[i].kind == SettingsLine::Kind::Value) at = i + 1;
  }
  for (SettingsLine& l : lines) {
    // Section references are line indexes, so those at or past the insertion point must move
    // along. Inserting at 3 turns a header at 3 into 4, and its values must then say 4; the header
    // used here lies before the point and keeps its index.
    if (l.section != SettingsLine::npos && l.section >= at) ++l.section;
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), MakeValueLine(name, value, header));
  return true;
}

std::string SettingsText::Serialise() const {
  std::string out;
  for (const SettingsLine& l : lines) {
    // Uses the stored text and not the parsed fields, which is how unknown lines survive. Line
    // ends are written as "\n", even where "\r\n" was read.
    out += l.text;
    out += '\n';
  }
  return out;
}

// ---- the store ---------------------------------------------------------------
std::string FileSettingsStore::DefaultPath(const char* xdg_config_home, const char* home) {
  std::string base;
  if (xdg_config_home != nullptr && xdg_config_home[0] == '/') {
    base = xdg_config_home;
  } else if (home != nullptr && home[0] != '\0') {
    base = std::string(home);
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    base += "/.config";
  } else {
    return "";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // For the root folder this avoids a doubled slash: the result is "/reefwick/settings.ini".
  if (base == "/") base.clear();
  return base + "/reefwick/settings.ini";
}

std::string FileSettingsStore::DefaultPath() {
  const char* home = std::getenv("HOME");
  // Declared out here because home may point into it until the last line of the function.
  std::string pw_home;
  if (home == nullptr || home[0] == '\0') {
    struct passwd pw {};
    struct passwd* found = nullptr;
    // getpwuid_r puts the strings that pw points to in this buffer, so the folder is copied out
    // before the buffer goes.
    std::string buf(16384, '\0');
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
      pw_home = found->pw_dir;
      home = pw_home.c_str();
    }
  }
  return DefaultPath(std::getenv("XDG_CONFIG_HOME"), home);
}

std::unique_ptr<platform::SettingsKey> FileSettingsStore::Open(std::string_view path, platform::KeyAccess access) {
  if (!ValidKeyPath(path)) return nullptr;
  if (access == platform::KeyAccess::Write) {
    if (m_strPath.empty()) return nullptr;
    // The file is not opened yet; a path that cannot be written shows up at Commit, not here.
    return std::make_unique<WriteKey>(m_strPath, std::string(path));
  }
  std::map<std::string, std::optional<std::string>> values;
  if (!m_strPath.empty()) {
    const FileRead r = ReadSettingsFile(m_strPath);
    // Other states leave the map empty, so the caller gets a working key whose queries find
    // nothing, not a null pointer. A text that parses as damaged has no lines and ends the same
    // way.
    if (r.state == FileRead::State::Ok) values = EffectiveValues(ParseSettingsText(r.bytes), path);
  }
  return std::make_unique<ReadKey>(std::move(values));
}

}  // namespace rw::posix
