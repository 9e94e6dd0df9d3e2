// Conversion from the legacy Japanese code page that tank files use.
#pragma once

#include <string>
#include <string_view>

namespace rw::platform {

class TextCodec {
 public:
  virtual ~TextCodec() = default;
  // Shift-JIS (CP932) bytes to UTF-8; undecodable bytes become U+FFFD.
  virtual std::string Cp932ToUtf8(std::string_view bytes) const = 0;
  // UTF-8 to CP932; characters without a CP932 form become "?".
  virtual std::string Utf8ToCp932(std::string_view utf8) const = 0;
};

}  // namespace rw::platform
