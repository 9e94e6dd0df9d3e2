// The locked saver: the keyboard and the pointer held in saver mode with a
// password (and only then), handed to our own prompt while it runs, and a
// lock that cannot be had ending the saver instead of faking one; a window
// of another program that takes the keyboard loses it to the tank again.
#include "saver_fixture.h"

namespace savertest {
namespace {

using pf::MouseButton;

class LockTest : public SaverTest {
 protected:
  bool Locked() { return host.windows().input_grab() == win->native_id(); }
};

TEST_F(LockTest, HeldInSaverModeWithAPasswordGivenToThePromptAndDroppedInWallpaperMode) {
  UsePassword("pw");
  Set("IgnoreMouse", "1");
  Set("LeftClickMode", "1");
  Start();
  EXPECT_TRUE(Locked());
  // The prompt gets the keyboard; a wrong answer locks again.
  bool held_while_asking = true;
  host.PushDialogScript([&](hl::ModalDialog& d) {
    held_while_asking = host.windows().input_grab() != 0;
    d.SetText(rw::kIdcPasswordEdit, "no");
    d.Click(pf::kIdOk);
  });
  Key();
  EXPECT_FALSE(held_while_asking);
  EXPECT_TRUE(Locked());
  // The right answer steps back into wallpaper mode: nothing held.
  AnswerPassword("pw");
  Key();
  ASSERT_EQ(saver->m_bSaverMode, 0);
  EXPECT_EQ(host.windows().input_grab(), 0u);
  saver->EnterSaverMode();
  EXPECT_TRUE(Locked());
  saver->Minimize();
  EXPECT_EQ(host.windows().input_grab(), 0u);
}

TEST_F(LockTest, NothingIsHeldWithoutAPassword) {
  Start();
  host.Advance(1000);
  EXPECT_EQ(host.windows().input_grab(), 0u);
}

TEST_F(LockTest, ALockThatCannotBeHadEndsTheSaverWithABoxAndAFailureStatus) {
  UsePassword("pw");
  host.windows().SetInputHeldElsewhere(true);
  Start();
  host.Advance(rw::CSaverWnd::kLockWaitMs - 500);
  EXPECT_FALSE(Ended());
  EXPECT_TRUE(host.dialogs().message_boxes().empty());
  host.Advance(1000);
  ASSERT_EQ(host.dialogs().message_boxes().size(), 1u);
  EXPECT_EQ(host.dialogs().message_boxes()[0].caption, rw::kSaverCaption);
  EXPECT_NE(host.dialogs().message_boxes()[0].text.find("ロックできません"), std::string::npos);
  host.RunUntilIdle();
  EXPECT_TRUE(Ended());
  EXPECT_EQ(host.loop().quit_code(), 1);
}

TEST_F(LockTest, ALockHeldElsewhereForAMomentIsTakenOnceFree) {
  UsePassword("pw");
  host.windows().SetInputHeldElsewhere(true);
  Start();
  host.Advance(2000);
  host.windows().SetInputHeldElsewhere(false);
  host.Advance(rw::CSaverWnd::kLockRetryMs);
  EXPECT_TRUE(Locked());
  host.Advance(rw::CSaverWnd::kLockWaitMs);
  EXPECT_FALSE(Ended());
  EXPECT_TRUE(host.dialogs().message_boxes().empty());
}

TEST_F(LockTest, ASecondStartDuringThePromptLeavesThePromptOnTop) {
  UsePassword("pw");
  Start();
  Move({1, 1});
  std::size_t fronts = 0;
  host.PushDialogScript([&](hl::ModalDialog& d) {
    win->ClearLog();
    saver->ComeForward();
    fronts = static_cast<std::size_t>(std::count(win->log().begin(), win->log().end(), "front"));
    d.Click(pf::kIdCancel);
  });
  Move({2, 1});
  EXPECT_EQ(PasswordQuestions(), 1u);
  EXPECT_EQ(fronts, 0u);
}

TEST_F(LockTest, AnotherProgramsWindowTakingTheKeyboardLosesItToTheTankInSaverModeOnly) {
  Set("IgnoreMouse", "1");
  Set("LeftClickMode", "1");
  Start();
  constexpr pf::NativeId kOther = 0x7100;
  ASSERT_TRUE(host.AddForeignWindow(kOther, {200, 100}));  // it takes the keyboard
  host.RunUntilIdle();
  EXPECT_NE(host.windows().active(), win->native_id());
  host.Advance(rw::CSaverWnd::kRetakeMs + 50);
  EXPECT_EQ(host.windows().active(), win->native_id());
  EXPECT_TRUE(win->topmost());
  // In wallpaper mode the other windows keep it.
  Key();
  ASSERT_EQ(saver->m_bSaverMode, 0);
  host.windows().ActivateForeign(kOther);
  host.Advance(rw::CSaverWnd::kRetakeMs + 50);
  EXPECT_EQ(host.windows().active(), kOther);
}

}  // namespace
}  // namespace savertest
