// The settings store on the registry, in a scratch key of the user's hive
// that each test deletes again.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/win32.h"
// Last: its macros (CreateWindow ...) would rename the platform's members.
#include <windows.h>

namespace rw {
namespace {

using platform::KeyAccess;

class RegistryStore : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = "Software\\Reefwick tests\\" + std::to_string(GetCurrentProcessId()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    store_ = std::make_unique<win32::RegistrySettingsStore>(root_);
  }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, win32::Widen(root_).c_str()); }

  // A value written behind the store's back, as another program would.
  void PutDword(const std::string& path, const wchar_t* name, DWORD v) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, win32::Widen(root_ + "\\" + path).c_str(), 0, nullptr, 0,
                              KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    RegCloseKey(key);
  }

  std::string root_;
  std::unique_ptr<win32::RegistrySettingsStore> store_;
};

TEST_F(RegistryStore, ValuesRoundTripAndEveryOpenSeesTheStoredState) {
  const std::string path = "Software\\YM Soft\\Reefwick";
  {
    auto missing = store_->Open(path, KeyAccess::Read);
    ASSERT_NE(missing, nullptr);  // a key not yet created reads as empty
    EXPECT_FALSE(missing->Query("FishCount").has_value());
    EXPECT_FALSE(missing->Set("FishCount", "3"));  // read keys queue nothing
  }
  auto w = store_->Open(path, KeyAccess::Write);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Set("FishCount", "12"));
  EXPECT_TRUE(w->Set("DataFile", "C:\\水槽\\テトラ.rwd"));
  EXPECT_TRUE(w->Set("Empty", ""));
  EXPECT_FALSE(w->Set("a=b", "x"));
  EXPECT_FALSE(w->Set("", "x"));
  auto before = store_->Open(path, KeyAccess::Read);
  EXPECT_FALSE(before->Query("FishCount").has_value());  // only queued so far
  EXPECT_TRUE(w->Commit());
  EXPECT_TRUE(w->Commit());  // nothing queued
  auto r = store_->Open(path, KeyAccess::Read);
  EXPECT_EQ(r->Query("FishCount"), "12");
  EXPECT_EQ(r->Query("fishcount"), "12");  // the registry ignores case in names
  EXPECT_EQ(r->Query("DataFile"), "C:\\水槽\\テトラ.rwd");
  EXPECT_EQ(r->Query("Empty"), "");
  EXPECT_FALSE(r->Query("Missing").has_value());
}

TEST_F(RegistryStore, AKeyLetGoCommitsWhatItQueued) {
  store_->Open("Software\\YM Soft\\Reefwick", KeyAccess::Write)->Set("Scale", "2");
  EXPECT_EQ(store_->Open("Software\\YM Soft\\Reefwick", KeyAccess::Read)->Query("Scale"), "2");
}

TEST_F(RegistryStore, InvalidPathsOpenNothing) {
  for (const char* path : {"", " lead", "trail ", "bad\x01", "\xff"}) {
    EXPECT_EQ(store_->Open(path, KeyAccess::Read), nullptr) << path;
    EXPECT_EQ(store_->Open(path, KeyAccess::Write), nullptr) << path;
  }
}

TEST_F(RegistryStore, TheHostsDesktopKeyTakesOnlyThePasswordSwitch) {
  PutDword("Control Panel\\desktop", L"ScreenSaveTimeOut", 600);
  auto w = store_->Open("Control Panel\\desktop", KeyAccess::Write);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Set("ScreenSaveUsePassword", "1"));
  EXPECT_FALSE(w->Set("ScreenSaveTimeOut", "1"));
  EXPECT_TRUE(w->Commit());
  auto r = store_->Open("control panel\\Desktop", KeyAccess::Read);
  EXPECT_EQ(r->Query("ScreenSaveUsePassword"), "1");
  EXPECT_EQ(r->Query("ScreenSaveTimeOut"), "600");  // a number the host stored reads as its text
}

}  // namespace
}  // namespace rw
