// The in-memory settings store behaves as the settings file does.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"

namespace rw {
namespace {

using headless::MemorySettingsStore;
using platform::KeyAccess;

constexpr const char* kPath = "Software\\YM Soft\\Reefwick";

TEST(MemorySettingsStore, WritesCommitWhenTheKeyClosesAndMatchWithoutCase) {
  MemorySettingsStore store;
  {
    auto w = store.Open(kPath, KeyAccess::Write);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Set("FishNo", "8"));
    EXPECT_TRUE(w->Set("fishno", "9"));  // the same value
    EXPECT_EQ(w->Query("FishNo"), std::nullopt);  // a write key is not read
    EXPECT_EQ(store.Get(kPath, "FishNo"), std::nullopt);  // nothing until closed
  }
  EXPECT_EQ(store.commits(), 1);
  auto r = store.Open("SOFTWARE\\ym soft\\REEFWICK", KeyAccess::Read);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Query("FISHNO"), "9");
  EXPECT_EQ(r->Query("Interval"), std::nullopt);
  EXPECT_FALSE(r->Set("FishNo", "1"));  // opened for reading
  EXPECT_EQ(store.Snapshot().at(kPath).at("FishNo"), "9");  // the first spelling stays
}

TEST(MemorySettingsStore, AReadKeySeesWhatIsStoredAtEachQuery) {
  MemorySettingsStore store;
  auto r = store.Open(kPath, KeyAccess::Read);
  store.Put(kPath, "BGM", "1");
  EXPECT_EQ(r->Query("BGM"), "1");
}

TEST(MemorySettingsStore, RefusalsAndFailures) {
  MemorySettingsStore store;
  EXPECT_EQ(store.Open("", KeyAccess::Read), nullptr);
  auto w = store.Open(kPath, KeyAccess::Write);
  EXPECT_FALSE(w->Set("", "x"));
  EXPECT_FALSE(w->Set("a=b", "x"));
  store.SetWritesFail(true);
  EXPECT_TRUE(w->Set("FishNo", "1"));  // queued; the commit fails
  EXPECT_FALSE(w->Commit());
  EXPECT_TRUE(w->Commit());  // nothing left to store
  w.reset();
  EXPECT_EQ(store.commits(), 0);
  EXPECT_FALSE(store.Get(kPath, "FishNo"));
  store.SetOpenFails(true);
  EXPECT_EQ(store.Open(kPath, KeyAccess::Read), nullptr);
}

}  // namespace
}  // namespace rw
