// Stored password values on hostile bytes: a record or a plain value read
// from the settings file is checked against an entry. Nothing may fault, a
// malformed record never matches, and a plain value matches exactly itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "support/fuzz_support.h"
#include "settings/settings.h"

// Input: the stored value, a NUL, then the entry.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view all = rwfuzz::AsText(data, size);
  const std::size_t nul = all.find('\0');
  const std::string_view stored = all.substr(0, nul);
  const std::string_view entered = nul == std::string_view::npos ? std::string_view() : all.substr(nul + 1);
  const bool record = rw::IsPasswordRecord(stored);
  const bool match = rw::VerifyPassword(entered, stored);
  if (!record && match != (entered == stored)) std::abort();
  // The record typed as the password is never its own key.
  if (record && rw::VerifyPassword(stored, stored)) std::abort();
  return 0;
}
