/*
 * Runs modal dialogs without a screen: the caller's event handlers work on controls held in memory
 * while a queued script plays the user. RunModal opens a HeadlessDialog, drives its init, show and
 * paint handlers, then hands the script a ModalDialog, whose actions change control state first,
 * call the handler next and finally let the clock run posted work. The dialog's ended flag is
 * shared with the clock and decides at each stage whether the run goes on. Timers and activation
 * go through the shared clock and window system, so a dialog must be opened before its handlers
 * run and closed before it is destroyed. Message boxes and the file chooser open nothing: they
 * take a queued answer or a default, and record the call.
 */
#include "platform/headless/dialogs.h"

#include <algorithm>

namespace rw::headless {

using platform::ControlKind;
using platform::kIdCancel;
using platform::kIdOk;
using platform::kIdStatic;

namespace {

// Adds the enabled state to the platform rule. Tab stops play no part, so a user can focus a
// control that Tab would skip.
bool TakesFocus(const ControlState& c) { return c.enabled && platform::TakesFocus(c.kind); }

// MulDiv as the classic desktop rounds it (half away from zero).
int MulDiv(int v, int num, int den) {
  // The product is widened so that it cannot overflow int. Half the divisor is then added away
  // from zero: 3 * 6 / 4 is (18 + 2) / 4 = 5, and -3 gives -5. den must be positive.
  const long long p = static_cast<long long>(v) * num;
  const long long q = p >= 0 ? (p + den / 2) / den : (p - den / 2) / den;
  return static_cast<int>(q);
}

}  // namespace

// A window object wins over a raw id when the parent carries both.
platform::NativeId OwnerId(const platform::WindowParent& owner) {
  if (owner.window != nullptr) return owner.window->native_id();
  return owner.native;
}

// ---- DialogRun ------------------------------------------------------------------

const ControlState* DialogRun::control(int id) const {
  // The first match wins. Unlike the running dialog's look-up, this one accepts kIdStatic and then
  // finds the first control without an id of its own.
  for (const ControlState& c : controls) {
    if (c.id == id) return &c;
  }
  return nullptr;
}
std::string DialogRun::text(int id) const {
  const ControlState* c = control(id);
  return c ? c->text : std::string();
}
bool DialogRun::checked(int id) const {
  const ControlState* c = control(id);
  return c != nullptr && c->checked;
}
int DialogRun::scroll_pos(int id) const {
  const ControlState* c = control(id);
  return c ? c->scroll_pos : 0;
}

// ---- HeadlessDialog -------------------------------------------------------------

HeadlessDialog::HeadlessDialog(HeadlessWindowSystem& windows, const platform::DialogTemplate& tpl,
                               platform::DialogEvents& events)
    : windows_(windows), tpl_(tpl), events_(events), title_(tpl.caption) {
  // Limits the surface to 6000 by 6000 pixels (4000 units each way) and turns negative sizes into
  // 0. The surface may still be invalid, so its users test valid() first.
  const platform::Rect px = MapDialogRect({0, 0, std::clamp(tpl.w, 0, 4000), std::clamp(tpl.h, 0, 4000)});
  surface_ = gfx::Surface(px.w, px.h);
  if (surface_.valid()) gfx::Fill(surface_, {0, 0, px.w, px.h}, kFace);
  // One state per template control, in the same order. The vector never changes size after this,
  // so pointers from control() hold for the dialog's life and radio groups can be found by
  // position.
  controls_.reserve(tpl.controls.size());
  for (const platform::ControlTemplate& t : tpl.controls) {
    ControlState c;
    c.id = t.id;
    c.kind = t.kind;
    c.flags = t.flags;
    c.text = t.text;
    c.enabled = (t.flags & platform::kCtlDisabled) == 0;
    controls_.push_back(std::move(c));
  }
}

ControlState* HeadlessDialog::control(int id) {
  // Many controls may share kIdStatic, so it names none of them: setters given it do nothing and
  // getters return their defaults.
  if (id == kIdStatic) return nullptr;
  for (ControlState& c : controls_) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

const ControlState* HeadlessDialog::control(int id) const { return const_cast<HeadlessDialog*>(this)->control(id); }

std::string HeadlessDialog::GetItemText(int id) const {
  const ControlState* c = control(id);
  return c ? c->text : std::string();
}

void HeadlessDialog::SetItemText(int id, const std::string& text) {
  if (ControlState* c = control(id)) c->text = text;
}

bool HeadlessDialog::IsChecked(int id) const {
  const ControlState* c = control(id);
  return c != nullptr && c->checked;
}

void HeadlessDialog::SetChecked(int id, bool checked) {
  if (ControlState* c = control(id)) c->checked = checked;
}

void HeadlessDialog::SetScrollRange(int id, int min, int max) {
  ControlState* c = control(id);
  if (c == nullptr) return;
  // Reversed ends are accepted, and the position is pulled into the new range: at 80, a range of
  // 0..50 moves it to 50.
  c->scroll_min = std::min(min, max);
  c->scroll_max = std::max(min, max);
  c->scroll_pos = std::clamp(c->scroll_pos, c->scroll_min, c->scroll_max);
}

void HeadlessDialog::SetScrollPos(int id, int pos) {
  // The range starts as 0..0, so it has to be set before the position; otherwise any position
  // becomes 0.
  if (ControlState* c = control(id)) c->scroll_pos = std::clamp(pos, c->scroll_min, c->scroll_max);
}

int HeadlessDialog::GetScrollPos(int id) const {
  const ControlState* c = control(id);
  return c ? c->scroll_pos : 0;
}

void HeadlessDialog::EnableItem(int id, bool enabled) {
  // Disabling the focused control leaves the focus on it, which is why PressEnter tests enabled
  // again.
  if (ControlState* c = control(id)) c->enabled = enabled;
}

void HeadlessDialog::SetFocusItem(int id) {
  // Any control with an id is accepted here, even a disabled one; the check for user actions is in
  // ModalDialog::SetFocus.
  if (control(id) != nullptr) focus_ = id;
}

void HeadlessDialog::End(int result) {
  // The first result stands. A handler that calls End twice, or a later cancel, cannot change it.
  if (ended_) return;
  ended_ = true;
  result_ = result;
  windows_.clock().KillTimers(*this);
}

void HeadlessDialog::SetTimer(int id, int period_ms) {
  // The clock is handed a reference to this object, so timers are accepted only between Open and
  // End. Close clears them once more before the object goes away.
  if (ended_ || !open_) return;
  windows_.clock().SetTimer(*this, id, period_ms);
}

void HeadlessDialog::KillTimer(int id) { windows_.clock().KillTimer(*this, id); }

std::optional<int> HeadlessDialog::TimerPeriod(int id) const { return windows_.clock().TimerPeriod(*this, id); }

void HeadlessDialog::FireTimer(int id) {
  if (!ended_) events_.OnTimer(*this, id);
}

void HeadlessDialog::AppendSystemMenuItem(int command, const std::string& text) {
  system_menu_.emplace_back(command, text);
}

platform::Rect HeadlessDialog::MapDialogRect(const platform::Rect& dlu) const {
  // Maps the edges and subtracts, instead of scaling the width, so that neighbours meet without
  // gap or overlap. With x = 1 and w = 1 the edges are 2 and 3, a width of 1, where scaling w
  // alone would give 2.
  const int left = MulDiv(dlu.x, 6, 4), top = MulDiv(dlu.y, 12, 8);
  const int right = MulDiv(dlu.x + dlu.w, 6, 4), bottom = MulDiv(dlu.y + dlu.h, 12, 8);
  return {left, top, right - left, bottom - top};
}

platform::Rect HeadlessDialog::ItemRect(int id) const {
  if (id == kIdStatic) return {};
  // Positions come from the template, since ControlState holds none; a control therefore keeps its
  // place for the whole run.
  for (const platform::ControlTemplate& t : tpl_.controls) {
    if (t.id == id) return MapDialogRect({t.x, t.y, t.w, t.h});
  }
  return {};
}

void HeadlessDialog::FillRect(const platform::Rect& r, gfx::Pixel color) {
  if (!ended_ && surface_.valid()) gfx::Fill(surface_, r, color);
}

platform::WindowParent HeadlessDialog::AsParent() {
  platform::WindowParent p;
  // The id is 0 until Open assigns it, so child windows can be made from OnInitDialog onwards but
  // not before.
  p.native = id_;
  return p;
}

void HeadlessDialog::Open() {
  id_ = windows_.NewId();
  const platform::Rect px = MapDialogRect({0, 0, tpl_.w, tpl_.h});
  HostedParent info;
  info.size = {px.w, px.h};
  info.topmost = (tpl_.flags & platform::kDlgTopmost) != 0;
  windows_.AddHosted(id_, info);
  open_ = true;
  // Must be read before SetActive replaces it; Close uses it to give the activation back.
  previous_active_ = windows_.active();
  windows_.SetActive(id_);
}

void HeadlessDialog::FocusFirst() {
  const int i = platform::FirstFocus(static_cast<int>(controls_.size()), [&](int k) {
    const ControlState& c = controls_[k];
    return platform::FocusCandidate{c.id, c.kind, c.flags, c.enabled};
  });
  // With no suitable control the focus stays where it was.
  if (i >= 0) focus_ = controls_[i].id;
}

void HeadlessDialog::Close() {
  windows_.clock().KillTimers(*this);
  open_ = false;
  windows_.RemoveHosted(id_);
  // Activation goes back to the window that had it, when that is still there.
  if (windows_.active() == 0 || windows_.active() == id_) {
    // Reached only if nothing else took the activation during the run; a window activated by a
    // handler keeps it.
    const platform::NativeId back = previous_active_;
    HeadlessWindow* w = windows_.Find(back);
    platform::Size size;
    // A window known to Find must be visible. Any other nonzero id must still be known to
    // NativeWindowSize, whose size result is not used.
    if ((w != nullptr && w->IsVisible()) || (w == nullptr && back != 0 && windows_.NativeWindowSize(back, size))) {
      windows_.SetActive(back);
    }
  }
}

// ---- ModalDialog ----------------------------------------------------------------

std::pair<int, int> ModalDialog::ScrollRange(int id) const {
  const ControlState* c = d_.control(id);
  return c ? std::make_pair(c->scroll_min, c->scroll_max) : std::make_pair(0, 0);
}

bool ModalDialog::Enabled(int id) const {
  const ControlState* c = d_.control(id);
  return c != nullptr && c->enabled;
}

bool ModalDialog::SetText(int id, std::string_view text) {
  if (!Open()) return false;
  ControlState* c = d_.control(id);
  if (c == nullptr || c->kind != ControlKind::Edit || !c->enabled || (c->flags & platform::kCtlReadOnly) != 0) {
    return false;
  }
  // The focus moves even when the text is the same, and that case still counts as success, only
  // without a notification.
  d_.SetFocusItem(id);
  if (c->text == text) return true;
  // Stored before the notification, so a handler that calls GetItemText sees the new text. If it
  // sets the text itself, no second EditChanged follows.
  c->text = std::string(text);
  d_.events().OnCommand(d_, id, platform::Notify::EditChanged);
  Idle();
  return true;
}

bool ModalDialog::Click(int id) {
  if (!Open()) return false;
  ControlState* c = d_.control(id);
  if (c == nullptr || !c->enabled) return false;
  switch (c->kind) {
    case ControlKind::DefaultButton:
    case ControlKind::Button:
      // Focus moves before the handler is called, so a handler that sets the focus elsewhere has
      // the last word.
      d_.SetFocusItem(id);
      if (id == kIdOk) {
        d_.events().OnOK(d_);
      } else if (id == kIdCancel) {
        d_.events().OnCancel(d_);
      } else {
        d_.events().OnCommand(d_, id, platform::Notify::Clicked);
      }
      break;
    case ControlKind::CheckBox:
      d_.SetFocusItem(id);
      // Toggled first, so IsChecked inside the handler gives the new state.
      c->checked = !c->checked;
      d_.events().OnCommand(d_, id, platform::Notify::Clicked);
      break;
    case ControlKind::RadioButton: {
      d_.SetFocusItem(id);
      // The group runs from the control marked first-of-group at or before
      // this one to the next such mark.
      std::vector<ControlState>& all = d_.controls_;
      std::size_t at = static_cast<std::size_t>(c - all.data());
      // With group marks at 2 and 5, a click on 3 walks begin back to 2 and end forward to 5,
      // covering 2..4. Without an earlier mark the group starts at 0.
      std::size_t begin = at;
      while (begin > 0 && (all[begin].flags & platform::kCtlGroup) == 0) --begin;
      // Starts one past the clicked control, so that its own mark does not end the group.
      std::size_t end = at + 1;
      while (end < all.size() && (all[end].flags & platform::kCtlGroup) == 0) ++end;
      for (std::size_t i = begin; i < end; ++i) {
        // Other kinds of control inside the range keep their state.
        if (all[i].kind == ControlKind::RadioButton) all[i].checked = (i == at);
      }
      d_.events().OnCommand(d_, id, platform::Notify::Clicked);
      break;
    }
    default:
      return false;
  }
  Idle();
  return true;
}

bool ModalDialog::PressEnter() {
  if (!Open()) return false;
  const ControlState* focused = d_.control(d_.FocusItem());
  // Only a plain Button is clicked here. With the focus on an edit, a check box or a default
  // button, Enter goes to the default below, which leaves the focus alone.
  if (focused != nullptr && focused->kind == ControlKind::Button && focused->enabled) return Click(focused->id);
  int def = kIdOk;
  for (const ControlState& c : d_.controls()) {
    if (c.kind == ControlKind::DefaultButton && c.id != kIdStatic) {
      def = c.id;
      break;
    }
  }
  const ControlState* dc = d_.control(def);
  // A disabled default swallows Enter. A missing one does not: without any kIdOk control, OnOK is
  // still called.
  if (dc != nullptr && !dc->enabled) return false;
  if (def == kIdOk) {
    d_.events().OnOK(d_);
  } else if (def == kIdCancel) {
    d_.events().OnCancel(d_);
  } else {
    d_.events().OnCommand(d_, def, platform::Notify::Clicked);
  }
  Idle();
  return true;
}

bool ModalDialog::PressEscape() {
  // No Cancel button is looked up, so Escape works even where that button is disabled or absent.
  if (!Open()) return false;
  d_.events().OnCancel(d_);
  Idle();
  return true;
}

bool ModalDialog::CloseBox() {
  if (!Open() || (d_.tpl().flags & platform::kDlgSysMenu) == 0) return false;
  d_.events().OnCancel(d_);
  Idle();
  return true;
}

bool ModalDialog::SysCommand(int command) {
  if (!Open()) return false;
  // The desktop uses the low four bits of a system command itself, so they are masked off before
  // comparing. Commands that differ from kScClose only there close the dialog too.
  if ((command & 0xFFF0) == platform::kScClose) return CloseBox();
  d_.events().OnSysCommand(d_, command);
  Idle();
  return true;
}

bool ModalDialog::Expose() {
  if (!Open()) return false;
  // The surface is not cleared first: earlier painting remains wherever the handler paints
  // nothing.
  d_.events().OnPaint(d_);
  Idle();
  return true;
}

gfx::Pixel ModalDialog::PixelAt(int x, int y) const {
  const gfx::Surface& s = d_.surface();
  // Black is also 0, so the result alone does not tell a black pixel from one outside.
  if (!s.valid() || x < 0 || y < 0 || x >= s.width() || y >= s.height()) return 0;
  return s.at(x, y);
}

gfx::Pixel ModalDialog::PixelAtItem(int id) const {
  const platform::Rect r = d_.ItemRect(id);
  return PixelAt(r.x + r.w / 2, r.y + r.h / 2);
}

bool ModalDialog::SetFocus(int id) {
  if (!Open()) return false;
  const ControlState* c = d_.control(id);
  if (c == nullptr || !TakesFocus(*c)) return false;
  d_.SetFocusItem(id);
  return true;
}

bool ModalDialog::Scroll(int id, int code, std::optional<int> pos) {
  if (!Open()) return false;
  const ControlState* c = d_.control(id);
  if (c == nullptr || c->kind != ControlKind::HScrollBar || !c->enabled) return false;
  // The bar does not move by itself; the handler has to call SetScrollPos. An explicit pos is
  // passed on without clamping.
  d_.events().OnScroll(d_, id, code, pos.value_or(c->scroll_pos));
  Idle();
  return true;
}

bool ModalDialog::Advance(std::int64_t ms) {
  if (!Open()) return false;
  // The result says only that the dialog was open at the start; a timer may have ended it
  // meanwhile.
  clock_.Advance(ms);
  return true;
}

// ---- HeadlessDialogs ------------------------------------------------------------

int HeadlessDialogs::RunModal(const platform::DialogTemplate& tpl, platform::DialogEvents& events,
                              platform::WindowParent owner) {
  HeadlessDialog d(windows_, tpl, events);
  DialogRun run;
  run.template_id = tpl.id;
  run.caption = tpl.caption;
  run.owner = OwnerId(owner);

  // Opening comes before OnInitDialog because timers and AsParent need an open dialog with an id.
  d.Open();
  running_.push_back(&d);
  // The clock keeps a pointer into d, so PopModal has to come before d is destroyed.
  clock_.PushModal(d.ended_flag());
  if (events.OnInitDialog(d)) d.FocusFirst();
  // Posted work may end the dialog, hence the fresh test of ended() before each later stage.
  clock_.RunUntilIdle();
  // Then it is on screen and painted for the first time.
  if (!d.ended()) events.OnShow(d);
  clock_.RunUntilIdle();
  if (!d.ended()) events.OnPaint(d);
  clock_.RunUntilIdle();
  // A dialog that ended during init, show or paint uses up no script; the next run gets it.
  if (!d.ended()) {
    ModalDialog handle(d, clock_);
    if (!scripts_.empty()) {
      // Taken off the queue before it runs, so a dialog opened from inside this script gets the
      // following script and not the same one.
      Script script = std::move(scripts_.front());
      scripts_.pop_front();
      run.scripted = true;
      script(handle);
      run.abandoned = !d.ended();
    }
    // OnCancel may be overridden and leave the dialog open, so End is then forced to keep the run
    // from staying open.
    if (!d.ended()) handle.PressEscape();
    if (!d.ended()) d.End(kIdCancel);
  }
  // Called while the dialog is still registered and its controls are intact, so the handler can
  // read final values.
  events.OnDestroy(d);
  clock_.PopModal();
  running_.pop_back();
  d.Close();

  run.result = d.result();
  run.title = d.title();
  run.controls = d.controls();
  run.system_menu = d.system_menu();
  run.program_icon = d.program_icon();
  // Recorded on completion, so a nested dialog appears in runs() before the one that opened it.
  runs_.push_back(std::move(run));
  return d.result();
}

int HeadlessDialogs::MessageBox(platform::WindowParent owner, const std::string& text, const std::string& caption,
                                platform::MessageButtons buttons, platform::MessageIcon icon) {
  using platform::MessageButtons;
  // Order matters: the first entry is the result when no usable answer is queued.
  std::vector<int> allowed;
  switch (buttons) {
    case MessageButtons::Ok: allowed = {kIdOk}; break;
    case MessageButtons::OkCancel: allowed = {kIdOk, kIdCancel}; break;
    case MessageButtons::YesNo: allowed = {platform::kIdYes, platform::kIdNo}; break;
    case MessageButtons::YesNoCancel: allowed = {platform::kIdYes, platform::kIdNo, kIdCancel}; break;
    case MessageButtons::RetryCancel: allowed = {platform::kIdRetry, kIdCancel}; break;
  }
  MessageBoxCall call;
  call.owner = OwnerId(owner);
  call.text = text;
  call.caption = caption;
  call.buttons = buttons;
  call.icon = icon;
  call.result = allowed.front();
  if (!box_answers_.empty()) {
    const int answer = box_answers_.front();
    box_answers_.pop_front();
    call.scripted = true;
    // An answer is used up even if the box lacks that button: kIdCancel queued for YesNo gives
    // kIdYes, with both scripted and refused set.
    if (std::find(allowed.begin(), allowed.end(), answer) != allowed.end()) {
      call.result = answer;
    } else {
      call.refused = true;
    }
  }
  boxes_.push_back(call);
  return call.result;
}

std::optional<std::string> HeadlessDialogs::ChooseOpenFile(platform::WindowParent owner,
                                                           const platform::OpenFileOptions& options) {
  OpenFileCall call;
  call.owner = OwnerId(owner);
  call.options = options;
  // A queued empty answer stands for a cancel and is used up like a path. Paths are returned as
  // queued, without checking them against the filters or the must-exist options.
  if (!file_answers_.empty()) {
    call.result = std::move(file_answers_.front());
    file_answers_.pop_front();
  }
  file_calls_.push_back(call);
  return call.result;
}

}  // namespace rw::headless
