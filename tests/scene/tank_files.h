// Tiny tanks written by the tests themselves: a temporary folder, text
// files byte for byte, and bitmaps; the shared test support under the names
// the tank tests use.
#pragma once

#include <string>
#include <string_view>

#include "support/test_support.h"

namespace tanktest {

// The scratch folder, its paths as text.
class TempDir : public rw::test::ScratchDir {
 public:
  TempDir() : ScratchDir("rwtank") {}

  std::string path() const { return str(); }
  std::string operator/(std::string_view name) const { return File(name); }
};

using rw::test::Bmp1;
using rw::test::Bmp24;
using rw::test::ClaimingBmp;
using rw::test::Lines;
using rw::test::SolidBmp;

}  // namespace tanktest
