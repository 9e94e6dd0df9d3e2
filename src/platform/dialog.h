// Modal dialogs described by templates (controls placed in dialog units),
// message boxes and the file chooser.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/window.h"

namespace rw::platform {

// Results of a modal run and identifiers of the stock buttons.
enum DialogResult : int { kIdOk = 1, kIdCancel = 2, kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5, kIdYes = 6, kIdNo = 7 };

// Controls without an identifier of their own (labels, group boxes).
constexpr int kIdStatic = -1;

enum class ControlKind {
  DefaultButton,
  Button,
  CheckBox,
  RadioButton,
  GroupBox,
  Label,
  Edit,
  HScrollBar,
  Icon,
  // A place kept free for the system: it puts a child window of its own
  // there (a live preview) or paints it itself (a colour swatch). Nothing
  // of it is drawn, so what the dialog paints under it shows.
  ChildArea,
};

enum ControlFlags : std::uint32_t {
  kCtlTabStop = 1u << 0,
  kCtlGroup = 1u << 1,     // first of a group (radio buttons)
  kCtlReadOnly = 1u << 2,
  kCtlPassword = 1u << 3,  // masked input: a placeholder for every character
  kCtlMultiline = 1u << 4,
  kCtlDisabled = 1u << 5,
  kCtlCenter = 1u << 6,
  kCtlRight = 1u << 7,
};

// The focus rule both backends follow. Buttons, check boxes, radio buttons,
// edits and scroll bars can hold the keyboard focus (while enabled).
constexpr bool TakesFocus(ControlKind kind) {
  switch (kind) {
    case ControlKind::DefaultButton:
    case ControlKind::Button:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::Edit:
    case ControlKind::HScrollBar:
      return true;
    default:
      return false;
  }
}

// What the rule needs to know of one control.
struct FocusCandidate {
  int id;
  ControlKind kind;
  std::uint32_t flags;
  bool enabled;
};

// The index of the control a dialog focuses first: the first enabled one
// that takes the focus and has a tab stop, else the first enabled one that
// takes the focus; a control without an id never. describe(i) gives
// control i of n. -1 when none can have it.
template <typename Describe>
int FirstFocus(int n, Describe describe) {
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < n; ++i) {
      const FocusCandidate c = describe(i);
      if (c.id == kIdStatic || !c.enabled || !TakesFocus(c.kind)) continue;
      if (pass == 0 && (c.flags & kCtlTabStop) == 0) continue;
      return i;
    }
  }
  return -1;
}

struct ControlTemplate {
  int id = kIdStatic;
  ControlKind kind = ControlKind::Label;
  std::string text;  // UTF-8
  int x = 0, y = 0, w = 0, h = 0;  // dialog units
  std::uint32_t flags = 0;
};

enum DialogFlags : std::uint32_t {
  kDlgSysMenu = 1u << 0,
  kDlgModalFrame = 1u << 1,
  kDlgAppWindow = 1u << 2,  // a taskbar button of its own
  kDlgTopmost = 1u << 3,
};

struct DialogTemplate {
  int id = 0;
  std::string caption;  // UTF-8
  int w = 0, h = 0;     // dialog units
  std::string font;     // face name as the system names it
  int point_size = 9;
  std::uint32_t flags = kDlgSysMenu | kDlgModalFrame;
  std::vector<ControlTemplate> controls;  // in tab order
};

enum class Notify { Clicked, EditChanged };

// Scroll-bar codes as the classic desktop numbers them.
enum ScrollCode : int {
  kSbLineLeft = 0,
  kSbLineRight = 1,
  kSbPageLeft = 2,
  kSbPageRight = 3,
  kSbThumbPosition = 4,
  kSbThumbTrack = 5,
  kSbLeft = 6,   // Home
  kSbRight = 7,  // End
  kSbEndScroll = 8,
};

// A dialog while it runs: the system reads and sets its controls.
class Dialog {
 public:
  virtual ~Dialog() = default;
  virtual std::string GetItemText(int id) const = 0;
  // Setting a text from the system sends no EditChanged; only the user's
  // edits do.
  virtual void SetItemText(int id, const std::string& text) = 0;
  virtual bool IsChecked(int id) const = 0;
  virtual void SetChecked(int id, bool checked) = 0;
  virtual void SetScrollRange(int id, int min, int max) = 0;
  virtual void SetScrollPos(int id, int pos) = 0;
  virtual int GetScrollPos(int id) const = 0;
  virtual void EnableItem(int id, bool enabled) = 0;
  virtual void SetFocusItem(int id) = 0;
  // The control that has the focus (kIdStatic when none has).
  virtual int FocusItem() const { return kIdStatic; }
  // Ends the modal run with the result once the current handler returns.
  virtual void End(int result) = 0;
  // Timers of the dialog, delivered to DialogEvents::OnTimer.
  virtual void SetTimer(int id, int period_ms) = 0;
  virtual void KillTimer(int id) = 0;
  // Appends a separator and an item to the dialog's system menu; choosing
  // it arrives as OnSysCommand(command).
  virtual void AppendSystemMenuItem(int command, const std::string& text) = 0;
  virtual void BringToFront() = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // Pixel rectangle of a dialog-unit rectangle inside the client area.
  virtual Rect MapDialogRect(const Rect& dlu) const = 0;
  // Pixel rectangle of a control inside the client area (empty when the
  // dialog has no such control).
  virtual Rect ItemRect(int id) const = 0;
  // Parent for child windows inside the dialog (e.g. a preview). A window
  // made with it as a child lies over the client area, at client
  // coordinates, and is destroyed when the dialog ends.
  virtual WindowParent AsParent() = 0;
  // Paints a solid rectangle (client pixels, colour 0x00RRGGBB) on the
  // dialog's own surface, under its controls. It stays until painted over
  // or the dialog ends; the host shows it at once.
  virtual void FillRect(const Rect& r, gfx::Pixel color) = 0;
  // The program's icon as the dialog's icon (title bar, task bar, the
  // minimised dialog).
  virtual void SetProgramIcon() = 0;
};

// The system's side of a dialog. Defaults do what the classic dialog does.
class DialogEvents {
 public:
  virtual ~DialogEvents() = default;
  // Return false when the handler has set the focus itself.
  virtual bool OnInitDialog(Dialog&) { return true; }
  virtual void OnCommand(Dialog&, int /*id*/, Notify) {}
  virtual void OnScroll(Dialog&, int /*id*/, int /*code*/, int /*pos*/) {}
  virtual void OnTimer(Dialog&, int /*id*/) {}
  virtual void OnSysCommand(Dialog&, int /*command*/) {}
  // The dialog has just come on screen (once, after OnInitDialog).
  virtual void OnShow(Dialog&) {}
  // The dialog is shown, or was uncovered: what the system paints itself
  // (FillRect) is to be painted again. First called right after OnShow.
  virtual void OnPaint(Dialog&) {}
  // OK button or Enter.
  virtual void OnOK(Dialog& d) { d.End(kIdOk); }
  // Cancel button, Escape or the close box.
  virtual void OnCancel(Dialog& d) { d.End(kIdCancel); }
  virtual void OnDestroy(Dialog&) {}
};

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MessageIcon { None, Information, Warning, Error, Question };

// Patterns match names without regard to letter case ("*.rwd" lists
// RANDOM.RWD too), as the system's own file look-ups do.
struct FileFilter {
  std::string label;    // "Reefwick Data File"
  std::string pattern;  // "*.rwd", several separated by ";" ("*.rmi;*.mid")
};

struct OpenFileOptions {
  std::string initial;  // initial path or name
  std::vector<FileFilter> filters;
  bool file_must_exist = true;
  bool path_must_exist = true;
  std::string title;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Runs the dialog until it ends; other windows keep receiving timers and
  // paints meanwhile. The owner may be none.
  virtual int RunModal(const DialogTemplate& tpl, DialogEvents& events, WindowParent owner) = 0;
  // Returns one of DialogResult.
  virtual int MessageBox(WindowParent owner, const std::string& text, const std::string& caption,
                         MessageButtons buttons, MessageIcon icon) = 0;
  // The chosen path, or nothing when cancelled.
  virtual std::optional<std::string> ChooseOpenFile(WindowParent owner, const OpenFileOptions& options) = 0;
};

}  // namespace rw::platform
