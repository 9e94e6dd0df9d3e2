#include "platform/win32/single_instance.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace rw::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"ReefwickRendezvous";
// A private message number: the window only ever answers this one.
constexpr UINT kSignalMessage = WM_APP + 0x52;

// Kernel object names may not hold "\" past their namespace.
std::string SafeName(std::string_view name) {
  std::string out;
  for (char c : name) out += (c == '\\' || c == '\0') ? '_' : c;
  return out;
}

}  // namespace

struct WindowsSingleInstance::Held {
  HANDLE mutex = nullptr;
  HWND window = nullptr;
  std::function<void()> on_signal;
  ~Held() {
    if (window != nullptr) DestroyWindow(window);
    if (mutex != nullptr) CloseHandle(mutex);
  }
};

namespace {

LRESULT CALLBACK RendezvousProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kSignalMessage) {
    auto* callback = reinterpret_cast<std::function<void()>*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (callback != nullptr && *callback) {
      // A copy: the callback may release the name, which frees the original.
      auto run = *callback;
      run();
    }
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

bool RegisterRendezvousClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = RendezvousProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kWindowClass;
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

WindowsSingleInstance::WindowsSingleInstance(std::string scope) : scope_(std::move(scope)) {}

WindowsSingleInstance::~WindowsSingleInstance() = default;

std::string WindowsSingleInstance::ObjectName(std::string_view name) const {
  return "reefwick-" + SafeName(scope_.empty() ? std::string(name) : scope_ + "-" + std::string(name));
}

bool WindowsSingleInstance::Claim(std::string_view name, std::function<void()> on_signal) {
  const std::string key(name);
  if (auto it = held_.find(key); it != held_.end()) {
    it->second->on_signal = std::move(on_signal);
    return true;
  }
  const std::wstring object = Widen(ObjectName(name));
  auto held = std::make_unique<Held>();
  held->mutex = CreateMutexW(nullptr, FALSE, (L"Local\\" + object).c_str());
  if (held->mutex == nullptr) return false;
  if (GetLastError() == ERROR_ALREADY_EXISTS) return false;  // Held closes our handle to it
  held->on_signal = std::move(on_signal);
  // Without the window the name is still held; only signals cannot arrive.
  if (RegisterRendezvousClass()) {
    held->window = CreateWindowExW(0, kWindowClass, object.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    if (held->window != nullptr) {
      SetWindowLongPtrW(held->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&held->on_signal));
    }
  }
  held_.emplace(key, std::move(held));
  return true;
}

bool WindowsSingleInstance::Signal(std::string_view name) {
  const std::wstring object = Widen(ObjectName(name));
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, (L"Local\\" + object).c_str());
  if (mutex == nullptr) return false;
  CloseHandle(mutex);
  if (HWND w = FindWindowExW(HWND_MESSAGE, nullptr, kWindowClass, object.c_str())) {
    // The holder comes forward when signalled; the desktop lets a program
    // in the background do that only when the one the user just started
    // hands it the right.
    DWORD holder = 0;
    GetWindowThreadProcessId(w, &holder);
    if (holder != 0) AllowSetForegroundWindow(holder);
    PostMessageW(w, kSignalMessage, 0, 0);
  }
  return true;
}

void WindowsSingleInstance::Release(std::string_view name) { held_.erase(std::string(name)); }

}  // namespace rw::win32
