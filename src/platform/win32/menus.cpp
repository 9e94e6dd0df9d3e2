#include "platform/win32/menus.h"

#include "platform/win32/wide.h"
// Last: its macros (CreateWindow ...) would rename the platform's members.
#include <windows.h>

#include <algorithm>

namespace rw::win32 {

namespace {

std::wstring W(const std::string& utf8) {
  std::wstring w = Widen(utf8);
  std::erase(w, L'\0');
  return w;
}

// Submenus belong to the menu they are in: destroying the top one frees all.
HMENU Build(const std::vector<platform::MenuItem>& items, int depth) {
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return nullptr;
  for (const platform::MenuItem& item : items) {
    if (item.separator) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_STRING;
    if (item.checked) flags |= MF_CHECKED;
    if (!item.enabled) flags |= MF_GRAYED;
    constexpr int kMaxDepth = 16;  // deeper nesting cannot be shown sensibly
    if (!item.submenu.empty() && depth < kMaxDepth) {
      if (HMENU sub = Build(item.submenu, depth + 1)) {
        AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), W(item.text).c_str());
        continue;
      }
    }
    // Command 0 is "none": such an item can be shown but not chosen.
    AppendMenuW(menu, flags, static_cast<UINT_PTR>(static_cast<unsigned>(item.id)), W(item.text).c_str());
  }
  return menu;
}

}  // namespace

int Win32Menus::TrackPopup(platform::Window& owner, const platform::Menu& menu, platform::Point screen) {
  return TrackPopupFor(owner.native_id(), menu, screen);
}

int Win32Menus::TrackPopupFor(platform::NativeId owner, const platform::Menu& menu, platform::Point screen) {
  if (menu.items.empty()) return 0;
  HMENU popup = Build(menu.items, 0);
  if (popup == nullptr) return 0;
  HWND hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(owner));
  HWND own = nullptr;
  if (hwnd == nullptr || !IsWindow(hwnd)) {
    own = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
    hwnd = own;
  }
  // The menu closes on a click elsewhere only when its owner is in front.
  SetForegroundWindow(hwnd);
  const int chosen = TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN,
                                    screen.x, screen.y, 0, hwnd, nullptr);
  PostMessageW(hwnd, WM_NULL, 0, 0);
  DestroyMenu(popup);
  if (own != nullptr) DestroyWindow(own);
  return chosen;
}

}  // namespace rw::win32
