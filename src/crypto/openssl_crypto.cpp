// The crypto door on libcrypto.
#include "crypto/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <limits>

namespace rw::crypto {

namespace {

constexpr std::size_t kIntMax = static_cast<std::size_t>(std::numeric_limits<int>::max());

}  // namespace

bool Pbkdf2Sha256(std::string_view text, std::span<const std::uint8_t> salt, std::uint32_t iterations,
                  std::span<std::uint8_t> key) {
  // The iteration count is tested along with the sizes because it is also passed as int:
  // 2147483648 would turn negative in the cast.
  if (text.size() > kIntMax || salt.size() > kIntMax || key.size() > kIntMax ||
      iterations > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
    return false;
  }
  // EVP_sha256() returns a static method table, so there is nothing to free.
  return PKCS5_PBKDF2_HMAC(text.data(), static_cast<int>(text.size()), salt.data(), static_cast<int>(salt.size()),
                           static_cast<int>(iterations), EVP_sha256(), static_cast<int>(key.size()),
                           key.data()) == 1;
}

bool RandomBytes(std::span<std::uint8_t> out) {
  if (out.size() > kIntMax) return false;
  // Failure may be 0 or -1, and -1 would read as true, hence the comparison with 1.
  return RAND_bytes(out.data(), static_cast<int>(out.size())) == 1;
}

bool ConstantTimeEqual(const void* a, const void* b, std::size_t n) {
  // With n zero the pointers are not touched and the answer is true.
  return n == 0 || CRYPTO_memcmp(a, b, n) == 0;
}

}  // namespace rw::crypto
