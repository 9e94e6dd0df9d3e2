// The in-memory settings store: what tests see of it beyond the store
// contract it shares with the settings file (tests/contract).
#include <gtest/gtest.h>

#include "platform/headless/headless.h"

namespace rw {
namespace {

using headless::MemorySettingsStore;
using platform::KeyAccess;

constexpr const char* kPath = "Software\\YM Soft\\Reefwick";

TEST(MemorySettingsStore, AClosingKeyCommitsOnceAndTheFirstSpellingStays) {
  MemorySettingsStore store;
  {
    auto w = store.Open(kPath, KeyAccess::Write);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Set("FishNo", "8"));
    EXPECT_TRUE(w->Set("fishno", "9"));
    EXPECT_EQ(store.Get(kPath, "FishNo"), std::nullopt);
  }
  EXPECT_EQ(store.commits(), 1);
  EXPECT_EQ(store.Snapshot().at(kPath).at("FishNo"), "9");
}

TEST(MemorySettingsStore, AReadKeySeesWhatIsStoredAtEachQuery) {
  MemorySettingsStore store;
  auto r = store.Open(kPath, KeyAccess::Read);
  store.Put(kPath, "BGM", "1");
  EXPECT_EQ(r->Query("BGM"), "1");
}

TEST(MemorySettingsStore, FailuresATestCanArrange) {
  MemorySettingsStore store;
  auto w = store.Open(kPath, KeyAccess::Write);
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
