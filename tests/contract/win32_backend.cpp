// The Windows host in the contract, under Wine (or on Windows): real time,
// the thread's own messages, the system's wave player and MCI sequencer,
// and the user's hand as the messages a click or a key gives the dialog,
// message box, file dialog or menu that is open (looked for from a timer
// of the thread, which every modal loop serves).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "backends.h"
#include "platform/win32/win32.h"
// Last: its macros (CreateWindow ...) would rename the platform's members.
#include <windows.h>
#undef CreateWindow
#include <mmsystem.h>

namespace rw::test {

namespace {

HWND H(platform::NativeId id) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id)); }

// Runs try_once on every tick of a thread timer until it returns true, or
// fails the test after limit_ms.
void Whenever(std::function<bool()> try_once, const char* what, int limit_ms = 3000) {
  struct Pending {
    std::function<bool()> f;
    const char* what;
    DWORD until;
    bool busy = false;
  };
  static std::map<UINT_PTR, Pending> pending;
  const UINT_PTR id = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR timer, DWORD) {
    auto it = pending.find(timer);
    if (it == pending.end() || it->second.busy) return;
    it->second.busy = true;  // the step may run a nested loop that ticks again
    const bool done = it->second.f();
    it = pending.find(timer);
    if (it == pending.end()) return;
    it->second.busy = false;
    if (!done && GetTickCount() < it->second.until) return;
    if (!done) ADD_FAILURE() << "no " << it->second.what << " came up";
    KillTimer(nullptr, timer);
    pending.erase(it);
  });
  pending[id] = Pending{std::move(try_once), what, GetTickCount() + static_cast<DWORD>(limit_ms)};
}

std::wstring ClassOf(HWND h) {
  wchar_t name[32] = {};
  GetClassNameW(h, name, 32);
  return name;
}

// The visible, enabled dialog-class window of this thread that test says is the one.
HWND FindEnabledDialog(const std::function<bool(HWND)>& test) {
  struct Search {
    const std::function<bool(HWND)>* test;
    HWND found;
  } s{&test, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        if (!IsWindowVisible(h) || !IsWindowEnabled(h) || ClassOf(h) != L"#32770" || !(*s->test)(h)) return TRUE;
        s->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// A key as the dialog manager's loop hands it on.
void DialogKey(HWND dialog, WPARAM key) {
  HWND focus = GetFocus();
  if (focus == nullptr || (focus != dialog && !IsChild(dialog, focus))) focus = dialog;
  for (const UINT m : {WM_KEYDOWN, WM_KEYUP}) {
    MSG msg{focus, m, key, m == WM_KEYDOWN ? 1 : static_cast<LPARAM>(0xC0000001), GetTickCount(), {}};
    if (!IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

class Win32User final : public DialogUser {
 public:
  explicit Win32User(win32::Win32Dialog& d) : d_(d) {}
  void Click(int id) override {
    const HWND item = H(d_.ItemHandle(id));
    if (!Ended() && IsWindowEnabled(item)) SendMessageW(item, BM_CLICK, 0, 0);  // a disabled one takes no click
  }
  void PressEnter() override {
    if (!Ended()) DialogKey(H(d_.native_id()), VK_RETURN);
  }
  void PressEscape() override {
    if (!Ended()) DialogKey(H(d_.native_id()), VK_ESCAPE);
  }
  void CloseBox() override {
    if (!Ended()) SendMessageW(H(d_.native_id()), WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  bool WaitUntilEnded(int limit_ms) override {
    const DWORD until = GetTickCount() + static_cast<DWORD>(limit_ms);
    MSG msg;
    while (!Ended() && GetTickCount() < until) {
      if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        continue;
      }
      if (!Ended() && IsDialogMessageW(H(d_.native_id()), &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    return Ended();
  }
  bool Ended() const override { return d_.ended(); }

 private:
  win32::Win32Dialog& d_;
};

// In the popup open now, the keys that reach the item of the command (in a
// submenu too): a Down for each item that is not a separator up to it, a
// Right into a submenu (which selects its first item).
bool KeysTo(HMENU menu, int command, bool first_selected, std::vector<WPARAM>& keys) {
  int downs = first_selected ? -1 : 0;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    if (state & MF_SEPARATOR) continue;
    ++downs;
    std::vector<WPARAM> here(static_cast<std::size_t>(downs), VK_DOWN);
    if (HMENU sub = GetSubMenu(menu, i)) {
      std::vector<WPARAM> inner;
      if (!KeysTo(sub, command, true, inner)) continue;
      here.push_back(VK_RIGHT);
      here.insert(here.end(), inner.begin(), inner.end());
      keys = here;
      return true;
    }
    if (static_cast<int>(GetMenuItemID(menu, i)) == command) {
      here.push_back(VK_RETURN);
      keys = here;
      return true;
    }
  }
  return false;
}

class Win32Backend final : public Backend {
 public:
  ~Win32Backend() override {
    host_.windows().DestroyAll();
    Run(1);
  }
  platform::Host& host() override { return host_; }
  void Run(int ms) override {
    const DWORD start = GetTickCount();
    for (;;) {
      if (!host_.loop().RunPending()) return;
      const DWORD spent = GetTickCount() - start;
      if (spent >= static_cast<DWORD>(ms)) return;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(ms) - spent, QS_ALLINPUT);
    }
  }
  // What the desktop asks the window when the pointer comes over it.
  bool CursorHidden(platform::Window& w) override {
    const HWND h = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(w.native_id()));
    SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
    SendMessageW(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor() == nullptr;
  }
  // The sequencer looks for the file itself.
  void NoSuchFile(const std::string&) override {}
  // Songs end by themselves.
  void LetSongEnd(const std::string&) override {}
  bool HasSoundDevices() override { return waveOutGetNumDevs() > 0 && midiOutGetNumDevs() > 0; }

  void WhenDialogRuns(DialogAct act) override {
    Whenever(
        [this, act] {
          auto* d = static_cast<win32::Win32Dialogs&>(host_.dialogs()).running();
          if (d == nullptr || !d->shown()) return false;
          Win32User user(*d);
          act(user);
          if (!d->ended()) user.PressEscape();
          if (!d->ended()) d->End(platform::kIdCancel);
          return true;
        },
        "dialog");
  }
  void AnswerMessageBox(int id) override {
    Whenever(
        [id] {
          const HWND box = FindEnabledDialog([](HWND h) { return GetDlgItem(h, 0xffff) != nullptr; });
          if (box == nullptr) return false;
          if (const HWND b = GetDlgItem(box, id)) {
            SendMessageW(b, BM_CLICK, 0, 0);
          } else {
            SendMessageW(box, WM_CLOSE, 0, 0);
          }
          return true;
        },
        "message box");
  }
  void AnswerFileChooser(std::optional<std::string> path) override {
    Whenever(
        [path] {
          // The name field: edt1 in one layout, the combo box cmb13 in the other.
          const HWND chooser = FindEnabledDialog(
              [](HWND h) { return GetDlgItem(h, 0x480) != nullptr || GetDlgItem(h, 0x47c) != nullptr; });
          if (chooser == nullptr) return false;
          if (path) {
            for (const int field : {0x480, 0x47c}) SetDlgItemTextW(chooser, field, win32::Widen(*path).c_str());
            PostMessageW(chooser, WM_COMMAND, IDOK, 0);
          } else {
            PostMessageW(chooser, WM_COMMAND, IDCANCEL, 0);
          }
          return true;
        },
        "file chooser");
  }
  void ChooseInMenu(int command) override {
    auto keys = std::make_shared<std::vector<WPARAM>>();
    auto started = std::make_shared<bool>(false);
    Whenever(
        [command, keys, started] {
          const HWND popup = FindWindowW(L"#32768", nullptr);
          const bool open = popup != nullptr && IsWindowVisible(popup);
          if (!*started) {
            if (!open) return false;
            *started = true;
            const HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
            if (command == 0 || !KeysTo(menu, command, false, *keys)) keys->clear();
            // A disabled item is tried, then the menu (and any submenu) is dismissed.
            for (int i = 0; i < 3; ++i) keys->push_back(VK_ESCAPE);
          }
          if (!open || keys->empty()) return true;
          // One key a tick: the menu acts on Enter's character, which its
          // loop makes after the key and which must come before the next.
          PostMessageW(popup, WM_KEYDOWN, keys->front(), 1);
          PostMessageW(popup, WM_KEYUP, keys->front(), static_cast<LPARAM>(0xC0000001));
          keys->erase(keys->begin());
          return false;
        },
        "menu");
  }

 private:
  win32::Win32Host host_;
};

}  // namespace

std::unique_ptr<Backend> MakeWin32Backend() { return std::make_unique<Win32Backend>(); }

}  // namespace rw::test
