// Where the dialogs and menus meet the window backend: a window of ours
// inside a running dialog (the settings dialog's live tank) and a window
// of ours owning a popup menu, both through the window handle a Window
// gives as its native id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_events.h"
#include "win32_support.h"

// Last: its macros (CreateWindow ...) would rename the platform's members.
#include <windows.h>
#undef CreateWindow

namespace rw::test {
namespace {

using platform::ControlKind;

HWND H(platform::NativeId id) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id)); }

// Opens a child window of ours over the dialog's place for it, looks at it
// from a timer of the dialog, then ends the run.
class PreviewDialog : public platform::DialogEvents {
 public:
  PreviewDialog(platform::WindowSystem& windows, platform::WindowEvents& child_events)
      : windows_(windows), child_events_(child_events) {}
  platform::Window* child = nullptr;
  HWND child_hwnd = nullptr, child_parent = nullptr, dialog = nullptr;
  RECT child_rect{};
  platform::Rect place;

  bool OnInitDialog(platform::Dialog& d) override {
    place = d.ItemRect(1040);
    platform::WindowSpec ws;
    ws.rect = place;
    ws.parent = d.AsParent();
    ws.child = true;
    child = windows_.CreateWindow(ws, child_events_);
    d.SetTimer(1, 200);
    return true;
  }
  void OnTimer(platform::Dialog& d, int) override {
    dialog = H(static_cast<win32::Win32Dialog&>(d).native_id());
    if (child != nullptr) {
      child_hwnd = H(child->native_id());
      child_parent = GetParent(child_hwnd);
      GetWindowRect(child_hwnd, &child_rect);
      MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&child_rect), 2);
    }
    d.End(platform::kIdOk);
  }

 private:
  platform::WindowSystem& windows_;
  platform::WindowEvents& child_events_;
};

TEST(Win32DialogWindows, AWindowInsideADialogLiesOverItsPlaceAndGoesWithTheDialog) {
  Log log;
  RecordingEvents child_ev{log, "preview"};
  win32::Win32WindowSystem windows;
  win32::Win32Dialogs dialogs;
  platform::DialogTemplate tpl;
  tpl.caption = "YM's Screen Saver Reefwick";
  tpl.w = 200;
  tpl.h = 120;
  tpl.font = "ＭＳ Ｐゴシック";
  tpl.controls = {
      {platform::kIdOk, ControlKind::DefaultButton, "OK", 140, 7, 50, 14, platform::kCtlTabStop},
      {1040, ControlKind::ChildArea, "", 7, 7, 120, 90, 0},
  };
  PreviewDialog ev(windows, child_ev);
  EXPECT_EQ(dialogs.RunModal(tpl, ev, {}), platform::kIdOk);
  ASSERT_NE(ev.child, nullptr);
  EXPECT_EQ(ev.child_parent, ev.dialog);
  EXPECT_EQ(ev.child_rect.left, ev.place.x);
  EXPECT_EQ(ev.child_rect.top, ev.place.y);
  EXPECT_EQ(ev.child_rect.right - ev.child_rect.left, ev.place.w);
  EXPECT_EQ(ev.child_rect.bottom - ev.child_rect.top, ev.place.h);
  PumpMessages(50);
  EXPECT_FALSE(IsWindow(ev.child_hwnd));
  EXPECT_EQ(child_ev.count("final"), 1) << "the window's object hears that it went with the dialog";
}

TEST(Win32DialogWindows, AWindowOfOursOwnsThePopupMenuItOpens) {
  Log log;
  RecordingEvents ev{log, "tank"};
  win32::Win32WindowSystem windows;
  platform::WindowSpec ws;
  ws.rect = {0, 0, 200, 150};
  platform::Window* w = windows.CreateWindow(ws, ev);
  ASSERT_NE(w, nullptr);
  platform::MenuItem feed;
  feed.id = 32789;
  feed.text = "餌をやる";
  platform::Menu menu;
  menu.items = {feed};
  // The user picks the item from the keyboard once the menu is up.
  const UINT_PTR timer = SetTimer(nullptr, 0, 40, [](HWND, UINT, UINT_PTR, DWORD) {
    const HWND popup = FindWindowW(L"#32768", nullptr);
    if (popup == nullptr || !IsWindowVisible(popup)) return;
    PostMessageW(popup, WM_KEYDOWN, VK_DOWN, 1);
    PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 1);
  });
  win32::Win32Menus menus;
  EXPECT_EQ(menus.TrackPopup(*w, menu, {20, 20}), 32789);
  KillTimer(nullptr, timer);
  EXPECT_TRUE(Matching(log, "tank: command").empty()) << "the command is returned, never sent";
  w->Destroy();
}

}  // namespace
}  // namespace rw::test
