// Dialogs, message boxes, the file-open dialog and popup menus of the
// Windows host, driven as a user drives them: keys and clicks posted to the
// controls while the dialog manager's (or the menu's) own loop runs, from a
// timer of the dialog or of the thread.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "platform/win32/win32.h"
#include "res/res.h"
#include "support/image_check.h"
#include "support/test_support.h"
// Last: its macros (CreateWindow, MessageBox ...) would rename the platform's members.
#include <windows.h>
#undef MessageBox

namespace rw {
namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;
using platform::kCtlGroup;
using platform::kCtlTabStop;
using platform::kIdCancel;
using platform::kIdOk;
using platform::kIdStatic;
using win32::Win32Dialog;

// Runs modal calls of the Win32 layer and plays the user from inside their own message loops, then
// compares results and logs. In the dialog tests RunModal calls back into ScriptedEvents, which
// logs what it hears and runs one step per timer tick; a step posts input, and its effects come
// back as further log entries. Message boxes, the file dialog and menus offer no such callbacks
// here, so ThreadDriver polls from a thread timer, finds the window through FindOurs and posts to
// it. Steps and drivers capture the test's locals by reference, which works because the modal call
// returns before those locals go.
HWND H(platform::NativeId id) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id)); }

// Tells the script's own timer from the timers a test sets, such as id 3; a test that reused 77
// would have its timer taken for a step tick.
constexpr int kStepTimer = 77;

// What a user does next, one step per tick of the dialog's step timer.
using Step = std::function<void(Win32Dialog&)>;

// Writes what the system hears into a log; runs the steps.
class ScriptedEvents : public platform::DialogEvents {
 public:
  std::vector<std::string> log;
  std::vector<Step> steps;
  // Optional hooks: an empty one is skipped, so a test sets just those it needs.
  std::function<void(Win32Dialog&)> on_init, on_show;
  std::function<void(platform::Dialog&, int)> on_sys, on_timer;

  bool OnInitDialog(platform::Dialog& d) override {
    log.push_back("init");
    if (on_init) on_init(static_cast<Win32Dialog&>(d));
    // Started after on_init, so the first step finds the controls already set up. The timer
    // repeats every 20 ms until the dialog ends.
    d.SetTimer(kStepTimer, 20);
    return true;
  }
  void OnCommand(platform::Dialog& d, int id, platform::Notify n) override {
    // Whatever is not Clicked is logged as "changed"; the edit's text follows for EditChanged,
    // giving for example "command 1028 changed 'x'".
    std::string e = "command " + std::to_string(id) + (n == platform::Notify::Clicked ? " clicked" : " changed");
    const ControlTemplate* c = Control(d, id);
    // The state is read while the notice is handled, so the log shows the state after the click,
    // as in "command 1010 clicked on". An id that is not in the template gives null and gets no
    // suffix.
    if (c != nullptr && (c->kind == ControlKind::CheckBox || c->kind == ControlKind::RadioButton)) {
      e += d.IsChecked(id) ? " on" : " off";
    }
    if (n == platform::Notify::EditChanged) e += " '" + d.GetItemText(id) + "'";
    log.push_back(e);
  }
  void OnScroll(platform::Dialog&, int id, int code, int pos) override {
    log.push_back("scroll " + std::to_string(id) + " " + std::to_string(code) + " " + std::to_string(pos));
  }
  void OnTimer(platform::Dialog& d, int id) override {
    if (id != kStepTimer) {
      log.push_back("timer " + std::to_string(id));
      // Killed before the hook runs, so a test's timer is heard once and leaves a single "timer 3"
      // in the log.
      d.KillTimer(id);
      if (on_timer) on_timer(d, id);
      return;
    }
    if (next_ < steps.size()) {
      // The index moves on before the step runs. A step that pumps messages, as Settle does, lets
      // this timer tick again inside it; the nested tick then takes the next step or counts as
      // idle instead of starting the same step twice.
      steps[next_++](static_cast<Win32Dialog&>(d));
    } else if (++idle_ > 100) {  // two seconds without an end: give up
      log.push_back("stuck");
      // The value -5 is none of the results the tests expect, so a run that got stuck fails its
      // result check instead of hanging.
      d.End(-5);
    }
  }
  void OnSysCommand(platform::Dialog& d, int command) override {
    log.push_back("sys " + std::to_string(command));
    if (on_sys) on_sys(d, command);
  }
  void OnShow(platform::Dialog& d) override {
    log.push_back("show");
    if (on_show) on_show(static_cast<Win32Dialog&>(d));
  }
  void OnPaint(platform::Dialog&) override { log.push_back("paint"); }
  void OnOK(platform::Dialog& d) override {
    log.push_back("ok");
    // The value given to End is what RunModal returns, so each way out of the dialog can be told
    // apart by its result.
    d.End(kIdOk);
  }
  void OnCancel(platform::Dialog& d) override {
    log.push_back("cancel");
    d.End(kIdCancel);
  }
  void OnDestroy(platform::Dialog&) override { log.push_back("destroy"); }

  // The entries a user action caused (not the run's own start and end).
  std::vector<std::string> Actions() const {
    std::vector<std::string> out;
    for (const std::string& e : log) {
      // "stuck" and "timer" entries are kept, so a run that had to be given up also shows in a
      // comparison of actions.
      if (e != "init" && e != "show" && e != "paint" && e != "destroy") out.push_back(e);
    }
    return out;
  }

 private:
  static const ControlTemplate* Control(platform::Dialog& d, int id) {
    // Searches the template the dialog was opened with; the pointer returned points into that
    // template and must not outlive it.
    for (const ControlTemplate& c : static_cast<Win32Dialog&>(d).tpl().controls) {
      if (c.id == id) return &c;
    }
    return nullptr;
  }
  std::size_t next_ = 0;
  int idle_ = 0;
};

// Positions and sizes are in dialog units, not pixels; tests convert them with MapDialogRect. The
// group flag on 1018 opens the radio group and the one on 1007 closes it, so 1018 and 1019 exclude
// each other. The edit stands first among the tab stops, which is why the focus is expected there
// at the start.
DialogTemplate Fixture() {
  DialogTemplate t;
  t.id = 900;
  t.caption = "テストの設定";
  t.w = 200;
  t.h = 110;
  t.font = "ＭＳ Ｐゴシック";
  t.controls = {
      {1028, ControlKind::Edit, "", 7, 7, 100, 13, kCtlTabStop},
      {kIdOk, ControlKind::DefaultButton, "OK", 140, 7, 50, 14, kCtlTabStop},
      {kIdCancel, ControlKind::Button, "Cancel", 140, 24, 50, 14, kCtlTabStop},
      {1000, ControlKind::Button, "ﾊﾞｰｼﾞｮﾝ情報...", 140, 41, 50, 14, kCtlTabStop},
      {1010, ControlKind::CheckBox, "ﾎﾟﾝﾌﾟと水の音", 7, 25, 80, 10, kCtlTabStop},
      {1018, ControlKind::RadioButton, "順番に演奏", 7, 40, 80, 10, kCtlTabStop | kCtlGroup},
      {1019, ControlKind::RadioButton, "ランダムに演奏", 7, 52, 80, 10, 0},
      {1007, ControlKind::HScrollBar, "", 7, 70, 100, 10, kCtlTabStop | kCtlGroup},
      {1040, ControlKind::ChildArea, "", 120, 62, 40, 30, 0},
      {kIdStatic, ControlKind::Label, "0minで変更しない", 7, 90, 100, 8, 0},
  };
  return t;
}

// Posted rather than sent, because the dialog manager turns Return and Escape into commands as it
// takes messages from the queue; a sent key would go straight to the control and skip that.
void Key(platform::NativeId to, WPARAM key) {
  PostMessageW(H(to), WM_KEYDOWN, key, 1);
  // The low word is a repeat count of 1; the two top bits say that the key was down before and is
  // now being released.
  PostMessageW(H(to), WM_KEYUP, key, 0xC0000001);
}
void Char(platform::NativeId to, wchar_t c) { PostMessageW(H(to), WM_CHAR, c, 1); }
// The button behaves as if pressed and released, so its parent gets the usual click notice without
// any mouse position.
void Click(platform::NativeId to) { PostMessageW(H(to), BM_CLICK, 0, 0); }

// The pixels of a window's client area (or of the whole window), read
// from the window's own surface, so a window of another test run side by
// side cannot cover them.
gfx::Surface Capture(HWND hwnd, bool whole_window) {
  RECT r;
  if (whole_window) {
    GetWindowRect(hwnd, &r);
  } else {
    GetClientRect(hwnd, &r);
  }
  const int w = r.right - r.left, h = r.bottom - r.top;
  // At least one pixel each way, since a bitmap of zero width or height cannot be created.
  gfx::Surface out(std::max(w, 1), std::max(h, 1));
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = out.width();
  bi.bmiHeader.biHeight = -out.height();  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  // The device context has to match the rectangle measured above: the window one starts at the
  // corner of the frame, the client one inside it.
  HDC source = whole_window ? GetWindowDC(hwnd) : GetDC(hwnd);
  HDC mem = CreateCompatibleDC(source);
  HBITMAP bmp = CreateDIBSection(source, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, out.width(), out.height(), source, 0, 0, SRCCOPY);
  // GDI may still hold the copy in its batch; without the flush the bits read below could be from
  // before it.
  GdiFlush();
  const auto* px = static_cast<const std::uint32_t*>(bits);
  for (int y = 0; y < out.height(); ++y) {
    // Rows of 32-bit pixels have no padding, so row y starts at y * width. Each value reads as
    // 0x00RRGGBB, which is why red compares equal to 0x00ff0000.
    for (int x = 0; x < out.width(); ++x) out.set(x, y, px[static_cast<std::size_t>(y) * out.width() + x]);
  }
  // The old bitmap goes back in first, as a bitmap still selected into a device context cannot be
  // deleted.
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(hwnd, source);
  return out;
}

// Lets the screen catch up with what was painted (the X server draws later).
void Settle(int ms = 150) {
  const DWORD until = GetTickCount() + static_cast<DWORD>(ms);
  MSG msg;
  while (GetTickCount() < until) {
    // Keeps dispatching while it waits, so windows go on painting. Called from a step, it also
    // lets the dialog's step timer tick; those ticks come before the step has returned.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(10);
  }
}

std::wstring WindowText(HWND hwnd) {
  // One extra place for the terminating null. The second resize cuts the string to the count
  // really copied, so a window without text gives an empty string.
  std::wstring w(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  w.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, w.data(), static_cast<int>(w.size()))));
  return w;
}

// Characters of a text the dialog's font has no glyph for (they would show as boxes).
std::wstring MissingGlyphs(HWND dialog, const std::wstring& text) {
  if (text.empty()) return {};
  HDC dc = GetDC(dialog);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
  std::vector<WORD> glyphs(text.size());
  GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  std::wstring missing;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The flag above makes 0xffff the mark for a missing glyph. An ampersand is passed over
    // because in control texts it marks the access key and is not drawn itself.
    if (glyphs[i] == 0xffff && text[i] != L'&') missing.push_back(text[i]);
  }
  return missing;
}

// Measures in pixels with the font the dialog reports. An ampersand counts as a drawn character
// here, so a text with an access key comes out slightly too wide, not too narrow.
int TextWidth(HWND dialog, const std::wstring& text) {
  HDC dc = GetDC(dialog);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  return size.cx;
}

// Each step causes at most one kind of action, and the next waits for a later tick, so the log
// keeps the order of the steps.
TEST(Win32Dialogs, AUserDrivesTheControlsAndTheSystemHearsTheClassicEvents) {
  win32::Win32Dialogs dialogs;
  ScriptedEvents ev;
  int focus_at_start = 0;
  ev.on_init = [&](Win32Dialog& d) {
    d.SetItemText(1028, "ab");  // the system's own text: no change notice
    d.SetChecked(1018, true);
    d.SetScrollRange(1007, 0, 120);
    d.SetScrollPos(1007, 5);
  };
  // Read on show and not in on_init, so it gives the focus the user would find once the dialog is
  // up.
  ev.on_show = [&](Win32Dialog& d) { focus_at_start = d.FocusItem(); };
  ev.steps = {
      [](Win32Dialog& d) { Char(d.ItemHandle(1028), L'x'); },
      [](Win32Dialog& d) { Key(d.ItemHandle(1028), VK_LEFT); },  // moves the caret, changes nothing
      [](Win32Dialog& d) { Click(d.ItemHandle(1010)); },
      [](Win32Dialog& d) { Click(d.ItemHandle(1019)); },
      [](Win32Dialog& d) {
        // The focus moves before the key is posted, as a user would have to reach the bar first.
        d.SetFocusItem(1007);
        Key(d.ItemHandle(1007), VK_RIGHT);
      },
      [](Win32Dialog& d) { Key(d.ItemHandle(1007), VK_END); },
      [&](Win32Dialog& d) {
        // Read a tick after the End key was posted; OnScroll merely logs, so the position is still
        // the 5 set in on_init.
        ev.log.push_back("bar at " + std::to_string(d.GetScrollPos(1007)));
        Click(d.ItemHandle(1000));
      },
      [](Win32Dialog& d) {
        d.SetFocusItem(1028);
        Key(d.ItemHandle(1028), VK_RETURN);  // the default button: OK
      },
  };
  const int result = dialogs.RunModal(Fixture(), ev, {});
  EXPECT_EQ(result, kIdOk);
  EXPECT_EQ(focus_at_start, 1028);
  const std::vector<std::string> scroll_right = {"scroll 1007 1 5"};
  std::vector<std::string> actions;
  for (const std::string& e : ev.Actions()) {
    // This code may or may not arrive, depending on how the key's release is handled, so it is
    // taken out before the exact comparison.
    if (e != "scroll 1007 8 5") actions.push_back(e);  // the key's release may end the scroll
  }
  EXPECT_EQ(actions, (std::vector<std::string>{
                         // Taking the focus selected the edit's text, as the dialog manager does.
                         "command 1028 changed 'x'",
                         "command 1010 clicked on",
                         "command 1019 clicked on",
                         "scroll 1007 1 5",
                         "scroll 1007 7 5",
                         "bar at 5",  // the bar moves only when the system sets it
                         "command 1000 clicked",
                         "ok",
                     }))
      << "log: " << ::testing::PrintToString(ev.log);
  // Nothing may be heard before init or after destroy, so the text set in on_init must not have
  // produced an entry ahead of them.
  EXPECT_EQ(ev.log.front(), "init");
  EXPECT_EQ(ev.log.back(), "destroy");
}

TEST(Win32Dialogs, EveryWayOfEndingARunGivesItsResult) {
  struct Case {
    const char* name;
    bool with_cancel_button;
    std::function<void(Win32Dialog&)> act;
    int result;
    std::vector<std::string> actions;
  };
  const std::vector<Case> cases = {
      {"Escape", true, [](Win32Dialog& d) { Key(d.ItemHandle(1028), VK_ESCAPE); }, kIdCancel, {"cancel"}},
      {"Escape without a Cancel button", false, [](Win32Dialog& d) { Key(d.ItemHandle(1028), VK_ESCAPE); },
       kIdCancel, {"cancel"}},
      {"close box", true, [](Win32Dialog& d) { PostMessageW(H(d.native_id()), WM_SYSCOMMAND, SC_CLOSE, 0); },
       kIdCancel, {"cancel"}},
      {"Cancel button", true, [](Win32Dialog& d) { Click(d.ItemHandle(kIdCancel)); }, kIdCancel, {"cancel"}},
      {"system menu item", true,
       [](Win32Dialog& d) {
         // Ids of added system menu items need their four low bits clear, since the system uses
         // those bits itself; 16 is the smallest such id above zero.
         d.AppendSystemMenuItem(16, "ﾊﾞｰｼﾞｮﾝ情報...");
         PostMessageW(H(d.native_id()), WM_SYSCOMMAND, 16, 0);
       },
       platform::kIdAbort, {"sys 16"}},
      {"a timer of the system", true, [](Win32Dialog& d) { d.SetTimer(3, 50); }, platform::kIdRetry,
       {"timer 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win32::Win32Dialogs dialogs;
    DialogTemplate tpl = Fixture();
    // Without the button, Escape has no control to press, yet the dialog must still hear the
    // cancel.
    if (!c.with_cancel_button) std::erase_if(tpl.controls, [](const ControlTemplate& t) { return t.id == kIdCancel; });
    ScriptedEvents ev;
    // A single step: if it fails to end the dialog, the idle count does, and the result is -5.
    ev.steps = {c.act};
    // Abort and Retry are used because no button of the fixture gives them, so the result proves
    // that this hook ended the run.
    ev.on_sys = [](platform::Dialog& d, int) { d.End(platform::kIdAbort); };
    ev.on_timer = [](platform::Dialog& d, int) { d.End(platform::kIdRetry); };
    EXPECT_EQ(dialogs.RunModal(tpl, ev, {}), c.result);
    EXPECT_EQ(ev.Actions(), c.actions) << ::testing::PrintToString(ev.log);
  }
}

TEST(Win32Dialogs, WhatTheSystemPaintsShowsUnderItsControlsInTheirPlaces) {
  win32::Win32Dialogs dialogs;
  ScriptedEvents ev;
  platform::Rect area, mapped, edit;
  gfx::Surface shot;
  ev.on_show = [&](Win32Dialog& d) {
    area = d.ItemRect(1040);
    // The swatch's rectangle is worked out a second way, from the dialog units in the fixture, to
    // check that ItemRect agrees with it.
    mapped = d.MapDialogRect({120, 62, 40, 30});
    edit = d.ItemRect(1028);
    // Red over the swatch's place and over the edit: only the place shows it.
    d.FillRect(area, 0x00ff0000);
    d.FillRect(edit, 0x00ff0000);
  };
  // The empty step lets one tick pass between the show and the picture.
  ev.steps = {[](Win32Dialog&) {},
              [&](Win32Dialog& d) {
                Settle();
                // The client area, because ItemRect and FillRect use client coordinates and the
                // pixels are looked up with the same numbers.
                shot = Capture(H(d.native_id()), false);
                const auto dir = test::ImageOutputDir();
                std::filesystem::create_directories(dir);
                gfx::WritePng(shot, (dir / "win32-dialog-fills.png").string());
                d.End(kIdOk);
              }};
  dialogs.RunModal(Fixture(), ev, {});
  ASSERT_GT(area.w, 0);
  EXPECT_EQ(area, mapped);
  // The picture must reach the swatch's last column and row before pixels are read from it.
  ASSERT_GT(shot.width(), area.x + area.w - 1);
  ASSERT_GT(shot.height(), area.y + area.h - 1);
  EXPECT_EQ(shot.at(area.x + area.w / 2, area.y + area.h / 2), 0x00ff0000u);
  EXPECT_NE(shot.at(edit.x + edit.w / 2, edit.y + edit.h / 2), 0x00ff0000u) << "the fill went over the edit";
  // Two pixels left of the swatch the colour must differ, so the fill kept to its rectangle.
  EXPECT_NE(shot.at(area.x - 2, area.y + area.h / 2), 0x00ff0000u);
}

// The system's own dialogs come up with every text in place and a font
// that has their characters; a picture of each goes next to ctest's log.
TEST(Win32Dialogs, EverySystemDialogOpensWithItsJapaneseTexts) {
  for (const int id : {100, 102, 133, 134, 135, 136, 142, 144}) {
    const DialogTemplate* tpl = FindDialogTemplate(id);
    ASSERT_NE(tpl, nullptr) << id;
    SCOPED_TRACE("dialog " + std::to_string(id));
    win32::Win32Dialogs dialogs;
    dialogs.SetIconFile(REEFWICK_SHARE_DIR "/icons/reefwick.ico");
    ScriptedEvents ev;
    ev.steps = {[](Win32Dialog&) {},
                [&](Win32Dialog& d) {
                  const HWND hwnd = H(d.native_id());
                  EXPECT_EQ(WindowText(hwnd), win32::Widen(tpl->caption));
                  const std::vector<platform::NativeId> items = d.ItemHandles();
                  // Controls are matched to handles by index, so the counts must agree first. A
                  // failed ASSERT leaves just this step, not the test; End is then not reached and
                  // the idle count closes the dialog.
                  ASSERT_EQ(items.size(), tpl->controls.size());
                  RECT client;
                  GetClientRect(hwnd, &client);
                  for (std::size_t i = 0; i < items.size(); ++i) {
                    const ControlTemplate& c = tpl->controls[i];
                    if (c.kind == ControlKind::Icon) {
                      const auto icon = reinterpret_cast<HICON>(SendMessageW(H(items[i]), STM_GETICON, 0, 0));
                      EXPECT_NE(icon, nullptr);
                      // 32512 is the stock application icon; getting that one would mean the icon
                      // file set above was not used.
                      EXPECT_NE(icon, LoadIconW(nullptr, MAKEINTRESOURCEW(32512))) << "the program's own icon";
                      continue;
                    }
                    const std::wstring text = WindowText(H(items[i]));
                    EXPECT_EQ(text, win32::Widen(c.text)) << "control " << i;
                    EXPECT_EQ(MissingGlyphs(hwnd, text), L"") << c.text << " in " << d.face();
                    const platform::Rect place = d.MapDialogRect({c.x, c.y, c.w, c.h});
                    // Eight dialog units are the height of one text line. If they map to 16
                    // pixels, the limit is 2 * 16 - 2 = 30: a label 16 high counts as one line,
                    // one 32 high may wrap and is not measured. The 2 allows for rounding.
                    const bool one_line = c.kind == ControlKind::Label && place.h < 2 * d.MapDialogRect({0, 0, 0, 8}).h - 2;
                    // Room in pixels for the box or dot that stands beside the text and takes
                    // width from it.
                    const int beside = c.kind == ControlKind::CheckBox || c.kind == ControlKind::RadioButton ? 12 : 0;
                    RECT r;
                    GetWindowRect(H(items[i]), &r);
                    // A RECT is laid out as two points, so one call turns both corners from screen
                    // into client coordinates.
                    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
                    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
                        << c.text << " lies outside the dialog";
                    if ((one_line || beside > 0) && (c.flags & platform::kCtlMultiline) == 0) {
                      EXPECT_LE(TextWidth(hwnd, text) + beside, r.right - r.left) << c.text << " is cut";
                    }
                  }
                  EXPECT_EQ(MissingGlyphs(hwnd, win32::Widen(tpl->caption)), L"");
                  Settle();
                  const auto dir = test::ImageOutputDir();
                  std::filesystem::create_directories(dir);
                  gfx::WritePng(Capture(hwnd, true), (dir / ("win32-dialog-" + std::to_string(id) + ".png")).string());
                  d.End(kIdCancel);
                }};
    EXPECT_EQ(dialogs.RunModal(*tpl, ev, {}), kIdCancel);
    // Opening a dialog and reading its controls must not cause notices; a "stuck" entry would show
    // here too.
    EXPECT_EQ(ev.Actions(), std::vector<std::string>{}) << ::testing::PrintToString(ev.log);
  }
}

// ---- message boxes, the file-open dialog, menus: driven by a thread timer --------

// The visible top-level window of this thread with that class and title.
HWND FindOurs(const wchar_t* cls, const std::wstring& title) {
  // The callback is a plain function pointer and cannot capture, so the search travels through the
  // LPARAM.
  struct Search {
    const wchar_t* cls;
    const std::wstring* title;
    HWND found;
  } s{cls, &title, nullptr};
  // Limited to this thread, so a box with the same title opened by another test process is not
  // picked up.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        wchar_t name[64] = {};
        GetClassNameW(h, name, 64);
        if (!IsWindowVisible(h) || lstrcmpW(name, s->cls) != 0) return TRUE;
        // An empty title matches whatever title the window has; the menu test relies on this.
        // Returning TRUE goes on to the next window, FALSE stops at the match.
        if (!s->title->empty() && WindowText(h) != *s->title) return TRUE;
        s->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// Runs act on each tick of a thread timer until it returns true.
class ThreadDriver {
 public:
  explicit ThreadDriver(std::function<bool()> act) : act_(std::move(act)) {
    // A timer callback gets no pointer of its own, so the driver is found through this static; one
    // driver can be alive at a time. It is set before the timer starts.
    current_ = this;
    // With no window the system picks the id and returns it, and KillTimer needs that id. The
    // ticks are dispatched by whichever loop runs on this thread, including the one inside a
    // message box or a menu.
    timer_ = SetTimer(nullptr, 0, 30, Tick);
  }
  ~ThreadDriver() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  int ticks = 0;

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    ThreadDriver* d = current_;
    // The timer keeps ticking after the work is done, until the destructor; done_ stops act from
    // running twice.
    if (d == nullptr || d->done_) return;
    ++d->ticks;
    if (d->act_()) d->done_ = true;
  }
  static inline ThreadDriver* current_ = nullptr;
  std::function<bool()> act_;
  UINT_PTR timer_ = 0;
  bool done_ = false;
};

TEST(Win32Dialogs, MessageBoxesShowTheirButtonsAndAnswerWithTheOneChosen) {
  using platform::MessageButtons;
  struct Case {
    MessageButtons buttons;
    std::vector<int> shown;
    int press;
    int result;
  };
  const std::vector<Case> cases = {
      {MessageButtons::Ok, {IDOK}, IDOK, kIdOk},
      {MessageButtons::OkCancel, {IDOK, IDCANCEL}, IDCANCEL, kIdCancel},
      {MessageButtons::YesNo, {IDYES, IDNO}, IDNO, platform::kIdNo},
      {MessageButtons::YesNoCancel, {IDYES, IDNO, IDCANCEL}, IDYES, platform::kIdYes},
      {MessageButtons::RetryCancel, {IDRETRY, IDCANCEL}, IDRETRY, platform::kIdRetry},
  };
  const std::string text = "新しいﾊﾟｽﾜｰﾄﾞと再入力したﾊﾟｽﾜｰﾄﾞが一致しません。\nもう一度入力して下さい。";
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.buttons));
    win32::Win32Dialogs dialogs("既定の題");
    std::vector<int> shown;
    std::wstring shown_text;
    ThreadDriver driver([&] {
      const HWND box = FindOurs(L"#32770", L"既定の題");  // the caption "" takes the program's
      // The box is not up yet; the next tick looks again.
      if (box == nullptr) return false;
      for (const int id : {IDOK, IDCANCEL, IDYES, IDNO, IDRETRY}) {
        if (const HWND b = GetDlgItem(box, id); b != nullptr && IsWindowVisible(b)) shown.push_back(id);
      }
      shown_text = WindowText(GetDlgItem(box, 0xffff));
      // Posted, so the tick returns before the box reacts and closes.
      PostMessageW(GetDlgItem(box, c.press), BM_CLICK, 0, 0);
      return true;
    });
    EXPECT_EQ(dialogs.MessageBox({}, text, "", c.buttons, platform::MessageIcon::Warning), c.result);
    // Buttons are collected in the order they are probed, not the order in the table: YesNoCancel
    // is found as Cancel, Yes, No but listed as Yes, No, Cancel. Sorting both sides leaves just
    // the set to compare.
    std::sort(shown.begin(), shown.end());
    std::vector<int> want = c.shown;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(shown, want);
    EXPECT_EQ(win32::Narrow(shown_text), text);
  }
}

TEST(Win32Dialogs, TheFileDialogReturnsTheChosenPathOrNothing) {
  test::ScratchDir dir;
  const std::filesystem::path file = std::filesystem::path(dir.path()) / std::filesystem::u8path("水槽.rwd");
  { std::FILE* f = _wfopen(file.wstring().c_str(), L"wb"); ASSERT_NE(f, nullptr); std::fclose(f); }
  platform::OpenFileOptions options;
  options.title = "データファイルの選択";
  options.filters = {{"Reefwick Data File", "*.rwd"}, {"", "*.*"}};
  options.initial = (std::filesystem::path(dir.path()) / "*.rwd").string();
  for (const bool choose : {true, false}) {
    SCOPED_TRACE(choose ? "chosen" : "cancelled");
    win32::Win32Dialogs dialogs;
    ThreadDriver driver([&] {
      const HWND box = FindOurs(L"#32770", L"データファイルの選択");
      if (box == nullptr) return false;
      if (!choose) {
        PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
        return true;
      }
      // The name field: edt1 in one layout, the combo box cmb13 in the other.
      for (const int field : {0x480, 0x47c}) SetDlgItemTextW(box, field, file.wstring().c_str());
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      return true;
    });
    const std::optional<std::string> got = dialogs.ChooseOpenFile({}, options);
    if (choose) {
      ASSERT_TRUE(got.has_value());
      // Compares the files themselves, not the strings, so another spelling of the same path
      // passes.
      EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::u8path(*got), file)) << *got;
    } else {
      EXPECT_FALSE(got.has_value());
    }
  }
}

TEST(Win32Dialogs, FilterStringsPairLabelsWithPatterns) {
  using namespace std::string_literals;
  // An empty label takes the pattern as its label, and an empty pattern becomes "*.*". Each part
  // ends with a null and one more closes the list. The s suffix keeps those nulls in the expected
  // string, which would otherwise stop after "MIDI File".
  EXPECT_EQ(win32::FilterString({{"MIDI File", "*.rmi;*.mid"}, {"", "*.lst"}, {"全て", ""}}),
            L"MIDI File\0*.rmi;*.mid\0*.lst\0*.lst\0全て\0*.*\0\0"s);
  // No filters give an empty string, not a lone list terminator.
  EXPECT_EQ(win32::FilterString({}), L"");
}

TEST(Win32Menus, APopupShowsItsStatesAndReturnsTheCommandChosen) {
  const auto item = [](int id, const char* text, bool enabled = true, bool checked = false) {
    platform::MenuItem m;
    m.id = id;
    m.text = text;
    m.enabled = enabled;
    m.checked = checked;
    return m;
  };
  platform::MenuItem separator;
  separator.separator = true;
  // Has id 0 because it opens a submenu and is not itself a command.
  platform::MenuItem modes = item(0, "モード");
  modes.submenu = {item(32781, "セーバーモード"), item(32782, "壁紙モード")};
  platform::Menu menu;
  menu.items = {item(32789, "餌をやる"), separator, item(32791, "照明", true, true), modes,
                item(32787, "セーバーの終了", false)};
  struct Case {
    const char* name;
    // Down skips the separator, so the second Down lands on 32791 and the third on the submenu's
    // parent. Right opens the submenu on its first item, and one more Down reaches 32782.
    std::vector<WPARAM> keys;
    int result;
  };
  const std::vector<Case> cases = {
      {"dismissed", {VK_ESCAPE}, 0},
      {"first item", {VK_DOWN, VK_RETURN}, 32789},
      {"past the separator", {VK_DOWN, VK_DOWN, VK_RETURN}, 32791},
      {"in the submenu", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, 32782},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> seen;
    std::size_t next = 0;
    ThreadDriver driver([&] {
      const HWND popup = FindOurs(L"#32768", L"");
      if (popup == nullptr) return false;
      // The first key goes out in this same tick, so the items are read once, before a key has
      // changed anything.
      if (next == 0) {
        const HMENU m = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
        for (int i = 0; i < GetMenuItemCount(m); ++i) {
          wchar_t text[64] = {};
          // By position, since separators and the submenu's parent have no command id to look them
          // up with.
          GetMenuStringW(m, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
          const UINT state = GetMenuState(m, static_cast<UINT>(i), MF_BYPOSITION);
          std::string e = win32::Narrow(text);
          if (state & MF_CHECKED) e += " checked";
          if (state & MF_GRAYED) e += " grey";
          if (state & MF_SEPARATOR) e = "-";
          // Adds the number of entries in the submenu, giving "モード >2".
          if (HMENU sub = GetSubMenu(m, i)) e += " >" + std::to_string(GetMenuItemCount(sub));
          seen.push_back(e);
        }
      }
      // One key a tick, so each reaches the menu that is open then.
      if (next < c.keys.size()) {
        PostMessageW(popup, WM_KEYDOWN, c.keys[next], 1);
        PostMessageW(popup, WM_KEYUP, c.keys[next], 0xC0000001);
        ++next;
      }
      // Done as soon as the last key is posted; that key, Return or Escape, closes the menu and
      // lets the call below return.
      return next >= c.keys.size();
    });
    EXPECT_EQ(win32::Win32Menus().TrackPopupFor(0, menu, {100, 100}), c.result);
    // The same list is expected in each case, because the items are read before the keys differ.
    EXPECT_EQ(seen, (std::vector<std::string>{"餌をやる", "-", "照明 checked", "モード >2", "セーバーの終了 grey"}));
  }
}

}  // namespace
}  // namespace rw
