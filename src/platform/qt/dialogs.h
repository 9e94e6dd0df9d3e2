// Modal dialogs of the desktop backend built from the system's templates,
// message boxes and the file chooser.
//
// A template becomes a QDialog with absolutely placed controls: a
// dialog-unit rectangle maps to pixels through the template font's base
// units (x * base_x / 4, y * base_y / 8, rounded as the classic desktop
// rounds), the font being the face the system names, found through the
// FontLocator (the system's Japanese faces are IPA gothic faces) at the
// point size for 96 dots per inch.
//
// What the system hears:
//  - buttons: kIdOk -> OnOK, kIdCancel -> OnCancel, others -> OnCommand
//    (Clicked); check boxes and radio buttons change first, then OnCommand;
//    radio buttons uncheck the others of their group (a group starts at a
//    control marked kCtlGroup);
//  - Enter: the focused push button, else the default button (nothing when
//    it is disabled), else OnOK; Escape: OnCancel; the close box: OnCancel
//    (there is none without kDlgSysMenu);
//  - edits: EditChanged for every change the user makes, never for
//    SetItemText;
//  - horizontal scroll bars: OnScroll with the classic codes. The bar never
//    moves by itself: the system sets its position (only a dragged thumb
//    follows the mouse while it is dragged). Arrow keys give line codes,
//    Page Up / Page Down page codes, Home / End kSbLeft / kSbRight, and a
//    released mouse or key kSbEndScroll. The wheel does nothing.
//  - items appended to the system menu: X11 dialogs have no system menu, so
//    they are offered by a context menu on the dialog (right button on its
//    background, or Alt+Space); choosing one is OnSysCommand(command).
// Child windows the system makes inside a dialog (AsParent) are children
// of the dialog's client area; they are destroyed when the dialog goes.
// What the system paints (FillRect) is kept as a list of solid rectangles
// drawn under the controls at every repaint; OnPaint is called when the
// dialog is shown.
// File chooser: the desktop's own (non-native) Qt dialog in Japanese, its
// patterns matching names in any letter case.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>
#include <QColor>
#include <QFont>
#include <QIcon>

#include "platform/dialog.h"
#include "platform/fonts.h"
#include "platform/qt/window_system.h"

class QScrollBar;

namespace rw::qt {

class QtDialogs;

class QtDialog final : public QDialog, public platform::Dialog {
 public:
  QtDialog(QtDialogs& dialogs, const platform::DialogTemplate& tpl, platform::DialogEvents& events, QWidget* parent);
  ~QtDialog() override;

  // ---- platform::Dialog
  std::string GetItemText(int id) const override;
  void SetItemText(int id, const std::string& text) override;
  bool IsChecked(int id) const override;
  void SetChecked(int id, bool checked) override;
  void SetScrollRange(int id, int min, int max) override;
  void SetScrollPos(int id, int pos) override;
  int GetScrollPos(int id) const override;
  void EnableItem(int id, bool enabled) override;
  void SetFocusItem(int id) override;
  int FocusItem() const override;
  void End(int result) override;
  void SetTimer(int id, int period_ms) override;
  void KillTimer(int id) override;
  void AppendSystemMenuItem(int command, const std::string& text) override;
  void BringToFront() override;
  void SetTitle(const std::string& title) override;
  platform::Rect MapDialogRect(const platform::Rect& dlu) const override;
  platform::Rect ItemRect(int id) const override;
  platform::WindowParent AsParent() override;
  void FillRect(const platform::Rect& r, gfx::Pixel color) override;
  void SetProgramIcon() override;

  // ---- what tests and the host look at
  const platform::DialogTemplate& tpl() const { return tpl_; }
  // The widget of a control (nullptr when the template has no such id).
  QWidget* Item(int id) const;
  // The widgets of every control, in template order (labels included).
  std::vector<QWidget*> Items() const;
  int base_x() const { return base_x_; }
  int base_y() const { return base_y_; }
  bool ended() const { return ended_; }
  int end_result() const { return result_; }
  const std::vector<std::pair<int, std::string>>& system_menu() const { return system_menu_; }
  // Opens the system-menu items at a screen point; the chosen command is
  // delivered. false when there are none.
  bool PopUpSystemMenu(const QPoint& global);

  // ---- the modal run
  void FocusFirst();
  // Runs the nested loop unless the dialog has ended already; the result.
  int Run();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  void timerEvent(QTimerEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  struct Control {
    platform::ControlTemplate t;
    QWidget* widget = nullptr;
    std::string text;  // as the system set it ("&" kept)
  };
  Control* Find(int id);
  const Control* Find(int id) const;
  QScrollBar* Bar(int id) const;
  void Build();
  void FitTexts();
  void Clicked(int id);
  void UserCheckedRadio(std::size_t index);
  void BarAction(int id, QScrollBar* bar, int action);
  void Scroll(int id, int code, int pos);
  void QueueEndScroll(int id);
  void ShowText(Control& c);

  QtDialogs& dialogs_;
  platform::DialogTemplate tpl_;
  platform::DialogEvents& events_;
  QFont font_;
  int base_x_ = 1, base_y_ = 1;
  std::vector<Control> controls_;
  bool ended_ = false;
  bool running_ = false;
  bool shown_ = false;
  int result_ = platform::kIdCancel;
  std::map<int, int> timer_of_id_, id_of_timer_;
  std::vector<std::pair<int, std::string>> system_menu_;
  struct Fill {
    QRect rect;
    QColor color;
  };
  std::vector<Fill> fills_;  // oldest first
};

class QtDialogs final : public platform::Dialogs {
 public:
  QtDialogs(QtWindowSystem& windows, platform::FontLocator& fonts) : windows_(windows), fonts_(fonts) {}

  int RunModal(const platform::DialogTemplate& tpl, platform::DialogEvents& events, platform::WindowParent owner) override;
  int MessageBox(platform::WindowParent owner, const std::string& text, const std::string& caption,
                 platform::MessageButtons buttons, platform::MessageIcon icon) override;
  std::optional<std::string> ChooseOpenFile(platform::WindowParent owner, const platform::OpenFileOptions& options) override;

  // The innermost running dialog, or nullptr.
  QtDialog* running() const { return running_.empty() ? nullptr : running_.back(); }
  // The font a template names, at its point size for 96 dots per inch.
  QFont FontFor(const std::string& face, int point_size);
  // The widget standing for an owner (nullptr for none or a foreign one).
  QWidget* OwnerWidget(const platform::WindowParent& owner) const;
  QtWindowSystem& windows() { return windows_; }
  // The program's icon (found beside the installed or built tanks, else in
  // the icon theme); null when there is none.
  QIcon ProgramIcon();
  // Where the bundled tanks are; the icons are found from there.
  void SetTankDirectory(std::string dir) { tank_dir_ = std::move(dir); }

 private:
  QtWindowSystem& windows_;
  platform::FontLocator& fonts_;
  std::map<std::string, QString> families_;  // face -> installed family
  std::vector<QtDialog*> running_;
  std::string tank_dir_;
  std::optional<QIcon> icon_;
};

// The Qt name filter of a file filter: "Reefwick Data File (*.rwd)";
// several patterns "MIDI File (*.rmi *.mid)".
QString NameFilterFor(const platform::FileFilter& filter);

}  // namespace rw::qt
