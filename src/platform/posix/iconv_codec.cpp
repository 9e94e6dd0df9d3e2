#include "platform/posix/iconv_codec.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace rw::posix {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

iconv_t OpenFirst(const char* to, const char* from_a, const char* from_b, bool to_is_cp932) {
  iconv_t cd = to_is_cp932 ? iconv_open(from_a, to) : iconv_open(to, from_a);
  if (cd == kNoConverter) cd = to_is_cp932 ? iconv_open(from_b, to) : iconv_open(to, from_b);
  return cd;
}

bool IsAscii(std::string_view s) {
  for (unsigned char c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

// Length of the UTF-8 sequence at the start of s when it is well formed
// (overlong forms, surrogates and values above U+10FFFF are not), else 0.
std::size_t Utf8SequenceLength(std::string_view s) {
  if (s.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t n;
  unsigned lo = 0x80, hi = 0xBF;  // range of the second byte
  if (b0 < 0x80) return 1;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    const unsigned l = i == 1 ? lo : 0x80, h = i == 1 ? hi : 0xBF;
    if (b < l || b > h) return 0;
  }
  return n;
}

// Runs the converter over in, calling skip(rest) where it stops on a byte it
// cannot convert; skip appends a replacement and returns how many bytes to
// pass over (at least one).
template <typename Skip>
std::string Convert(iconv_t cd, std::string_view in, Skip skip) {
  std::string out;
  out.reserve(in.size() + in.size() / 2 + 8);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // initial state
  char buf[1024];
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  while (left > 0) {
    char* dst = buf;
    std::size_t room = sizeof buf;
    const std::size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, static_cast<std::size_t>(dst - buf));
    if (r != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ (an invalid sequence), EINVAL (cut short at the end) or
    // anything else: replace and go on after the bad bytes.
    std::size_t n = skip(std::string_view(src, left), out);
    if (n == 0 || n > left) n = 1;
    src += n;
    left -= n;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  char* dst = buf;
  std::size_t room = sizeof buf;
  iconv(cd, nullptr, nullptr, &dst, &room);  // flush a shift state, if any
  out.append(buf, static_cast<std::size_t>(dst - buf));
  return out;
}

}  // namespace

struct IconvTextCodec::Converters {
  std::mutex mutex;
  iconv_t decode = kNoConverter;  // CP932 -> UTF-8
  iconv_t encode = kNoConverter;  // UTF-8 -> CP932
};

IconvTextCodec::IconvTextCodec() : conv_(std::make_unique<Converters>()) {
  conv_->decode = OpenFirst("UTF-8", "CP932", "SHIFT_JIS", false);
  conv_->encode = OpenFirst("UTF-8", "CP932", "SHIFT_JIS", true);
}

IconvTextCodec::~IconvTextCodec() {
  if (conv_->decode != kNoConverter) iconv_close(conv_->decode);
  if (conv_->encode != kNoConverter) iconv_close(conv_->encode);
}

bool IconvTextCodec::available() const {
  return conv_->decode != kNoConverter && conv_->encode != kNoConverter;
}

std::string IconvTextCodec::Cp932ToUtf8(std::string_view bytes) const {
  if (IsAscii(bytes)) return std::string(bytes);
  if (conv_->decode == kNoConverter) {
    std::string out;
    for (unsigned char c : bytes) {
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else {
        out += kReplacement;
      }
    }
    return out;
  }
  std::lock_guard lock(conv_->mutex);
  return Convert(conv_->decode, bytes, [](std::string_view, std::string& out) {
    out += kReplacement;
    return std::size_t{1};
  });
}

std::string IconvTextCodec::Utf8ToCp932(std::string_view utf8) const {
  if (IsAscii(utf8)) return std::string(utf8);
  auto skip = [](std::string_view rest, std::string& out) {
    out += '?';
    const std::size_t n = Utf8SequenceLength(rest);
    return n == 0 ? std::size_t{1} : n;
  };
  if (conv_->encode == kNoConverter) {
    std::string out;
    while (!utf8.empty()) {
      const auto c = static_cast<unsigned char>(utf8[0]);
      if (c < 0x80) {
        out += static_cast<char>(c);
        utf8.remove_prefix(1);
      } else {
        utf8.remove_prefix(skip(utf8, out));
      }
    }
    return out;
  }
  std::lock_guard lock(conv_->mutex);
  return Convert(conv_->encode, utf8, skip);
}

}  // namespace rw::posix
