// UTF-8 to UTF-16 and back, for the wide Win32 calls.
#pragma once

#include <string>
#include <string_view>

namespace rw::win32 {

// Invalid UTF-8 becomes U+FFFD.
std::wstring Widen(std::string_view utf8);
// Lone surrogates become U+FFFD.
std::string Narrow(std::wstring_view wide);

}  // namespace rw::win32
