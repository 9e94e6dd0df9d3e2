// The desktop host in the contract, on Qt's offscreen platform: real time,
// and the user's hand as mouse and key events on the dialog, message box
// or menu that is open. Sound goes to SDL's file-writing audio driver, so
// every machine has a device.
#include <cstdlib>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "../qt/qt_fixture.h"
#include "backends.h"
#include "support/test_support.h"

namespace rw::test {

namespace {

// The innermost popup other than not_this, once one is open (nullptr when none comes).
QMenu* WaitForPopup(const QWidget* not_this) {
  QMenu* menu = nullptr;
  // The outcome of the wait is not used. After a timeout menu holds whatever was seen last, which
  // may be not_this itself, and the return line turns that into nullptr.
  PumpUntil(
      [&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr && menu != not_this;
      },
      3000);
  return menu != not_this ? menu : nullptr;
}

void DismissMenus() {
  // Each Escape goes to the innermost popup, so nested menus close from the inside out. The bound
  // keeps a menu that ignores the key from looping forever.
  for (int i = 0; i < 8; ++i) {
    auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (open == nullptr) return;
    QTest::keyClick(open, Qt::Key_Escape);
  }
}

bool Holds(const QMenu& menu, int command) {
  for (QAction* a : menu.actions()) {
    // An entry with a submenu is judged by its contents, not its own data. Separators are left out
    // because an action without data reads as 0.
    if (a->menu() != nullptr ? Holds(*a->menu(), command) : (!a->isSeparator() && a->data().toInt() == command)) {
      return true;
    }
  }
  return false;
}

void ChooseIn(QMenu& menu, int command) {
  for (QAction* a : menu.actions()) {
    if (a->isSeparator()) continue;
    if (a->menu() != nullptr) {
      // Only a submenu that holds the command is opened, so the walk never has to back out of a
      // wrong one.
      if (!Holds(*a->menu(), command)) continue;
      menu.setActiveAction(a);
      QTest::keyClick(&menu, Qt::Key_Right);
      // The parent stays the active popup until the submenu opens, so it is passed as the one to
      // skip.
      if (QMenu* sub = WaitForPopup(&menu)) ChooseIn(*sub, command);
      return;
    }
    if (a->data().toInt() != command) continue;
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(a).center());
    // A click on a disabled item leaves the menu open, and TrackPopup would go on waiting.
    // Dismissing it ends the call with 0.
    if (!a->isEnabled()) DismissMenus();
    return;
  }
  // The command is nowhere in this menu; closing it lets TrackPopup return.
  DismissMenus();
}

QMessageBox::StandardButton ButtonOf(int id) {
  switch (id) {
    case platform::kIdOk: return QMessageBox::Ok;
    case platform::kIdCancel: return QMessageBox::Cancel;
    case platform::kIdAbort: return QMessageBox::Abort;
    case platform::kIdRetry: return QMessageBox::Retry;
    case platform::kIdIgnore: return QMessageBox::Ignore;
    case platform::kIdYes: return QMessageBox::Yes;
    case platform::kIdNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
  }
}

class QtUser final : public DialogUser {
 public:
  explicit QtUser(qt::QtDialog& d) : d_(&d) {}
  void Click(int id) override {
    if (QWidget* w = Open() ? d_->Item(id) : nullptr) QTest::mouseClick(w, Qt::LeftButton);
  }
  void PressEnter() override { Key(Qt::Key_Return); }
  void PressEscape() override { Key(Qt::Key_Escape); }
  void CloseBox() override {
    if (Open()) d_->close();
  }
  bool WaitUntilEnded(int limit_ms) override { return PumpUntil([&] { return Ended(); }, limit_ms); }
  // The QPointer turns null when the dialog is deleted, and that counts as ended, so later actions
  // do nothing.
  bool Ended() const override { return d_.isNull() || d_->ended(); }

 private:
  bool Open() const { return !Ended(); }
  void Key(Qt::Key key) {
    if (!Open()) return;
    QWidget* focused = d_->focusWidget();
    // With no focus widget the key goes to the dialog itself.
    QTest::keyClick(focused != nullptr ? focused : d_.data(), key);
  }
  QPointer<qt::QtDialog> d_;
};

// Where the file-writing audio driver writes; lives as long as the process.
const std::string& AudioOut() {
  static const ScratchDir dir{"rw-contract-audio"};
  static const std::string out = dir.File("out.raw");
  return out;
}

// The one Qt host of the program; every test leaves it without windows.
class QtBackend final : public Backend {
 public:
  QtBackend() {
    // Before the sound's first use, which opens the device.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", AudioOut().c_str(), 1);
  }
  ~QtBackend() override {
    // The host outlives this object, so windows left by a test are removed here, and the short
    // pump handles the events this queues before the next test starts.
    Host().windows().DestroyAll();
    Pump(1);
  }
  platform::Host& host() override { return Host(); }
  void Run(int ms) override { Pump(ms); }
  bool CursorHidden(platform::Window& w) override {
    return Host().windows().Of(w)->cursor().shape() == Qt::BlankCursor;
  }

  void WhenDialogRuns(DialogAct act) override {
    // RunModal blocks the caller, so the script is posted beforehand and fires inside the event
    // loop the dialog runs. The message box, file chooser and menu answers below work the same
    // way.
    QTimer::singleShot(0, [act = std::move(act)] {
      qt::QtDialog* d = nullptr;
      PumpUntil([&] { return (d = Host().dialogs().running()) != nullptr && d->isVisible(); }, 3000);
      if (d == nullptr) {
        ADD_FAILURE() << "no dialog came up";
        return;
      }
      EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
      // What the show queued (OnShow, the first OnPaint) comes before the user.
      QPointer<qt::QtDialog> shown(d);
      Pump(10);
      // A timer may have ended and deleted the dialog during the pump.
      if (shown.isNull()) return;
      QPointer<qt::QtDialog> alive(d);
      QtUser user(*d);
      act(user);
      if (alive.isNull() || alive->ended()) return;
      // A script that leaves the dialog open would hang RunModal, so Escape closes it, and End
      // follows if Escape did not work. This is how the click on a disabled button comes to return
      // kIdCancel.
      user.PressEscape();
      if (!alive.isNull() && !alive->ended()) alive->End(platform::kIdCancel);
    });
  }
  void AnswerMessageBox(int id) override {
    QTimer::singleShot(0, [id] {
      QMessageBox* box = nullptr;
      PumpUntil([&] { return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) != nullptr; }, 3000);
      if (box == nullptr) {
        ADD_FAILURE() << "no message box came up";
        return;
      }
      // An id without a button in this box gives nullptr, and the box is then rejected so that the
      // call still returns.
      QAbstractButton* b = box->button(ButtonOf(id));
      if (b != nullptr) {
        QTest::mouseClick(b, Qt::LeftButton);
      } else {
        box->reject();
      }
    });
  }
  void AnswerFileChooser(std::optional<std::string> path) override {
    QTimer::singleShot(0, [path = std::move(path)] {
      QFileDialog* chooser = nullptr;
      PumpUntil([&] { return (chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) != nullptr; },
                3000);
      if (chooser == nullptr) {
        ADD_FAILURE() << "no file chooser came up";
        return;
      }
      if (path) {
        chooser->selectFile(QString::fromStdString(*path));
        // accept is protected in QFileDialog, so it is invoked by name; the direct connection runs
        // it before this handler returns.
        QMetaObject::invokeMethod(chooser, "accept", Qt::DirectConnection);
      } else {
        QMetaObject::invokeMethod(chooser, "reject", Qt::DirectConnection);
      }
    });
  }
  void ChooseInMenu(int command) override {
    QTimer::singleShot(0, [command] {
      QMenu* menu = WaitForPopup(nullptr);
      if (menu == nullptr) {
        ADD_FAILURE() << "no menu came up";
        return;
      }
      if (command == 0) {
        DismissMenus();
      } else {
        ChooseIn(*menu, command);
      }
    });
  }
  void NoSuchFile(const std::string&) override {}
  // Nothing to do: playback runs in real time, so a song ends by itself.
  void LetSongEnd(const std::string&) override {}
};

}  // namespace

std::unique_ptr<Backend> MakeQtBackend() { return std::make_unique<QtBackend>(); }

}  // namespace rw::test
