// The few cryptographic operations the system needs for the stored form of
// the saver password. A small library of our own beside gfx: the system
// never includes a crypto library's headers, only this door; libcrypto
// (OpenSSL) is linked here, privately.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace rw::crypto {

// PBKDF2-HMAC-SHA256 of text with salt and that many iterations, filling
// key. false when the library refuses (sizes it cannot take, out of memory).
bool Pbkdf2Sha256(std::string_view text, std::span<const std::uint8_t> salt, std::uint32_t iterations,
                  std::span<std::uint8_t> key);

// Fills out from the system's cryptographic random source; false when it
// cannot.
bool RandomBytes(std::span<std::uint8_t> out);

// Whether the n bytes at a and b are equal, in a time that does not depend
// on where they differ.
bool ConstantTimeEqual(const void* a, const void* b, std::size_t n);

}  // namespace rw::crypto
