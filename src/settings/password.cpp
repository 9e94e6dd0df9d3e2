// PBKDF2-HMAC-SHA256 records of the saver password.
#include "settings/password.h"

#include <array>
#include <limits>
#include <vector>

#include "crypto/crypto.h"
#include "platform/platform.h"

namespace rw {

namespace {

using Key = std::array<std::uint8_t, kPasswordKeyBytes>;

// Two digits for each byte, high half first, the order DecodeHex expects.
void AppendHex(std::string& out, std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) {
    out += platform::HexDigitChar(b >> 4);
    out += platform::HexDigitChar(b & 0x0f);
  }
}

// Even-length hex text into bytes; nothing on any other character.
std::optional<std::vector<std::uint8_t>> DecodeHex(std::string_view text) {
  // An odd length is refused first, so text[i + 1] in the loop stays inside the text.
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = platform::HexDigitValue(text[i]);
    const int lo = platform::HexDigitValue(text[i + 1]);
    // A negative value marks a character that is not a hex digit.
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
  }
  return out;
}

// Decimal digits only, no leading zero, at most kPasswordMaxIterations (the
// lower bound is IterationsFit's).
std::optional<std::uint32_t> ParseIterations(std::string_view text) {
  // This is 9 for 32 bits, so the loop below reads at most nine digits and v cannot overflow.
  constexpr std::size_t kMaxDigits = std::numeric_limits<std::uint32_t>::digits10;
  // Refusing a leading zero gives each count a single spelling and also rules out "0".
  if (text.empty() || text.size() > kMaxDigits || text.front() == '0') return std::nullopt;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (v > kPasswordMaxIterations) return std::nullopt;
  return static_cast<std::uint32_t>(v);
}

bool SaltFits(std::size_t n) { return n >= kPasswordMinSaltBytes && n <= kPasswordMaxSaltBytes; }

bool IterationsFit(std::uint32_t n) { return n >= kPasswordMinIterations && n <= kPasswordMaxIterations; }

// Making and checking a record both hash through here, so the same salt and iteration limits hold
// for both. Nothing comes back when a limit is broken or the hash fails.
std::optional<Key> Derive(std::string_view text, std::span<const std::uint8_t> salt, std::uint32_t iterations) {
  if (!SaltFits(salt.size()) || !IterationsFit(iterations)) return std::nullopt;
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  Key key{};
  if (!crypto::Pbkdf2Sha256(text, salt, iterations, key)) return std::nullopt;
  return key;
}

// Once ParseRecord has returned one, salt is within the size limits and key is exactly
// kPasswordKeyBytes long. The iteration count has had only its upper bound checked; Derive tests
// the lower one.
struct Record {
  std::uint32_t iterations = 0;
  std::vector<std::uint8_t> salt;
  std::vector<std::uint8_t> key;
};

// The parts of a record after the marker: "<iterations>$<salt>$<key>".
std::optional<Record> ParseRecord(std::string_view stored) {
  // The marker must be there before its length is cut off below.
  if (!IsPasswordRecord(stored)) return std::nullopt;
  std::string_view rest = stored.substr(kPasswordRecordMarker.size());
  const std::size_t d1 = rest.find('$');
  if (d1 == std::string_view::npos) return std::nullopt;
  const std::size_t d2 = rest.find('$', d1 + 1);
  if (d2 == std::string_view::npos) return std::nullopt;
  // Exactly two separators may follow the marker; a third makes the record malformed.
  if (rest.find('$', d2 + 1) != std::string_view::npos) return std::nullopt;

  Record r;
  const std::optional<std::uint32_t> iterations = ParseIterations(rest.substr(0, d1));
  if (!iterations) return std::nullopt;
  r.iterations = *iterations;
  // Lengths are checked before decoding, so nothing large is ever allocated.
  const std::string_view salt_hex = rest.substr(d1 + 1, d2 - d1 - 1);
  const std::string_view key_hex = rest.substr(d2 + 1);
  // The halving rounds down, so 17 salt digits count as 8 bytes and pass here; DecodeHex then
  // refuses the odd length. The key needs exactly 64 digits.
  if (!SaltFits(salt_hex.size() / 2) || key_hex.size() != 2 * kPasswordKeyBytes) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> salt = DecodeHex(salt_hex);
  std::optional<std::vector<std::uint8_t>> key = DecodeHex(key_hex);
  if (!salt || !key) return std::nullopt;
  r.salt = std::move(*salt);
  r.key = std::move(*key);
  return r;
}

}  // namespace

bool IsPasswordRecord(std::string_view stored) { return stored.starts_with(kPasswordRecordMarker); }

// With a 16-byte salt and 150000 iterations the record has 121 characters: 17 for the marker, 6
// for the count, 32 for the salt, 64 for the key and two separators.
std::optional<std::string> MakePasswordRecord(std::string_view text, std::span<const std::uint8_t> salt,
                                              std::uint32_t iterations) {
  const std::optional<Key> key = Derive(text, salt, iterations);
  if (!key) return std::nullopt;
  std::string out(kPasswordRecordMarker);
  out += std::to_string(iterations);
  out += '$';
  AppendHex(out, salt);
  out += '$';
  AppendHex(out, *key);
  return out;
}

std::optional<std::string> HashPassword(std::string_view text) {
  // An empty string here means no password and is a success; callers must tell it from nullopt,
  // which means failure. VerifyPassword matches it only with an empty entry.
  if (text.empty()) return std::string();
  std::array<std::uint8_t, kPasswordSaltBytes> salt{};
  // Without this result check, a failed call could let a record be made with a salt that is not
  // random.
  if (!crypto::RandomBytes(salt)) return std::nullopt;
  return MakePasswordRecord(text, salt, kPasswordIterations);
}

// The marker alone picks the branch: a malformed record is never compared as plain text, even if
// the entry equals it character for character.
bool VerifyPassword(std::string_view entered, std::string_view stored) {
  if (!IsPasswordRecord(stored)) {
    // An old plain-text password.
    return entered.size() == stored.size() &&
           crypto::ConstantTimeEqual(entered.data(), stored.data(), entered.size());
  }
  const std::optional<Record> record = ParseRecord(stored);
  if (!record) return false;
  // Uses the count and salt from the record, so records made with another count still verify after
  // kPasswordIterations changes, as long as the count is within the limits.
  const std::optional<Key> key = Derive(entered, record->salt, record->iterations);
  if (!key) return false;
  // Both keys are kPasswordKeyBytes long, since ParseRecord refuses other lengths, so the
  // comparison stays inside record->key.
  return crypto::ConstantTimeEqual(key->data(), record->key.data(), key->size());
}

}  // namespace rw
