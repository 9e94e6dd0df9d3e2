// reefwick.scr as the desktop's saver host runs it: the full-screen saver
// as a program of its own, the preview inside a window of the test, and
// the command line in the host's forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop/win32_start.h"
#include "platform/headless/headless.h"
#include "win32_support.h"

// Last: its macros (CreateWindow ...) would rename the platform's members.
#include <windows.h>
#undef CreateWindow

namespace rw::test {
namespace {

using Args = std::vector<std::string>;

TEST(SaverArguments, ThePreviewsWindowMayFollowAColon) {
  const std::vector<std::pair<Args, Args>> cases = {
      {{"r.scr", "/p:1234"}, {"r.scr", "/p", "1234"}},
      {{"r.scr", "-P:77"}, {"r.scr", "-P", "77"}},
      {{"r.scr", "/p", "1234"}, {"r.scr", "/p", "1234"}},
      {{"r.scr", "/p:"}, {"r.scr", "/p", ""}},
      {{"r.scr", "/c:2048"}, {"r.scr", "/c:2048"}},  // the settings' owner is not needed
      {{"r.scr", "/S"}, {"r.scr", "/S"}},
      {{"r.scr"}, {"r.scr"}},
  };
  for (const auto& [given, wanted] : cases) EXPECT_EQ(desktop::SaverArguments(given), wanted) << given[1 % given.size()];
}

std::wstring SaverPath() {
  // The test runs from build/windows/tests/win32; the saver is at the top.
  std::wstring buf(32768, L'\0');
  buf.resize(GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size())));
  return (std::filesystem::path(buf).parent_path().parent_path().parent_path() / L"reefwick.scr").wstring();
}

class SaverProcess {
 public:
  explicit SaverProcess(const std::wstring& args) {
    std::wstring line = L"\"" + SaverPath() + L"\" " + args;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    started_ = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_) != 0;
  }
  ~SaverProcess() {
    if (!started_) return;
    if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 99);
    CloseHandle(pi_.hThread);
    CloseHandle(pi_.hProcess);
  }
  bool started() const { return started_; }
  bool running() const { return WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT; }
  // The exit code, once it ended within ms; -1 when it still runs.
  long EndedWithin(DWORD ms) const {
    if (WaitForSingleObject(pi_.hProcess, ms) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(pi_.hProcess, &code);
    return static_cast<long>(code);
  }

 private:
  bool started_ = false;
  PROCESS_INFORMATION pi_{};
};

TEST(SaverRun, TheSaverCoversTheScreenWithTheTankAndAOnePixelMoveEndsIt) {
  // The pointer rests where it will start from.
  SetCursorPos(200, 200);
  SaverProcess saver(L"/s");
  ASSERT_TRUE(saver.started());
  HWND wnd = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (wnd = FindWindowW(nullptr, L"YM's Reefwick Aquarium")) != nullptr; }, 20000));
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  RECT r;
  ASSERT_TRUE(GetWindowRect(wnd, &r));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, sw);
  EXPECT_EQ(r.bottom, sh);
  EXPECT_NE(GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_EQ(GetWindowLongW(wnd, GWL_STYLE) & WS_CAPTION, 0);

  // The tank swims: a picture of many colours, sand below water, and the
  // next moment another picture.
  PumpMessages(1500);
  const gfx::Surface first = ScreenPixels({0, 0, sw, sh});
  PumpMessages(500);
  const gfx::Surface later = ScreenPixels({0, 0, sw, sh});
  KeepShot(first, "saver");
  EXPECT_GT(ColourCount(first), 500u);
  const gfx::Pixel water = first.at(sw / 2, sh / 10), sand = first.at(sw / 2, sh - 4);
  EXPECT_NE(water, sand);
  EXPECT_GT((water & 0xff), ((water >> 16) & 0xff)) << "water is bluer than it is red";
  EXPECT_FALSE(first.pixels() == later.pixels());
  ASSERT_TRUE(saver.running()) << "nothing has moved yet";

  // One pixel to the side ends it.
  SetCursorPos(201, 200);
  EXPECT_EQ(saver.EndedWithin(5000), 0);
}

// Several monitors: a tank on each, every one covering its monitor, and
// they end together. The desktop of scripts/test-windows.sh has one
// monitor; tests/win32/two_monitors.sh runs this on two and sets
// REEFWICK_WANT_MONITORS so a desktop that lost one fails, not skips.
TEST(SaverRun, EveryMonitorGetsATankAndOneMoveEndsThemAll) {
  const char* want = std::getenv("REEFWICK_WANT_MONITORS");
  win32::Win32WindowSystem windows;
  const std::vector<platform::Rect> monitors = windows.Monitors();
  if (want != nullptr) {
    ASSERT_EQ(monitors.size(), static_cast<std::size_t>(std::atoi(want)));
  }
  if (monitors.size() < 2) GTEST_SKIP() << "one monitor on this desktop";
  MONITORINFO primary{};
  primary.cbSize = sizeof primary;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &primary));
  EXPECT_EQ(monitors.front(), (platform::Rect{primary.rcMonitor.left, primary.rcMonitor.top,
                                              primary.rcMonitor.right - primary.rcMonitor.left,
                                              primary.rcMonitor.bottom - primary.rcMonitor.top}))
      << "the primary monitor comes first";

  SetCursorPos(100, 100);
  SaverProcess saver(L"/s");
  ASSERT_TRUE(saver.started());
  std::vector<platform::Rect> tanks;
  const auto find_tanks = [&] {
    tanks.clear();
    EnumWindows(
        [](HWND w, LPARAM found) {
          wchar_t title[64] = {};
          GetWindowTextW(w, title, 64);
          RECT r;
          if (IsWindowVisible(w) && std::wstring(title) == L"YM's Reefwick Aquarium" && GetWindowRect(w, &r))
            reinterpret_cast<std::vector<platform::Rect>*>(found)->push_back(
                {r.left, r.top, r.right - r.left, r.bottom - r.top});
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&tanks));
    return tanks.size() >= monitors.size();
  };
  ASSERT_TRUE(PumpUntil(find_tanks, 20000)) << tanks.size() << " tanks";
  PumpMessages(1000);
  find_tanks();
  for (const platform::Rect& m : monitors) {
    EXPECT_EQ(std::count(tanks.begin(), tanks.end(), m), 1) << m.x << "," << m.y << " " << m.w << "x" << m.h;
  }
  EXPECT_EQ(tanks.size(), monitors.size());
  ASSERT_TRUE(saver.running());
  SetCursorPos(101, 100);
  EXPECT_EQ(saver.EndedWithin(5000), 0);
}

// A window of the test for the preview, as the display settings make one.
class PreviewHost {
 public:
  PreviewHost() {
    hwnd_ = CreateWindowExW(0, L"STATIC", L"preview host", WS_POPUP | WS_VISIBLE, 100, 80, 152, 112, nullptr,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
    if (hwnd_ != nullptr) SetForegroundWindow(hwnd_);
  }
  ~PreviewHost() {
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  }
  HWND hwnd() const { return hwnd_; }
  std::string id() const { return std::to_string(reinterpret_cast<std::uintptr_t>(hwnd_)); }
  int children() const {
    int n = 0;
    EnumChildWindows(hwnd_, [](HWND, LPARAM count) { return ++*reinterpret_cast<int*>(count), TRUE; },
                     reinterpret_cast<LPARAM>(&n));
    return n;
  }

 private:
  HWND hwnd_ = nullptr;
};

// What a thread timer of the test sees while the saver's loop runs.
struct PreviewSight {
  HWND host = nullptr;
  HWND child = nullptr;
  RECT child_rect{};
  HWND resized_child = nullptr;
  RECT resized_rect{};
  gfx::Surface first, later;
  int ticks = 0;
};
PreviewSight* g_sight = nullptr;

void CALLBACK LookAtPreview(HWND, UINT, UINT_PTR timer, DWORD) {
  PreviewSight& s = *g_sight;
  ++s.ticks;
  if (s.ticks == 1) {
    s.child = GetWindow(s.host, GW_CHILD);
    if (s.child != nullptr) GetWindowRect(s.child, &s.child_rect);
    s.first = ScreenPixels({100, 80, 152, 112});
  } else if (s.ticks == 2) {
    s.later = ScreenPixels({100, 80, 152, 112});
    // The host's window grows: the tank follows with a new window.
    SetWindowPos(s.host, nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    s.resized_child = GetWindow(s.host, GW_CHILD);
    if (s.resized_child != nullptr) GetWindowRect(s.resized_child, &s.resized_rect);
    KillTimer(nullptr, timer);
    // The display settings close: the preview ends with its host.
    DestroyWindow(s.host);
  }
}

TEST(SaverRun, ThePreviewLivesInsideTheHostsWindowFollowsItsSizeAndEndsWithIt) {
  PreviewHost host;
  ASSERT_NE(host.hwnd(), nullptr);
  headless::MemorySettingsStore store;
  win32::Win32Host saver_host;
  saver_host.SetStore(&store);
  PreviewSight sight;
  sight.host = host.hwnd();
  g_sight = &sight;
  SetTimer(nullptr, 0, 1500, LookAtPreview);
  const DWORD start = GetTickCount();
  const int code = desktop::RunSaver(saver_host, {"reefwick.scr", "/p:" + host.id()});
  g_sight = nullptr;
  EXPECT_EQ(code, 0);
  EXPECT_LT(GetTickCount() - start, 20000u);
  ASSERT_EQ(sight.ticks, 3) << "the loop ended before the host window went";
  ASSERT_NE(sight.child, nullptr);
  EXPECT_EQ(sight.child_rect.left, 100);
  EXPECT_EQ(sight.child_rect.top, 80);
  // Scaled as a 640 x 480 tank into 152 x 112: by 113/480, so 150 x 113.
  EXPECT_EQ(sight.child_rect.right - sight.child_rect.left, 150);
  EXPECT_EQ(sight.child_rect.bottom - sight.child_rect.top, 113);
  KeepShot(sight.first, "preview");
  EXPECT_GT(ColourCount(sight.first), 100u);
  EXPECT_FALSE(sight.first.pixels() == sight.later.pixels()) << "the preview stood still";
  // 200 x 150 scales by 201/640: 201 x 150, in a window of its own.
  ASSERT_NE(sight.resized_child, nullptr);
  EXPECT_NE(sight.resized_child, sight.child);
  EXPECT_EQ(sight.resized_rect.right - sight.resized_rect.left, 201);
  EXPECT_EQ(sight.resized_rect.bottom - sight.resized_rect.top, 150);
}

TEST(SaverRun, PreviewStartsThatCannotOrMayNotShowEndAtOnce) {
  PreviewHost host;
  ASSERT_NE(host.hwnd(), nullptr);
  struct Case {
    std::string what;
    Args args;
    bool switched_off;
    int code;
  };
  const std::vector<Case> cases = {
      {"switched off by the user", {"r.scr", "/p", host.id()}, true, 0},
      {"no window given", {"r.scr", "/p"}, false, 1},
      {"a handle that is no window", {"r.scr", "/p:4026531840"}, false, 1},
      {"an unknown mode", {"r.scr", "/x"}, false, 0},
  };
  for (const Case& c : cases) {
    headless::MemorySettingsStore store;
    if (c.switched_off) {
      auto key = store.Open("Software\\YM Soft\\Reefwick", platform::KeyAccess::Write);
      ASSERT_TRUE(key->Set("PreviewOffScreenProperty", "1"));
      ASSERT_TRUE(key->Commit());
    }
    win32::Win32Host saver_host;
    saver_host.SetStore(&store);
    EXPECT_EQ(desktop::RunSaver(saver_host, c.args), c.code) << c.what;
    EXPECT_EQ(host.children(), 0) << c.what;
  }
}

}  // namespace
}  // namespace rw::test
