// CP932 (Shift-JIS) <-> UTF-8 through iconv.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/text_codec.h"

namespace rw::posix {

// Converters are opened once per codec and reset for every call, so calls
// share nothing but the descriptors (guarded; a codec may be used from
// several threads). Without iconv's CP932 (or SHIFT_JIS) tables, ASCII
// passes through and everything else is replaced.
class IconvTextCodec final : public platform::TextCodec {
 public:
  IconvTextCodec();
  ~IconvTextCodec() override;
  IconvTextCodec(const IconvTextCodec&) = delete;
  IconvTextCodec& operator=(const IconvTextCodec&) = delete;

  // Every byte that does not start a valid character becomes U+FFFD and
  // decoding goes on with the next byte.
  std::string Cp932ToUtf8(std::string_view bytes) const override;
  // Characters without a CP932 form, and bytes that are not UTF-8, become "?".
  std::string Utf8ToCp932(std::string_view utf8) const override;

  // Both converters are open.
  bool available() const;

 private:
  struct Converters;
  std::unique_ptr<Converters> conv_;
};

}  // namespace rw::posix
