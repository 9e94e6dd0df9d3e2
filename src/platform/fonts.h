// Which font file serves a face name.
#pragma once

#include <string>
#include <string_view>

namespace rw::platform {

class FontLocator {
 public:
  virtual ~FontLocator() = default;
  // Path of a font file for the face (UTF-8 face name as the system names
  // it, e.g. a Japanese gothic face) and weight (100..900); "" when none.
  virtual std::string FontFileFor(std::string_view face, int weight) const = 0;
};

}  // namespace rw::platform
