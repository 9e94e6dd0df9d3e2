// Modal dialogs of the Windows host, built from the system's own templates
// at run time (an in-memory extended dialog template handed to the dialog
// manager; there is no resource copy of them), message boxes and the
// common file-open dialog.
//
// Owners: a platform::NativeId on Windows is a window handle value. An
// owner given as a Window of ours is taken by its native_id(), which the
// window backend answers with its HWND; a foreign owner is its handle. A
// run without an owner is owned by the innermost dialog of ours still
// running (as the classic class library picks the active window), so the
// dialog below cannot be clicked meanwhile.
//
// What the system hears:
//  - buttons: kIdOk -> OnOK, kIdCancel -> OnCancel (also Escape and the
//    close box, as the dialog manager turns them into those commands),
//    others -> OnCommand(Clicked); check boxes and radio buttons change
//    first (the dialog manager's automatic kinds; a radio group starts at a
//    control marked kCtlGroup), then OnCommand;
//  - Enter: the dialog manager's rule (the focused push button, else the
//    default button);
//  - edits: EditChanged for every change the user makes, never for
//    SetItemText;
//  - horizontal scroll bars: OnScroll with the classic codes, which the
//    scroll bar control sends itself; the bar moves only when the system
//    sets its position. pos is the tracked position for the thumb codes,
//    the bar's position otherwise;
//  - items appended to the system menu: OnSysCommand(command); every other
//    system command gets the dialog manager's handling.
// The font is the face the template names when it is installed, else the
// first installed one of the desktop's Japanese interface faces, at the
// template's point size; dialog units follow from it (MapDialogRect). A
// one-line text the face draws wider than its control grows the control to
// the right into free room.
// What the system paints (FillRect) is kept as a list of solid rectangles
// painted under the controls at every repaint; OnShow and OnPaint come once,
// right after the dialog came on screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog.h"

namespace rw::win32 {

class Win32Dialogs;

class Win32Dialog final : public platform::Dialog {
 public:
  Win32Dialog(Win32Dialogs& dialogs, const platform::DialogTemplate& tpl, platform::DialogEvents& events);
  ~Win32Dialog() override;
  Win32Dialog(const Win32Dialog&) = delete;
  Win32Dialog& operator=(const Win32Dialog&) = delete;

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
  // The dialog's window handle, and a control's (0 when there is none).
  platform::NativeId native_id() const { return hwnd_; }
  platform::NativeId ItemHandle(int id) const;
  // Every control's handle, in template order.
  std::vector<platform::NativeId> ItemHandles() const;
  // The face the dialog's font was made from.
  const std::string& face() const { return face_; }
  bool ended() const { return ended_; }
  // On screen, its OnShow and first OnPaint told.
  bool shown() const { return shown_; }

  // ---- the modal run (Win32Dialogs)
  int Run(platform::NativeId owner);

 private:
  struct Fill {
    platform::Rect rect;
    gfx::Pixel color;
  };
  friend struct DialogProcAccess;
  std::intptr_t Handle(unsigned msg, std::uintptr_t wp, std::intptr_t lp);
  void Init(platform::NativeId hwnd);
  void FitTexts();
  void FocusFirst();
  int IndexOf(platform::NativeId control) const;
  int IdOf(platform::NativeId control) const;
  int Find(int id) const;
  void Paint();

  Win32Dialogs& dialogs_;
  platform::DialogTemplate tpl_;
  platform::DialogEvents& events_;
  std::string face_;
  platform::NativeId hwnd_ = 0;
  std::vector<platform::NativeId> items_;  // template order
  std::vector<int> timers_;
  std::vector<int> sys_commands_;
  std::vector<Fill> fills_;  // oldest first
  bool ready_ = false;       // controls are the system's to hear from
  bool ended_ = false;
  bool shown_ = false;
  int setting_text_ = 0;     // SetItemText under way: no EditChanged
};

class Win32Dialogs final : public platform::Dialogs {
 public:
  // default_caption: the title of a message box whose caption is "" (the
  // program's name, as the classic class library gives it).
  explicit Win32Dialogs(std::string default_caption = "Reefwick") : default_caption_(std::move(default_caption)) {}

  int RunModal(const platform::DialogTemplate& tpl, platform::DialogEvents& events, platform::WindowParent owner) override;
  int MessageBox(platform::WindowParent owner, const std::string& text, const std::string& caption,
                 platform::MessageButtons buttons, platform::MessageIcon icon) override;
  std::optional<std::string> ChooseOpenFile(platform::WindowParent owner, const platform::OpenFileOptions& options) override;

  // The innermost running dialog, or nullptr.
  Win32Dialog* running() const { return running_.empty() ? nullptr : running_.back(); }
  // The program icon: icon resource 128 of the program when it has one,
  // else this .ico file (the build's reefwick.ico), else reefwick.ico
  // beside the program, else the desktop's standard application icon.
  // Handles stay valid for the process.
  void SetIconFile(std::string path) { icon_file_ = std::move(path); }
  platform::NativeId ProgramIcon(bool small);
  // The face a template's font is made from (see the file comment).
  std::string FaceFor(const std::string& wanted);

  // The handle standing for an owner: the given one, else the running
  // dialog's, else 0.
  platform::NativeId OwnerHandle(const platform::WindowParent& owner) const;

 private:
  std::string default_caption_;
  std::string icon_file_;
  std::vector<Win32Dialog*> running_;
  platform::NativeId icon_big_ = 0, icon_small_ = 0;
  std::vector<std::pair<std::string, std::string>> faces_;  // wanted -> chosen
};

// The template laid out as the dialog manager reads it (DLGTEMPLATEEX with
// its items, 32-bit aligned); face is the font's face name. Sizes and
// positions are held to what the layout can carry.
std::vector<std::uint32_t> BuildDialogTemplate(const platform::DialogTemplate& tpl, const std::string& face);

// The filter string of the file-open dialog: "label\0patterns\0...\0\0";
// a filter without a label shows its patterns, one without patterns "*.*".
std::wstring FilterString(const std::vector<platform::FileFilter>& filters);

}  // namespace rw::win32
