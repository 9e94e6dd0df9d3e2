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

// PBKDF2-HMAC-SHA256 of "Reefwick", salt 00 01 .. 0f, 1000 iterations, as an
// independent implementation computes it.
constexpr std::string_view kKnownSaltHex = "000102030405060708090a0b0c0d0e0f";
constexpr std::string_view kKnownKeyHex = "857aed3f3068ea9fe1078e34638545765fc657e06321dca7107b79a0561bf40e";

std::string KnownRecord() {
  return std::string(kPasswordRecordMarker) + "1000$" + std::string(kKnownSaltHex) + "$" + std::string(kKnownKeyHex);
}

std::vector<std::uint8_t> Bytes(std::uint8_t first, std::size_t n) {
  std::vector<std::uint8_t> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(first + i);
  return b;
}

std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

TEST(PasswordRecord, MatchesTheStandardDerivation) {
  EXPECT_EQ(MakePasswordRecord("Reefwick", Bytes(0, 16), 1000), KnownRecord());
  // UTF-8 text is hashed as its bytes; an 8-byte salt is the smallest taken.
  EXPECT_EQ(MakePasswordRecord("ﾊﾟｽﾜｰﾄﾞ", Bytes(16, 8), 1),
            std::string(kPasswordRecordMarker) +
                "1$1011121314151617$b9fa5d6a08f62d4ef7495b81ede5d7e215e138eacf7cc6b740df8a16c931dd0f");
}

TEST(PasswordRecord, RefusesWeakOrAbsurdParameters) {
  EXPECT_EQ(MakePasswordRecord("x", Bytes(0, 16), 0), std::nullopt);
  EXPECT_EQ(MakePasswordRecord("x", Bytes(0, 16), kPasswordMaxIterations + 1), std::nullopt);
  EXPECT_EQ(MakePasswordRecord("x", Bytes(0, kPasswordMinSaltBytes - 1), 1), std::nullopt);
  EXPECT_EQ(MakePasswordRecord("x", Bytes(0, kPasswordMaxSaltBytes + 1), 1), std::nullopt);
  EXPECT_EQ(MakePasswordRecord("x", {}, 1), std::nullopt);
}

struct VerifyCase {
  const char* what;
  std::string entered;
  std::string stored;
  bool accepted;
};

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
       std::string(kPasswordRecordMarker) + "1000$" + Upper(std::string(kKnownSaltHex)) + "$" +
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

TEST(VerifyPassword, MalformedRecordsNeverMatch) {
  const std::string m(kPasswordRecordMarker);
  const std::string salt(kKnownSaltHex), key(kKnownKeyHex);
  const std::string rows[] = {
      m,
      m + "1000",
      m + "1000$" + salt,
      m + "1000$" + salt + "$",
      m + "1000$" + salt + "$" + key + "$",
      m + "1000$" + salt + "$" + key + "$extra",
      m + "$" + salt + "$" + key,                 // no iterations
      m + "0$" + salt + "$" + key,                // zero work
      m + "01000$" + salt + "$" + key,            // leading zero
      m + "+1000$" + salt + "$" + key,            // sign
      m + "-1000$" + salt + "$" + key,
      m + " 1000$" + salt + "$" + key,            // blank
      m + "1000 $" + salt + "$" + key,
      m + "1e3$" + salt + "$" + key,
      m + "10000001$" + salt + "$" + key,         // over the cap
      m + "4294968296$" + salt + "$" + key,       // wraps 32 bits to 1000
      m + "99999999999999999999999$" + salt + "$" + key,
      m + "1000$$" + key,                         // no salt
      m + "1000$" + salt.substr(1) + "$" + key,   // odd salt length
      m + "1000$" + salt.substr(0, 14) + "$" + key,   // 7-byte salt
      m + "1000$" + std::string(130, 'a') + "$" + key,  // 65-byte salt
      m + "1000$" + "0g0102030405060708090a0b0c0d0e0f" + "$" + key,
      m + "1000$" + salt + "$",                   // no key
      m + "1000$" + salt + "$" + key.substr(2),   // 31-byte key
      m + "1000$" + salt + "$" + key + "00",      // 33-byte key
      m + "1000$" + salt + "$" + key.substr(0, 62) + "zz",
      m + "1000$" + salt + "$" + key.substr(0, 62) + "\xef\xbc",
  };
  for (const std::string& stored : rows) {
    ASSERT_TRUE(IsPasswordRecord(stored)) << stored;
    EXPECT_FALSE(VerifyPassword("Reefwick", stored)) << stored;
    EXPECT_FALSE(VerifyPassword(stored, stored)) << stored;
  }
}

TEST(HashPassword, EmptyTextStoresNoPassword) { EXPECT_EQ(HashPassword(""), std::string()); }

TEST(HashPassword, MakesAFreshlySaltedRecord) {
  const std::optional<std::string> a = HashPassword("Neon Tetra");
  const std::optional<std::string> b = HashPassword("Neon Tetra");
  ASSERT_TRUE(a && b);
  const std::string prefix = std::string(kPasswordRecordMarker) + std::to_string(kPasswordIterations) + "$";
  ASSERT_EQ(a->substr(0, prefix.size()), prefix);
  // 16 salt bytes and 32 key bytes, in hex.
  EXPECT_EQ(a->size(), prefix.size() + 2 * kPasswordSaltBytes + 1 + 2 * kPasswordKeyBytes);
  EXPECT_EQ(a->find("Neon"), std::string::npos);
  EXPECT_NE(*a, *b);
  EXPECT_NE(a->substr(prefix.size(), 2 * kPasswordSaltBytes), b->substr(prefix.size(), 2 * kPasswordSaltBytes));
  for (const std::string* r : {&*a, &*b}) {
    EXPECT_TRUE(VerifyPassword("Neon Tetra", *r));
    EXPECT_FALSE(VerifyPassword("neon tetra", *r));
    EXPECT_FALSE(VerifyPassword("Neon Tetr", *r));
  }
}

}  // namespace
}  // namespace rw
