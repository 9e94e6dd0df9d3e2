// The crypto door on the Windows system library (CNG).
#include "crypto/crypto.h"

#include <windows.h>
#include <bcrypt.h>

#include <limits>

namespace rw::crypto {

namespace {

// A failed CNG call gives a negative NTSTATUS, so zero and positive informational codes both count
// as success.
bool Ok(NTSTATUS s) { return s >= 0; }

}  // namespace

bool Pbkdf2Sha256(std::string_view text, std::span<const std::uint8_t> salt, std::uint32_t iterations,
                  std::span<std::uint8_t> key) {
  constexpr std::size_t kULongMax = std::numeric_limits<ULONG>::max();
  // CNG takes lengths as 32-bit ULONG. Without this test the casts below would wrap: a key of
  // 4294967301 bytes would be passed as 5 and the rest left unfilled.
  if (text.size() > kULongMax || salt.size() > kULongMax || key.size() > kULongMax || iterations == 0) return false;
  BCRYPT_ALG_HANDLE alg = nullptr;
  // PBKDF2 runs on a keyed hash, so the provider must be opened with the HMAC flag; a plain
  // SHA-256 one is refused.
  if (!Ok(BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG))) {
    return false;
  }
  // CNG takes the buffers as writable pointers but only reads them.
  auto* pw = reinterpret_cast<PUCHAR>(const_cast<char*>(text.data()));
  auto* sa = const_cast<PUCHAR>(salt.data());
  // The result is held rather than returned, so that the provider is closed on failure too.
  const bool ok = Ok(BCryptDeriveKeyPBKDF2(alg, pw, static_cast<ULONG>(text.size()), sa,
                                           static_cast<ULONG>(salt.size()), iterations, key.data(),
                                           static_cast<ULONG>(key.size()), 0));
  BCryptCloseAlgorithmProvider(alg, 0);
  return ok;
}

bool RandomBytes(std::span<std::uint8_t> out) {
  if (out.size() > std::numeric_limits<ULONG>::max()) return false;
  if (out.empty()) return true;
  return Ok(BCryptGenRandom(nullptr, out.data(), static_cast<ULONG>(out.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

bool ConstantTimeEqual(const void* a, const void* b, std::size_t n) {
  const auto* x = static_cast<const volatile unsigned char*>(a);
  const auto* y = static_cast<const volatile unsigned char*>(b);
  unsigned char diff = 0;
  // Differing bits pile up in diff and no later byte clears them: 0x41 against 0x43 leaves 0x02.
  // The loop has no early exit, and volatile makes the compiler keep each read.
  for (std::size_t i = 0; i < n; ++i) diff |= static_cast<unsigned char>(x[i] ^ y[i]);
  return diff == 0;
}

}  // namespace rw::crypto
