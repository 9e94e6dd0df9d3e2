// Dialogs of the desktop backend on Qt's offscreen platform: controls from
// templates, the notifications the system hears, modal runs, message boxes
// in Japanese, the file chooser.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "qt_fixture.h"
#include "res/res.h"

namespace rw::test {
namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::Dialog;
using platform::DialogTemplate;
using platform::kIdCancel;
using platform::kIdOk;
using platform::kIdStatic;

// Drives the Qt dialog service from inside its own blocking calls and checks both the returned id
// and what the handlers heard. Templates come from Ctl and Template; Run shows one modally with
// the fixture's ScriptedEvents, which calls init before the loop, runs script from a zero timer
// once the loop turns, and writes what it hears to the shared log. The popup, message box and file
// chooser tests have no such hook, so they must queue their answer before the blocking call, and
// that answer polls until the widget is up. kAbandoned stands for a run that no handler or script
// ended.
constexpr int kAbandoned = 99;  // the script returned with the dialog open

// Position and size are in dialog units, not pixels; the dialog turns them into pixels with
// MapDialogRect.
ControlTemplate Ctl(int id, ControlKind kind, std::string text, int x, int y, int w, int h, std::uint32_t flags = 0) {
  ControlTemplate c;
  c.id = id;
  c.kind = kind;
  c.text = std::move(text);
  c.x = x;
  c.y = y;
  c.w = w;
  c.h = h;
  c.flags = flags;
  return c;
}

// The modal frame is added whatever flags are given, so passing 0 takes away only the system menu.
// The 187 by 69 size is in dialog units, and the geometry test repeats these numbers, so change
// both together.
DialogTemplate Template(std::vector<ControlTemplate> controls, std::uint32_t flags = platform::kDlgSysMenu) {
  DialogTemplate t;
  t.id = kIddPassword;
  t.caption = "YM's Reefwick ﾊﾟｽﾜｰﾄﾞ";
  t.w = 187;
  t.h = 69;
  // The geometry test expects this face name to resolve to the IPAPGothic family, so that font has
  // to be available to the application.
  t.font = "ＭＳ Ｐゴシック";
  t.point_size = 9;
  t.flags = flags | platform::kDlgModalFrame;
  t.controls = std::move(controls);
  return t;
}

// Records what the dialog hears; the script runs inside the modal loop and
// the run is ended with kAbandoned when the script leaves it open.
class ScriptedEvents : public platform::DialogEvents {
 public:
  // Keeps a reference, so the log must outlive this object.
  explicit ScriptedEvents(Log& log) : log_(log) {}

  // These hooks are optional: with init unset OnInitDialog returns true, and with script unset
  // nothing here ends the run, so init, a timer or another handler has to.
  std::function<bool(Dialog&)> init;
  std::function<void(qt::QtDialog&)> script;
  std::function<void(Dialog&, int, int, int)> on_scroll;
  std::function<void(Dialog&, int)> on_timer;

  bool OnInitDialog(Dialog& d) override {
    log_.push_back("init");
    const bool focus = init ? init(d) : true;
    if (script) {
      auto& q = dynamic_cast<qt::QtDialog&>(d);
      // The zero timer fires only when the modal loop runs, which is after OnInitDialog has
      // returned. With the dialog as its context object, the call is dropped if the dialog is
      // destroyed first, for instance when init has already ended the run.
      QTimer::singleShot(0, &q, [this, &q] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&q));
        script(q);
        // Keeps the result of a script that ended the dialog itself; otherwise the modal loop
        // would go on waiting with nobody left to answer it.
        if (!q.ended()) q.End(kAbandoned);
      });
    }
    return focus;
  }
  void OnCommand(Dialog&, int id, platform::Notify n) override {
    // Every notification other than Clicked is logged as "changed".
    log_.push_back("command " + std::to_string(id) + (n == platform::Notify::Clicked ? " clicked" : " changed"));
  }
  void OnScroll(Dialog& d, int id, int code, int pos) override {
    // Logged before the hook runs, so the entry shows the position as it was reported, even if the
    // hook then moves the bar.
    log_.push_back("scroll " + std::to_string(id) + " " + std::to_string(code) + " " + std::to_string(pos));
    if (on_scroll) on_scroll(d, id, code, pos);
  }
  void OnTimer(Dialog& d, int id) override {
    log_.push_back("timer " + std::to_string(id));
    if (on_timer) on_timer(d, id);
  }
  void OnSysCommand(Dialog&, int command) override { log_.push_back("syscommand " + std::to_string(command)); }
  std::function<void(Dialog&)> on_paint;
  // Paints are counted and kept out of the log, so the exact log comparisons do not depend on how
  // often the dialog is repainted.
  int paints = 0;
  void OnPaint(Dialog& d) override {
    ++paints;
    if (on_paint) on_paint(d);
  }
  void OnOK(Dialog& d) override {
    log_.push_back("ok");
    d.End(kIdOk);
  }
  void OnCancel(Dialog& d) override {
    log_.push_back("cancel");
    d.End(kIdCancel);
  }
  void OnDestroy(Dialog&) override { log_.push_back("destroy"); }

 private:
  Log& log_;
};

class QtDialogTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Catches windows left over when a failed assertion returns early from a test. It runs after
    // the test body's locals are gone, so a test whose window uses local events has to destroy
    // that window itself.
    Host().windows().DestroyAll();
    Pump(1);
  }
  int Run(const DialogTemplate& tpl, platform::WindowParent owner = {}) {
    // Blocks until the dialog ends and returns the id given to End.
    return Host().dialogs().RunModal(tpl, events, owner);
  }
  Log log;
  // Bound to log, which is why log is declared above it.
  ScriptedEvents events{log};
};

TEST_F(QtDialogTest, ControlsSitAtTheirDialogUnitRectanglesInTheTemplateFace) {
  const DialogTemplate tpl = Template({
      Ctl(kIdStatic, ControlKind::Label, "ﾊﾟｽﾜｰﾄﾞの入力", 7, 10, 67, 10),
      Ctl(1028, ControlKind::Edit, "", 7, 25, 173, 15, platform::kCtlPassword | platform::kCtlTabStop),
      Ctl(kIdOk, ControlKind::DefaultButton, "OK", 69, 48, 50, 14, platform::kCtlTabStop),
      Ctl(1007, ControlKind::HScrollBar, "", 130, 50, 46, 9),
      Ctl(1050, ControlKind::CheckBox, "画面ﾌﾟﾛﾊﾟﾃｨのﾌﾟﾚﾋﾞｭｰｵﾌ", 130, 2, 57, 19, platform::kCtlMultiline),
      Ctl(1004, ControlKind::ChildArea, "", 2, 40, 60, 25),
  });
  events.init = [&](Dialog& d) {
    auto& q = dynamic_cast<qt::QtDialog&>(d);
    // Base units of a 12-pixel Japanese gothic face.
    EXPECT_GE(q.base_x(), 5);
    EXPECT_LE(q.base_x(), 8);
    EXPECT_GE(q.base_y(), 11);
    EXPECT_LE(q.base_y(), 16);
    // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
    // base height, so 4 by 8 units give back the base units themselves. With a base of 6 by 12, 4
    // * 6 / 4 = 6 and 8 * 12 / 8 = 12.
    EXPECT_EQ(d.MapDialogRect({4, 8, 4, 8}), (platform::Rect{q.base_x(), q.base_y(), q.base_x(), q.base_y()}));
    const platform::Rect client = d.MapDialogRect({0, 0, 187, 69});
    // The template's size is that of the client area, without the window frame.
    EXPECT_EQ(q.size(), QSize(client.w, client.h));
    const std::vector<QWidget*> items = q.Items();
    // Items come back in template order, so one index serves both lists; the two may not be
    // matched by id, since static controls share kIdStatic.
    for (std::size_t i = 0; i < tpl.controls.size(); ++i) {
      const ControlTemplate& c = tpl.controls[i];
      const platform::Rect r = d.MapDialogRect({c.x, c.y, c.w, c.h});
      EXPECT_EQ(items[i]->geometry(), QRect(r.x, r.y, r.w, r.h)) << "control " << i;
    }
    EXPECT_EQ(QFontInfo(items[0]->font()).family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(static_cast<QLabel*>(items[0])->text(), QStringLiteral("ﾊﾟｽﾜｰﾄﾞの入力"));
    EXPECT_TRUE(static_cast<QPushButton*>(q.Item(kIdOk))->isDefault());
    EXPECT_EQ(q.windowTitle(), QStringLiteral("YM's Reefwick ﾊﾟｽﾜｰﾄﾞ"));
    d.End(kIdOk);  // before the loop: the run ends at once
    return true;
  };
  EXPECT_EQ(Run(tpl), kIdOk);
  // No script is set and the run ends within init, so nothing but creation and destruction is
  // heard.
  EXPECT_EQ(log, (Log{"init", "destroy"}));
}

TEST_F(QtDialogTest, AMaskedEditHearsOnlyTheUsersChanges) {
  const DialogTemplate tpl = Template({
      Ctl(1028, ControlKind::Edit, "", 7, 25, 173, 15, platform::kCtlPassword | platform::kCtlTabStop),
      Ctl(1029, ControlKind::Edit, "", 7, 45, 100, 15, platform::kCtlReadOnly | platform::kCtlTabStop),
  });
  events.init = [](Dialog& d) {
    // Text set by the program must not come back as a command. The two "changed" entries expected
    // at the end belong to the typed x and y alone.
    d.SetItemText(1028, "abc");
    d.SetItemText(1029, "12");
    d.SetFocusItem(1028);
    // False goes with a focus the handler has set itself, as with WM_INITDIALOG; the script then
    // checks that 1028 kept it.
    return false;
  };
  events.script = [&](qt::QtDialog& d) {
    EXPECT_EQ(d.FocusItem(), 1028);
    auto* edit = static_cast<QLineEdit*>(d.Item(1028));
    // Moving the cursor also drops any selection, so the typed letters are added after "abc"
    // instead of replacing it.
    edit->setCursorPosition(3);
    QTest::keyClicks(edit, "xy");
    QTest::keyClick(edit, Qt::Key_Left);  // moves, changes nothing
    EXPECT_EQ(d.GetItemText(1028), "abcxy");
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    // The mask hides the letters but not their number: "abcxy" is shown as five other characters.
    EXPECT_NE(edit->displayText(), edit->text());
    EXPECT_EQ(edit->displayText().size(), 5);
    auto* read_only = static_cast<QLineEdit*>(d.Item(1029));
    QTest::keyClicks(read_only, "9");
    EXPECT_EQ(d.GetItemText(1029), "12");
    d.End(kIdOk);
  };
  EXPECT_EQ(Run(tpl), kIdOk);
  EXPECT_EQ(log, (Log{"init", "command 1028 changed", "command 1028 changed", "destroy"}));
}

TEST_F(QtDialogTest, ScrollBarsReportClassicCodesAndMoveOnlyWhenTheSystemSaysSo) {
  const DialogTemplate tpl = Template({Ctl(1007, ControlKind::HScrollBar, "", 38, 52, 41, 10, platform::kCtlTabStop)});
  events.init = [](Dialog& d) {
    d.SetScrollRange(1007, 0, 120);
    d.SetScrollPos(1007, 50);
    return true;
  };
  // While this is false the handler ignores every code, which shows that keys, arrows and trough
  // only report and leave the bar at 50.
  bool apply = false;  // the shared scroll rule, for the last part
  events.on_scroll = [&](Dialog& d, int id, int code, int pos) {
    if (!apply) return;
    int p = d.GetScrollPos(id);
    if (code == platform::kSbLineRight) ++p;
    if (code == platform::kSbThumbTrack || code == platform::kSbThumbPosition) p = pos;
    d.SetScrollPos(id, p);
  };
  events.script = [&](qt::QtDialog& d) {
    auto* bar = static_cast<QScrollBar*>(d.Item(1007));
    // In this order the keys give codes 1, 0, 2, 3, 6, 7, 1 and 0, so the vertical arrows act like
    // the horizontal ones. All carry position 50 because nothing has moved the bar.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End,
                        Qt::Key_Down, Qt::Key_Up}) {
      QTest::keyClick(bar, key);
    }
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // the arrow button
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);    // the trough
    EXPECT_EQ(d.GetScrollPos(1007), 50);                       // nobody moved it
    // A drag is the exception to the bar staying put. It reports 5 while held and 4 on release,
    // both with 80, and the bar remains at 80 although the handler is still ignoring codes.
    bar->setSliderDown(true);
    bar->setSliderPosition(80);
    bar->setSliderDown(false);
    // Has to come before apply is switched on, so that the codes left from the keys and the drag
    // are delivered while the handler still ignores them.
    Pump(20);  // the queued end codes
    apply = true;
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The step starts from the 80 the drag left behind, and the handler adds one.
    EXPECT_EQ(d.GetScrollPos(1007), 81);
    d.SetScrollPos(1007, 500);
    EXPECT_EQ(d.GetScrollPos(1007), 120);  // held within the range
    d.End(kIdOk);
  };
  EXPECT_EQ(Run(tpl), kIdOk);
  std::vector<std::string> codes;
  int ends = 0;
  // End codes, number 8, arrive through the event queue, so their place among the others is not
  // compared, only their count. The prefix "scroll 1007 " is 12 characters long, so substr(12)
  // turns "scroll 1007 5 80" into "5 80".
  for (const std::string& e : Matching(log, "scroll 1007 ")) {
    if (e.rfind("scroll 1007 8 ", 0) == 0) {
      ++ends;
    } else {
      codes.push_back(e.substr(12));
    }
  }
  EXPECT_EQ(codes, (std::vector<std::string>{"1 50", "0 50", "2 50", "3 50", "6 50", "7 50", "1 50", "0 50", "1 50",
                                             "2 50", "5 80", "4 80", "1 80"}));
  // Eight keys and one drag make nine; the direct triggerAction calls bring no end code.
  EXPECT_EQ(ends, 9);  // after every key and after the drag
}

TEST_F(QtDialogTest, ADialogEndedByItsOwnTimerWhileAnotherWindowKeepsTicking) {
  Log wlog;
  RecordingEvents window_events(wlog, "w");
  platform::Window* w = Host().windows().CreateWindow(WindowAt(0, 0, 32, 32, false), window_events);
  // At 10 ms this timer could tick about twenty times before the dialog's 200 ms one fires. Asking
  // for three leaves room for a slow machine while still proving that the modal loop serves other
  // windows.
  w->SetTimer(1, 10);
  int ticks_at_end = -1;
  bool modal = false;
  events.init = [](Dialog& d) {
    d.SetTimer(3, 200);
    return true;
  };
  events.on_timer = [&](Dialog& d, int id) {
    ASSERT_EQ(id, 3);
    // Has to be read inside the handler, since the dialog is no longer the active modal widget
    // once Run has returned.
    modal = QApplication::activeModalWidget() == dynamic_cast<QWidget*>(&d);
    ticks_at_end = window_events.count("timer 1");
    d.End(kIdCancel);
  };
  EXPECT_EQ(Run(Template({Ctl(kIdOk, ControlKind::DefaultButton, "OK", 69, 48, 50, 14)})), kIdCancel);
  EXPECT_TRUE(modal);
  EXPECT_GE(ticks_at_end, 3);
  EXPECT_EQ(log, (Log{"init", "timer 3", "destroy"}));
  // Destroyed here because window_events is a local and will be gone when TearDown clears the
  // remaining windows.
  w->Destroy();
}

TEST_F(QtDialogTest, EnterEscapeButtonsAndTheCloseBoxFollowTheClassicRules) {
  // One way of closing, or failing to close, the dialog. result is what Run returns, kAbandoned
  // meaning that the act left the dialog open, and heard is the log without its init and destroy
  // entries.
  struct Case {
    const char* name;
    bool default_enabled;
    std::uint32_t dialog_flags;
    std::function<void(qt::QtDialog&)> act;
    int result;
    Log heard;
  };
  // The key goes to the edit and not to a button, so the dialog itself has to pass it on to the
  // default button. If that button is disabled, Enter does nothing and the script ends the run
  // with kAbandoned.
  auto enter_in_edit = [](qt::QtDialog& d) { QTest::keyClick(d.Item(1028), Qt::Key_Return); };
  // Enter belongs to a focused push button before the default one, so on 1000 it gives a click and
  // no "ok". With flags of 0 there is no system menu, and close() is then ignored without even a
  // cancel being heard.
  const Case cases[] = {
      {"enter in an edit", true, platform::kDlgSysMenu, enter_in_edit, kIdOk, {"ok"}},
      {"enter with the default disabled", false, platform::kDlgSysMenu, enter_in_edit, kAbandoned, {}},
      {"escape", true, platform::kDlgSysMenu, [](qt::QtDialog& d) { QTest::keyClick(d.Item(1028), Qt::Key_Escape); },
       kIdCancel, {"cancel"}},
      {"close box", true, platform::kDlgSysMenu, [](qt::QtDialog& d) { d.close(); }, kIdCancel, {"cancel"}},
      {"no close box", true, 0, [](qt::QtDialog& d) { d.close(); }, kAbandoned, {}},
      {"ok button", true, platform::kDlgSysMenu, [](qt::QtDialog& d) { QTest::mouseClick(d.Item(kIdOk), Qt::LeftButton); },
       kIdOk, {"ok"}},
      {"cancel button", true, platform::kDlgSysMenu,
       [](qt::QtDialog& d) { QTest::mouseClick(d.Item(kIdCancel), Qt::LeftButton); }, kIdCancel, {"cancel"}},
      {"other button", true, platform::kDlgSysMenu,
       [](qt::QtDialog& d) { QTest::mouseClick(d.Item(1000), Qt::LeftButton); }, kAbandoned, {"command 1000 clicked"}},
      {"enter on a focused button", true, platform::kDlgSysMenu,
       [](qt::QtDialog& d) { QTest::keyClick(d.Item(1000), Qt::Key_Return); }, kAbandoned, {"command 1000 clicked"}},
  };
  for (const Case& c : cases) {
    // The log and events are shared by all cases, so what the previous one heard has to go first.
    log.clear();
    const DialogTemplate tpl = Template(
        {
            Ctl(1028, ControlKind::Edit, "", 7, 25, 173, 15, platform::kCtlTabStop),
            Ctl(kIdOk, ControlKind::DefaultButton, "OK", 69, 48, 50, 14,
                platform::kCtlTabStop | (c.default_enabled ? 0u : static_cast<std::uint32_t>(platform::kCtlDisabled))),
            Ctl(kIdCancel, ControlKind::Button, "Cancel", 125, 48, 50, 14, platform::kCtlTabStop),
            Ctl(1000, ControlKind::Button, "ﾊﾟｽﾜｰﾄﾞの変更...", 7, 48, 55, 14, platform::kCtlTabStop),
        },
        c.dialog_flags);
    events.script = c.act;
    EXPECT_EQ(Run(tpl), c.result) << c.name;
    Log heard = log;
    std::erase(heard, "init");
    std::erase(heard, "destroy");
    EXPECT_EQ(heard, c.heard) << c.name;
  }
}

TEST_F(QtDialogTest, RadioGroupsAndCheckBoxesChangeBeforeTheSystemHears) {
  // kCtlGroup starts a group that runs on to the next control with the flag: 1018, 1019 and 1020
  // exclude one another, while 2000 stands in a group of its own.
  const DialogTemplate tpl = Template({
      Ctl(kIdStatic, ControlKind::GroupBox, "背景の指定", 2, 2, 60, 62),
      Ctl(1018, ControlKind::RadioButton, "ﾃﾞｽｸﾄｯﾌﾟ", 5, 10, 41, 10, platform::kCtlGroup | platform::kCtlTabStop),
      Ctl(1019, ControlKind::RadioButton, "画像ﾌｧｲﾙ", 5, 23, 41, 10),
      Ctl(1020, ControlKind::RadioButton, "ﾀｲﾙ表示", 5, 36, 41, 10),
      Ctl(2000, ControlKind::RadioButton, "別の組", 70, 10, 41, 10, platform::kCtlGroup),
      Ctl(1010, ControlKind::CheckBox, "ﾎﾟﾝﾌﾟと水の音", 70, 30, 59, 9, platform::kCtlGroup | platform::kCtlTabStop),
  });
  events.init = [](Dialog& d) {
    d.SetChecked(1018, true);
    d.SetChecked(2000, true);
    return true;
  };
  events.script = [&](qt::QtDialog& d) {
    QTest::mouseClick(d.Item(1019), Qt::LeftButton);
    // The click has already moved the mark within the group when mouseClick returns.
    EXPECT_FALSE(d.IsChecked(1018));
    EXPECT_TRUE(d.IsChecked(1019));
    EXPECT_TRUE(d.IsChecked(2000));  // another group
    QTest::mouseClick(d.Item(1019), Qt::LeftButton);
    EXPECT_TRUE(d.IsChecked(1019));  // a second click keeps it
    d.SetChecked(1019, false);       // the system may clear a whole group
    // Qt's exclusive groups normally refuse to uncheck their last checked button, so this holds
    // only if SetChecked gets around that rule.
    EXPECT_FALSE(d.IsChecked(1018) || d.IsChecked(1019) || d.IsChecked(1020));
    QTest::mouseClick(d.Item(1010), Qt::LeftButton);
    EXPECT_TRUE(d.IsChecked(1010));
    d.End(kIdOk);
  };
  EXPECT_EQ(Run(tpl), kIdOk);
  // The second click on 1019 is reported although it changed nothing, while the SetChecked calls
  // in init and in the script are not reported at all.
  EXPECT_EQ(Matching(log, "command"),
            (std::vector<std::string>{"command 1019 clicked", "command 1019 clicked", "command 1010 clicked"}));
}

TEST_F(QtDialogTest, AChildWindowLivesInTheDialogsClientAreaAndGoesWithIt) {
  Log wlog;
  RecordingEvents preview(wlog, "preview");
  const DialogTemplate tpl = Template({Ctl(1004, ControlKind::ChildArea, "", 7, 7, 100, 50)});
  platform::Window* child = nullptr;
  events.init = [&](Dialog& d) {
    platform::WindowSpec s;
    // The child is placed in client pixels, so the rectangle of control 1004 is mapped first; the
    // widget must then cover that control exactly.
    s.rect = d.MapDialogRect({7, 7, 100, 50});
    s.parent = d.AsParent();
    s.child = true;
    child = Host().windows().CreateWindow(s, preview);
    EXPECT_NE(child, nullptr);
    // ASSERT_NE cannot be used here because it returns without a value and this hook returns bool.
    if (child == nullptr) return true;
    auto& q = dynamic_cast<qt::QtDialog&>(d);
    QWidget* widget = Host().windows().Of(*child);
    EXPECT_EQ(widget->parentWidget(), &q);
    EXPECT_EQ(widget->geometry(), q.Item(1004)->geometry());
    platform::Size size;
    EXPECT_TRUE(Host().windows().NativeWindowSize(d.AsParent().native, size));
    EXPECT_EQ(size, (platform::Size{q.width(), q.height()}));
    return true;
  };
  events.script = [&](qt::QtDialog&) {
    // The script waits for a first paint and leaves the dialog open, hence kAbandoned below.
    EXPECT_TRUE(PumpUntil([&] { return preview.count("paint") >= 1; }));
  };
  EXPECT_EQ(Run(tpl), kAbandoned);
  // Closing the dialog must take the child down too, and tell its events so exactly once.
  EXPECT_EQ(Matching(wlog, "preview: final").size(), 1u);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(Host().windows().Of(*child), nullptr);
}

// Runs fn on the popup menu once it is open.
void OnPopup(std::function<void(QMenu&)> fn) {
  // Call this before opening the menu, which blocks until it closes. fn is copied into the timer
  // because OnPopup returns before it is used.
  QTimer::singleShot(0, [fn] {
    QMenu* menu = nullptr;
    PumpUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000);
    ASSERT_NE(menu, nullptr);
    fn(*menu);
  });
}

// The text must match exactly, mnemonic included; null if no action has it.
QAction* ActionNamed(QMenu& menu, const QString& text) {
  for (QAction* a : menu.actions()) {
    if (a->text() == text) return a;
  }
  return nullptr;
}

TEST_F(QtDialogTest, ItemsAppendedToTheSystemMenuAreOfferedAndArriveAsSysCommands) {
  events.init = [](Dialog& d) {
    d.AppendSystemMenuItem(16, "ﾊﾞｰｼﾞｮﾝ情報(ScreenSaver) (&A)...");
    return true;
  };
  events.script = [&](qt::QtDialog& d) {
    ASSERT_EQ(d.system_menu().size(), 1u);
    OnPopup([](QMenu& menu) {
      QAction* a = ActionNamed(menu, QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(ScreenSaver) (&A)..."));
      ASSERT_NE(a, nullptr);
      // Clicks the row as a user would, at the middle of the action's rectangle, so that the menu
      // closes and the blocked PopUpSystemMenu returns.
      QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(a).center());
    });
    EXPECT_TRUE(d.PopUpSystemMenu(d.mapToGlobal(QPoint(3, 3))));
    d.End(kIdOk);
  };
  EXPECT_EQ(Run(Template({Ctl(kIdOk, ControlKind::DefaultButton, "OK", 69, 48, 50, 14)})), kIdOk);
  EXPECT_EQ(Matching(log, "syscommand"), (std::vector<std::string>{"syscommand 16"}));
}

// The button texts of the message box shown next, then a click on one.
void AnswerMessageBox(QStringList& texts, int click) {
  // Queue this before the blocking MessageBox call. texts is filled while that call runs, so the
  // caller's list must live until it returns.
  QTimer::singleShot(0, [&texts, click] {
    QMessageBox* box = nullptr;
    PumpUntil([&] { return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) != nullptr; }, 2000);
    ASSERT_NE(box, nullptr);
    QList<QAbstractButton*> buttons = box->buttons();
    // buttons() does not promise the order on screen, so the buttons are sorted by their x
    // position; click then counts from the left, starting at 0.
    std::sort(buttons.begin(), buttons.end(),
              [](QAbstractButton* a, QAbstractButton* b) { return a->geometry().x() < b->geometry().x(); });
    for (QAbstractButton* b : buttons) texts << b->text();
    // An index past the last button clicks nothing, and the box stays open.
    if (click < buttons.size()) QTest::mouseClick(buttons[click], Qt::LeftButton);
  });
}

// Removes both mnemonic styles: "はい(&Y)" is cut at the bracket to "はい", and "&OK" loses its
// ampersand to become "OK".
QString WithoutMnemonic(QString text) {
  const qsizetype paren = text.indexOf(QStringLiteral("(&"));
  if (paren >= 0) text.truncate(paren);
  return text.remove(u'&').trimmed();
}

TEST_F(QtDialogTest, MessageBoxesSpeakJapaneseAndReturnTheButtonsId) {
  // The expected texts below are Japanese, so there is no point in going on without the translated
  // buttons.
  ASSERT_TRUE(Host().japanese_buttons());
  using platform::MessageButtons;
  struct Case {
    MessageButtons buttons;
    QStringList texts;  // left to right
    int click;
    int result;
  };
  const Case cases[] = {
      {MessageButtons::Ok, {"OK"}, 0, kIdOk},
      {MessageButtons::OkCancel, {"OK", "キャンセル"}, 1, kIdCancel},
      {MessageButtons::YesNo, {"はい", "いいえ"}, 1, platform::kIdNo},
      {MessageButtons::YesNoCancel, {"はい", "いいえ", "キャンセル"}, 0, platform::kIdYes},
      {MessageButtons::RetryCancel, {"再試行", "キャンセル"}, 0, platform::kIdRetry},
  };
  for (const Case& c : cases) {
    QStringList texts;
    AnswerMessageBox(texts, c.click);
    const int result = Host().dialogs().MessageBox({}, "設定のRWDファイルが存在しません。", "YM's Reefwick", c.buttons,
                                                   platform::MessageIcon::Warning);
    EXPECT_EQ(result, c.result);
    // Both lists are sorted before comparing, so this checks the wording only. The left to right
    // order is covered by click and result: in the YesNo case, index 1 has to return kIdNo.
    QStringList plain;
    for (const QString& t : texts) plain << WithoutMnemonic(t);
    std::sort(plain.begin(), plain.end());
    QStringList want = c.texts;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(plain, want) << texts.join(u'|').toStdString();
  }
}

TEST_F(QtDialogTest, TheFileChooserOpensWithTheFiltersAndTheInitialFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile tank(dir.filePath(QStringLiteral("a.rwd")));
  ASSERT_TRUE(tank.open(QIODevice::WriteOnly));
  tank.close();
  platform::OpenFileOptions options;
  // The initial value is a folder with a pattern behind it; the chooser must open in the folder
  // part alone.
  options.initial = dir.path().toStdString() + "/*.rwd";
  // Patterns are separated by semicolons here but by spaces in Qt, so "*.rmi;*.mid" has to reach
  // the chooser as "(*.rmi *.mid)".
  options.filters = {{"Reefwick Data File", "*.rwd"}, {"MIDI File", "*.rmi;*.mid"}};
  for (bool accept : {true, false}) {
    // Capturing by reference works because the timer fires inside the ChooseOpenFile call of the
    // same round, while accept and the other locals still exist.
    QTimer::singleShot(0, [&] {
      QFileDialog* chooser = nullptr;
      PumpUntil([&] { return (chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) != nullptr; },
                2000);
      ASSERT_NE(chooser, nullptr);
      EXPECT_EQ(chooser->nameFilters(),
                (QStringList{QStringLiteral("Reefwick Data File (*.rwd)"), QStringLiteral("MIDI File (*.rmi *.mid)")}));
      // Canonical paths are compared because the temporary folder may be reached through a
      // symbolic link.
      EXPECT_EQ(QDir(chooser->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
      if (accept) {
        chooser->selectFile(QStringLiteral("a.rwd"));
        // accept is protected in QFileDialog, so it is called by name through the meta-object; the
        // direct connection makes it run at once.
        QMetaObject::invokeMethod(chooser, "accept", Qt::DirectConnection);
      } else {
        QMetaObject::invokeMethod(chooser, "reject", Qt::DirectConnection);
      }
    });
    const auto chosen = Host().dialogs().ChooseOpenFile({}, options);
    if (accept) {
      ASSERT_TRUE(chosen.has_value());
      EXPECT_EQ(QFileInfo(QString::fromStdString(*chosen)).canonicalFilePath(), QFileInfo(tank).canonicalFilePath());
    } else {
      // A cancelled chooser gives an empty optional, not an empty path.
      EXPECT_FALSE(chosen.has_value());
    }
  }
}

TEST_F(QtDialogTest, WhatTheSystemPaintsStaysUnderTheControlsAndIsShownAtOnce) {
  const DialogTemplate tpl = Template({Ctl(kIdOk, ControlKind::DefaultButton, "OK", 110, 7, 50, 14),
                                       Ctl(1040, ControlKind::ChildArea, "", 7, 7, 44, 49)});
  events.on_paint = [](Dialog& d) { d.FillRect(d.ItemRect(1040), 0x00ff0000); };
  events.script = [&](qt::QtDialog& q) {
    // Checked before the grabs below, which render the dialog again.
    EXPECT_EQ(events.paints, 1);
    const platform::Rect r = q.ItemRect(1040);
    EXPECT_EQ(QRect(r.x, r.y, r.w, r.h), q.Item(1040)->geometry());
    EXPECT_EQ(r, q.MapDialogRect({7, 7, 44, 49}));
    // An unknown id gives a rectangle without size.
    EXPECT_TRUE(q.ItemRect(4242).w == 0 && q.ItemRect(4242).h == 0);
    // Takes a new picture on every call, so it shows the present state; the mask drops the alpha
    // byte and leaves 0xRRGGBB.
    const auto at = [&](int x, int y) { return q.grab().toImage().pixel(x, y) & 0xffffffu; };
    EXPECT_EQ(at(r.x + r.w / 2, r.y + r.h / 2), 0xff0000u);
    EXPECT_EQ(at(r.x, r.y), 0xff0000u);
    // One pixel beyond the right edge must keep the dialog's own colour, while the top left corner
    // just above is already filled.
    EXPECT_NE(at(r.x + r.w + 1, r.y), 0xff0000u);
    // A later fill of the same place replaces it at once.
    q.FillRect(r, 0x000000ff);
    // No event processing comes between the fill and this grab, so the new blue has to be there as
    // soon as FillRect returns.
    EXPECT_EQ(at(r.x + r.w / 2, r.y + r.h / 2), 0x0000ffu);
    q.SetProgramIcon();
  };
  EXPECT_EQ(Run(tpl), kAbandoned);
}

TEST_F(QtDialogTest, TheFileChooserSpeaksJapaneseAndMatchesNamesInAnyCase) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Four of the six names match *.rwd when case is ignored, and one of them is outside ASCII; the
  // .mid and .txt files must stay out of the list.
  for (const char* name : {"RANDOM.RWD", "tetra.rwd", "Reef.Rwd", "熱帯魚.rwd", "song.mid", "notes.txt"}) {
    QFile f(dir.filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  platform::OpenFileOptions options;
  options.initial = dir.path().toStdString() + "/*.rwd";
  options.filters = {{"Reefwick Data File", "*.rwd"}};
  QStringList listed;
  QString file_label;
  QTimer::singleShot(0, [&] {
    QFileDialog* chooser = nullptr;
    PumpUntil([&] { return (chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) != nullptr; },
              2000);
    ASSERT_NE(chooser, nullptr);
    file_label = chooser->labelText(QFileDialog::Accept);
    // The model and the "fileNameEdit" field are inner parts of Qt's own file dialog, so this test
    // needs that dialog and not a native one.
    auto* model = chooser->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const QModelIndex root = model->index(dir.path());
    // The model reads the folder in the background. After the four expected rows have come, the
    // extra 50 ms give unwanted ones time to appear, so that a filter letting too much through is
    // noticed.
    PumpUntil([&] { return model->rowCount(root) >= 4; }, 3000);
    Pump(50);
    for (int i = 0; i < model->rowCount(root); ++i) listed << model->index(i, 0, root).data().toString();
    auto* name_edit = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name_edit, nullptr);
    name_edit->setText(QString::fromUtf8("熱帯魚.rwd"));
    QMetaObject::invokeMethod(chooser, "accept", Qt::DirectConnection);
  });
  const auto chosen = Host().dialogs().ChooseOpenFile({}, options);
  // Sorted by character code, so the result does not depend on the model's order: "RANDOM.RWD"
  // comes before "Reef.Rwd" because A precedes e, lower case follows, and the Japanese name is
  // last.
  listed.sort();
  EXPECT_EQ(listed, (QStringList{QStringLiteral("RANDOM.RWD"), QStringLiteral("Reef.Rwd"), QStringLiteral("tetra.rwd"),
                                 QString::fromUtf8("熱帯魚.rwd")}));
  // The stock texts come from the Japanese translation ("開く").
  EXPECT_TRUE(std::any_of(file_label.begin(), file_label.end(), [](QChar c) { return c.unicode() > 0x3000; }))
      << file_label.toStdString();
  ASSERT_TRUE(chosen.has_value());
  // The path comes back as UTF-8.
  EXPECT_EQ(chosen->substr(chosen->size() - std::string("熱帯魚.rwd").size()), "熱帯魚.rwd");
}

}  // namespace
}  // namespace rw::test
