// The one reading of UTF-8 text that every rasteriser draws.
#include "gfx/gfx.h"

namespace rw::gfx {

// Requires i < s.size(), as the lead byte is read unchecked. Each return leaves i at least one
// byte further, so a loop to the end terminates.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned c = byte(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int len;
  char32_t cp;
  unsigned lo = 0x80, hi = 0xbf;  // allowed range of the second byte
  if (c >= 0xc2 && c <= 0xdf) {
    len = 2;
    cp = c & 0x1f;
  } else if (c >= 0xe0 && c <= 0xef) {
    len = 3;
    cp = c & 0x0f;
    // Narrowed second bytes reject overlong forms (E0 80 80 would decode to 0), surrogates and
    // values above 0x10FFFF.
    if (c == 0xe0) lo = 0xa0;
    if (c == 0xed) hi = 0x9f;
  } else if (c >= 0xf0 && c <= 0xf4) {
    len = 4;
    cp = c & 0x07;
    if (c == 0xf0) lo = 0x90;
    if (c == 0xf4) hi = 0x8f;
  } else {
    ++i;
    return kReplacementChar;
  }
  for (int k = 1; k < len; ++k) {
    const std::size_t at = i + k;
    const unsigned b = at < s.size() ? byte(at) : 0;
    const bool ok = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xbf);
    if (at >= s.size() || !ok) {
      // The offending byte stays unread: E3 41 gives one replacement, then 'A'.
      i = at;
      return kReplacementChar;
    }
    cp = (cp << 6) | (b & 0x3f);
  }
  i += len;
  return cp;
}

}  // namespace rw::gfx
