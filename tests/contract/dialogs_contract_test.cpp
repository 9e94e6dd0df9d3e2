// The dialogs contract, the same on every backend: the order a modal run
// speaks in, what RunModal returns, how buttons, keys and the close box
// reach the system, check boxes and radio groups changed before it hears,
// the first focus, dialog timers beside other windows' timers, and message
// boxes returning the button chosen, the file chooser returning the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends.h"
#include "res/res.h"
#include "support/recording_events.h"
#include "support/test_support.h"

namespace rw::test {
namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::Dialog;
using platform::DialogTemplate;
using platform::kIdCancel;
using platform::kIdOk;
using platform::kIdStatic;

// Runs one small dialog through the backend named by the test parameter and compares the log its
// handlers write with an exact list. A test sets hooks on the shared Events object and queues the
// user's actions with WhenDialogRuns before it calls Run, because RunModal returns only once the
// dialog has ended. The handlers end the dialog themselves, so the value RunModal returns also
// shows which handler was reached. The log and the hooks outlive a run, so a test with several
// cases must clear or replace what it reuses.
constexpr int kEdit = 1028;
constexpr int kCheck = 1010;
constexpr int kRadioA = 1018, kRadioB = 1019, kOtherGroup = 2000;
constexpr int kOther = 1000;        // a push button of the system's own
constexpr int kOtherResult = 42;    // what the system ends the run with when kOther is clicked
constexpr int kDisabled = 1001;

DialogTemplate Template() {
  DialogTemplate t;
  t.id = kIddPassword;
  t.caption = "contract";
  t.w = 187;
  t.h = 90;
  t.font = "ＭＳ Ｐゴシック";
  t.flags = platform::kDlgSysMenu | platform::kDlgModalFrame;
  // The order and flags carry the focus and group tests. The disabled button is a tab stop placed
  // before the edit, so a focus rule that overlooked the disabled state would pick kDisabled
  // instead of kEdit. kRadioA and kOtherGroup each start a group, which leaves kRadioB in the
  // group of kRadioA.
  t.controls = {
      ControlTemplate{kIdStatic, ControlKind::Label, "label", 7, 5, 60, 10, 0},
      ControlTemplate{kDisabled, ControlKind::Button, "off", 70, 5, 40, 14, platform::kCtlTabStop | platform::kCtlDisabled},
      ControlTemplate{kEdit, ControlKind::Edit, "", 7, 20, 173, 14, platform::kCtlTabStop},
      ControlTemplate{kCheck, ControlKind::CheckBox, "check", 7, 38, 60, 10, platform::kCtlTabStop},
      ControlTemplate{kRadioA, ControlKind::RadioButton, "a", 70, 38, 30, 10, platform::kCtlGroup | platform::kCtlTabStop},
      ControlTemplate{kRadioB, ControlKind::RadioButton, "b", 105, 38, 30, 10, 0},
      ControlTemplate{kOtherGroup, ControlKind::RadioButton, "c", 140, 38, 30, 10, platform::kCtlGroup},
      ControlTemplate{kOther, ControlKind::Button, "other", 7, 70, 50, 14, platform::kCtlTabStop},
      ControlTemplate{kIdOk, ControlKind::DefaultButton, "OK", 69, 70, 50, 14, platform::kCtlTabStop},
      ControlTemplate{kIdCancel, ControlKind::Button, "Cancel", 125, 70, 50, 14, platform::kCtlTabStop},
  };
  return t;
}

// Writes what the system hears into the log; hooks act inside handlers.
class Events : public platform::DialogEvents {
 public:
  explicit Events(Log& log) : log_(log) {}

  // The result is handed back as that of OnInitDialog: true leaves the first focus to the backend,
  // false keeps the one the hook set. With no hook the answer is true.
  std::function<bool(Dialog&)> init;
  std::function<void(Dialog&, int)> timer;
  std::function<void(Dialog&, int)> command;

  bool OnInitDialog(Dialog& d) override {
    log_.push_back("init");
    return init ? init(d) : true;
  }
  void OnShow(Dialog& d) override {
    log_.push_back("show");
    // Read at show time, before a scripted click can move the focus.
    focus_at_show = d.FocusItem();
  }
  void OnPaint(Dialog&) override {
    // How often a dialog repaints is up to the backend, so only the first paint is logged. The
    // counter is not reset between runs, so a second run with the same object logs no paint at
    // all.
    if (++paints == 1) log_.push_back("paint");
  }
  void OnCommand(Dialog& d, int id, platform::Notify n) override {
    // Other notifications are dropped, so the exact log comparisons depend on clicks alone.
    if (n != platform::Notify::Clicked) return;
    log_.push_back("command " + std::to_string(id));
    if (command) command(d, id);
    // Ends the run after the hook, so the hook can still read the controls of a running dialog.
    if (id == kOther) d.End(kOtherResult);
  }
  void OnTimer(Dialog& d, int id) override {
    log_.push_back("timer " + std::to_string(id));
    if (timer) timer(d, id);
  }
  // The OK button arrives here and not in OnCommand, so a click on it logs "ok" and no "command"
  // entry. OnCancel does the same for Cancel, Escape and the close box.
  void OnOK(Dialog& d) override {
    log_.push_back("ok");
    d.End(kIdOk);
  }
  void OnCancel(Dialog& d) override {
    log_.push_back("cancel");
    d.End(kIdCancel);
  }
  void OnDestroy(Dialog&) override { log_.push_back("destroy"); }

  int paints = 0;
  // Starts as the label's id, which no case expects, so a first run that skipped OnShow would fail
  // the focus test.
  int focus_at_show = kIdStatic;

 private:
  Log& log_;
};

class DialogsContract : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { backend = MakeBackend(GetParam()); }
  void TearDown() override { backend.reset(); }
  int Run(const DialogTemplate& tpl = Template()) { return backend->dialogs().RunModal(tpl, events, {}); }
  // What the system heard between the opening (init, show, paint) and destroy.
  Log Heard() const {
    // Filters by exact text: init, show, paint, ok, destroy comes back as just ok. Entries stay in
    // order and duplicates are kept, which the timer test relies on.
    Log heard;
    for (const std::string& e : log) {
      if (e != "init" && e != "show" && e != "paint" && e != "destroy") heard.push_back(e);
    }
    return heard;
  }

  std::unique_ptr<Backend> backend;
  Log log;
  // Holds a reference to log, so it must stay declared after it.
  Events events{log};
};

TEST_P(DialogsContract, ARunSpeaksInitShowPaintThenDestroyAndReturnsWhatEndWasGiven) {
  events.init = [](Dialog& d) {
    d.SetItemText(kEdit, "abc");
    d.SetChecked(kCheck, true);
    return true;
  };
  // Filled in while the click is handled, which shows that what init set before the dialog
  // appeared is still there once the user acts.
  std::string text_later;
  bool checked_later = false;
  events.command = [&](Dialog& d, int) {
    text_later = d.GetItemText(kEdit);
    checked_later = d.IsChecked(kCheck);
  };
  backend->WhenDialogRuns([](DialogUser& user) { user.Click(kOther); });
  EXPECT_EQ(Run(), kOtherResult);
  EXPECT_EQ(log, (Log{"init", "show", "paint", "command 1000", "destroy"}));
  EXPECT_EQ(text_later, "abc");
  EXPECT_TRUE(checked_later);
}

TEST_P(DialogsContract, ADialogEndedInInitDialogNeverShowsAndTheRunReturnsAtOnce) {
  events.init = [](Dialog& d) {
    d.End(5);
    return true;
  };
  // No user action is queued, because no dialog ever comes up for it to act on.
  EXPECT_EQ(Run(), 5);
  EXPECT_EQ(log, (Log{"init", "destroy"}));
}

TEST_P(DialogsContract, ButtonsKeysAndTheCloseBoxReachTheirHandlers) {
  struct Case {
    const char* name;
    DialogAct act;
    int result;
    Log heard;
  };
  const Case cases[] = {
      {"OK", [](DialogUser& u) { u.Click(kIdOk); }, kIdOk, {"ok"}},
      {"Cancel", [](DialogUser& u) { u.Click(kIdCancel); }, kIdCancel, {"cancel"}},
      {"Enter in the edit", [](DialogUser& u) { u.PressEnter(); }, kIdOk, {"ok"}},
      {"Escape", [](DialogUser& u) { u.PressEscape(); }, kIdCancel, {"cancel"}},
      {"close box", [](DialogUser& u) { u.CloseBox(); }, kIdCancel, {"cancel"}},
      {"another button", [](DialogUser& u) { u.Click(kOther); }, kOtherResult, {"command 1000"}},
      // A disabled button does nothing; the dialog then closes as Escape closes it.
      {"a disabled button", [](DialogUser& u) { u.Click(kDisabled); }, kIdCancel, {"cancel"}},
  };
  for (const Case& c : cases) {
    // Each run appends to the same log, so without this the second case would also see the entries
    // of the first.
    log.clear();
    backend->WhenDialogRuns(c.act);
    EXPECT_EQ(Run(), c.result) << c.name;
    EXPECT_EQ(Heard(), c.heard) << c.name;
  }
}

TEST_P(DialogsContract, CheckBoxesAndRadioGroupsChangeBeforeTheSystemHears) {
  events.init = [](Dialog& d) {
    d.SetChecked(kRadioA, true);
    d.SetChecked(kOtherGroup, true);
    return true;
  };
  Log states;
  events.command = [&](Dialog& d, int id) {
    states.push_back(std::to_string(id) + ": check " + std::to_string(d.IsChecked(kCheck)) + " radios " +
                     std::to_string(d.IsChecked(kRadioA)) + std::to_string(d.IsChecked(kRadioB)) +
                     std::to_string(d.IsChecked(kOtherGroup)));
  };
  backend->WhenDialogRuns([](DialogUser& u) {
    u.Click(kCheck);
    u.Click(kRadioB);
    u.Click(kCheck);
    u.Click(kIdOk);
  });
  EXPECT_EQ(Run(), kIdOk);
  // Each entry is the state the handler saw. The digits are kRadioA, kRadioB and kOtherGroup: init
  // gives 101, and clicking kRadioB clears kRadioA but leaves the other group alone, giving 011.
  // The second click on the check box takes it back to 0. The click on OK adds no entry since it
  // goes to OnOK.
  EXPECT_EQ(states, (Log{"1010: check 1 radios 101", "1019: check 1 radios 011", "1010: check 0 radios 011"}));
}

TEST_P(DialogsContract, TheFirstFocusIsTheFirstEnabledTabStopUnlessInitDialogChoseOne) {
  struct Case {
    const char* name;
    std::function<bool(Dialog&)> init;
    int focus;
  };
  const Case cases[] = {
      {"the rule", nullptr, kEdit},
      {"chosen", [](Dialog& d) { d.SetFocusItem(kOther); return false; }, kOther},
  };
  for (const Case& c : cases) {
    // Assigned for every case; the nullptr of the first one leaves no hook, so OnInitDialog
    // answers true.
    events.init = c.init;
    backend->WhenDialogRuns([](DialogUser& u) { u.Click(kIdOk); });
    EXPECT_EQ(Run(), kIdOk) << c.name;
    EXPECT_EQ(events.focus_at_show, c.focus) << c.name;
  }
}

TEST_P(DialogsContract, DialogTimersFireBesideOtherWindowsTimersAndAKilledOneStops) {
  Log wlog;
  RecordingEvents window_events(wlog, "w");
  platform::Window* w = backend->windows().CreateWindow(WindowAt(0, 0, 32, 32, false), window_events);
  ASSERT_NE(w, nullptr);
  // Set before the dialog opens, so its ticks must keep coming while RunModal holds the caller.
  w->SetTimer(1, 10);
  events.init = [](Dialog& d) {
    d.SetTimer(3, 40);
    d.SetTimer(4, 100);
    return true;
  };
  int fired = 0;
  int window_ticks = 0;
  events.timer = [&](Dialog& d, int id) {
    if (id != 3) return;
    // Timer 3 is due at about 40, 80 and 120 ms and timer 4 at 100 ms. Killing timer 4 at the
    // first tick keeps it out of the log, where it would otherwise stand before the third "timer
    // 3".
    if (++fired == 1) d.KillTimer(4);
    if (fired == 3) {
      // Counted before End, so ticks after the dialog has closed do not help. About 120 ms hold
      // some twelve periods of 10 ms, and the test asks for only three, which leaves room for a
      // slow machine.
      window_ticks = window_events.count("timer 1");
      d.End(7);
    }
  };
  // The script has to wait here, since the Qt backend cancels a dialog that is still open when its
  // script returns.
  backend->WhenDialogRuns([](DialogUser& u) { EXPECT_TRUE(u.WaitUntilEnded(5000)); });
  EXPECT_EQ(Run(), 7);
  EXPECT_EQ(Heard(), (Log{"timer 3", "timer 3", "timer 3"}));
  EXPECT_GE(window_ticks, 3);
  // window_events is local to this test, so the window that reports to it goes first.
  w->Destroy();
}

TEST_P(DialogsContract, AMessageBoxReturnsTheButtonChosen) {
  using platform::MessageButtons;
  struct Case {
    MessageButtons buttons;
    int chosen;
  };
  const Case cases[] = {
      {MessageButtons::Ok, kIdOk},
      {MessageButtons::OkCancel, kIdCancel},
      {MessageButtons::YesNo, platform::kIdYes},
      {MessageButtons::YesNo, platform::kIdNo},
      {MessageButtons::YesNoCancel, platform::kIdNo},
      {MessageButtons::YesNoCancel, kIdCancel},
      {MessageButtons::RetryCancel, platform::kIdRetry},
  };
  for (const Case& c : cases) {
    // Queued before the call, because MessageBox blocks until it is answered.
    backend->AnswerMessageBox(c.chosen);
    EXPECT_EQ(backend->dialogs().MessageBox({}, "text", "caption", c.buttons, platform::MessageIcon::Warning), c.chosen)
        << static_cast<int>(c.buttons) << " " << c.chosen;
  }
}

TEST_P(DialogsContract, TheFileChooserReturnsThePickedPathOrNothingWhenCancelled) {
  ScratchDir dir{"rw-chooser-contract"};
  // The file has to exist, since std::filesystem::equivalent reports an error for paths that do
  // not.
  const std::string tank = dir.Write("a.rwd", "");
  platform::OpenFileOptions options;
  options.initial = dir.File("*.rwd");
  options.filters = {{"Reefwick Data File", "*.rwd"}};
  backend->AnswerFileChooser(tank);
  const std::optional<std::string> chosen = backend->dialogs().ChooseOpenFile({}, options);
  ASSERT_TRUE(chosen.has_value());
  // Compares the files and not the strings, so a backend may spell the same path differently.
  EXPECT_TRUE(std::filesystem::equivalent(*chosen, tank)) << *chosen;
  backend->AnswerFileChooser(std::nullopt);
  EXPECT_FALSE(backend->dialogs().ChooseOpenFile({}, options).has_value());
}

INSTANTIATE_TEST_SUITE_P(Backends, DialogsContract, ::testing::ValuesIn(BackendNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace rw::test
