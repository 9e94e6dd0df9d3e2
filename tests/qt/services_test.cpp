// Popup menus, the loop, the single-instance signal and sound calls on
// missing files, in the desktop backend.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "qt_fixture.h"
#include "support/menu_support.h"
#include "platform/qt/x11_display.h"

namespace rw::test {
namespace {

// Looks only at this menu's own items, not into submenus, and compares the whole text, mnemonic
// mark included, hence "&Sub". Gives nullptr if there is none.
QAction* Named(QMenu& menu, const QString& text) {
  for (QAction* a : menu.actions()) {
    if (a->text() == text) return a;
  }
  return nullptr;
}

// Runs fn on the innermost open popup once there is one.
void WhenPopupOpens(std::function<void(QMenu&)> fn, QWidget* not_this = nullptr) {
  // Must be called before TrackPopup, which returns only when the menu is gone: the zero timer
  // fires from the event loop running meanwhile. fn and not_this are copied, as this function has
  // returned by then.
  QTimer::singleShot(0, [fn, not_this] {
    QMenu* menu = nullptr;
    PumpUntil(
        [&] {
          // The cast gives nullptr for no popup and for a popup that is not a menu, so both keep
          // the wait going.
          menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
          return menu != nullptr && menu != not_this;
        },
        2000);
    ASSERT_NE(menu, nullptr);
    fn(*menu);
  });
}

class QtServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { owner = Host().windows().CreateWindow(WindowAt(0, 0, 64, 48), events); }
  // The windows were created with events, so they go here, while the fixture's members still
  // exist. The short pump lets the loop finish what destruction left queued.
  void TearDown() override {
    Host().windows().DestroyAll();
    Pump(1);
  }
  // Declared before events, which is constructed from it.
  Log log;
  RecordingEvents events{log, "w"};
  platform::Window* owner = nullptr;
};

TEST_F(QtServicesTest, APopupMenuShowsTheItemsStatesAndReturnsTheChosenCommand) {
  ASSERT_NE(owner, nullptr);
  WhenPopupOpens([](QMenu& menu) {
    ASSERT_EQ(menu.actions().size(), 5);
    EXPECT_TRUE(menu.actions()[1]->isSeparator());
    QAction* light = Named(menu, QStringLiteral("照明"));
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(light->isChecked());
    EXPECT_FALSE(Named(menu, QStringLiteral("最小化"))->isEnabled());
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(light).center());
  });
  EXPECT_EQ(Host().menus().TrackPopup(*owner, TankLikeMenu(), {10, 10}), kIdmLight);

  // A disabled item cannot be chosen; Escape dismisses: 0.
  WhenPopupOpens([](QMenu& menu) {
    // The click on the disabled item must leave the menu open, or Escape would have nothing to
    // dismiss. Both steps together give the 0 expected below.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(Named(menu, QStringLiteral("最小化"))).center());
    QTest::keyClick(&menu, Qt::Key_Escape);
  });
  EXPECT_EQ(Host().menus().TrackPopup(*owner, TankLikeMenu(), {10, 10}), 0);

  // An item of a submenu.
  WhenPopupOpens([](QMenu& menu) {
    QAction* more = Named(menu, QStringLiteral("その他"));
    ASSERT_NE(more, nullptr);
    ASSERT_NE(more->menu(), nullptr);
    // Right opens the submenu of the highlighted item, so the item is made active first.
    menu.setActiveAction(more);
    QTest::keyClick(&menu, Qt::Key_Right);
    // The outer menu is still open and may be the active popup for a while; passing it as not_this
    // makes the wait go on until the submenu is there.
    WhenPopupOpens(
        [](QMenu& sub) {
          QAction* a = Named(sub, QStringLiteral("&Sub"));
          ASSERT_NE(a, nullptr);
          QTest::mouseClick(&sub, Qt::LeftButton, {}, sub.actionGeometry(a).center());
        },
        &menu);
  });
  EXPECT_EQ(Host().menus().TrackPopup(*owner, TankLikeMenu(), {10, 10}), kSubmenuCommand);
}

TEST_F(QtServicesTest, QuitBeforeRunReturnsAtOnceAndQuitInsideRunEndsIt) {
  // A quit with no loop running is kept for the next Run, which uses it up: the second Run waits
  // for the timer and returns 4, not 3.
  Host().loop().Quit(3);
  EXPECT_EQ(Host().loop().Run(), 3);
  QTimer::singleShot(20, [] { Host().loop().Quit(4); });
  EXPECT_EQ(Host().loop().Run(), 4);
  EXPECT_FALSE(Host().loop().quit_pending());

  // Quit from inside a modal dialog before the loop runs: the dialog's
  // run ends, and so does the next Run.
  platform::DialogTemplate tpl;
  tpl.w = 100;
  tpl.h = 40;
  struct QuitInside : platform::DialogEvents {
    bool OnInitDialog(platform::Dialog& d) override {
      // The timer delays the quit until RunModal is already running its dialog.
      d.SetTimer(1, 20);
      return true;
    }
    void OnTimer(platform::Dialog&, int) override { Host().loop().Quit(5); }
  } quit_inside;
  // Nobody presses Cancel; the quit ends the dialog with that result and stays pending, so the Run
  // after it returns 5.
  EXPECT_EQ(Host().dialogs().RunModal(tpl, quit_inside, {}), platform::kIdCancel);
  EXPECT_EQ(Host().loop().Run(), 5);
}

TEST_F(QtServicesTest, ASignalFromAnotherProcessReachesTheHolderThroughTheLoop) {
  // The process id keeps test programs running at the same time from claiming one name.
  const std::string name = "qt-test-" + std::to_string(getpid());
  int heard = 0;
  ASSERT_TRUE(Host().instance().Claim(name, [&] { ++heard; }));
  // A second object in this process stands in for the other program.
  posix::PosixSingleInstance other;
  ASSERT_TRUE(other.Signal(name));
  EXPECT_TRUE(PumpUntil([&] { return heard == 1; }));
  // The host outlives this test and the handler refers to the local heard, so the claim must not
  // stay behind.
  Host().instance().Release(name);
}

TEST_F(QtServicesTest, WithoutAudioEverySoundCallFailsQuietly) {
  auto& sound = Host().sound();
  EXPECT_FALSE(sound.PlayWaveLoop("/tmp/x.wav"));
  sound.StopWave();
  EXPECT_FALSE(sound.MidiOpen("/tmp/a.mid"));
  EXPECT_FALSE(sound.MidiPlay("/tmp/a.mid", owner));
  EXPECT_EQ(sound.MidiMode("/tmp/a.mid"), "");
  EXPECT_FALSE(sound.MidiClose("/tmp/a.mid"));
}

}  // namespace
}  // namespace rw::test

namespace rw::test {
namespace {

// The screen number goes, and so does a "unix" host. Only a dot after the last colon starts a
// screen number: "::1:3.0" becomes "::1:3", while the dot in "/tmp/launch-x/org.x:0" stays.
TEST(DisplayKeyTest, NamesOfOneServerMeetUnderOneKey) {
  struct Case {
    const char* display;
    const char* key;
  } cases[] = {
      {":0", ":0"},           {":0.1", ":0"},          {"unix:0", ":0"},
      {":1", ":1"},           {"host:10.0", "host:10"}, {"::1:3.0", "::1:3"},
      {"/tmp/launch-x/org.x:0", ":0"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(qt::DisplayKey(c.display), c.key) << c.display;
}

TEST(DisplayReachableTest, ADisplayWithNoServerIsToldInOneLine) {
  std::string why;
  // Relies on no X server running as display 4711. The reason must name the display and hold no
  // line break.
  EXPECT_FALSE(qt::X11DisplayReachable(":4711", why));
  EXPECT_NE(why.find(":4711"), std::string::npos);
  EXPECT_EQ(why.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace rw::test
