// The system's own dialogs on the Windows dialogs: a host that is headless
// but for its dialogs, and a user who types, presses keys and answers the
// message boxes that come up, from a timer of the thread.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/win32/win32.h"
#include "settings/settings.h"
// Last: its macros (CreateWindow, MessageBox ...) would rename the platform's members.
#include <windows.h>

namespace rw {
namespace {

// Each service but dialogs() is passed on to the headless host, so the dialog under test opens as
// a real window of this thread, where FindDialog and User can reach it.
class Win32DialogsHost final : public platform::Host {
 public:
  platform::Clock& clock() override { return h_.clock(); }
  platform::Files& files() override { return h_.files(); }
  platform::SettingsStore& store() override { return h_.store(); }
  platform::TextCodec& codec() override { return h_.codec(); }
  platform::FontLocator& fonts() override { return h_.fonts(); }
  platform::WindowSystem& windows() override { return h_.windows(); }
  platform::Dialogs& dialogs() override { return dialogs_; }
  platform::Menus& menus() override { return h_.menus(); }
  platform::Sound& sound() override { return h_.sound(); }
  platform::Programs& programs() override { return h_.programs(); }
  platform::SingleInstance& instance() override { return h_.instance(); }
  platform::EventLoop& loop() override { return h_.loop(); }

 private:
  headless::HeadlessHost h_;
  // The name given here is the title of the message boxes; the user's second step looks for the
  // refusal under it.
  win32::Win32Dialogs dialogs_{"Reefwick"};
};

// The buffer has one character more than the reported length, for the terminator, and is then cut
// to what was really copied. A null or untitled window gives an empty string.
std::wstring WindowText(HWND hwnd) {
  std::wstring w(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  w.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, w.data(), static_cast<int>(w.size()))));
  return w;
}

// Returns null while no match is up, which the steps take as a reason to wait.
HWND FindDialog(const std::wstring& title) {
  struct Search {
    const std::wstring* title;
    HWND found;
  } s{&title, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        wchar_t cls[16] = {};
        GetClassNameW(h, cls, 16);
        // #32770 is the system's window class for dialogs and message boxes alike, so the title
        // has to tell them apart. TRUE goes on to the next window, FALSE ends the search.
        if (!IsWindowVisible(h) || lstrcmpW(cls, L"#32770") != 0 || WindowText(h) != *s->title) return TRUE;
        s->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// The user's steps, one a tick of a thread timer; a step that returns false
// waits for the next tick (its window is not there yet).
class User {
 public:
  // Create it before DoModal, which blocks: the ticks are dispatched by the modal loop, on the
  // same thread. One User at a time, since Tick finds it through current_.
  explicit User(std::vector<std::function<bool()>> steps) : steps_(std::move(steps)) {
    current_ = this;
    // Without a window the system picks the timer's id and ignores the 0, so the returned id is
    // the one to kill.
    timer_ = SetTimer(nullptr, 0, 40, Tick);
  }
  ~User() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  bool done() const { return next_ == steps_.size(); }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    User* u = current_;
    if (u == nullptr || u->done() || u->busy_) return;
    u->busy_ = true;  // a step may open a nested loop that ticks again
    // next_ moves only after the step has returned true; a step that returned false runs again
    // from its start.
    if (u->steps_[u->next_]()) ++u->next_;
    u->busy_ = false;
  }
  static inline User* current_ = nullptr;
  std::vector<std::function<bool()>> steps_;
  std::size_t next_ = 0;
  bool busy_ = false;
  UINT_PTR timer_ = 0;
};

// Posted, not sent, so that the keys pass through the modal loop, where Return and Escape get
// their dialog meaning.
void Key(HWND to, WPARAM key) {
  PostMessageW(to, WM_KEYDOWN, key, 1);
  PostMessageW(to, WM_KEYUP, key, 0xC0000001);
}

TEST(Win32SystemDialogs, TheLightHoursAreRefusedOutOfRangeWithAMessageAndTakenWhenRight) {
  Win32DialogsHost host;
  CLightDlg dlg(host);
  dlg.m_nOnHour = 8;
  dlg.m_nOffHour = 21;
  const std::wstring title = L"照明の設定";
  std::wstring shown_on, refusal;
  bool focus_back = false;
  User user({
      [&] {
        const HWND d = FindDialog(title);
        if (d == nullptr) return false;
        shown_on = WindowText(GetDlgItem(d, 1028));
        // 24 is one past the last hour, 23, which the message must name.
        SetDlgItemTextW(d, 1028, L"24");
        Key(GetDlgItem(d, 1028), VK_RETURN);
        return true;
      },
      [&] {
        const HWND box = FindDialog(L"Reefwick");
        if (box == nullptr) return false;
        refusal = WindowText(GetDlgItem(box, 0xffff));
        PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        return true;
      },
      [&] {
        const HWND d = FindDialog(title);
        // The edit can have the focus back only once the message box is gone.
        if (d == nullptr || FindDialog(L"Reefwick") != nullptr) return false;
        focus_back = GetFocus() == GetDlgItem(d, 1028);
        SetDlgItemTextW(d, 1028, L"7");
        // Spaces around the number are accepted, and so are equal hours: both members end as 7.
        SetDlgItemTextW(d, 1029, L" 7 ");
        Key(GetDlgItem(d, 1029), VK_RETURN);
        return true;
      },
  });
  EXPECT_EQ(dlg.DoModal(), platform::kIdOk);
  EXPECT_TRUE(user.done());
  EXPECT_EQ(shown_on, L"8");
  EXPECT_NE(refusal.find(L"23"), std::wstring::npos) << win32::Narrow(refusal);
  EXPECT_TRUE(focus_back) << "the refused edit gets the focus back";
  EXPECT_EQ(dlg.m_nOnHour, 7);
  EXPECT_EQ(dlg.m_nOffHour, 7);
}

// The swatch as the screen shows it, read from the dialog's own surface.
COLORREF SwatchColour(HWND d) {
  RECT r;
  GetWindowRect(GetDlgItem(d, 1040), &r);
  // Turns both corners of the rectangle from screen to client coordinates, which GetPixel needs on
  // this DC.
  MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
  HDC dc = GetDC(d);
  const COLORREF c = GetPixel(dc, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ReleaseDC(d, dc);
  return c;
}

TEST(Win32SystemDialogs, TheColourSwatchFollowsTheBarsAndCancelKeepsTheCallersColour) {
  Win32DialogsHost host;
  CColorDlg dlg(host);
  dlg.m_nRed = 255;
  const std::wstring title = L"Color設定";
  COLORREF first = 0, after_end = 0;
  int waited = 0;
  User user({
      [&] {
        const HWND d = FindDialog(title);
        // waited counts only ticks that found the dialog, so the colour is read on the third of
        // them.
        if (d == nullptr || ++waited < 3) return false;  // the first paint has reached the screen
        first = SwatchColour(d);
        const HWND green = GetDlgItem(d, 1042);
        SendMessageW(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(green), TRUE);
        // End takes the green bar from 0 to 255, so the swatch goes from (255, 0, 0) to (255, 255,
        // 0).
        Key(green, VK_END);
        return true;
      },
      [&] {
        const HWND d = FindDialog(title);
        after_end = SwatchColour(d);
        Key(GetDlgItem(d, 1042), VK_ESCAPE);
        return true;
      },
  });
  EXPECT_EQ(dlg.DoModal(), platform::kIdCancel);
  EXPECT_EQ(first, RGB(255, 0, 0));
  EXPECT_EQ(after_end, RGB(255, 255, 0));
  EXPECT_EQ(dlg.m_nRed, 255);
  EXPECT_EQ(dlg.m_nGreen, 255) << "the bar's handler keeps the member; the caller takes it only after OK";
}

}  // namespace
}  // namespace rw
