/*
 * Runs dialogs described by platform templates as native modal dialogs, and also shows message
 * boxes and the open-file chooser. RunModal puts a Win32Dialog on the stack; its Run turns the
 * template into the words the dialog manager reads and stays in the system's modal loop until End.
 * Messages come back through DialogProcAccess::Proc to Handle, which turns them into DialogEvents
 * calls. items_[i] is the window made from tpl_.controls[i], and lookups by id or handle rest on
 * that pairing, which Init sets up before the first event. Once End has run, OnDestroy is the one
 * event still delivered.
 */
#include "platform/win32/dialogs.h"

#include "platform/win32/wide.h"
// Last: its macros (CreateWindow ...) would rename the platform's members.
#include <windows.h>
#include <cderr.h>
#include <commdlg.h>
#undef MessageBox  // the platform's member, not the wide call's macro

#include <algorithm>
#include <array>
#include <climits>

namespace rw::win32 {

using platform::ControlKind;
using platform::kIdCancel;
using platform::kIdOk;
using platform::kIdStatic;
using platform::NativeId;

namespace {

HWND H(NativeId id) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id)); }
NativeId Id(HWND h) { return static_cast<NativeId>(reinterpret_cast<std::uintptr_t>(h)); }
NativeId Id(HICON h) { return static_cast<NativeId>(reinterpret_cast<std::uintptr_t>(h)); }

// Posted at the end of the dialog's start: it is on screen when this arrives.
constexpr UINT kMsgShown = WM_APP + 0x52;

// The Japanese interface faces of the desktop, tried in this order when the
// template's own face is not installed.
constexpr std::array<const char*, 6> kFallbackFaces = {"MS UI Gothic", "ＭＳ Ｐゴシック", "Yu Gothic UI",
                                                       "Meiryo UI",    "IPAPGothic",     "IPAGothic"};

// Texts for the dialog manager: no NUL inside (it would end the text).
std::wstring W(const std::string& utf8) {
  std::wstring w = Widen(utf8);
  std::erase(w, L'\0');
  return w;
}

// The words of a dialog template, little-endian as the dialog manager reads them.
class TemplateWriter {
 public:
  void Word(std::uint16_t w) { words_.push_back(w); }
  // Low word first: 0x00010002 goes in as 0x0002, then 0x0001.
  void Dword(std::uint32_t d) {
    Word(static_cast<std::uint16_t>(d & 0xffffu));
    Word(static_cast<std::uint16_t>(d >> 16));
  }
  // Clamped rather than wrapped, so 40000 becomes 32767 and not a negative coordinate. Negative
  // values keep their two's complement bits: -1 is written as 0xffff.
  void Short(int v) { Word(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(v, -32768, 32767)))); }
  // Zero-terminated UTF-16; an empty text is the single word 0.
  void Text(const std::wstring& s) {
    for (const wchar_t c : s) Word(static_cast<std::uint16_t>(c));
    Word(0);
  }
  // Counts from the start of the template, which is itself DWORD aligned because Finish hands out
  // 32-bit elements.
  void AlignDword() {
    if (words_.size() % 2 != 0) Word(0);
  }
  std::vector<std::uint32_t> Finish() {
    // Without the padding an odd last word would be lost when the count is halved.
    AlignDword();
    std::vector<std::uint32_t> out(words_.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
      // The earlier word goes into the low half, so on a little-endian machine the memory reads in
      // the order written: 0x0001, 0xffff become 0xffff0001.
      out[i] = static_cast<std::uint32_t>(words_[2 * i]) | (static_cast<std::uint32_t>(words_[2 * i + 1]) << 16);
    }
    return out;
  }

 private:
  std::vector<std::uint16_t> words_;
};

// The window class of a control and the styles peculiar to it; BuildDialogTemplate adds the
// general WS_ bits.
struct ItemClass {
  std::uint16_t atom;  // the predefined classes' ordinals
  DWORD style;
  DWORD ex_style;
};

constexpr std::uint16_t kAtomButton = 0x0080, kAtomEdit = 0x0081, kAtomStatic = 0x0082, kAtomScrollBar = 0x0084;

// Handles only what depends on the kind. Tab stop, group and disabled flags are left to the
// caller, which applies them to every kind alike.
ItemClass ClassOf(const platform::ControlTemplate& c) {
  const std::uint32_t f = c.flags;
  switch (c.kind) {
    case ControlKind::DefaultButton: return {kAtomButton, BS_DEFPUSHBUTTON, 0};
    case ControlKind::Button: return {kAtomButton, BS_PUSHBUTTON, 0};
    case ControlKind::CheckBox:
      return {kAtomButton, static_cast<DWORD>(BS_AUTOCHECKBOX | ((f & platform::kCtlMultiline) ? BS_MULTILINE : 0)), 0};
    case ControlKind::RadioButton: return {kAtomButton, BS_AUTORADIOBUTTON, 0};
    case ControlKind::GroupBox: return {kAtomButton, BS_GROUPBOX, 0};
    case ControlKind::Label: {
      // Centre wins when both alignment flags are set.
      const DWORD align = (f & platform::kCtlCenter) ? SS_CENTER : (f & platform::kCtlRight) ? SS_RIGHT : SS_LEFT;
      return {kAtomStatic, align, 0};
    }
    case ControlKind::Edit: {
      DWORD s = ES_AUTOHSCROLL;
      if (f & platform::kCtlReadOnly) s |= ES_READONLY;
      if (f & platform::kCtlPassword) s |= ES_PASSWORD;
      if (f & platform::kCtlMultiline) s |= ES_MULTILINE | ES_AUTOVSCROLL;
      if (f & platform::kCtlCenter) s |= ES_CENTER;
      if (f & platform::kCtlRight) s |= ES_RIGHT;
      return {kAtomEdit, s, WS_EX_CLIENTEDGE};
    }
    case ControlKind::HScrollBar: return {kAtomScrollBar, SBS_HORZ, 0};
    case ControlKind::Icon: return {kAtomStatic, SS_ICON, 0};
    // An empty place still gets a real window, so it has an index in items_ and a rectangle
    // ItemRect can report.
    case ControlKind::ChildArea: return {kAtomStatic, SS_LEFT, 0};
  }
  // An unknown kind still yields a control; skipping it would shift the items after it against the
  // template.
  return {kAtomStatic, SS_LEFT, 0};
}

BOOL CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // One match is enough, so the enumeration stops here.
  return FALSE;
}

bool FaceInstalled(const std::string& face) {
  const std::wstring w = W(face);
  // An empty name would enumerate the installed fonts at large and so count as found. The other
  // bound keeps room for the terminator in lfFaceName, which the zeroed structure supplies.
  if (w.empty() || w.size() >= LF_FACESIZE) return false;
  LOGFONTW lf{};
  // With this character set a face is found whichever character sets it covers.
  lf.lfCharSet = DEFAULT_CHARSET;
  std::copy(w.begin(), w.end(), lf.lfFaceName);
  bool found = false;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(dc, &lf, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

BOOL CALLBACK NoteTopmost(HWND hwnd, LPARAM any) {
  if (IsWindowVisible(hwnd) && (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) {
    *reinterpret_cast<bool*>(any) = true;
    return FALSE;
  }
  return TRUE;
}

// A window of ours stays on top (the saver): what we open must go over it.
bool AnyTopmostOfOurs() {
  bool any = false;
  // Looks only at the calling thread's windows; a topmost window of another thread does not count.
  EnumThreadWindows(GetCurrentThreadId(), NoteTopmost, reinterpret_cast<LPARAM>(&any));
  return any;
}

// Push buttons, check boxes, radio buttons and group boxes share the class "Button"; only the type
// bits of the style tell them apart.
bool IsGroupBox(HWND hwnd) {
  std::array<wchar_t, 16> cls{};
  GetClassNameW(hwnd, cls.data(), static_cast<int>(cls.size()));
  return lstrcmpiW(cls.data(), L"Button") == 0 && (GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

}  // namespace

// ---- the template ---------------------------------------------------------------

std::vector<std::uint32_t> BuildDialogTemplate(const platform::DialogTemplate& tpl, const std::string& face) {
  TemplateWriter t;
  // DS_SETFONT announces the size, weight, character set and face written after the caption, so
  // those fields must stay in step with it.
  DWORD style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT | DS_CENTER | DS_SETFOREGROUND | DS_3DLOOK;
  if (tpl.flags & platform::kDlgSysMenu) style |= WS_SYSMENU;
  if (tpl.flags & platform::kDlgModalFrame) style |= DS_MODALFRAME;
  DWORD ex_style = 0;
  if (tpl.flags & platform::kDlgAppWindow) ex_style |= WS_EX_APPWINDOW;
  if (tpl.flags & platform::kDlgTopmost) ex_style |= WS_EX_TOPMOST;
  // The item count is a 16-bit field. The loop below writes exactly this many items, and Init
  // expects the same capped number.
  const std::size_t count = std::min<std::size_t>(tpl.controls.size(), 0xffff);
  t.Word(1);       // version
  t.Word(0xffff);  // the extended layout
  t.Dword(0);      // help id
  t.Dword(ex_style);
  t.Dword(style);
  t.Word(static_cast<std::uint16_t>(count));
  // The position stays zero because DS_CENTER places the dialog.
  t.Short(0);
  t.Short(0);
  t.Short(tpl.w);
  t.Short(tpl.h);
  t.Word(0);  // no menu
  t.Word(0);  // the dialog class
  t.Text(W(tpl.caption));
  // Sizes outside 1 to 200 fall back to 9 points.
  const int points = tpl.point_size > 0 && tpl.point_size <= 200 ? tpl.point_size : 9;
  t.Word(static_cast<std::uint16_t>(points));
  t.Word(FW_NORMAL);
  // Italic off; the Japanese character set, so a face that is missing is
  // replaced by one that has the texts' characters.
  t.Word(static_cast<std::uint16_t>(SHIFTJIS_CHARSET << 8));
  t.Text(W(face));
  for (std::size_t i = 0; i < count; ++i) {
    const platform::ControlTemplate& c = tpl.controls[i];
    const ItemClass k = ClassOf(c);
    DWORD s = WS_CHILD | k.style;
    if (c.kind != ControlKind::ChildArea) s |= WS_VISIBLE;  // a place only: what is painted under it shows
    if (c.flags & platform::kCtlTabStop) s |= WS_TABSTOP;
    if (c.flags & platform::kCtlGroup) s |= WS_GROUP;
    if (c.flags & platform::kCtlDisabled) s |= WS_DISABLED;
    // The dialog manager looks for each item at a DWORD boundary, and the texts before it can end
    // on an odd word.
    t.AlignDword();
    t.Dword(0);  // help id
    t.Dword(k.ex_style);
    t.Dword(s);
    t.Short(c.x);
    t.Short(c.y);
    t.Short(c.w);
    t.Short(c.h);
    // Ids are cut to 16 bits, so 0x12345 is written as 0x2345. Init reduces them the same way when
    // it compares the created controls with the template.
    t.Dword(static_cast<std::uint32_t>(c.id == kIdStatic ? 0xffff : c.id & 0xffff));
    // Marks the next word as a class ordinal instead of the first letter of a class name.
    t.Word(0xffff);
    t.Word(k.atom);
    // An icon's title would name a resource: it is set after the start instead.
    t.Text(c.kind == ControlKind::Icon ? std::wstring() : W(c.text));
    t.Word(0);  // no creation data
  }
  return t.Finish();
}

// Builds the double-terminated list the file dialog wants: label "Text" with pattern "*.txt" gives
// "Text", NUL, "*.txt", NUL and a closing NUL. No filters give an empty string, which
// ChooseOpenFile passes on as null.
std::wstring FilterString(const std::vector<platform::FileFilter>& filters) {
  std::wstring out;
  for (const platform::FileFilter& f : filters) {
    std::wstring patterns = W(f.pattern);
    // Neither half of a pair may be empty: an empty string would end the list there and hide the
    // filters after it.
    if (patterns.empty()) patterns = L"*.*";
    std::wstring label = W(f.label);
    if (label.empty()) label = patterns;
    out += label;
    out.push_back(L'\0');
    out += patterns;
    out.push_back(L'\0');
  }
  if (!out.empty()) out.push_back(L'\0');
  return out;
}

// ---- Win32Dialog --------------------------------------------------------------------

struct DialogProcAccess {
  static INT_PTR CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* d = reinterpret_cast<Win32Dialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (msg == WM_INITDIALOG) {
      d = reinterpret_cast<Win32Dialog*>(lp);
      // Stored before Init runs, because Init already causes messages that return here and need
      // the object.
      SetWindowLongPtrW(hwnd, DWLP_USER, lp);
      d->Init(Id(hwnd));
      return FALSE;  // the focus is set
    }
    // Some messages arrive before WM_INITDIALOG, when no object is attached yet; the dialog
    // manager handles those.
    if (d == nullptr) return FALSE;
    // Nonzero means the message is dealt with; zero leaves it to the dialog manager's default.
    return static_cast<INT_PTR>(d->Handle(msg, wp, lp));
  }
};

// Creates no window. The face is settled here because the template has to name it before Run can
// create the dialog.
Win32Dialog::Win32Dialog(Win32Dialogs& dialogs, const platform::DialogTemplate& tpl, platform::DialogEvents& events)
    : dialogs_(dialogs), tpl_(tpl), events_(events), face_(dialogs.FaceFor(tpl.font)) {}

Win32Dialog::~Win32Dialog() {
  // After a normal Run hwnd_ is already 0, so this acts only if the window is still alive when the
  // object goes.
  if (hwnd_ != 0 && IsWindow(H(hwnd_))) DestroyWindow(H(hwnd_));
}

// Returns the value given to End, or kIdCancel when no dialog came about. It blocks in a nested
// message loop, so event handlers run, and may open further dialogs, before it returns.
int Win32Dialog::Run(NativeId owner) {
  const std::vector<std::uint32_t> words = BuildDialogTemplate(tpl_, face_);
  const INT_PTR r = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(words.data()),
                                            H(owner), DialogProcAccess::Proc, reinterpret_cast<LPARAM>(this));
  // With the handle and the lists cleared, later calls on the object find no window and no
  // controls.
  hwnd_ = 0;
  items_.clear();
  timers_.clear();
  // -1 is also the system's failure value, so End(-1) comes back as kIdCancel too.
  if (!ended_ || r == -1) {  // never made, or the loop was left without End (the program is quitting)
    ended_ = true;
    return kIdCancel;
  }
  return static_cast<int>(r);
}

void Win32Dialog::Init(NativeId hwnd) {
  hwnd_ = hwnd;
  // The dialog manager makes the controls in template order, each below
  // the one before.
  items_.clear();
  // Walks the children from the top of the stacking order down.
  for (HWND c = GetWindow(H(hwnd), GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) items_.push_back(Id(c));
  // The order is verified by count and by id instead of being taken for granted; on the first
  // mismatch the list is taken to be bottom-up and reversed.
  bool in_order = items_.size() == std::min<std::size_t>(tpl_.controls.size(), 0xffff);
  for (std::size_t i = 0; in_order && i < items_.size(); ++i) {
    const int want = tpl_.controls[i].id == kIdStatic ? 0xffff : tpl_.controls[i].id & 0xffff;
    in_order = (GetDlgCtrlID(H(items_[i])) & 0xffff) == want;
  }
  if (!in_order) std::reverse(items_.begin(), items_.end());
  // Keeps every index into items_ valid for tpl_.controls, which the other methods use without
  // checking.
  if (items_.size() > tpl_.controls.size()) items_.resize(tpl_.controls.size());
  FitTexts();
  const HICON icon = reinterpret_cast<HICON>(static_cast<std::uintptr_t>(dialogs_.ProgramIcon(false)));
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (tpl_.controls[i].kind == ControlKind::Icon) SendMessageW(H(items_[i]), STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  }
  // Besides the template's own wish, a topmost window of this thread would otherwise cover the
  // dialog while it waits for an answer.
  if ((tpl_.flags & platform::kDlgTopmost) != 0 || AnyTopmostOfOurs()) {
    SetWindowPos(H(hwnd), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  // Until now Handle swallowed control notices, so those sent during creation reach nobody. It is
  // set before OnInitDialog, so what the handler does there is already reported.
  ready_ = true;
  // A false result means the handler has placed the focus itself. It may also have called End, and
  // then there is nothing left to focus.
  if (events_.OnInitDialog(*this) && !ended_) FocusFirst();
  // Posted, not sent, so OnShow and the first OnPaint come after WM_INITDIALOG has returned.
  PostMessageW(H(hwnd), kMsgShown, 0, 0);
}

// The installed Japanese faces may run a little wider than the classic one
// the dialog units were laid out for: a one-line text that would be cut
// grows its control to the right, as far as the next control, the frame
// around it or the dialog's edge allow (never over another control).
void Win32Dialog::FitTexts() {
  HDC dc = GetDC(H(hwnd_));
  // A fresh device context carries the system font, so the dialog's own must be selected or the
  // widths measured below would be wrong.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(H(hwnd_), WM_GETFONT, 0, 0)));
  // Eight vertical dialog units are one text line. With a line of 16 pixels, a label 30 pixels
  // high or more (2 * 16 - 2) counts as wrapping.
  const int line = MapDialogRect({0, 0, 0, 8}).h;
  const int box = GetSystemMetrics(SM_CXMENUCHECK) + 2 * GetSystemMetrics(SM_CXEDGE) + 4;  // a check mark and its gap
  RECT client;
  GetClientRect(H(hwnd_), &client);
  std::vector<RECT> rects(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    GetWindowRect(H(items_[i]), &rects[i]);
    // Screen to client coordinates, so the rectangles compare directly with the client edge and
    // with each other.
    MapWindowPoints(nullptr, H(hwnd_), reinterpret_cast<POINT*>(&rects[i]), 2);
  }
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const platform::ControlTemplate& c = tpl_.controls[i];
    if (c.text.empty() || (c.flags & platform::kCtlMultiline) != 0) continue;
    int extra = 0;
    if (c.kind == ControlKind::CheckBox || c.kind == ControlKind::RadioButton) {
      extra = box;
    } else if (c.kind != ControlKind::Label || rects[i].bottom - rects[i].top >= 2 * line - 2) {
      continue;  // a taller label wraps its text
    }
    std::wstring text;  // as shown: "&x" is x, "&&" is &
    const std::wstring raw = W(c.text);
    for (std::size_t k = 0; k < raw.size(); ++k) {
      // Skips the marker and keeps what follows: "A&&B" measures as "A&B". A lone "&" at the very
      // end is kept.
      if (raw[k] == L'&' && k + 1 < raw.size()) ++k;
      text.push_back(raw[k]);
    }
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    RECT& r = rects[i];
    const int need = extra + size.cx + 1;
    if (need <= r.right - r.left) continue;
    // Starts at the dialog's right edge; each control that could be run into pulls it further
    // left.
    LONG limit = client.right;
    for (std::size_t j = 0; j < rects.size(); ++j) {
      const RECT& o = rects[j];
      if (j == i) continue;
      // A group box counts as the surrounding frame when this control's top left corner lies
      // inside it. It then limits by its right edge, not by its left as a neighbour would.
      if (tpl_.controls[j].kind == ControlKind::GroupBox && r.left >= o.left && r.left < o.right && r.top >= o.top &&
          r.top < o.bottom) {
        limit = std::min(limit, o.right - 3);  // inside its frame
      } else if (o.top < r.bottom && o.bottom > r.top && o.left > r.left) {
        // Only controls that share some height with this one and begin further right are in the
        // way.
        limit = std::min(limit, o.left);
      }
    }
    // Grows but never shrinks. A control from 10 to 60 that needs 70 wants to reach 80; with a
    // limit of 75 it ends at 75, and with a limit of 50 it stays at 60.
    const LONG right = std::max(r.right, std::min<LONG>(r.left + need, limit));
    if (right == r.right) continue;
    r.right = right;
    SetWindowPos(H(items_[i]), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The dialog's font has to be out of the context before the context is released.
  SelectObject(dc, old);
  ReleaseDC(H(hwnd_), dc);
}

void Win32Dialog::FocusFirst() {
  const int i = platform::FirstFocus(static_cast<int>(items_.size()), [&](int k) {
    const platform::ControlTemplate& c = tpl_.controls[static_cast<std::size_t>(k)];
    // Passes the live enabled state along with the template's flags, because OnInitDialog may have
    // enabled or disabled items since.
    return platform::FocusCandidate{c.id, c.kind, c.flags, IsWindowEnabled(H(items_[static_cast<std::size_t>(k)])) != 0};
  });
  if (i >= 0) SendMessageW(H(hwnd_), WM_NEXTDLGCTL, static_cast<WPARAM>(items_[static_cast<std::size_t>(i)]), TRUE);
}

// Translates window messages into DialogEvents calls. TRUE ends the handling, FALSE lets the
// dialog manager go on with its default.
std::intptr_t Win32Dialog::Handle(unsigned msg, std::uintptr_t wp, std::intptr_t lp) {
  switch (msg) {
    case WM_COMMAND: {
      if (!ready_ || ended_) return TRUE;
      const int code = HIWORD(wp);
      const int index = IndexOf(Id(reinterpret_cast<HWND>(lp)));
      if (index < 0) {
        // The dialog manager's own: Enter without a default button,
        // Escape, the close box.
        const int id = static_cast<short>(LOWORD(wp));
        // A notice that carries a handle missing from items_ counts as OK or Cancel only if no
        // control in the dialog has that id.
        if (lp == 0 || GetDlgItem(H(hwnd_), id) == nullptr) {
          if (id == kIdOk) events_.OnOK(*this);
          if (id == kIdCancel) events_.OnCancel(*this);
        }
        return TRUE;
      }
      const platform::ControlTemplate& c = tpl_.controls[static_cast<std::size_t>(index)];
      // A disabled control cannot be used (a click message sent to it anyway is not the user's).
      if (!IsWindowEnabled(reinterpret_cast<HWND>(lp))) return TRUE;
      switch (c.kind) {
        case ControlKind::Edit:
          // Inside SetItemText the counter is above zero, so the program's own changes are not
          // reported as edits.
          if (code == EN_CHANGE && setting_text_ == 0) events_.OnCommand(*this, c.id, platform::Notify::EditChanged);
          break;
        case ControlKind::DefaultButton:
        case ControlKind::Button:
          if (code != BN_CLICKED) break;
          // Buttons with the OK and Cancel ids take the same path as Enter and Escape, so a
          // handler sees one event for both. A button with kIdStatic has no usable id, and its
          // click is dropped.
          if (c.id == kIdOk) {
            events_.OnOK(*this);
          } else if (c.id == kIdCancel) {
            events_.OnCancel(*this);
          } else if (c.id != kIdStatic) {
            events_.OnCommand(*this, c.id, platform::Notify::Clicked);
          }
          break;
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
          if (code == BN_CLICKED && c.id != kIdStatic) events_.OnCommand(*this, c.id, platform::Notify::Clicked);
          break;
        default:
          break;
      }
      return TRUE;
    }
    case WM_HSCROLL: {
      const int index = IndexOf(Id(reinterpret_cast<HWND>(lp)));
      if (!ready_ || ended_ || index < 0) return TRUE;
      const platform::ControlTemplate& c = tpl_.controls[static_cast<std::size_t>(index)];
      if (c.kind != ControlKind::HScrollBar) return TRUE;
      const int code = LOWORD(wp);
      // For arrows and page clicks this is the position before the move. The bar does not move by
      // itself: the handler works out the new position and calls SetScrollPos.
      int pos = ::GetScrollPos(reinterpret_cast<HWND>(lp), SB_CTL);
      if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
        // The 32-bit tracked position, not the message's 16 bits.
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_TRACKPOS;
        if (GetScrollInfo(reinterpret_cast<HWND>(lp), SB_CTL, &si)) pos = si.nTrackPos;
      }
      events_.OnScroll(*this, c.id, code, pos);
      return TRUE;
    }
    case WM_TIMER: {
      const int id = static_cast<int>(wp);
      // A timer message may still be queued when KillTimer has already dropped its id; such a late
      // one is ignored here.
      if (ended_ || std::find(timers_.begin(), timers_.end(), id) == timers_.end()) return FALSE;
      events_.OnTimer(*this, id);
      return TRUE;
    }
    case WM_SYSCOMMAND: {
      const int command = static_cast<int>(wp);
      // The system uses the low four bits of the command for itself, so they are left out on both
      // sides: a registered 0x0010 matches an incoming 0x0013.
      const bool ours = std::any_of(sys_commands_.begin(), sys_commands_.end(),
                                    [&](int c) { return (c & 0xFFF0) == (command & 0xFFF0); });
      // Move, close and the other standard commands stay with the system.
      if (!ours) return FALSE;
      if (!ended_) events_.OnSysCommand(*this, command);
      return TRUE;
    }
    case WM_PAINT:
      if (fills_.empty()) return FALSE;
      Paint();
      return TRUE;
    case kMsgShown:
      if (!ended_) events_.OnShow(*this);
      // Tested again because OnShow may have called End.
      if (!ended_) events_.OnPaint(*this);
      shown_ = true;
      return TRUE;
    case WM_DESTROY:
      // Not tied to ended_: this is the last event and is meant to follow End. Only a dialog that
      // never became ready skips it.
      if (ready_) events_.OnDestroy(*this);
      return FALSE;
    case WM_NCDESTROY:
      // From here on the methods see no window, so the dead handle is not used again.
      hwnd_ = 0;
      return FALSE;
    default:
      return FALSE;
  }
}

// Replays the remembered fills in the order they were made, so later ones lie over earlier ones.
// Everything FillRect shows passes through here.
void Win32Dialog::Paint() {
  PAINTSTRUCT ps;
  // Also marks the area as painted; without it WM_PAINT would keep coming.
  HDC dc = BeginPaint(H(hwnd_), &ps);
  // Under the controls (and child windows such as a preview), never over them.
  for (HWND c = GetWindow(H(hwnd_), GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    // A group box is only a frame: cutting out its whole rectangle would also remove the fills
    // inside it.
    if (!IsWindowVisible(c) || IsGroupBox(c)) continue;
    RECT r;
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, H(hwnd_), reinterpret_cast<POINT*>(&r), 2);
    ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
  }
  for (const Fill& f : fills_) {
    const RECT r{f.rect.x, f.rect.y, f.rect.x + f.rect.w, f.rect.y + f.rect.h};
    // Pixels are 0xRRGGBB while a COLORREF has red in the lowest byte: 0x112233 becomes 0x332211.
    HBRUSH brush = CreateSolidBrush(RGB((f.color >> 16) & 0xff, (f.color >> 8) & 0xff, f.color & 0xff));
    ::FillRect(dc, &r, brush);
    DeleteObject(brush);
  }
  EndPaint(H(hwnd_), &ps);
}

int Win32Dialog::IndexOf(NativeId control) const {
  if (control == 0) return -1;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i] == control) return static_cast<int>(i);
  }
  return -1;
}

int Win32Dialog::IdOf(NativeId control) const {
  const int i = IndexOf(control);
  return i < 0 ? kIdStatic : tpl_.controls[static_cast<std::size_t>(i)].id;
}

int Win32Dialog::Find(int id) const {
  // Controls with kIdStatic share that id and cannot be addressed by it. For any other repeated id
  // the first control in template order is found.
  if (id == kIdStatic) return -1;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (tpl_.controls[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

NativeId Win32Dialog::ItemHandle(int id) const {
  const int i = Find(id);
  return i < 0 ? 0 : items_[static_cast<std::size_t>(i)];
}

std::vector<NativeId> Win32Dialog::ItemHandles() const { return items_; }

std::string Win32Dialog::GetItemText(int id) const {
  const HWND item = H(ItemHandle(id));
  if (item == nullptr) return {};
  const int n = GetWindowTextLengthW(item);
  if (n <= 0) return {};
  std::wstring w(static_cast<std::size_t>(n) + 1, L'\0');
  const int got = GetWindowTextW(item, w.data(), n + 1);
  // The announced length can be larger than the text really is, so the string is cut to what was
  // copied.
  w.resize(static_cast<std::size_t>(std::clamp(got, 0, n)));
  return Narrow(w);
}

void Win32Dialog::SetItemText(int id, const std::string& text) {
  const HWND item = H(ItemHandle(id));
  if (item == nullptr) return;
  // SetWindowTextW delivers any change notice before it returns, so the counter covers it. Being a
  // count, it also survives nested calls.
  ++setting_text_;  // the edit's change notice is not the user's
  SetWindowTextW(item, W(text).c_str());
  --setting_text_;
}

bool Win32Dialog::IsChecked(int id) const {
  const int i = Find(id);
  if (i < 0) return false;
  const ControlKind kind = tpl_.controls[static_cast<std::size_t>(i)].kind;
  if (kind != ControlKind::CheckBox && kind != ControlKind::RadioButton) return false;
  return SendMessageW(H(items_[static_cast<std::size_t>(i)]), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32Dialog::SetChecked(int id, bool checked) {
  const int i = Find(id);
  if (i < 0) return;
  const ControlKind kind = tpl_.controls[static_cast<std::size_t>(i)].kind;
  if (kind != ControlKind::CheckBox && kind != ControlKind::RadioButton) return;
  // Sends no click notice, so OnCommand is not called, and leaves the group's other radio buttons
  // as they are.
  SendMessageW(H(items_[static_cast<std::size_t>(i)]), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Win32Dialog::SetScrollRange(int id, int min, int max) {
  const int i = Find(id);
  // Below, the two ends are put in order, so a range given as 100 to 0 is set as 0 to 100.
  if (i < 0 || tpl_.controls[static_cast<std::size_t>(i)].kind != ControlKind::HScrollBar) return;
  ::SetScrollRange(H(items_[static_cast<std::size_t>(i)]), SB_CTL, std::min(min, max), std::max(min, max), TRUE);
}

void Win32Dialog::SetScrollPos(int id, int pos) {
  const int i = Find(id);
  if (i < 0 || tpl_.controls[static_cast<std::size_t>(i)].kind != ControlKind::HScrollBar) return;
  ::SetScrollPos(H(items_[static_cast<std::size_t>(i)]), SB_CTL, pos, TRUE);
}

int Win32Dialog::GetScrollPos(int id) const {
  const int i = Find(id);
  // 0 also stands for "no such scroll bar", so the result alone does not tell the two apart.
  if (i < 0 || tpl_.controls[static_cast<std::size_t>(i)].kind != ControlKind::HScrollBar) return 0;
  return ::GetScrollPos(H(items_[static_cast<std::size_t>(i)]), SB_CTL);
}

void Win32Dialog::EnableItem(int id, bool enabled) {
  if (const HWND item = H(ItemHandle(id))) EnableWindow(item, enabled ? TRUE : FALSE);
}

void Win32Dialog::SetFocusItem(int id) {
  const int i = Find(id);
  if (i < 0 || !platform::TakesFocus(tpl_.controls[static_cast<std::size_t>(i)].kind)) return;
  // As the dialog manager moves it: the default button follows, an edit's text is selected.
  SendMessageW(H(hwnd_), WM_NEXTDLGCTL, static_cast<WPARAM>(items_[static_cast<std::size_t>(i)]), TRUE);
}

int Win32Dialog::FocusItem() const {
  if (hwnd_ == 0) return kIdStatic;
  // The focus may sit in a window nested inside a control, so the loop climbs until it reaches a
  // direct child of the dialog.
  HWND f = GetFocus();
  while (f != nullptr && GetParent(f) != H(hwnd_)) f = GetParent(f);
  return f == nullptr ? kIdStatic : IdOf(Id(f));
}

void Win32Dialog::End(int result) {
  // The first result counts; later calls change nothing.
  if (ended_) return;
  // Set before anything is torn down, so messages caused by the closing raise no more events.
  ended_ = true;
  for (const int id : timers_) ::KillTimer(H(hwnd_), static_cast<UINT_PTR>(id));
  timers_.clear();
  // Only asks the modal loop to finish: the window still exists while the current handler runs on.
  if (hwnd_ != 0) EndDialog(H(hwnd_), result);
}

void Win32Dialog::SetTimer(int id, int period_ms) {
  if (ended_ || hwnd_ == 0) return;
  // Periods below the platform's minimum, zero and negative ones included, are raised to it.
  const UINT period = static_cast<UINT>(std::max(period_ms, platform::kMinTimerPeriodMs));
  // Setting an existing timer again restarts its period.
  if (::SetTimer(H(hwnd_), static_cast<UINT_PTR>(id), period, nullptr) == 0) return;
  // An id is listed once however often it is restarted, so a single erase in KillTimer removes it.
  if (std::find(timers_.begin(), timers_.end(), id) == timers_.end()) timers_.push_back(id);
}

void Win32Dialog::KillTimer(int id) {
  const auto it = std::find(timers_.begin(), timers_.end(), id);
  if (it == timers_.end()) return;
  ::KillTimer(H(hwnd_), static_cast<UINT_PTR>(id));
  timers_.erase(it);
}

void Win32Dialog::AppendSystemMenuItem(int command, const std::string& text) {
  if (hwnd_ == 0) return;
  HMENU menu = GetSystemMenu(H(hwnd_), FALSE);
  if (menu == nullptr) return;  // no system menu: nothing to reach it by
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(command), W(text).c_str());
  // Recorded so that Handle claims the command. Commands should differ above the low four bits,
  // since those are ignored in the match.
  sys_commands_.push_back(command);
}

void Win32Dialog::BringToFront() {
  if (hwnd_ == 0) return;
  BringWindowToTop(H(hwnd_));
  SetForegroundWindow(H(hwnd_));
}

void Win32Dialog::SetTitle(const std::string& title) {
  if (hwnd_ != 0) SetWindowTextW(H(hwnd_), W(title).c_str());
}

platform::Rect Win32Dialog::MapDialogRect(const platform::Rect& dlu) const {
  // Corners are converted, not the size, so rectangles that touch in dialog units still touch
  // after rounding.
  RECT r{dlu.x, dlu.y, dlu.x + dlu.w, dlu.y + dlu.h};
  if (hwnd_ != 0) {
    ::MapDialogRect(H(hwnd_), &r);
  } else {
    // Without a window the system font's base units stand in: 4 horizontal or 8 vertical units
    // make one character. With an 8 by 16 base, 10 units come to 20 pixels either way. The
    // dialog's own font can give other numbers.
    const LONG units = GetDialogBaseUnits();
    r.left = MulDiv(r.left, LOWORD(units), 4);
    r.right = MulDiv(r.right, LOWORD(units), 4);
    r.top = MulDiv(r.top, HIWORD(units), 8);
    r.bottom = MulDiv(r.bottom, HIWORD(units), 8);
  }
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

platform::Rect Win32Dialog::ItemRect(int id) const {
  const HWND item = H(ItemHandle(id));
  if (item == nullptr) return {};
  RECT r;
  GetWindowRect(item, &r);
  MapWindowPoints(nullptr, H(hwnd_), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

platform::WindowParent Win32Dialog::AsParent() {
  platform::WindowParent p;
  p.native = hwnd_;
  return p;
}

// Draws by remembering: the clipped rectangle joins fills_ and is repainted on every WM_PAINT, so
// it survives being covered.
void Win32Dialog::FillRect(const platform::Rect& r, gfx::Pixel color) {
  if (ended_ || hwnd_ == 0 || r.w <= 0 || r.h <= 0) return;
  RECT client;
  GetClientRect(H(hwnd_), &client);
  const int left = std::max(r.x, 0), top = std::max(r.y, 0);
  // Added in 64 bits, since x + w can pass the range of int before the clipping brings it back.
  const int right = static_cast<int>(std::min<long long>(static_cast<long long>(r.x) + r.w, client.right));
  const int bottom = static_cast<int>(std::min<long long>(static_cast<long long>(r.y) + r.h, client.bottom));
  if (right <= left || bottom <= top) return;
  const platform::Rect rect{left, top, right - left, bottom - top};
  // What the new rectangle covers entirely is gone for good.
  std::erase_if(fills_, [&](const Fill& f) {
    // A fill that sticks out by even one pixel is kept; the new one is simply painted over it.
    return f.rect.x >= rect.x && f.rect.y >= rect.y && f.rect.x + f.rect.w <= rect.x + rect.w &&
           f.rect.y + f.rect.h <= rect.y + rect.h;
  });
  constexpr std::size_t kMaxFills = 256;
  // At the cap the oldest fill is forgotten, and its area goes back to the background when it is
  // next erased.
  if (fills_.size() >= kMaxFills) fills_.erase(fills_.begin());
  fills_.push_back({rect, color & 0xffffffu});
  const RECT dirty{left, top, right, bottom};
  InvalidateRect(H(hwnd_), &dirty, FALSE);
  // Paints at once, through Handle and Paint, so the fill is visible even while the caller keeps
  // the message loop waiting.
  UpdateWindow(H(hwnd_));
}

void Win32Dialog::SetProgramIcon() {
  if (hwnd_ == 0) return;
  SendMessageW(H(hwnd_), WM_SETICON, ICON_BIG, static_cast<LPARAM>(dialogs_.ProgramIcon(false)));
  SendMessageW(H(hwnd_), WM_SETICON, ICON_SMALL, static_cast<LPARAM>(dialogs_.ProgramIcon(true)));
}

// ---- Win32Dialogs -------------------------------------------------------------------

NativeId Win32Dialogs::OwnerHandle(const platform::WindowParent& owner) const {
  NativeId id = owner.window != nullptr ? owner.window->native_id() : owner.native;
  // A handle whose window is gone counts as no owner.
  if (id != 0 && !IsWindow(H(id))) id = 0;
  // Falls back to the innermost running dialog, so that a box opened from one of its handlers
  // disables it and stays above it.
  if (id == 0 && !running_.empty()) id = running_.back()->native_id();
  return id;
}

std::string Win32Dialogs::FaceFor(const std::string& wanted) {
  for (const auto& [w, chosen] : faces_) {
    if (w == wanted) return chosen;
  }
  // Stays the wanted name when no fallback is installed either; the system then picks a substitute
  // by the character set in the template.
  std::string chosen = wanted;
  if (!FaceInstalled(wanted)) {
    for (const char* face : kFallbackFaces) {
      if (FaceInstalled(face)) {
        chosen = face;
        break;
      }
    }
  }
  // The answer is kept for the life of this object, so a font installed later is not noticed for a
  // name already asked for.
  faces_.emplace_back(wanted, chosen);
  return chosen;
}

// Looks in turn at the program's resource, the configured file, the file beside the program and
// the system's stock icon. The first one found is kept for that size and handed out again.
NativeId Win32Dialogs::ProgramIcon(bool small) {
  NativeId& cached = small ? icon_small_ : icon_big_;
  if (cached != 0) return cached;
  const int cx = GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON);
  const int cy = GetSystemMetrics(small ? SM_CYSMICON : SM_CYICON);
  HANDLE icon = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128), IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR);
  if (icon == nullptr && !icon_file_.empty()) {
    icon = LoadImageW(nullptr, W(icon_file_).c_str(), IMAGE_ICON, cx, cy, LR_LOADFROMFILE);
  }
  if (icon == nullptr) {  // beside the program
    std::wstring path(MAX_PATH, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A result that fills the buffer means the path was cut short. It is emptied then, so no
    // backslash is found and this source is skipped.
    path.resize(n < path.size() ? n : 0);
    if (const auto slash = path.find_last_of(L'\\'); slash != std::wstring::npos) {
      path = path.substr(0, slash + 1) + L"reefwick.ico";
      icon = LoadImageW(nullptr, path.c_str(), IMAGE_ICON, cx, cy, LR_LOADFROMFILE);
    }
  }
  if (icon == nullptr) icon = LoadIconW(nullptr, IDI_APPLICATION);
  cached = Id(static_cast<HICON>(icon));
  return cached;
}

int Win32Dialogs::RunModal(const platform::DialogTemplate& tpl, platform::DialogEvents& events,
                           platform::WindowParent owner) {
  // Resolved before the new dialog joins running_, so the dialog cannot be chosen as its own
  // owner.
  const NativeId owner_id = OwnerHandle(owner);
  Win32Dialog dialog(*this, tpl, events);
  // Listed while it runs, so dialogs and boxes opened by its handlers find it as their owner.
  running_.push_back(&dialog);
  const int result = dialog.Run(owner_id);
  std::erase(running_, &dialog);
  return result;
}

int Win32Dialogs::MessageBox(platform::WindowParent owner, const std::string& text, const std::string& caption,
                             platform::MessageButtons buttons, platform::MessageIcon icon) {
  using platform::MessageButtons;
  UINT type = MB_SETFOREGROUND;
  int dismissed = kIdCancel;  // what a box that could not be shown answers
  switch (buttons) {
    case MessageButtons::Ok: type |= MB_OK; dismissed = kIdOk; break;
    case MessageButtons::OkCancel: type |= MB_OKCANCEL; break;
    // This box has no Cancel button, so failing to show it counts as No.
    case MessageButtons::YesNo: type |= MB_YESNO; dismissed = platform::kIdNo; break;
    case MessageButtons::YesNoCancel: type |= MB_YESNOCANCEL; break;
    case MessageButtons::RetryCancel: type |= MB_RETRYCANCEL; break;
  }
  switch (icon) {
    case platform::MessageIcon::None: break;
    case platform::MessageIcon::Information: type |= MB_ICONINFORMATION; break;
    case platform::MessageIcon::Warning: type |= MB_ICONWARNING; break;
    case platform::MessageIcon::Error: type |= MB_ICONERROR; break;
    case platform::MessageIcon::Question: type |= MB_ICONQUESTION; break;
  }
  if (AnyTopmostOfOurs()) type |= MB_TOPMOST;
  const std::wstring title = W(caption.empty() ? default_caption_ : caption);
  const int r = MessageBoxW(H(OwnerHandle(owner)), W(text).c_str(), title.c_str(), type);
  switch (r) {
    case IDOK: return kIdOk;
    case IDCANCEL: return kIdCancel;
    case IDYES: return platform::kIdYes;
    case IDNO: return platform::kIdNo;
    case IDRETRY: return platform::kIdRetry;
    default: return dismissed;
  }
}

std::optional<std::string> Win32Dialogs::ChooseOpenFile(platform::WindowParent owner,
                                                        const platform::OpenFileOptions& options) {
  const std::wstring filter = FilterString(options.filters);
  const std::wstring title = W(options.title);
  std::wstring initial = W(options.initial);
  std::replace(initial.begin(), initial.end(), L'/', L'\\');
  // A path whose folder is gone is refused by the dialog: then the bare
  // name, then nothing.
  std::vector<std::wstring> tries = {initial};
  // "C:/songs/a.mid" is tried as "C:\songs\a.mid", then "a.mid", then with no name. A bare name is
  // tried twice before the empty one, which does no harm.
  if (const auto slash = initial.find_last_of(L'\\'); slash != std::wstring::npos) tries.push_back(initial.substr(slash + 1));
  if (!initial.empty()) tries.emplace_back();
  for (const std::wstring& start : tries) {
    // A new buffer for each try, as the dialog writes its result into it.
    std::vector<wchar_t> file(32768, L'\0');
    // A name that does not fit with its terminator is left out, and the dialog opens with an empty
    // field.
    if (start.size() < file.size()) std::copy(start.begin(), start.end(), file.begin());
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = H(OwnerHandle(owner));
    ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    // The current folder is the program's, not the dialog's.
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (options.file_must_exist) ofn.Flags |= OFN_FILEMUSTEXIST;
    if (options.path_must_exist) ofn.Flags |= OFN_PATHMUSTEXIST;
    if (GetOpenFileNameW(&ofn)) return Narrow(file.data());
    // Only a refused start name leads to the next try. Cancelling reports no error, so it ends the
    // search here instead of opening the dialog again.
    if (CommDlgExtendedError() != FNERR_INVALIDFILENAME) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace rw::win32
