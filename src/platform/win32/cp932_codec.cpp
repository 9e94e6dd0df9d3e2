#include "platform/win32/cp932_codec.h"

#include <windows.h>

#include "platform/settings_names.h"
#include "platform/win32/wide.h"

namespace rw::win32 {

namespace {

constexpr UINT kCp932 = 932;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The UTF-16 of n CP932 bytes when they are exactly one valid character.
bool DecodeOne(const char* p, int n, std::wstring& out) {
  wchar_t w[2];
  const int got = MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, p, n, w, 2);
  if (got <= 0) return false;
  out.assign(w, static_cast<std::size_t>(got));
  return true;
}

}  // namespace

std::string Cp932Codec::Cp932ToUtf8(std::string_view bytes) const {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  std::wstring w;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // Of the bytes above 0x7f only half-width kana stand alone; the
    // system's table maps a few unassigned ones (0x80, 0xa0, 0xfd..) to
    // control or private characters, which tank text never means.
    const bool kana = c >= 0xa1 && c <= 0xdf;
    if (!kana && IsDBCSLeadByteEx(kCp932, c) && i + 1 < bytes.size() && DecodeOne(bytes.data() + i, 2, w)) {
      out += Narrow(w);
      i += 2;
    } else if (kana && DecodeOne(bytes.data() + i, 1, w)) {
      out += Narrow(w);
      ++i;
    } else {
      out += kReplacement;
      ++i;
    }
  }
  return out;
}

std::string Cp932Codec::Utf8ToCp932(std::string_view utf8) const {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    const std::size_t n = platform::Utf8SequenceAt(utf8, i);
    if (n == 0) {
      out += '?';
      ++i;
      continue;
    }
    const std::wstring w = Widen(utf8.substr(i, n));
    char buf[8];
    BOOL defaulted = FALSE;
    const int got = WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, w.data(), static_cast<int>(w.size()), buf,
                                        sizeof buf, nullptr, &defaulted);
    if (got <= 0 || defaulted) {
      out += '?';
    } else {
      out.append(buf, static_cast<std::size_t>(got));
    }
    i += n;
  }
  return out;
}

}  // namespace rw::win32
