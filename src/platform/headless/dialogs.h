// Dialogs of the headless host: modal runs answered by scripts, message
// boxes and the file chooser answered from queues, and a record of each.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog.h"
#include "platform/headless/virtual_clock.h"
#include "platform/headless/window_system.h"

namespace rw::headless {

// One control of a dialog as it stands.
struct ControlState {
  int id = platform::kIdStatic;
  platform::ControlKind kind = platform::ControlKind::Label;
  std::uint32_t flags = 0;
  std::string text;
  bool checked = false;
  bool enabled = true;
  int scroll_min = 0, scroll_max = 0, scroll_pos = 0;
};

// A finished modal run.
struct DialogRun {
  int template_id = 0;
  std::string caption;  // the template's
  std::string title;    // as the dialog ended
  platform::NativeId owner = 0;
  int result = 0;
  bool scripted = false;   // a script answered it
  bool abandoned = false;  // its script returned with the dialog still open
  std::vector<ControlState> controls;  // as the dialog ended, template order
  std::vector<std::pair<int, std::string>> system_menu;  // items the system added
  bool program_icon = false;  // the system gave it the program's icon

  const ControlState* control(int id) const;
  std::string text(int id) const;
  bool checked(int id) const;
  int scroll_pos(int id) const;
};

// A running dialog: the system's platform::Dialog. Dialog-unit rectangles
// map to pixels as x * 6 / 4 and y * 12 / 8 (a 9-point Japanese face). Its
// client area is a memory surface (grey, like a dialog's face) that holds
// what the system paints.
class HeadlessDialog final : public platform::Dialog, private TimerTarget {
 public:
  HeadlessDialog(HeadlessWindowSystem& windows, const platform::DialogTemplate& tpl, platform::DialogEvents& events);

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
  int FocusItem() const override { return focus_; }
  void End(int result) override;
  void SetTimer(int id, int period_ms) override;
  void KillTimer(int id) override;
  void AppendSystemMenuItem(int command, const std::string& text) override;
  void BringToFront() override { ++fronts_; }
  void SetTitle(const std::string& title) override { title_ = title; }
  platform::Rect MapDialogRect(const platform::Rect& dlu) const override;
  platform::Rect ItemRect(int id) const override;
  platform::WindowParent AsParent() override;
  void FillRect(const platform::Rect& r, gfx::Pixel color) override;
  void SetProgramIcon() override { program_icon_ = true; }

  // The dialog's face colour: what the surface shows where nothing is painted.
  static constexpr gfx::Pixel kFace = 0x00c0c0c0;

  const platform::DialogTemplate& tpl() const { return tpl_; }
  const gfx::Surface& surface() const { return surface_; }
  bool program_icon() const { return program_icon_; }
  platform::DialogEvents& events() { return events_; }
  platform::NativeId native_id() const { return id_; }
  bool ended() const { return ended_; }
  const bool* ended_flag() const { return &ended_; }
  int result() const { return result_; }
  const std::string& title() const { return title_; }
  const std::vector<ControlState>& controls() const { return controls_; }
  const std::vector<std::pair<int, std::string>>& system_menu() const { return system_menu_; }
  int fronts() const { return fronts_; }
  ControlState* control(int id);
  const ControlState* control(int id) const;
  std::optional<int> TimerPeriod(int id) const;

  // Opening and closing as the modal run does it.
  void Open();
  void FocusFirst();
  void Close();

 private:
  friend class ModalDialog;
  void FireTimer(int id) override;

  HeadlessWindowSystem& windows_;
  platform::DialogTemplate tpl_;
  platform::DialogEvents& events_;
  platform::NativeId id_ = 0;
  platform::NativeId previous_active_ = 0;
  std::vector<ControlState> controls_;
  std::string title_;
  int focus_ = platform::kIdStatic;
  bool ended_ = false;
  bool open_ = false;
  int result_ = platform::kIdCancel;
  int fronts_ = 0;
  std::vector<std::pair<int, std::string>> system_menu_;
  gfx::Surface surface_;
  bool program_icon_ = false;
};

// What a script works with: the dialog as the user sees it. Every action
// is delivered at once (then posted work, as the modal loop would) and
// returns false, doing nothing, when the dialog has ended or the control
// cannot take it (missing, disabled, of another kind).
class ModalDialog {
 public:
  ModalDialog(HeadlessDialog& dialog, HeadlessClock& clock) : d_(dialog), clock_(clock) {}

  int template_id() const { return d_.tpl().id; }
  const platform::DialogTemplate& tpl() const { return d_.tpl(); }
  std::string title() const { return d_.title(); }
  std::string Text(int id) const { return d_.GetItemText(id); }
  bool Checked(int id) const { return d_.IsChecked(id); }
  int ScrollPos(int id) const { return d_.GetScrollPos(id); }
  std::pair<int, int> ScrollRange(int id) const;
  bool Enabled(int id) const;
  int Focus() const { return d_.FocusItem(); }
  std::optional<int> TimerPeriod(int id) const { return d_.TimerPeriod(id); }
  const std::vector<std::pair<int, std::string>>& system_menu() const { return d_.system_menu(); }
  platform::NativeId native_id() const { return d_.native_id(); }
  // The client area's pixel rectangle of a control, and what the dialog's
  // own surface shows at a client pixel (0 outside it).
  platform::Rect ItemRect(int id) const { return d_.ItemRect(id); }
  gfx::Pixel PixelAt(int x, int y) const;
  // The colour in the middle of a control's rectangle.
  gfx::Pixel PixelAtItem(int id) const;
  bool program_icon() const { return d_.program_icon(); }
  bool ended() const { return d_.ended(); }
  int result() const { return d_.result(); }

  // The user types the text into an edit (replacing what it holds); the
  // edit takes the focus; EditChanged only when the text changes.
  bool SetText(int id, std::string_view text);
  // A button click: the control takes the focus; ids kIdOk and kIdCancel
  // go to OnOK and OnCancel, other buttons to OnCommand(Clicked). Check
  // boxes toggle and radio buttons check themselves (unchecking the others
  // of their group) before OnCommand.
  bool Click(int id);
  // Enter: clicks the focused push button, else the default button (OnOK
  // when the default is kIdOk or there is none).
  bool PressEnter();
  // Escape: OnCancel.
  bool PressEscape();
  // The close box (or the system menu's close): OnCancel; false without a
  // system menu.
  bool CloseBox();
  // A system-menu command (kScClose is the close box).
  bool SysCommand(int command);
  // The dialog is uncovered: OnPaint.
  bool Expose();
  bool SetFocus(int id);
  // A scroll-bar action; pos defaults to the bar's position.
  bool Scroll(int id, int code, std::optional<int> pos = std::nullopt);
  // Time passes while the dialog is open: its own timers and every other
  // window's fire; stops as soon as the dialog ends.
  bool Advance(std::int64_t ms);

 private:
  bool Open() const { return !d_.ended(); }
  void Idle() { clock_.RunUntilIdle(); }

  HeadlessDialog& d_;
  HeadlessClock& clock_;
};

struct MessageBoxCall {
  platform::NativeId owner = 0;
  std::string text, caption;
  platform::MessageButtons buttons = platform::MessageButtons::Ok;
  platform::MessageIcon icon = platform::MessageIcon::None;
  int result = 0;
  bool scripted = false;
  bool refused = false;  // the queued answer is not one of its buttons (the first button was taken)
};

struct OpenFileCall {
  platform::NativeId owner = 0;
  platform::OpenFileOptions options;
  std::optional<std::string> result;
};

class HeadlessDialogs final : public platform::Dialogs {
 public:
  using Script = std::function<void(ModalDialog&)>;

  HeadlessDialogs(HeadlessClock& clock, HeadlessWindowSystem& windows) : clock_(clock), windows_(windows) {}

  // Runs the dialog: OnInitDialog, then the next script (one per run, in
  // order). A script that returns with the dialog open is abandoned: the
  // run then ends as Escape ends it (and with kIdCancel if even that does
  // not end it). With no script queued the run ends that way at once. The
  // dialog becomes the active window while it runs.
  int RunModal(const platform::DialogTemplate& tpl, platform::DialogEvents& events, platform::WindowParent owner) override;
  // The next queued answer, else the first button (OK, Yes, Retry).
  int MessageBox(platform::WindowParent owner, const std::string& text, const std::string& caption,
                 platform::MessageButtons buttons, platform::MessageIcon icon) override;
  // The next queued answer, else nothing (cancelled).
  std::optional<std::string> ChooseOpenFile(platform::WindowParent owner, const platform::OpenFileOptions& options) override;

  void PushScript(Script script) { scripts_.push_back(std::move(script)); }
  std::size_t pending_scripts() const { return scripts_.size(); }
  const std::vector<DialogRun>& runs() const { return runs_; }
  // The innermost running dialog, or nullptr.
  HeadlessDialog* running() const { return running_.empty() ? nullptr : running_.back(); }

  void PushMessageBoxAnswer(int answer) { box_answers_.push_back(answer); }
  const std::vector<MessageBoxCall>& message_boxes() const { return boxes_; }

  void PushOpenFileAnswer(std::optional<std::string> answer) { file_answers_.push_back(std::move(answer)); }
  const std::vector<OpenFileCall>& open_file_calls() const { return file_calls_; }

  void ClearRecords() {
    runs_.clear();
    boxes_.clear();
    file_calls_.clear();
  }

 private:
  HeadlessClock& clock_;
  HeadlessWindowSystem& windows_;
  std::deque<Script> scripts_;
  std::vector<DialogRun> runs_;
  std::vector<HeadlessDialog*> running_;
  std::deque<int> box_answers_;
  std::vector<MessageBoxCall> boxes_;
  std::deque<std::optional<std::string>> file_answers_;
  std::vector<OpenFileCall> file_calls_;
};

// The native id of an owner (0 for none).
platform::NativeId OwnerId(const platform::WindowParent& owner);

}  // namespace rw::headless
