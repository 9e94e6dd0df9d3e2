// Which key paths and value names any settings store accepts, so the file
// store, the memory store and the registry store refuse the same names.
#pragma once

#include <cstddef>
#include <string_view>

namespace rw::platform {

// Length of the well-formed UTF-8 sequence at s[i], or 0 (overlong forms,
// surrogates and values above U+10FFFF are not well formed).
inline std::size_t Utf8SequenceAt(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  std::size_t n;
  unsigned lo = 0x80, hi = 0xbf;  // allowed range of the second byte
  if (c >= 0xc2 && c <= 0xdf) {
    n = 2;
  } else if (c >= 0xe0 && c <= 0xef) {
    n = 3;
    if (c == 0xe0) lo = 0xa0;
    if (c == 0xed) hi = 0x9f;
  } else if (c >= 0xf0 && c <= 0xf4) {
    n = 4;
    if (c == 0xf0) lo = 0x90;
    if (c == 0xf4) hi = 0x8f;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  if (b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if (b(i + k) < 0x80 || b(i + k) > 0xbf) return 0;
  }
  return n;
}

inline bool ValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = Utf8SequenceAt(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

inline bool HasControl(std::string_view s) {
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return true;
  }
  return false;
}

// Not empty, valid UTF-8, no control characters, no blank at either end.
inline bool ValidKeyPath(std::string_view path) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  return !path.empty() && !blank(path.front()) && !blank(path.back()) && !HasControl(path) && ValidUtf8(path);
}

// As ValidKeyPath, and no "=", and not starting with "[", ";" or "#".
inline bool ValidValueName(std::string_view name) {
  return ValidKeyPath(name) && name.find('=') == std::string_view::npos && name.front() != '[' &&
         name.front() != ';' && name.front() != '#';
}

}  // namespace rw::platform
