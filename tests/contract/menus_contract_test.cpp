// The popup menu contract, the same on every backend: TrackPopup returns
// the command chosen (in a submenu too), 0 when the menu is dismissed or a
// disabled item is tried, and delivers nothing itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backends.h"
#include "support/menu_support.h"
#include "support/recording_events.h"

namespace rw::test {
namespace {

class MenusContract : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { backend = MakeBackend(GetParam()); }
  void TearDown() override { backend.reset(); }

  std::unique_ptr<Backend> backend;
  Log log;
  RecordingEvents ev{log, "w"};
};

TEST_P(MenusContract, TrackPopupReturnsTheChosenCommandOrZeroAndDeliversNothing) {
  platform::Window* owner = backend->windows().CreateWindow(WindowAt(0, 0, 64, 48), ev);
  ASSERT_NE(owner, nullptr);
  ASSERT_TRUE(backend->RunUntil([&] { return ev.count("paint") >= 1; }));
  struct Case {
    const char* name;
    int choose;
    int result;
  };
  const Case cases[] = {
      {"a checked item", kIdmLight, kIdmLight},
      {"the first item", kIdmFeed, kIdmFeed},
      {"an item of a submenu", kSubmenuCommand, kSubmenuCommand},
      {"a disabled item", kIdmMinimize, 0},
      {"dismissed", 0, 0},
  };
  for (const Case& c : cases) {
    log.clear();
    backend->ChooseInMenu(c.choose);
    EXPECT_EQ(backend->menus().TrackPopup(*owner, TankLikeMenu(), {10, 10}), c.result) << c.name;
    backend->Run(20);
    EXPECT_TRUE(Matching(log, "w: command").empty()) << c.name;  // the caller delivers the command
  }
  owner->Destroy();
}

INSTANTIATE_TEST_SUITE_P(Backends, MenusContract, ::testing::ValuesIn(BackendNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace rw::test
