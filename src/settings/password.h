// The saver password's stored form. A password is stored as a salted
// PBKDF2-HMAC-SHA256 record:
//
//   $rwpbkdf2-sha256$<iterations>$<salt, hex>$<derived key, hex>
//
// iterations in decimal without sign or leading zeros (kPasswordMinIterations
// to kPasswordMaxIterations), salt 8 to 64 bytes, derived key 32 bytes, hex in
// either letter case. A stored value without the marker is an old plain-text
// password; it is compared byte for byte until the next change replaces it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rw {

inline constexpr std::string_view kPasswordRecordMarker = "$rwpbkdf2-sha256$";
// About 60 ms for one hash on a current desktop core: slow for a guesser,
// unnoticed at the prompt.
inline constexpr std::uint32_t kPasswordIterations = 150000;
// The work factors a record may carry: a bounded range around the one we
// write. Above it a single attempt at the prompt would stall the saver for
// seconds (10 million took 4.4 s); below it the record would be cheap to
// guess. A record outside is not ours and never verifies.
inline constexpr std::uint32_t kPasswordMinIterations = 10000;
inline constexpr std::uint32_t kPasswordMaxIterations = 4 * kPasswordIterations;
inline constexpr std::size_t kPasswordSaltBytes = 16;
inline constexpr std::size_t kPasswordMinSaltBytes = 8;
inline constexpr std::size_t kPasswordMaxSaltBytes = 64;
inline constexpr std::size_t kPasswordKeyBytes = 32;

// True when the stored value carries the record marker (well formed or not).
bool IsPasswordRecord(std::string_view stored);

// The stored form of a new password: "" for "", otherwise a record with a
// fresh random salt and kPasswordIterations. Nothing when no randomness or
// no hash could be had: a weak record is never made.
std::optional<std::string> HashPassword(std::string_view text);

// The record of text with this salt and work factor; nothing when the salt
// or iteration count is outside the record's limits or hashing fails.
std::optional<std::string> MakePasswordRecord(std::string_view text, std::span<const std::uint8_t> salt,
                                              std::uint32_t iterations);

// True when the entered text matches the stored form. A record is checked by
// hashing the text with the record's salt and work factor (compared in
// constant time); a malformed record matches nothing. A plain value must be
// equal byte for byte. Letter case always counts.
bool VerifyPassword(std::string_view entered, std::string_view stored);

}  // namespace rw
