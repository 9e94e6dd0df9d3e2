// Reading and writing single values, and the colour text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fake_store.h"
#include "settings/settings.h"

namespace rw {
namespace {

using test::RecordingStore;

// The tests of single values open this path in a RecordingStore, whose log and Sets() show what
// reached the store. A test puts a text under a name, opens a key and reads it back, or writes
// through a key and looks at the recorded sets. The colour tests need no store, since parsing and
// formatting are plain functions of their argument.
constexpr std::string_view kPath = kSettingsKeyPath;

TEST(OpenSettingsKey, ModeOneWritesModeTwoReadsOthersGiveNone) {
  RecordingStore store;
  EXPECT_NE(OpenSettingsKey(store, kPath, 1), nullptr);
  EXPECT_NE(OpenSettingsKey(store, kPath, 2), nullptr);
  EXPECT_EQ(OpenSettingsKey(store, kPath, 0), nullptr);
  EXPECT_EQ(OpenSettingsKey(store, kPath, 3), nullptr);
  // Each key is a temporary that ends with its own EXPECT, so its close comes before the next
  // open. Modes 0 and 3 leave no entry at all: they are refused before the store is asked.
  EXPECT_EQ(store.log, (std::vector<std::string>{"open W " + std::string(kPath), "close " + std::string(kPath),
                                                 "open R " + std::string(kPath), "close " + std::string(kPath)}));
}

TEST(ReadIntValue, ReadsTextAsAtolDoes) {
  struct Case {
    // A std::string rather than a char pointer, so that a row can carry a NUL and bytes after it.
    std::string text;
    std::int32_t want;
  } cases[] = {
      {"42", 42},   {"-1", -1}, {"  +7", 7},  {"12abc", 12},
      {"abc", 0},   {"", 0},    {"yes", 0},   {"99999999999", INT32_MAX},
      {"-99999999999", INT32_MIN},
      {std::string("3\0" "9", 3), 3},  // the text ends at a NUL
  };
  for (const Case& c : cases) {
    RecordingStore store;
    store.Put(kPath, "V", c.text);
    SettingsKeyPtr key = OpenSettingsKey(store, kPath, kKeyRead);
    // The default 555 is no row's result, so a stored text without digits is seen to read as 0 and
    // not as a missing value.
    EXPECT_EQ(ReadIntValue(key.get(), "V", 555), c.want) << c.text;
  }
}

TEST(ReadValues, NoKeyOrMissingValueGivesTheDefault) {
  EXPECT_EQ(ReadIntValue(nullptr, "V", 9), 9);
  // A stored number is squeezed to 0 or 1, but the default is not, so a caller can pass a third
  // value to tell "missing" from on and off.
  EXPECT_EQ(ReadBoolValue(nullptr, "V", 7), 7);  // passed back unchanged
  EXPECT_EQ(ReadStringValue(nullptr, "V", "d"), "d");
  RecordingStore store;
  SettingsKeyPtr key = OpenSettingsKey(store, kPath, kKeyRead);
  EXPECT_EQ(ReadIntValue(key.get(), "V", -3), -3);
  EXPECT_EQ(ReadBoolValue(key.get(), "V", 2), 2);
  EXPECT_EQ(ReadStringValue(key.get(), "V", "x"), "x");
  // Writing with no key does nothing and does not crash.
  WriteIntValue(nullptr, "V", 1);
  WriteStringValue(nullptr, "V", "t");
}

TEST(ReadBoolValue, AnyNonZeroNumberIsOn) {
  struct Case {
    const char* text;
    int want;
  } cases[] = {{"1", 1}, {"2", 1}, {"-1", 1}, {"0", 0}, {"yes", 0}, {"", 0}, {" 5x", 1}};
  for (const Case& c : cases) {
    RecordingStore store;
    store.Put(kPath, "F", c.text);
    SettingsKeyPtr key = OpenSettingsKey(store, kPath, kKeyRead);
    // The text is read as a number first: " 5x" gives 5 and so 1, while "yes" gives 0.
    EXPECT_EQ(ReadBoolValue(key.get(), "F", 9), c.want) << c.text;
  }
}

TEST(ReadValues, TextsThatDoNotFitTheReadBufferAreMissing) {
  RecordingStore store;
  store.Put(kPath, "Fits", std::string(510, 'a'));
  store.Put(kPath, "TooLong", std::string(511, 'a'));
  // All digits, yet too long: the read gives the default 4, not a number clamped to INT32_MAX.
  store.Put(kPath, "Number", std::string(520, '1'));
  store.Put(kPath, "Nul", std::string("ab\0cd", 5));
  SettingsKeyPtr key = OpenSettingsKey(store, kPath, kKeyRead);
  EXPECT_EQ(ReadStringValue(key.get(), "Fits", "def"), std::string(510, 'a'));
  EXPECT_EQ(ReadStringValue(key.get(), "TooLong", "def"), "def");
  EXPECT_EQ(ReadIntValue(key.get(), "Number", 4), 4);
  EXPECT_EQ(ReadStringValue(key.get(), "Nul", "def"), "ab");
}

TEST(WriteValues, StoreDecimalAndTextForms) {
  RecordingStore store;
  {
    // The block ends the key, and so closes it, before the sets are checked.
    SettingsKeyPtr key = OpenSettingsKey(store, kPath, kKeyWrite);
    WriteIntValue(key.get(), "A", -1);
    WriteIntValue(key.get(), "B", INT32_MIN);
    WriteStringValue(key.get(), "C", "C:\\fish\\a.rwd");
  }
  EXPECT_EQ(store.Sets(), (std::vector<std::string>{"A=-1", "B=-2147483648", "C=C:\\fish\\a.rwd"}));
}

// A byte up to '9' counts as itself minus 48, a higher one as itself minus 87, so 'f' is 102 - 87
// = 15. Each digit is added to 16 times the value so far, in unsigned 32-bit arithmetic.
TEST(ParseHexColor, DigitsIncludingTheUpperCaseQuirk) {
  struct Case {
    std::string text;
    std::uint32_t want;
  } cases[] = {
      {"ff", 0xffu},  // red
      {"ff0000", 0xff0000u},
      {"000000", 0},
      {"0", 0},
      {"", 0},
      {"12ab", 0x12abu},
      // 'F' is 70: 70 - 87 = -17, a wrong digit rather than an error.
      {"F", static_cast<std::uint32_t>(-17)},
      {"FF", static_cast<std::uint32_t>(-17) * 16u + static_cast<std::uint32_t>(-17)},
      // A byte above 0x7f is a negative char, so it is "at most '9'":
      // -29 - 48 = -77.
      {"\xE3", static_cast<std::uint32_t>(-77)},
      // -128 - 48 = -176, kept to 8 bits: 80.
      {"\x80", 80u},
      // Long texts wrap around at 32 bits.
      {std::string(100, 'f'), 0xffffffffu},
      {"1" + std::string(8, '0'), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseHexColor(c.text), c.want) << c.text;
}

TEST(FormatHexColor, LowerCaseWithoutLeadingZeros) {
  EXPECT_EQ(FormatHexColor(0), "0");
  EXPECT_EQ(FormatHexColor(0xff), "ff");
  EXPECT_EQ(FormatHexColor(0x00ab00), "ab00");
  EXPECT_EQ(FormatHexColor(0xffffffffu), "ffffffff");
  for (std::uint32_t v : {0u, 1u, 0xffu, 0x123456u, 0xfedcbau}) EXPECT_EQ(ParseHexColor(FormatHexColor(v)), v);
}

TEST(SettingsTable, NamesAreUniqueAndFound) {
  for (const SettingDef& d : kSaverSettings) {
    // Taking d by reference makes &d the table's own row. Were a name there twice, the lookup
    // could return only one of the two rows, and the other would fail the address check.
    const SettingDef* found = FindSetting(d.name);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, &d) << d.name;
  }
  EXPECT_EQ(FindSetting("NoSuchValue"), nullptr);
  EXPECT_EQ(Setting("LightOn").intDefault, -1);
  EXPECT_EQ(Setting("DataFile").textDefault, "tetra.rwd");
}

}  // namespace
}  // namespace rw
