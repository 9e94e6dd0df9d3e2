// Shift-JIS (CP932) through the system's code page 932, one character at a
// time, so a bad byte costs one replacement and the text after it survives.
#pragma once

#include "platform/text_codec.h"

namespace rw::win32 {

class Cp932Codec final : public platform::TextCodec {
 public:
  std::string Cp932ToUtf8(std::string_view bytes) const override;
  std::string Utf8ToCp932(std::string_view utf8) const override;
};

}  // namespace rw::win32
