// The dialog base and the password dialogs, run on the headless host with
// virtual time: data exchange, the question's time-out and the change of the
// stored password.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/base.h"
#include "support/test_support.h"
#include "platform/headless/headless.h"
#include "platform/posix/settings_file.h"
#include "res/res.h"
#include "settings/settings.h"

namespace rw {
namespace {

using headless::HeadlessHost;
using headless::ModalDialog;
using platform::kIdCancel;
using platform::kIdOk;

// Both password templates use this id for their first edit, so one constant serves the question
// and the change dialog alike. The second edit is in the change dialog.
constexpr int kEdit = kIdcPasswordEdit;
constexpr int kAgain = kIdcPasswordAgainEdit;

// ---- the dialog base ---------------------------------------------------------------

// A dialog that exchanges one edit with a member and lets the test walk the
// tab order.
class EchoDlg : public CDialog {
 public:
  EchoDlg(platform::Host& host, int id) : CDialog(host, id) {}
  std::string m_strText = "start";
  bool m_bFail = false;
  // Passes through to the base's NextDlgCtrl, so that a test can step the focus without a key
  // press.
  void Next(platform::Dialog& d) const { NextDlgCtrl(d); }

 protected:
  // Runs in both directions: on opening, the member goes to the edit, and on OK, the text comes
  // back. The forced failure is limited to saving, since otherwise it would already strike while
  // the dialog opens. It names the second edit, a control that the tests can recognise by its
  // focus.
  void DoDataExchange(CDataExchange& dx) override {
    DDX_Text(dx, kEdit, m_strText);
    if (dx.saving() && m_bFail) dx.Fail(kAgain);
  }
};

// Follows one text both ways: "start" is visible when the script begins, and "typed" is in the
// member once DoModal has returned OK.
TEST(DialogBase, MembersGoInOnOpenAndComeBackOnOk) {
  HeadlessHost host;
  EchoDlg dlg(host, kIddPasswordChange);
  std::string shown;
  host.PushDialogScript([&](ModalDialog& d) {
    shown = d.Text(kEdit);
    d.SetText(kEdit, "typed");
    d.Click(kIdOk);
  });
  EXPECT_EQ(dlg.DoModal(), kIdOk);
  EXPECT_EQ(shown, "start");
  EXPECT_EQ(dlg.m_strText, "typed");
  EXPECT_EQ(host.dialogs().runs().back().template_id, kIddPasswordChange);
}

TEST(DialogBase, CancelLeavesMembersAlone) {
  HeadlessHost host;
  EchoDlg dlg(host, kIddPasswordChange);
  host.PushDialogScript([](ModalDialog& d) {
    d.SetText(kEdit, "typed");
    d.Click(kIdCancel);
  });
  EXPECT_EQ(dlg.DoModal(), kIdCancel);
  EXPECT_EQ(dlg.m_strText, "start");
}

// A failed exchange must stop OK from ending the dialog and put the focus on the control passed to
// Fail. Since the failure would repeat on every OK, the script leaves by Escape, which does not
// save.
TEST(DialogBase, AFailedCheckKeepsTheDialogOpen) {
  HeadlessHost host;
  EchoDlg dlg(host, kIddPasswordChange);
  dlg.m_bFail = true;
  bool open_after_ok = false;
  int focus = 0;
  host.PushDialogScript([&](ModalDialog& d) {
    d.Click(kIdOk);
    open_after_ok = !d.ended();
    focus = d.Focus();
    d.PressEscape();
  });
  EXPECT_EQ(dlg.DoModal(), kIdCancel);
  EXPECT_TRUE(open_after_ok);
  EXPECT_EQ(focus, kAgain);
}

// An id without a template makes DoModal return its own failure code, distinct from OK and Cancel,
// and no run is recorded.
TEST(DialogBase, NoTemplateNoRun) {
  HeadlessHost host;
  EchoDlg dlg(host, 9999);
  EXPECT_EQ(dlg.DoModal(), kDoModalFailed);
  EXPECT_TRUE(host.dialogs().runs().empty());
}

// Starts on OK and steps five times over four tab stops: Cancel, first edit, second edit, OK, and
// then Cancel again. The fifth step is there to show that the order goes on after the wrap.
TEST(DialogBase, NextControlFollowsTheTabOrderAndWraps) {
  HeadlessHost host;
  struct Walker : EchoDlg {
    using EchoDlg::EchoDlg;
    std::vector<int> seen;
    // Does its walking while the dialog is being set up, after the base's own initialisation and
    // with the focus placed on OK, so no script is needed.
    bool OnInitDialog(platform::Dialog& d) override {
      EchoDlg::OnInitDialog(d);
      d.SetFocusItem(kIdOk);
      for (int i = 0; i < 5; ++i) {
        Next(d);
        seen.push_back(d.FocusItem());
      }
      return false;
    }
  } dlg(host, kIddPasswordChange);
  dlg.DoModal();
  EXPECT_EQ(dlg.seen, (std::vector<int>{kIdCancel, kEdit, kAgain, kIdOk, kIdCancel}));
}

// ---- the password question --------------------------------------------------------

struct QuestionRun {
  int result = 0;
  std::string password;
};

// Opens a fresh question and runs the script inside its DoModal; the script must be queued first
// because DoModal does not return until the dialog is done. The password is read from the member
// afterwards, so it shows what a caller would get, including the empty text after a cancel.
QuestionRun AskOnce(HeadlessHost& host, headless::HeadlessDialogs::Script script) {
  CPasswordDlg dlg(host);
  host.PushDialogScript(std::move(script));
  QuestionRun r;
  r.result = dlg.DoModal();
  r.password = dlg.m_strPassword;
  return r;
}

TEST(PasswordQuestion, OpensWithTheFocusInTheEditAndItsTimer) {
  HeadlessHost host;
  std::optional<int> period;
  int focus = 0;
  AskOnce(host, [&](ModalDialog& d) {
    period = d.TimerPeriod(kPasswordTimerId);
    focus = d.Focus();
  });
  // Comparing the optional itself covers both faults: a missing timer gives no value and fails
  // just as a wrong period does.
  EXPECT_EQ(period, 8000);
  EXPECT_EQ(focus, kEdit);
  EXPECT_EQ(host.dialogs().runs().back().template_id, kIddPassword);
  EXPECT_EQ(host.dialogs().runs().back().owner, 0u);
}

// Stops one millisecond short of the limit and then takes the last step, so the limit is pinned to
// exactly 8000 and not merely to some later time.
TEST(PasswordQuestion, GivesUpEightSecondsAfterOpening) {
  HeadlessHost host;
  bool open_before = false;
  const QuestionRun r = AskOnce(host, [&](ModalDialog& d) {
    d.Advance(7999);
    open_before = !d.ended();
    d.Advance(1);
  });
  EXPECT_TRUE(open_before);
  EXPECT_EQ(r.result, kIdCancel);
  // The run has to end through the dialog's own cancel, not because the script finished with the
  // dialog still open.
  EXPECT_FALSE(host.dialogs().runs().back().abandoned);
  EXPECT_EQ(host.clock().now_ms(), 8000);
}

// The change at 7000 moves the end to 15000. Setting the same text at 10000 must not move it
// again, or the dialog would live until 18000. Without any restart it would have closed at 8000.
// The checks at 14000 and 14999 and the last millisecond fix the end at 15000.
TEST(PasswordQuestion, EveryChangeOfTheTextGivesEightSecondsMore) {
  HeadlessHost host;
  bool open_at_14 = false, open_at_14_999 = false;
  const QuestionRun r = AskOnce(host, [&](ModalDialog& d) {
    d.Advance(7000);
    d.SetText(kEdit, "a");  // a key that changes the text
    d.Advance(3000);
    d.SetText(kEdit, "a");  // an arrow key: the text stays, the timer runs on
    d.Advance(4000);
    open_at_14 = !d.ended();
    d.Advance(999);
    open_at_14_999 = !d.ended();
    d.Advance(1);
  });
  EXPECT_TRUE(open_at_14);
  EXPECT_TRUE(open_at_14_999);
  EXPECT_EQ(r.result, kIdCancel);
  EXPECT_EQ(host.clock().now_ms(), 15000);
  // A prompt that timed out counts as not answered.
  EXPECT_EQ(r.password, "");
}

// Covers both ways to accept, a click and Enter, the latter with non-ASCII text that must come
// back byte for byte.
TEST(PasswordQuestion, OkReturnsTheText) {
  HeadlessHost host;
  const QuestionRun by_click = AskOnce(host, [](ModalDialog& d) {
    d.SetText(kEdit, "Clown Loach");
    d.Advance(5000);
    d.Click(kIdOk);
  });
  EXPECT_EQ(by_click.result, kIdOk);
  EXPECT_EQ(by_click.password, "Clown Loach");

  const QuestionRun by_enter = AskOnce(host, [](ModalDialog& d) {
    d.SetText(kEdit, "ﾊﾟｽﾜｰﾄﾞ");
    d.PressEnter();
  });
  EXPECT_EQ(by_enter.result, kIdOk);
  EXPECT_EQ(by_enter.password, "ﾊﾟｽﾜｰﾄﾞ");

  // The timer went with the answer: nothing fires later.
  const auto runs = host.dialogs().runs().size();
  // More than twice the timer's period passes with no dialog open; the count of runs must stay the
  // same.
  host.Advance(20000);
  EXPECT_EQ(host.dialogs().runs().size(), runs);
}

// The typed text never reaches the member on a cancel, because the exchange that saves it belongs
// to OK.
TEST(PasswordQuestion, EscapeAndTheCloseBoxCancel) {
  HeadlessHost host;
  const QuestionRun esc = AskOnce(host, [](ModalDialog& d) {
    d.SetText(kEdit, "typed");
    d.PressEscape();
  });
  EXPECT_EQ(esc.result, kIdCancel);
  EXPECT_EQ(esc.password, "");
  const QuestionRun box = AskOnce(host, [](ModalDialog& d) {
    d.SetText(kEdit, "typed");
    d.CloseBox();
  });
  EXPECT_EQ(box.result, kIdCancel);
  EXPECT_EQ(box.password, "");
}

// Joins the two halves a caller needs: the dialog's result and the comparison with the stored
// form. The dialog does not judge the text, so either answer is tested together with
// VerifyPassword.
TEST(PasswordQuestion, TheAnswerIsCheckedAgainstTheStoredForm) {
  HeadlessHost host;
  const std::optional<std::string> stored = HashPassword("Tetra");
  ASSERT_TRUE(stored);
  const QuestionRun right = AskOnce(host, [](ModalDialog& d) {
    d.SetText(kEdit, "Tetra");
    d.Click(kIdOk);
  });
  const QuestionRun wrong_case = AskOnce(host, [](ModalDialog& d) {
    d.SetText(kEdit, "tetra");
    d.Click(kIdOk);
  });
  EXPECT_TRUE(right.result == kIdOk && VerifyPassword(right.password, *stored));
  EXPECT_FALSE(wrong_case.result == kIdOk && VerifyPassword(wrong_case.password, *stored));
}

// ---- the change of the password ---------------------------------------------------

class PasswordChange : public ::testing::Test {
 protected:
  std::optional<std::string> Stored() { return host.memory_store().Get(kSettingsKeyPath, "PassWord"); }
  // Puts a value straight into the store. This does not count as a commit, which lets the tests
  // below use a commit count of 0 as proof that the dialog wrote nothing.
  void Store(std::string_view v) { host.memory_store().Put(kSettingsKeyPath, "PassWord", v); }
  // Builds a new dialog for every call while the host, its store and its recorded message boxes
  // carry over. A test that runs twice and counts boxes has to clear the records in between.
  int Run(headless::HeadlessDialogs::Script script) {
    CPasswordChangeDlg dlg(host);
    host.PushDialogScript(std::move(script));
    return dlg.DoModal();
  }
  // What the saver would be asked to compare against, read the way it reads it.
  std::string SaverPassword() {
    // Sets the password flag under the desktop key before the settings are read. The flag stays in
    // the store after the call.
    host.memory_store().Put(kDesktopKeyPath, kScreenSaveUsePassword, "1");
    AquaSettings s;
    ReadSettings(s, host.store(), host.files());
    return s.PassWord;
  }
  const std::vector<headless::MessageBoxCall>& Boxes() { return host.dialogs().message_boxes(); }

  HeadlessHost host;
};

TEST_F(PasswordChange, OpensWithTheFocusInTheNewPassword) {
  int focus = 0;
  Run([&](ModalDialog& d) { focus = d.Focus(); });
  EXPECT_EQ(focus, kEdit);
  EXPECT_EQ(host.dialogs().runs().back().template_id, kIddPasswordChange);
}

// The new value is checked both directly and through ReadSettings, so the dialog and the reader
// must agree on key and name. The old password and another letter case must fail.
TEST_F(PasswordChange, MatchingEntriesStoreARecordThatVerifies) {
  Store("old");
  EXPECT_EQ(Run([](ModalDialog& d) {
              d.SetText(kEdit, "Angel Fish");
              d.SetText(kAgain, "Angel Fish");
              d.Click(kIdOk);
            }),
            kIdOk);
  const std::string stored = Stored().value_or("");
  EXPECT_TRUE(IsPasswordRecord(stored)) << stored;
  EXPECT_TRUE(VerifyPassword("Angel Fish", SaverPassword()));
  EXPECT_FALSE(VerifyPassword("angel fish", stored));
  EXPECT_FALSE(VerifyPassword("old", stored));
  EXPECT_TRUE(Boxes().empty());
}

// Enter in an edit moves on to the next control instead of accepting: first to the second edit,
// then to OK. The third Enter is the one that stores.
TEST_F(PasswordChange, EnterWalksThroughTheEntriesBeforeAccepting) {
  std::vector<int> focus;
  std::vector<bool> stored_yet;
  EXPECT_EQ(Run([&](ModalDialog& d) {
              d.SetText(kEdit, "Molly");
              d.PressEnter();
              focus.push_back(d.Focus());
              d.SetText(kAgain, "Molly");
              d.PressEnter();
              focus.push_back(d.Focus());
              // Evaluated after two Enters; it would be true if either of them had already stored
              // a value or closed the dialog.
              stored_yet.push_back(Stored().has_value() || d.ended());
              d.PressEnter();
            }),
            kIdOk);
  EXPECT_EQ(focus, (std::vector<int>{kAgain, kIdOk}));
  EXPECT_EQ(stored_yet, (std::vector<bool>{false}));
  EXPECT_TRUE(VerifyPassword("Molly", Stored().value_or("")));
}

// An empty second entry counts as not yet filled in, not as a mismatch: the focus moves there
// without a message.
TEST_F(PasswordChange, SecondEntryMissingMovesThereAndStoresNothing) {
  bool open = false;
  int focus = 0;
  Run([&](ModalDialog& d) {
    d.SetText(kEdit, "Molly");
    d.Click(kIdOk);
    open = !d.ended();
    focus = d.Focus();
  });
  EXPECT_TRUE(open);
  EXPECT_EQ(focus, kAgain);
  EXPECT_EQ(Stored(), std::nullopt);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PasswordChange, MismatchSaysSoKeepsTheTextsAndStoresNothing) {
  Store("old");
  struct Case {
    const char* entered;
    const char* again;
  };
  // The pairs differ by a letter, by case alone, and by an empty first entry. The last one must be
  // reported as a mismatch and must not be taken for a wish to remove the password.
  for (const Case& c : {Case{"Platy", "Platty"}, Case{"Platy", "platy"}, Case{"", "Platy"}}) {
    // Drops the boxes of the previous pair, as the check below expects exactly one.
    host.dialogs().ClearRecords();
    bool open = false;
    int focus = 0;
    std::string texts[2];
    EXPECT_EQ(Run([&](ModalDialog& d) {
                d.SetText(kEdit, c.entered);
                d.SetText(kAgain, c.again);
                d.Click(kIdOk);
                open = !d.ended();
                focus = d.Focus();
                texts[0] = d.Text(kEdit);
                texts[1] = d.Text(kAgain);
                d.PressEscape();
              }),
              kIdCancel)
        << c.again;
    EXPECT_TRUE(open) << c.again;
    EXPECT_EQ(focus, kEdit) << c.again;
    EXPECT_EQ(texts[0], c.entered);
    EXPECT_EQ(texts[1], c.again);
    ASSERT_EQ(Boxes().size(), 1u) << c.again;
    EXPECT_EQ(Boxes()[0].text, LoadResString(kIdsPasswordMismatch));
    EXPECT_EQ(Boxes()[0].caption, "YM's Reefwick");
    EXPECT_EQ(Boxes()[0].buttons, platform::MessageButtons::Ok);
    EXPECT_EQ(Stored(), "old");
  }
  EXPECT_EQ(host.memory_store().commits(), 0);
}

// Two empty entries are a valid match and store an empty text. The value stays present under its
// name, so the result is "" and not a missing value.
TEST_F(PasswordChange, EmptyEntriesRemoveThePassword) {
  Store(*HashPassword("Guppy"));
  EXPECT_EQ(Run([](ModalDialog& d) {
              // Enter accepts at once only with the focus on OK; in the edits it would just move
              // on.
              d.SetFocus(kIdOk);
              d.PressEnter();
            }),
            kIdOk);
  EXPECT_EQ(Stored(), "");
  EXPECT_EQ(SaverPassword(), "");
}

TEST_F(PasswordChange, CancelStoresNothing) {
  Store("old");
  EXPECT_EQ(Run([](ModalDialog& d) {
              d.SetText(kEdit, "new");
              d.SetText(kAgain, "new");
              d.Click(kIdCancel);
            }),
            kIdCancel);
  EXPECT_EQ(Stored(), "old");
  EXPECT_EQ(host.memory_store().commits(), 0);
}

// A plain-text value is compared as it stands, with letter case counting. The dialog replaces it
// by a record at the next change, and no conversion happens before that.
TEST_F(PasswordChange, PlainPasswordHoldsUntilTheNextChange) {
  Store("Barb");
  EXPECT_TRUE(VerifyPassword("Barb", SaverPassword()));
  EXPECT_FALSE(VerifyPassword("barb", SaverPassword()));
  Run([](ModalDialog& d) {
    d.SetText(kEdit, "Danio");
    d.SetText(kAgain, "Danio");
    d.Click(kIdOk);
  });
  const std::string now = SaverPassword();
  EXPECT_TRUE(IsPasswordRecord(now));
  EXPECT_FALSE(VerifyPassword("Barb", now));
  EXPECT_TRUE(VerifyPassword("Danio", now));
}

// Makes the store fail in two ways, first on writing and then on opening. Either must give one
// message and leave the old value in place.
TEST_F(PasswordChange, AStoreThatCannotBeWrittenIsReported) {
  Store("old");
  host.memory_store().SetWritesFail(true);
  bool open = false;
  EXPECT_EQ(Run([&](ModalDialog& d) {
              d.SetText(kEdit, "Oscar");
              d.SetText(kAgain, "Oscar");
              d.Click(kIdOk);
              // The failed write must not close the dialog, so the user can try again or cancel.
              open = !d.ended();
            }),
            kIdCancel);
  EXPECT_TRUE(open);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].text.find("保存できませんでした"), std::string::npos);
  EXPECT_EQ(Boxes()[0].caption, "YM's Reefwick");
  host.memory_store().SetWritesFail(false);
  EXPECT_EQ(Stored(), "old");

  host.dialogs().ClearRecords();
  // With opening refused there is no key to write to, a path the write failure above does not
  // take.
  host.memory_store().SetOpenFails(true);
  Run([](ModalDialog& d) {
    d.SetText(kEdit, "Oscar");
    d.SetText(kAgain, "Oscar");
    d.Click(kIdOk);
  });
  host.memory_store().SetOpenFails(false);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Stored(), "old");
}

// Provokes the failure in the real file store: the settings path is a folder, so the file cannot
// be put in its place. Unlike the switches of the memory store, this goes through the file system.
TEST_F(PasswordChange, TheSettingsFileThatCannotBeReplacedIsReported) {
  test::ScratchDir dir("rw_pwstore");
  const std::string path = dir.File("reefwick/settings.ini");
  dir.Write("reefwick/settings.ini/x", "");  // a folder in the file's place
  posix::FileSettingsStore store(path);
  host.SetStore(&store);
  bool open = false;
  Run([&](ModalDialog& d) {
    d.SetText(kEdit, "Oscar");
    d.SetText(kAgain, "Oscar");
    d.Click(kIdOk);
    open = !d.ended();
  });
  // Detaches the local store while it still exists, since the fixture's host outlives it. It also
  // comes before the ASSERT, which could leave the test early.
  host.SetStore(nullptr);
  EXPECT_TRUE(open);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].text.find("保存できませんでした"), std::string::npos);
}

TEST_F(PasswordChange, NoStoredFormNoChange) {
  // Hashing that cannot get its randomness.
  struct NoRandom : CPasswordChangeDlg {
    using CPasswordChangeDlg::CPasswordChangeDlg;
    // Returns no value, which means the conversion failed; an empty text would mean that no
    // password is set.
    std::optional<std::string> MakeStoredForm(std::string_view) override { return std::nullopt; }
  };
  Store("old");
  // Run builds the ordinary dialog itself, so this derived one has to be given its script by hand.
  NoRandom dlg(host);
  bool open = false;
  int focus = 0;
  host.PushDialogScript([&](ModalDialog& d) {
    d.SetText(kEdit, "Oscar");
    d.SetText(kAgain, "Oscar");
    d.Click(kIdOk);
    open = !d.ended();
    focus = d.Focus();
    d.Click(kIdCancel);
  });
  EXPECT_EQ(dlg.DoModal(), kIdCancel);
  EXPECT_TRUE(open);
  EXPECT_EQ(focus, kEdit);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].text.find("変換できませんでした"), std::string::npos);
  EXPECT_EQ(Stored(), "old");
  EXPECT_EQ(host.memory_store().commits(), 0);
}

}  // namespace
}  // namespace rw
