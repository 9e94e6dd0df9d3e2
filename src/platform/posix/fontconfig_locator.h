// Font files for the system's face names, found through fontconfig.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/fonts.h"

namespace rw::posix {

// The family a face name stands for on this host: the system's Japanese
// face names map to the installed IPA faces (a small table, compared without
// regard to full-width letters, blanks and ASCII case); any other name is
// its own family.
std::string InstalledFamilyFor(std::string_view face);
// Tried when the family is not installed: any face with Japanese glyphs.
inline constexpr std::string_view kFallbackFontPattern = "sans-serif:lang=ja";

// Loads its own fontconfig configuration on first use and keeps the answers
// (per face and weight) for its lifetime.
class FontconfigLocator final : public platform::FontLocator {
 public:
  FontconfigLocator();
  ~FontconfigLocator() override;
  FontconfigLocator(const FontconfigLocator&) = delete;
  FontconfigLocator& operator=(const FontconfigLocator&) = delete;

  // The installed family (when fontconfig really has it), else the fallback
  // pattern; "" when fontconfig finds no file at all.
  std::string FontFileFor(std::string_view face, int weight) const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rw::posix
