// Scripted modal dialogs, message boxes, the file chooser and popup menus.
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless.h"
#include "res/res.h"
#include "support/recording_events.h"

namespace rw {
namespace {

using headless::DialogRun;
using headless::HeadlessHost;
using headless::HeadlessWindow;
using headless::ModalDialog;
using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;
using test::Log;
using test::RecordingEvents;

// Id of the prompt's edit field, shared by the template, the handlers and the scripts.
constexpr int kEdit = 1028;
constexpr int kPromptTimer = 3;

// Has no Cancel button, so cancelling must come through Escape, the close box or the system
// command. The edit is the one control marked as a tab stop.
DialogTemplate PromptTemplate() {
  DialogTemplate t;
  t.id = kIddPassword;
  t.caption = "prompt";
  t.w = 187;
  t.h = 69;
  t.controls = {
      ControlTemplate{platform::kIdStatic, ControlKind::Label, "enter", 7, 10, 67, 10, 0},
      ControlTemplate{kEdit, ControlKind::Edit, "", 7, 25, 173, 15, platform::kCtlTabStop | platform::kCtlPassword},
      ControlTemplate{platform::kIdOk, ControlKind::DefaultButton, "OK", 69, 48, 50, 14, 0},
  };
  return t;
}

// A prompt that gives up 8 seconds after it opened or after the last edit.
class TimeoutPrompt : public platform::DialogEvents {
 public:
  // Keeps a reference, so the log must outlive the prompt; the fixture declares it first for that
  // reason.
  explicit TimeoutPrompt(Log& log) : log_(log) {}
  // Returns false because it has placed the focus itself. Settings below returns true and gets the
  // focus on its first tab stop.
  bool OnInitDialog(platform::Dialog& d) override {
    d.SetTimer(kPromptTimer, 8000);
    d.SetFocusItem(kEdit);
    return false;
  }
  void OnCommand(platform::Dialog& d, int id, platform::Notify n) override {
    // Restarts the 8 seconds on a real change of the text. Setting the same text again sends no
    // EditChanged, so it does not prolong the prompt.
    if (id == kEdit && n == platform::Notify::EditChanged) {
      log_.push_back("changed");
      d.KillTimer(kPromptTimer);
      d.SetTimer(kPromptTimer, 8000);
    }
  }
  void OnTimer(platform::Dialog& d, int id) override {
    if (id != kPromptTimer) return;
    log_.push_back("gave up");
    // Stops the timer before ending the dialog. This path calls End directly, so the log shows
    // "gave up" and no "cancel", which tells a timeout from a user's cancel.
    d.KillTimer(kPromptTimer);
    d.End(platform::kIdCancel);
  }
  void OnOK(platform::Dialog& d) override {
    // The text is read while the dialog is still open, before End.
    entered = d.GetItemText(kEdit);
    d.End(platform::kIdOk);
  }
  void OnCancel(platform::Dialog& d) override {
    log_.push_back("cancel");
    d.End(platform::kIdCancel);
  }
  // Text of the last OK. A cancel leaves it alone, so it carries over from one run of the same
  // prompt to the next.
  std::string entered;

 private:
  Log& log_;
};

// The prompt and the tank window's events both write to log, so it is declared before them. One
// prompt object serves each Run of a test and keeps its state between them.
class DialogsTest : public ::testing::Test {
 protected:
  // Blocks until the dialog has ended; a script meant for it must be pushed before this call. The
  // empty braces mean no owner window.
  int Run(const DialogTemplate& t) { return host.dialogs().RunModal(t, prompt, {}); }
  // The most recently ended dialog. Needs at least one finished run, as back() on an empty list is
  // undefined.
  const DialogRun& Last() { return host.dialogs().runs().back(); }

  Log log;
  TimeoutPrompt prompt{log};
  RecordingEvents tank{log, "tank"};
  HeadlessHost host;
};

TEST_F(DialogsTest, ThePromptGivesUpEightSecondsAfterTheLastEditWhileTheTankSwims) {
  auto* w = host.windows().CreateWindow(test::WindowAt(8, 8), tank);
  host.RunUntilIdle();
  int ticks = 0;
  // Replaces nothing in the log, it just counts: the tank's timer has to go on while the modal
  // dialog is open.
  tank.on_timer = [&](platform::Window&, int) { ++ticks; };
  w->SetTimer(1, 50);

  std::int64_t edited_at = 0;
  host.PushDialogScript([&](ModalDialog& d) {
    EXPECT_EQ(d.Focus(), kEdit);
    EXPECT_EQ(d.TimerPeriod(kPromptTimer), 8000);
    EXPECT_TRUE(d.Advance(5000));
    EXPECT_FALSE(d.ended());
    EXPECT_TRUE(d.SetText(kEdit, "a"));
    // Taken from the clock inside the script, at 5000, so the checks after RunModal follow from
    // the moment of the edit: 5000 + 8000 = 13000.
    edited_at = host.clock().now_ms();
    EXPECT_TRUE(d.SetText(kEdit, "a"));  // no change, no restart
    // Reaches 12999, one millisecond before the restarted timer. Had the first timer not been
    // killed, it would have ended the dialog at 8000.
    EXPECT_TRUE(d.Advance(7999));
    EXPECT_FALSE(d.ended());
    // Asks for a minute but gets 1 ms: the timer fires at 13000 and the clock must not run on past
    // the end of the dialog.
    d.Advance(60000);  // ends on its own timer, and time stops there
    EXPECT_TRUE(d.ended());
    EXPECT_FALSE(d.Click(platform::kIdOk));  // nothing works any more
    EXPECT_FALSE(d.Advance(1000));
  });
  EXPECT_EQ(Run(PromptTemplate()), platform::kIdCancel);

  EXPECT_EQ(host.clock().now_ms(), edited_at + 8000);
  // 13000 / 50 = 260 ticks. The tick due at 13000 counts too, though the prompt ends at that same
  // moment.
  EXPECT_EQ(ticks, (edited_at + 8000) / 50);  // the window's timer ran behind the dialog
  EXPECT_EQ(std::count(log.begin(), log.end(), "changed"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "gave up"), 1);
  // The plain number pins the value of kIddPassword, which the template uses.
  EXPECT_EQ(Last().template_id, 135);
  EXPECT_TRUE(Last().scripted);
  EXPECT_FALSE(Last().abandoned);
  // The record keeps the final state of the controls, so it can be read after the dialog is gone.
  EXPECT_EQ(Last().text(kEdit), "a");
  EXPECT_FALSE(Last().control(kEdit) == nullptr);
}

TEST_F(DialogsTest, OkAndEnterAndEscapeRouteAsADialogDoes) {
  struct Case {
    // What the script does to the open prompt; result is what RunModal must return for it.
    std::function<void(ModalDialog&)> act;
    int result;
  };
  const std::vector<Case> cases = {
      {[](ModalDialog& d) { d.SetText(kEdit, "pw"); d.Click(platform::kIdOk); }, platform::kIdOk},
      {[](ModalDialog& d) { d.SetText(kEdit, "pw"); d.PressEnter(); }, platform::kIdOk},
      {[](ModalDialog& d) { d.PressEscape(); }, platform::kIdCancel},
      {[](ModalDialog& d) { d.CloseBox(); }, platform::kIdCancel},
      {[](ModalDialog& d) { d.SysCommand(platform::kScClose); }, platform::kIdCancel},
  };
  for (const Case& c : cases) {
    host.PushDialogScript(c.act);
    EXPECT_EQ(Run(PromptTemplate()), c.result);
    // Needed beside the result: a script that did nothing would also give kIdCancel, but would be
    // marked abandoned.
    EXPECT_FALSE(Last().abandoned);
    // Skipped for cancels, since entered would still hold "pw" from the earlier cases and prove
    // nothing.
    if (c.result == platform::kIdOk) {
      EXPECT_EQ(prompt.entered, "pw");
    }
  }
  // Each run took exactly its own script.
  EXPECT_EQ(host.dialogs().pending_scripts(), 0u);
}

TEST_F(DialogsTest, WithoutAScriptADialogIsCancelledAtOnceAndTheRunSaysSo) {
  EXPECT_EQ(Run(PromptTemplate()), platform::kIdCancel);
  EXPECT_FALSE(Last().scripted);
  // The entry comes from OnCancel, so the handler is told and the dialog is not merely dropped.
  EXPECT_EQ(log, (Log{"cancel"}));  // as Escape would: the system's cancel path runs
  EXPECT_EQ(host.clock().now_ms(), 0);
}

TEST_F(DialogsTest, AScriptThatLeavesTheDialogOpenIsRecordedAsAbandoned) {
  host.PushDialogScript([](ModalDialog& d) { d.SetText(kEdit, "half"); });
  // The result looks like a plain cancel; the abandoned flag is what tells a forgotten End from a
  // deliberate one.
  EXPECT_EQ(Run(PromptTemplate()), platform::kIdCancel);
  EXPECT_TRUE(Last().abandoned);
  EXPECT_EQ(Last().text(kEdit), "half");
}

// Buttons, check boxes and radio groups of a larger dialog.
class Settings : public platform::DialogEvents {
 public:
  // Needs the host itself, because its buttons open a second dialog and a child window from inside
  // OnCommand.
  explicit Settings(HeadlessHost& host) : host_(host) {}
  bool OnInitDialog(platform::Dialog& d) override {
    // Starts the group 20 to 22 with "b" chosen, so that a later click on 22 has something to
    // clear.
    d.SetChecked(21, true);
    d.SetScrollRange(40, 20, 200);
    // The range ends at 200, so 500 is stored as 200, which the script reads back.
    d.SetScrollPos(40, 500);  // clamped to the range
    d.EnableItem(30, false);
    return true;
  }
  void OnCommand(platform::Dialog& d, int id, platform::Notify) override {
    // Records the id before acting on it, whatever the notification, so the test can tell which
    // clicks reached the handler.
    commands.push_back(id);
    if (id == 50) {
      // A nested dialog, as a button opening a colour dialog would.
      DialogTemplate inner;
      inner.id = kIddColor;
      inner.controls = {ControlTemplate{platform::kIdOk, ControlKind::DefaultButton, "OK", 0, 0, 10, 10, 0}};
      // The base class with no overrides: its own handling of OK must end the inner dialog with
      // kIdOk.
      platform::DialogEvents plain;
      // Runs within the outer dialog's click, so Click(50) in the outer script returns only after
      // the inner dialog has ended.
      nested_result = host_.dialogs().RunModal(inner, plain, d.AsParent());
    }
    if (id == 60) {
      platform::WindowSpec ws;
      // Converts dialog units to pixels: the 100 x 80 rectangle becomes the 150 x 120 client size
      // the test expects.
      ws.rect = d.MapDialogRect({10, 10, 100, 80});
      ws.child = true;
      ws.parent = d.AsParent();
      // Dereferences preview_events, so a test must set it before it clicks 60.
      preview = host_.windows().CreateWindow(ws, *preview_events);
    }
  }
  void OnScroll(platform::Dialog& d, int id, int code, int pos) override {
    // Other scroll codes are ignored; the handler stores the reported position, 77 in the test,
    // and the run record shows it.
    if (code == platform::kSbThumbPosition) d.SetScrollPos(id, pos);
  }
  std::vector<int> commands;
  int nested_result = 0;
  // Written by button 60 for the script to inspect. The window goes away with the dialog, so the
  // pointer must not be used after RunModal returns.
  platform::Window* preview = nullptr;
  platform::WindowEvents* preview_events = nullptr;

 private:
  HeadlessHost& host_;
};

DialogTemplate SettingsTemplate() {
  DialogTemplate t;
  t.id = 100;
  t.w = 300;
  t.h = 200;
  using platform::kCtlGroup;
  using platform::kCtlTabStop;
  // kCtlGroup opens a radio group that lasts until the next control with that flag: 20 to 22 form
  // one group and 23 starts another.
  t.controls = {
      ControlTemplate{20, ControlKind::RadioButton, "a", 0, 0, 1, 1, kCtlGroup | kCtlTabStop},
      ControlTemplate{21, ControlKind::RadioButton, "b", 0, 0, 1, 1, 0},
      ControlTemplate{22, ControlKind::RadioButton, "c", 0, 0, 1, 1, 0},
      ControlTemplate{23, ControlKind::RadioButton, "other group", 0, 0, 1, 1, kCtlGroup},
      ControlTemplate{30, ControlKind::CheckBox, "disabled", 0, 0, 1, 1, kCtlTabStop},
      ControlTemplate{31, ControlKind::CheckBox, "check", 0, 0, 1, 1, kCtlTabStop},
      ControlTemplate{40, ControlKind::HScrollBar, "", 0, 0, 1, 1, 0},
      ControlTemplate{50, ControlKind::Button, "nested", 0, 0, 1, 1, kCtlTabStop},
      ControlTemplate{60, ControlKind::Button, "preview", 0, 0, 1, 1, kCtlTabStop},
      ControlTemplate{platform::kIdOk, ControlKind::DefaultButton, "OK", 0, 0, 1, 1, kCtlTabStop},
      ControlTemplate{platform::kIdCancel, ControlKind::Button, "Cancel", 0, 0, 1, 1, kCtlTabStop},
  };
  return t;
}

TEST_F(DialogsTest, ControlsActAsTheUserSeesThem) {
  Settings s(host);
  host.PushDialogScript([](ModalDialog& d) {
    EXPECT_EQ(d.Focus(), 20);  // the first tab stop
    EXPECT_EQ(d.ScrollPos(40), 200);
    // Choosing 22 must clear 21, which OnInitDialog had set, and leave the other group alone.
    EXPECT_TRUE(d.Click(22));
    EXPECT_FALSE(d.Click(30));  // disabled
    EXPECT_TRUE(d.Click(31));
    EXPECT_TRUE(d.Scroll(40, platform::kSbThumbPosition, 77));
    EXPECT_FALSE(d.SetText(31, "x"));  // not an edit
    // Id 2 is the Cancel button. Enter there must give kIdCancel; if it went to the default
    // button, the result would be kIdOk.
    EXPECT_TRUE(d.SetFocus(2));
    EXPECT_TRUE(d.PressEnter());  // the focused push button is clicked, not the default
  });
  EXPECT_EQ(host.dialogs().RunModal(SettingsTemplate(), s, {}), platform::kIdCancel);
  const DialogRun& run = Last();
  // An abandoned dialog returns kIdCancel as well, so this check proves that Enter really closed
  // it.
  EXPECT_FALSE(run.abandoned);
  EXPECT_EQ(std::make_tuple(run.checked(20), run.checked(21), run.checked(22), run.checked(23)),
            std::make_tuple(false, false, true, false));
  EXPECT_TRUE(run.checked(31));
  EXPECT_EQ(run.scroll_pos(40), 77);
  EXPECT_FALSE(run.control(30)->enabled);
  // The disabled 30 sends nothing, the scroll goes to OnScroll, and the closing Cancel does not
  // pass through OnCommand.
  EXPECT_EQ(s.commands, (std::vector<int>{22, 31}));
}

TEST_F(DialogsTest, NestedDialogsTakeTheNextScriptAndChildWindowsGoWithTheDialog) {
  Settings s(host);
  // A log of its own, so the preview's entries do not disturb the exact comparison of the tank's
  // log at the end.
  Log child_log;
  RecordingEvents child(child_log, "preview");
  s.preview_events = &child;
  auto* tank_window = host.windows().CreateWindow(test::WindowAt(8, 8), tank);
  host.RunUntilIdle();
  // Drops the entries of the window's creation, leaving the activation changes the dialog causes.
  log.clear();

  // Scripts are taken in the order dialogs open: this one serves the settings dialog, the next one
  // the dialog that button 50 opens in the middle of it.
  host.PushDialogScript([&](ModalDialog& d) {
    EXPECT_EQ(host.windows().active(), d.native_id());
    EXPECT_TRUE(d.Click(60));
    ASSERT_NE(s.preview, nullptr);
    EXPECT_EQ(s.preview->ClientSize(), (platform::Size{150, 120}));
    EXPECT_TRUE(d.Click(50));
    d.Click(platform::kIdOk);
  });
  host.PushDialogScript([](ModalDialog& d) { d.Click(platform::kIdOk); });
  EXPECT_EQ(host.dialogs().RunModal(SettingsTemplate(), s, {tank_window, 0}), platform::kIdOk);

  EXPECT_EQ(s.nested_result, platform::kIdOk);
  ASSERT_EQ(host.dialogs().runs().size(), 2u);
  EXPECT_EQ(host.dialogs().runs()[0].template_id, kIddColor);  // the inner one ended first
  EXPECT_EQ(Last().owner, tank_window->native_id());
  // The preview is destroyed with its parent dialog, and this is the last thing it hears.
  EXPECT_EQ(child_log.back(), "preview: final");
  // The window behind lost the activation to the dialog and got it back.
  EXPECT_EQ(log, (Log{"tank: activate inactive", "tank: activate active"}));
}

TEST_F(DialogsTest, MessageBoxesAnswerFromTheirQueueElseWithTheFirstButton) {
  auto& dialogs = host.dialogs();
  dialogs.PushMessageBoxAnswer(platform::kIdNo);
  // An answer the box has no button for is used up and marked refused, and the box falls back to
  // its first button, OK.
  dialogs.PushMessageBoxAnswer(platform::kIdRetry);  // not a button of the next box
  EXPECT_EQ(dialogs.MessageBox({}, "q", "c", platform::MessageButtons::YesNo, platform::MessageIcon::Question),
            platform::kIdNo);
  EXPECT_EQ(dialogs.MessageBox({}, "t", "c", platform::MessageButtons::OkCancel, platform::MessageIcon::None),
            platform::kIdOk);
  EXPECT_TRUE(dialogs.message_boxes().back().refused);
  // The queue is empty by now, so the first button, Yes, answers and the record says it was not
  // scripted.
  EXPECT_EQ(dialogs.MessageBox({}, "t", "c", platform::MessageButtons::YesNoCancel, platform::MessageIcon::None),
            platform::kIdYes);
  ASSERT_EQ(dialogs.message_boxes().size(), 3u);
  EXPECT_EQ(dialogs.message_boxes()[0].text, "q");
  EXPECT_EQ(dialogs.message_boxes()[0].buttons, platform::MessageButtons::YesNo);
  EXPECT_FALSE(dialogs.message_boxes()[2].scripted);
}

TEST_F(DialogsTest, TheFileChooserAnswersFromItsQueueElseCancels) {
  platform::OpenFileOptions opt;
  opt.filters = {{"Reefwick Data File", "*.rwd"}};
  host.dialogs().PushOpenFileAnswer("/tanks/a.rwd");
  EXPECT_EQ(host.dialogs().ChooseOpenFile({}, opt), "/tanks/a.rwd");
  // One answer was queued, so the second call counts as cancelled; it is recorded all the same,
  // hence two calls below.
  EXPECT_EQ(host.dialogs().ChooseOpenFile({}, opt), std::nullopt);
  ASSERT_EQ(host.dialogs().open_file_calls().size(), 2u);
  EXPECT_EQ(host.dialogs().open_file_calls()[0].options.filters[0].pattern, "*.rwd");
}

TEST_F(DialogsTest, PopupMenusAnswerFromTheirQueueAndRecordWhatWasShown) {
  auto* w = host.windows().CreateWindow(test::WindowAt(8, 8), tank);
  platform::Menu menu;
  // The three flags are separator, enabled and checked: the second item is a separator, "saver" is
  // checked and "grey" is disabled.
  menu.items = {platform::MenuItem{kIdmFeed, "feed", false, true, false, {}},
                platform::MenuItem{0, "", true, true, false, {}},
                platform::MenuItem{kIdmSaverMode, "saver", false, true, true, {}},
                platform::MenuItem{kIdmMinimize, "grey", false, false, false, {}}};
  auto& menus = host.menus();
  menus.PushAnswer(kIdmSaverMode);
  // An answer may also be a function, which chooses from the menu as it is shown.
  menus.PushAnswer([](const platform::Menu& m) { return m.items[0].id; });
  menus.PushAnswer(kIdmMinimize);  // disabled: the menu is dismissed
  EXPECT_EQ(menus.TrackPopup(*w, menu, {5, 6}), kIdmSaverMode);
  EXPECT_EQ(menus.TrackPopup(*w, menu, {5, 6}), kIdmFeed);
  EXPECT_EQ(menus.TrackPopup(*w, menu, {5, 6}), 0);
  EXPECT_EQ(menus.TrackPopup(*w, menu, {5, 6}), 0);  // nothing queued
  ASSERT_EQ(menus.shown().size(), 4u);
  // Both last calls return 0, but for different reasons: a queued choice that was disabled is
  // refused, an empty queue is not scripted.
  EXPECT_TRUE(menus.shown()[2].refused);
  EXPECT_FALSE(menus.shown()[3].scripted);
  EXPECT_TRUE(headless::FindMenuItem(menus.shown()[0].menu, kIdmSaverMode)->checked);
  EXPECT_EQ(menus.shown()[0].at, (platform::Point{5, 6}));
}

// The focus rule both backends follow: a tab stop first, else any control
// that can hold the focus; disabled ones, ids-less ones and kinds that
// never take it are passed over.
TEST(FirstFocus, TabStopsFirstThenAnyFocusableControl) {
  using platform::FocusCandidate;
  using platform::kCtlTabStop;
  using platform::kIdStatic;
  struct Case {
    const char* what;
    std::vector<FocusCandidate> controls;
    // Index into controls, not an id; -1 when nothing can take the focus.
    int want;
  };
  const Case cases[] = {
      {"a tab stop wins over an earlier control without one",
       {{1, ControlKind::Button, 0, true}, {2, ControlKind::Edit, kCtlTabStop, true}}, 1},
      {"without tab stops the first focusable control",
       {{1, ControlKind::Label, 0, true}, {2, ControlKind::CheckBox, 0, true}}, 1},
      {"disabled and id-less controls are passed over",
       {{1, ControlKind::Edit, kCtlTabStop, false}, {kIdStatic, ControlKind::Button, kCtlTabStop, true},
        {3, ControlKind::HScrollBar, 0, true}}, 2},
      {"labels, group boxes and icons never take it",
       {{1, ControlKind::Label, kCtlTabStop, true}, {2, ControlKind::GroupBox, kCtlTabStop, true},
        {3, ControlKind::Icon, kCtlTabStop, true}}, -1},
  };
  for (const Case& c : cases) {
    // FirstFocus gets a count and a function that fetches candidate i, so it does not depend on
    // how the caller stores its controls. In the third case it passes over 0 and 1 and returns 2,
    // the scroll bar, though that is no tab stop.
    const int got = platform::FirstFocus(static_cast<int>(c.controls.size()), [&](int i) { return c.controls[i]; });
    EXPECT_EQ(got, c.want) << c.what;
  }
}

}  // namespace
}  // namespace rw
