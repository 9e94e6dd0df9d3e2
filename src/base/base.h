// Shared operations used by several rooms: line reading and section search
// in tank files, file lookup, randomness, time stamps, text decoding and
// paths. Everything that depends on the host takes the service it needs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace rw {

// ---- the system's random generator -------------------------------------
// The classic 15-bit sequence: state = state * 214013 + 2531011,
// value = (state >> 16) & 0x7fff. One per tank, so two tanks in a process
// do not disturb each other's sequences.
class CRandom {
 public:
  void Seed(std::uint32_t seed) { m_nState = seed; }
  int Rand();  // 0 .. 32767
  // 0 when n is 0 (the generator is not advanced); otherwise
  // trunc(Rand() / 32768.0 * n): 0 .. n - 1 for positive n.
  int RandBelow(int n);
  std::uint32_t state() const { return m_nState; }

 private:
  std::uint32_t m_nState = 1;
};

// Seeds with the current time, as every tank window does at construction.
void SeedRandom(CRandom& rnd, const platform::Clock& clock);
inline int RandBelow(CRandom& rnd, int n) { return rnd.RandBelow(n); }

// ---- time ----------------------------------------------------------------
// Local time formatted "%y/%m/%d %H:%M:%S".
std::string NowStamp(const platform::Clock& clock);

// ---- strings ---------------------------------------------------------------
// The string resource with that number (UTF-8), or "".
std::string LoadResString(int id);

std::string ToUpperAscii(std::string_view s);
std::string ToLowerAscii(std::string_view s);
// White space here is what the C runtime's isspace accepts in the "C" locale.
std::string_view TrimLeft(std::string_view s);
std::string_view TrimRight(std::string_view s);
std::string_view Trim(std::string_view s);
// atol: leading blanks, optional sign, digits; no digits give 0; saturates
// instead of overflowing.
long ParseLong(std::string_view s);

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
// Joins a folder and a name with one separator between them.
std::string JoinPath(std::string_view folder, std::string_view name);
// Replaces every "\" by "/".
std::string ToNativeSeparators(std::string_view path);
// The path of an existing file or folder that matches path without regard
// to letter case, one component at a time (both separators accepted; a
// drive form is not resolvable on this host and gives ""). Exact matches win
// over case-folded ones. "" when nothing matches.
std::string ResolvePath(std::string_view path);
// False for ""; otherwise true when a file or folder matches the path, the
// last component allowed to hold "*" and "?" wildcards, case-insensitively.
bool FileExists(std::string_view path);

// ---- tank text files ------------------------------------------------------
// A tank file opened for reading as bytes (path resolved case-insensitively).
class CTextFile {
 public:
  CTextFile() = default;
  ~CTextFile();
  CTextFile(const CTextFile&) = delete;
  CTextFile& operator=(const CTextFile&) = delete;

  bool Open(std::string_view path);
  void Close();
  bool IsOpen() const { return m_pFile != nullptr; }
  // The C runtime's line read into a buffer of `size` bytes: at most
  // size - 1 bytes, stopping after a newline; a longer line arrives in
  // pieces. Raw bytes, newline included. false at end of file.
  bool ReadLine(std::string& line, int size);
  long Tell() const;
  bool Seek(long pos);
  std::FILE* file() const { return m_pFile; }

 private:
  std::FILE* m_pFile = nullptr;
};

// Reads lines skipping every line whose first byte is "/", ";" or NUL and
// returns the first other line trimmed at both ends, decoded to UTF-8. At
// end of file "" (an empty line also gives ""). size is the buffer size.
std::string ReadDataLine(CTextFile& file, int size, const platform::TextCodec& codec);

// Reads forward from the current position for a line that, upper-cased and
// left-trimmed, begins with tag (upper case). On a match the file stands
// after that line and the result is true; otherwise the file goes back to
// where it was and the result is false. Never rewinds to the start.
bool FindSection(std::string_view tag, CTextFile& file, int size, const platform::TextCodec& codec);

}  // namespace rw
