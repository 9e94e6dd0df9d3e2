// Shared operations used by several rooms: line reading and section search
// in tank files, the sink that hears what the tank readers drop, file
// lookup, randomness, time stamps, text decoding and paths. Everything that
// depends on the host takes the service it needs.
#pragma once

#include <cstdint>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace rw {

// ---- the system's random generator -------------------------------------
// The classic 15-bit sequence: state = state * 214013 + 2531011,
// value = (state >> 16) & 0x7fff. One per tank, so two tanks in a process
// do not disturb each other's sequences.
class Random {
 public:
  void Seed(std::uint32_t seed) { m_nState = seed; }
  int Rand();  // 0 .. 32767
  // 0 when n is 0 (the generator is not advanced); otherwise
  // trunc(Rand() * (1 / 32768.0) * n): 0 .. n - 1 for positive n. A negative
  // n takes the same arithmetic and gives n + 1 .. 0.
  int RandBelow(int n);
  std::uint32_t state() const { return m_nState; }

 private:
  std::uint32_t m_nState = 1;
};

// Seeds with the current time (UnixSeconds cut to 32 bits) plus the
// clock's SeedSpread, as every tank window does at construction.
void SeedRandom(Random& rnd, const platform::Clock& clock);
inline int RandBelow(Random& rnd, int n) { return rnd.RandBelow(n); }

// ---- time ----------------------------------------------------------------
// Local time formatted "%y/%m/%d %H:%M:%S" (the host's Now, written without
// any locale).
std::string NowStamp(const platform::Clock& clock);

// ---- strings ---------------------------------------------------------------
// The string resource with that number (UTF-8), or "".
std::string LoadResString(int id);

// Only A-Z / a-z change; bytes from 0x80 up (Shift-JIS, UTF-8) stay. The
// rule is platform/ascii.h's, which the backends share.
using platform::EqualsIgnoreCaseAscii;
using platform::HexDigitChar;
using platform::LowerAscii;
using platform::ToLowerAscii;
using platform::ToUpperAscii;
using platform::UpperAscii;
// Whether part stands anywhere in text (bytes compared as they are).
inline bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}
// White space here is what the C runtime's isspace accepts in the "C" locale:
// space, \t, \n, \v, \f, \r.
bool IsSpaceAscii(char c);
std::string_view TrimLeft(std::string_view s);
std::string_view TrimRight(std::string_view s);
std::string_view Trim(std::string_view s);
// atol: leading blanks, optional sign, digits; no digits give 0. Saturates
// at the classic 32-bit long's range instead of overflowing, so the result
// always fits an int.
long ParseLong(std::string_view s);
// v held to the int range: arithmetic on tank numbers saturates instead of
// wrapping.
constexpr int ClampToInt(std::int64_t v) {
  return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int>(v);
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view s);
// Bytes from a tank file to UTF-8: valid UTF-8 stays, anything else is
// taken as CP932 and converted by the host.
std::string DecodeText(std::string_view bytes, const platform::TextCodec& codec);

// ---- paths -----------------------------------------------------------------
// Names from tank files may use "\" or "/"; both separate components.
bool IsSeparator(char c);
// Absolute: a leading separator, or a drive form such as "C:\".
bool IsAbsolutePath(std::string_view path);
// The folder part including its trailing separator ("" when there is none).
std::string FolderOf(std::string_view path);
// Joins a folder and a name with one separator between them (the kind the
// folder already uses, else "/"); an empty folder gives the name.
std::string JoinPath(std::string_view folder, std::string_view name);
// Replaces every "\" by "/".
std::string ToNativeSeparators(std::string_view path);
// The path of an existing file or folder that matches path without regard
// to letter case, one component at a time (both separators accepted; a
// drive form is not resolvable on this host and gives ""). Where a component
// matches several entries, the exact name is tried first, then the
// case-folded matches from the smallest name up, backing out of any that
// lead nowhere. "." and ".." are taken by name; a relative path starts at the
// process's current directory; a trailing separator asks for a folder. The
// result is the absolute host path; "" when nothing matches.
std::string ResolvePath(std::string_view path);
// The classic file search: false for "", a trailing separator or a drive
// form; otherwise true when a file or folder matches the path, the last
// component allowed to hold "*" (any run) and "?" (one character)
// wildcards, case-insensitively. A name without an extension also matches
// as "name." (so "*.*" finds it), and a folder other than the root lists
// "." and "..", so "dir/*" is true for an existing empty dir.
bool FileExists(std::string_view path);

// While one lives, the path lookups of its thread (ResolvePath, FileExists
// and every reader that opens a file by name) list each folder once and
// keep the listing, instead of listing it again for every name: a scene
// load resolves dozens of upper-cased names through the same folders, one
// of them often a large one (/tmp, /usr/share). Which file a name finds is
// unchanged. For work that changes none of the folders it looks in, such
// as one scene load; an inner scope adds nothing to an outer one. Owned by
// whoever makes it, it leaves nothing behind: two tanks loading on two
// threads each use their own.
class FolderListingScope {
 public:
  FolderListingScope();
  ~FolderListingScope();
  FolderListingScope(const FolderListingScope&) = delete;
  FolderListingScope& operator=(const FolderListingScope&) = delete;

  struct Listings;

 private:
  std::unique_ptr<Listings> m_pListings;  // empty when an outer scope serves
};

// ---- outside files ----------------------------------------------------------
// Opens a host path for reading as bytes; nullptr when nothing is there or
// it is anything but a regular file. A FIFO with no writer would hang the
// open for ever, a device or socket the reads, so they are refused before
// any open (a folder reads as nothing and is refused too). Every reader of
// a file a tank names opens it here.
std::FILE* OpenRegularFile(const std::string& hostPath);
// What stands at path (resolved without regard to letter case) when it is
// there but is no regular file: "a FIFO", "a device", "a socket", "a folder"
// or "a special file". "" for a regular file or nothing.
std::string NonRegularKind(std::string_view path);

// One folder's entries, listed once, for a check that asks about many names
// in it (a random list's): each answer costs a lookup, not a listing.
class FolderIndex {
 public:
  struct Entry {
    bool exists = false;
    std::string kind;  // as NonRegularKind
  };
  // folder is resolved without regard to letter case.
  explicit FolderIndex(std::string_view folder);
  // What FileExists and NonRegularKind answer for folder + name; nothing
  // when the name needs the full search (a separator, a wildcard, a
  // trailing dot, "." or "..", or a folder that could not be listed).
  std::optional<Entry> Find(std::string_view name) const;

 private:
  bool m_bListed = false;
  std::unordered_map<std::string, std::string> m_kindByName;   // exact name -> kind
  std::unordered_map<std::string, std::string> m_nameByFolded;  // folded name -> smallest such name
};

// ---- tank text files ------------------------------------------------------
// The line buffer of every tank reader (data, character and random list
// files): the C runtime's line read into it takes at most kTankLineBytes
// (254) bytes, line end included, so a line of 253 bytes and its line end
// arrive whole and anything longer arrives in pieces of at most 254 bytes,
// each read as a line of its own.
inline constexpr int kTankLineBuffer = 255;
inline constexpr int kTankLineBytes = kTankLineBuffer - 1;

// A tank file opened for reading as bytes (path resolved case-insensitively).
class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  bool Open(std::string_view path);
  void Close();
  bool IsOpen() const { return m_pFile != nullptr; }
  // The C runtime's text-mode line read into a buffer of `size` bytes: at
  // most size - 1 bytes, stopping after a newline; a longer line arrives in
  // pieces. "\r\n" is read as "\n" and counts as that one byte (a lone
  // "\r" stays), so CRLF and LF files split alike; a Ctrl-Z byte ends the
  // file. Otherwise raw bytes (NULs included), newline included. false at
  // end of file and for a size below 2.
  bool ReadLine(std::string& line, int size);
  long Tell() const;
  bool Seek(long pos);
  std::FILE* file() const { return m_pFile; }

 private:
  std::FILE* m_pFile = nullptr;
};

// Reads lines skipping every line whose first byte is "/", ";" or NUL and
// returns the first other line, taken up to its first NUL (as a character
// buffer holds it), trimmed at both ends, decoded to UTF-8. At end of file
// "" (an empty line also gives ""). Each piece of an over-long line counts
// as a line of its own. size is the buffer size.
std::string ReadDataLine(TextFile& file, int size, const platform::TextCodec& codec);

// Reads forward from the current position for a line that, taken up to its
// first NUL, decoded, upper-cased and left-trimmed, begins with tag (upper
// case). Comment lines count like any other. On a match the file stands
// after that line and the result is true; otherwise the file goes back to
// where it was and the result is false. Never rewinds to the start.
bool FindSection(std::string_view tag, TextFile& file, int size, const platform::TextCodec& codec);

// ---- what the tank readers drop -------------------------------------------
// Readers never show messages. When somebody wants to know (the tank tool's
// check command) they hand a sink; in normal runs there is none and nothing
// extra is done.
class TankDiagnostics {
 public:
  virtual ~TankDiagnostics() = default;
  // One problem; line is 1-based, 0 for the file as a whole.
  virtual void Report(const std::string& file, int line, const std::string& message) = 0;
};

// A tank text file opened for the readers: the data-line and section rules
// above (ReadDataLine, FindSection, with a kTankLineBuffer buffer) plus a
// reliable end-of-file answer, and, with a sink, line numbers and reports.
// Reading is the same with and without a sink.
class TankFile {
 public:
  explicit TankFile(const platform::TextCodec& codec, TankDiagnostics* diag = nullptr);
  TankFile(const TankFile&) = delete;
  TankFile& operator=(const TankFile&) = delete;

  // Opens path (found without regard to letter case). With a sink, lines
  // the buffer cuts into pieces are reported here, once each.
  bool Open(std::string_view path);
  void Close();
  bool IsOpen() const { return m_file.IsOpen(); }

  // The next data line: comment lines (first byte "/" or ";") skipped,
  // trimmed, decoded. "" for an empty line and at the end of the file.
  std::string Next();
  // True once Next or Find found nothing left to read: "" then means the
  // end, not an empty line. A file cut short by a Ctrl-Z ends there.
  bool AtEnd() const { return m_bEnd; }
  // The forward section search (tag in upper case).
  bool Find(std::string_view tag);
  // Where the first line beginning with tag stands, searched from the start
  // of the file without moving the reading position; 0 when there is none
  // or no sink listens (only diagnostics ask this).
  int LineOfSection(std::string_view tag);

  // 1-based number of the line Next or Find took last; 0 without a sink.
  int Line() const { return m_nLine; }
  bool Diagnosing() const { return m_pDiag != nullptr; }
  const std::string& path() const { return m_strPath; }
  // Reports a problem at line (no-op without a sink).
  void Report(int line, const std::string& message) const;
  TankDiagnostics* diagnostics() const { return m_pDiag; }

  long Tell() const { return m_file.Tell(); }
  bool Seek(long pos);

 private:
  void IndexLines();
  int LineAt(long offsetAfter) const;
  bool NothingLeft();

  const platform::TextCodec& m_codec;
  TankDiagnostics* m_pDiag;
  TextFile m_file;
  std::string m_strPath;
  bool m_bEnd = false;
  int m_nLine = 0;
  // Offsets where lines start (diagnostics only).
  std::vector<long> m_lineStarts;
};

}  // namespace rw
