// The password's stored form: records made and checked with PBKDF2, old
// plain-text values, and stored values that are not what they claim to be.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace rw {
namespace {

// PBKDF2-HMAC-SHA256 of "Reefwick", salt 00 01 .. 0f, 10000 iterations, as an
// independent implementation computes it.
constexpr std::string_view kKnownSaltHex = "000102030405060708090a0b0c0d0e0f";
constexpr std::string_view kKnownKeyHex = "640f51bc05685da9b3f1999b91e8bb031813c2a9693ceeef0e35588f9b4047c9";

// Lays out a record as the marker, the iteration count, the salt in hex and the key in hex, with a
// $ between the last three.
std::string KnownRecord() {
  return std::string(kPasswordRecordMarker) + "10000$" + std::string(kKnownSaltHex) + "$" + std::string(kKnownKeyHex);
}

// Gives n consecutive byte values, so a salt can be read off its hex: Bytes(16, 8) is 10 to 17 in
// hex, as in the second expected record below.
std::vector<std::uint8_t> Bytes(std::uint8_t first, std::size_t n) {
  std::vector<std::uint8_t> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(first + i);
  return b;
}

// Raises the hex letters a to f and leaves digits alone, so "0f" becomes "0F".
std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// Compares whole records with fixed texts, which pins the layout and the lower-case hex as well as
// the derived key. A change in any of them would leave records already stored unreadable.
TEST(PasswordRecord, MatchesTheStandardDerivation) {
  EXPECT_EQ(MakePasswordRecord("Reefwick", Bytes(0, 16), 10000), KnownRecord());
  // UTF-8 text is hashed as its bytes; an 8-byte salt is the smallest taken.
  EXPECT_EQ(MakePasswordRecord("ﾊﾟｽﾜｰﾄﾞ", Bytes(16, 8), 10000),
            std::string(kPasswordRecordMarker) +
                "10000$1011121314151617$fd22df88d12d1e198310412155e2b5dc2e5017c965f1a82110d3208b2851865d");
}

// Tests the limits from just outside: one below the least and one above the greatest iteration
// count, and the same for the salt length. The greatest count itself must still be accepted.
TEST(PasswordRecord, RefusesWeakOrAbsurdParameters) {
  EXPECT_EQ(MakePasswordRecord("x", Bytes(0, 16), 0), std::nullopt);
  EXPECT_EQ(MakePasswordRecord("x", Bytes(0, 16), kPasswordMinIterations - 1), std::nullopt);
  EXPECT_EQ(MakePasswordRecord("x", Bytes(0, 16), kPasswordMaxIterations + 1), std::nullopt);
  EXPECT_NE(MakePasswordRecord("x", Bytes(0, 16), kPasswordMaxIterations), std::nullopt);
  // The iteration count is a permitted one here, so the salt's length is the only ground for
  // refusal.
  EXPECT_EQ(MakePasswordRecord("x", Bytes(0, kPasswordMinSaltBytes - 1), kPasswordMinIterations), std::nullopt);
  EXPECT_EQ(MakePasswordRecord("x", Bytes(0, kPasswordMaxSaltBytes + 1), kPasswordMinIterations), std::nullopt);
  EXPECT_EQ(MakePasswordRecord("x", {}, kPasswordMinIterations), std::nullopt);
}

struct VerifyCase {
  const char* what;
  std::string entered;
  std::string stored;
  bool accepted;
};

// The stored text decides the rule: with the marker it is a record and the entry is hashed,
// without it both texts are compared as they stand. Typing the record itself must fail. The NUL
// row gives explicit lengths, since a comparison stopping at the NUL would see "ab" on both sides
// and accept it.
TEST(VerifyPassword, RecordsAndPlainValues) {
  const std::string rec = KnownRecord();
  const VerifyCase cases[] = {
      {"record, right text", "Reefwick", rec, true},
      {"record, wrong text", "Reefwack", rec, false},
      {"record, other letter case", "reefwick", rec, false},
      {"record, text with a trailing blank", "Reefwick ", rec, false},
      {"record, empty entry", "", rec, false},
      {"record, the record itself typed", rec, rec, false},
      {"record in upper-case hex", "Reefwick",
       std::string(kPasswordRecordMarker) + "10000$" + Upper(std::string(kKnownSaltHex)) + "$" +
           Upper(std::string(kKnownKeyHex)),
       true},
      {"plain, typed exactly", "Guppy", "Guppy", true},
      {"plain, other letter case", "guppy", "Guppy", false},
      {"plain, prefix only", "Gup", "Guppy", false},
      {"plain, longer", "Guppy1", "Guppy", false},
      {"plain, Japanese", "ﾊﾟｽﾜｰﾄﾞ", "ﾊﾟｽﾜｰﾄﾞ", true},
      {"plain, fullwidth vs halfwidth", "パスワード", "ﾊﾟｽﾜｰﾄﾞ", false},
      {"plain, with a NUL inside", std::string("ab\0c", 4), std::string("ab\0d", 4), false},
      {"plain, looks like a record but lacks the marker", "$rwpbkdf2-sha256", "$rwpbkdf2-sha256", true},
      {"no password, empty entry", "", "", true},
      {"no password, some entry", "x", "", false},
  };
  for (const VerifyCase& c : cases) {
    EXPECT_EQ(VerifyPassword(c.entered, c.stored), c.accepted) << c.what;
  }
}

// Each row starts with the marker and breaks one part of what follows: a field missing or added, a
// count written oddly or out of range, or a salt or key of the wrong length or with digits that
// are not hex.
TEST(VerifyPassword, MalformedRecordsNeverMatch) {
  const std::string m(kPasswordRecordMarker);
  const std::string salt(kKnownSaltHex), key(kKnownKeyHex);
  const std::string rows[] = {
      m,
      m + "10000",
      m + "10000$" + salt,
      m + "10000$" + salt + "$",
      m + "10000$" + salt + "$" + key + "$",
      m + "10000$" + salt + "$" + key + "$extra",
      m + "$" + salt + "$" + key,                 // no iterations
      m + "0$" + salt + "$" + key,                // zero work
      m + "010000$" + salt + "$" + key,            // leading zero
      m + "+10000$" + salt + "$" + key,            // sign
      m + "-10000$" + salt + "$" + key,
      m + " 10000$" + salt + "$" + key,            // blank
      m + "10000 $" + salt + "$" + key,
      m + "1e4$" + salt + "$" + key,
      m + "9999$" + salt + "$" + key,             // under the floor: cheap to guess
      m + "600001$" + salt + "$" + key,           // over the cap: seconds per attempt
      m + "10000000$" + salt + "$" + key,
      m + "4294977296$" + salt + "$" + key,       // wraps 32 bits to 10000
      m + "99999999999999999999999$" + salt + "$" + key,
      m + "10000$$" + key,                        // no salt
      m + "10000$" + salt.substr(1) + "$" + key,   // odd salt length
      m + "10000$" + salt.substr(0, 14) + "$" + key,   // 7-byte salt
      m + "10000$" + std::string(130, 'a') + "$" + key,  // 65-byte salt
      m + "10000$" + "0g0102030405060708090a0b0c0d0e0f" + "$" + key,
      m + "10000$" + salt + "$",                   // no key
      m + "10000$" + salt + "$" + key.substr(2),   // 31-byte key
      m + "10000$" + salt + "$" + key + "00",      // 33-byte key
      m + "10000$" + salt + "$" + key.substr(0, 62) + "zz",
      m + "10000$" + salt + "$" + key.substr(0, 62) + "\xef\xbc",
  };
  for (const std::string& stored : rows) {
    // The marker alone makes a value a record, however broken the rest is. This has to hold first,
    // or the refusals below could come from the plain-text rule.
    ASSERT_TRUE(IsPasswordRecord(stored)) << stored;
    EXPECT_FALSE(VerifyPassword("Reefwick", stored)) << stored;
    // Entry and stored text are equal here, so falling back to the plain comparison for a broken
    // record would accept it.
    EXPECT_FALSE(VerifyPassword(stored, stored)) << stored;
  }
}

// An empty text gives an empty value, not a missing one; a missing one stands for a failed hash.
TEST(HashPassword, EmptyTextStoresNoPassword) { EXPECT_EQ(HashPassword(""), std::string()); }

TEST(HashPassword, MakesAFreshlySaltedRecord) {
  const std::optional<std::string> a = HashPassword("Neon Tetra");
  const std::optional<std::string> b = HashPassword("Neon Tetra");
  // Both values are dereferenced below, so the test must stop here if either hash failed.
  ASSERT_TRUE(a && b);
  const std::string prefix = std::string(kPasswordRecordMarker) + std::to_string(kPasswordIterations) + "$";
  ASSERT_EQ(a->substr(0, prefix.size()), prefix);
  // 16 salt bytes and 32 key bytes, in hex.
  EXPECT_EQ(a->size(), prefix.size() + 2 * kPasswordSaltBytes + 1 + 2 * kPasswordKeyBytes);
  // The letter N is no hex digit, so a hit could only come from the password's own text.
  EXPECT_EQ(a->find("Neon"), std::string::npos);
  EXPECT_NE(*a, *b);
  // Compares the salt digits by themselves, to show that the salts differ and with them the
  // records. Both records must still accept the same password.
  EXPECT_NE(a->substr(prefix.size(), 2 * kPasswordSaltBytes), b->substr(prefix.size(), 2 * kPasswordSaltBytes));
  for (const std::string* r : {&*a, &*b}) {
    EXPECT_TRUE(VerifyPassword("Neon Tetra", *r));
    EXPECT_FALSE(VerifyPassword("neon tetra", *r));
    EXPECT_FALSE(VerifyPassword("Neon Tetr", *r));
  }
}

}  // namespace
}  // namespace rw
