// The settings file's parser on hostile bytes, with two properties checked
// on the way: a parsed file written back parses to the same values, and any
// text stored as a value reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/posix/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using rw::posix::ParseSettingsText;
  using rw::posix::SettingsLine;
  using rw::posix::SettingsText;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const SettingsText doc = ParseSettingsText(text);
  if (size > 65536) return 0;  // the properties below need room under the size limit

  const std::string once = doc.Serialise();
  const SettingsText again = ParseSettingsText(once);
  if (again.damaged || again.Serialise() != once) std::abort();
  for (const SettingsLine& l : doc.lines) {
    if (l.kind == SettingsLine::Kind::Section && l.readable && doc.Values(l.path) != again.Values(l.path)) std::abort();
  }

  const std::string value(text);
  if (rw::posix::DecodeSettingsValue(rw::posix::EncodeSettingsValue(value)) != value) std::abort();
  SettingsText edited = doc.damaged ? SettingsText{} : doc;
  if (!edited.Set("Software\\YM Soft\\Reefwick", "Fuzz", value)) std::abort();
  if (ParseSettingsText(edited.Serialise()).Find("Software\\YM Soft\\Reefwick", "fuzz") != value) std::abort();
  return 0;
}
