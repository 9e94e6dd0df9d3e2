// The settings store contract, the same for the headless host's memory store
// and the settings file the desktop uses: when writes are stored, what a
// read key sees, names without regard to case, values as given, refusals.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/posix/posix.h"
#include "support/test_support.h"

namespace rw::test {
namespace {

using platform::KeyAccess;

// Runs every check against both stores, chosen by the test parameter. Tests write through a key
// opened for writing and read back through a separate one, since a write key answers no queries.
// Writes wait in their key until Commit or until the key is destroyed, so a test leaves a scope or
// calls reset before it expects to see them.
constexpr const char* kPath = "Software\\YM Soft\\Reefwick";

class SettingsStoreContract : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "file") {
      // Nothing here makes the reefwick directory, so creating it is left to the store.
      store = std::make_unique<posix::FileSettingsStore>((scratch.path() / "reefwick" / "settings.ini").string());
    } else {
      store = std::make_unique<headless::MemorySettingsStore>();
    }
  }
  std::optional<std::string> Stored(std::string_view name, std::string_view path = kPath) {
    // Opens a new key each time, so it sees what is stored at this moment. A refused path and a
    // missing name both give nullopt.
    auto key = store->Open(path, KeyAccess::Read);
    return key ? key->Query(name) : std::nullopt;
  }

  // Declared before store, so the directory is still there when the store is destroyed.
  ScratchDir scratch{"rw_store_contract"};
  std::unique_ptr<platform::SettingsStore> store;
};

TEST_P(SettingsStoreContract, WritesAreStoredWhenTheKeyClosesAndNamesMatchWithoutCase) {
  {
    auto w = store->Open(kPath, KeyAccess::Write);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Set("FishNo", "8"));
    EXPECT_TRUE(w->Set("fishno", "9"));           // the same value
    EXPECT_EQ(w->Query("FishNo"), std::nullopt);  // a write key is not read
    EXPECT_EQ(Stored("FishNo"), std::nullopt);    // nothing until it closes
  }
  // Both the name and the path differ in case from the ones written, and the later of the two
  // values has won.
  EXPECT_EQ(Stored("FISHNO", "SOFTWARE\\ym soft\\REEFWICK"), "9");
  EXPECT_EQ(Stored("Interval"), std::nullopt);
  auto r = store->Open(kPath, KeyAccess::Read);
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(r->Set("FishNo", "1"));  // opened for reading
  EXPECT_TRUE(r->Commit());             // nothing queued
}

TEST_P(SettingsStoreContract, CommitStoresAtOnceAndAKeyOpenedLaterSeesIt) {
  auto w = store->Open(kPath, KeyAccess::Write);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->Set("BGM", "1"));
  EXPECT_TRUE(w->Commit());
  EXPECT_EQ(Stored("BGM"), "1");
  EXPECT_TRUE(w->Commit());  // nothing left to store
  ASSERT_TRUE(w->Set("BGM", "0"));
  // Destroying the key stores the second value without another Commit.
  w.reset();
  EXPECT_EQ(Stored("BGM"), "0");
}

TEST_P(SettingsStoreContract, ValuesComeBackAsTheyWereGiven) {
  // Picked to trip a store that keeps one name=value pair per line: an equals sign, outer spaces,
  // a line break, quotes, backslashes, non-ASCII text and nothing at all.
  const std::vector<std::pair<std::string, std::string>> values = {
      {"DataFile", "/home/u/水槽/熱帯魚.rwd"}, {"Equals", "a=b"}, {"Spaces", "  x  "}, {"Lines", "one\ntwo"},
      {"Quote", "\"q\""},                     {"Empty", ""},     {"Win", "C:\\fish\\a.rwd"},
  };
  {
    auto w = store->Open(kPath, KeyAccess::Write);
    for (const auto& [n, v] : values) ASSERT_TRUE(w->Set(n, v)) << n;
  }
  for (const auto& [n, v] : values) EXPECT_EQ(Stored(n), v) << n;
}

TEST_P(SettingsStoreContract, KeysOfOnePathKeepOthersValuesAndPathsAreApart) {
  auto first = store->Open(kPath, KeyAccess::Write);
  auto second = store->Open(kPath, KeyAccess::Write);
  auto other = store->Open("Control Panel\\desktop", KeyAccess::Write);
  first->Set("FishNo", "10");
  second->Set("Interval", "40");
  other->Set("FishNo", "3");
  first.reset();
  // Both keys were open before either stored anything. If closing wrote back a whole copy taken at
  // opening, this one would wipe out the FishNo that first has just stored.
  second.reset();
  other.reset();
  EXPECT_EQ(Stored("FishNo"), "10");
  EXPECT_EQ(Stored("Interval"), "40");
  EXPECT_EQ(Stored("FishNo", "Control Panel\\desktop"), "3");
}

TEST_P(SettingsStoreContract, NamesAndPathsThatCannotBeStoredAreRefused) {
  EXPECT_EQ(store->Open("", KeyAccess::Read), nullptr);
  EXPECT_EQ(store->Open("a\nb", KeyAccess::Write), nullptr);
  auto w = store->Open(kPath, KeyAccess::Write);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->Set("", "x"));
  // An equals sign is refused in a name although it is allowed in a value, where the first one on
  // the line already marks the split.
  EXPECT_FALSE(w->Set("a=b", "x"));
  // Refused writes leave nothing queued, so the commit succeeds.
  EXPECT_TRUE(w->Commit());
}

INSTANTIATE_TEST_SUITE_P(Stores, SettingsStoreContract, ::testing::Values("memory", "file"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace rw::test
