// Text helpers: the string table, ASCII case, trimming, numbers and the
// decoding of tank-file bytes.
#include <cstdint>

#include "base/base.h"
#include "res/res.h"

namespace rw {

std::string LoadResString(int id) {
  // An unknown id and an empty string look the same to the caller.
  const char* text = FindResString(id);
  return text != nullptr ? std::string(text) : std::string();
}

// A fixed list, unlike isspace, ignores the locale and takes negative chars; bytes of multibyte
// UTF-8 sequences never match.
bool IsSpaceAscii(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The result is a view into the caller's text, so it must not outlive it.
std::string_view TrimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsSpaceAscii(s[i])) ++i;
  return s.substr(i);
}

std::string_view TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && IsSpaceAscii(s[n - 1])) --n;
  return s.substr(0, n);
}

std::string_view Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

// Stops at the first non-digit and clamps to 32 bits: " -12ab" gives -12, "abc" gives 0.
long ParseLong(std::string_view s) {
  constexpr std::int64_t kMax = INT32_MAX;
  constexpr std::int64_t kMin = INT32_MIN;
  std::size_t i = 0;
  while (i < s.size() && IsSpaceAscii(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  std::int64_t v = 0;  // magnitude, held at most one past kMax
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    // Past kMax, digits are consumed but not added, so v stays within 21474836479 and cannot
    // overflow however long the number.
    if (v <= kMax) v = v * 10 + (s[i] - '0');
  }
  if (negative) return static_cast<long>(-v < kMin ? kMin : -v);
  return static_cast<long>(v > kMax ? kMax : v);
}

bool IsValidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xbf;  // range of the second byte
    if (c >= 0xc2 && c <= 0xdf) {
      len = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
      len = 3;
      if (c == 0xe0) lo = 0xa0;  // overlong
      if (c == 0xed) hi = 0x9f;  // surrogates
    } else if (c >= 0xf0 && c <= 0xf4) {
      len = 4;
      if (c == 0xf0) lo = 0x90;  // overlong
      if (c == 0xf4) hi = 0x8f;  // beyond U+10FFFF
    } else {
      return false;  // continuation byte, overlong lead C0/C1, or F5..FF
    }
    // Must precede the reads of p[i + 1] onward; a sequence cut off at the end is invalid.
    if (n - i < len) return false;
    if (p[i + 1] < lo || p[i + 1] > hi) return false;
    for (std::size_t k = 2; k < len; ++k) {
      if ((p[i + k] & 0xc0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

std::string DecodeText(std::string_view bytes, const platform::TextCodec& codec) {
  // UTF-8 is tried first, so CP932 bytes that also form valid UTF-8, such as C2 A9, are kept
  // unconverted.
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return codec.Cp932ToUtf8(bytes);
}

}  // namespace rw
