/*
 * Lets a test drive the calling thread's windows, look at the real screen and run a second
 * program. PumpMessages does the dispatching and PumpUntil repeats it in short slices around a
 * condition, so both serve just the windows of the thread that calls them. File and process names
 * arrive as UTF-8 and become wide strings for the system calls. RunHelper builds its command line
 * from HelperProgram, which looks in the folder of the running test program.
 */
#include "win32_support.h"

#include <filesystem>
#include <system_error>

#include <windows.h>
#undef CreateWindow

namespace rw::test {

void PumpMessages(int ms) {
  // The tick count wraps to zero after about 49.7 days; unsigned subtraction still gives the right
  // elapsed time across the wrap.
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // For the loop of whoever runs next.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    const DWORD spent = GetTickCount() - start;
    if (spent >= static_cast<DWORD>(ms)) return;
    // Sleeps until a message arrives or the remaining time runs out. The check above has ruled out
    // spent >= ms, so the subtraction cannot wrap.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(ms) - spent, QS_ALLINPUT);
  }
}

// A condition that already holds pumps nothing. The condition is asked again at the end, so it
// must bear repeated calls.
bool PumpUntil(const std::function<bool()>& done, int limit_ms) {
  const DWORD start = GetTickCount();
  while (!done() && GetTickCount() - start < static_cast<DWORD>(limit_ms)) PumpMessages(20);
  return done();
}

gfx::Surface ScreenPixels(const gfx::Rect& r) {
  gfx::Surface s(r.w, r.h);
  win32::Win32WindowSystem windows;
  windows.CaptureDesktop(s, 0, {r.x, r.y});
  return s;
}

std::size_t ColourCount(const gfx::Surface& s) {
  std::set<gfx::Pixel> seen;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) seen.insert(s.at(x, y));
  }
  return seen.size();
}

void KeepShot(const gfx::Surface& s, const std::string& name) {
  std::error_code ec;
  std::filesystem::create_directories("win32-shots", ec);
  gfx::WritePng(s, "win32-shots/" + name + ".png");
}

std::string ModuleFolder() {
  // Room for the longest path Windows allows, 32767 characters, and its terminator.
  std::wstring buf(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
  buf.resize(n);
  return win32::Narrow(buf.substr(0, buf.find_last_of(L'\\')));
}

std::string HelperProgram() { return ModuleFolder() + "\\win32_test_helper.exe"; }

bool MakeFolder(const std::string& path) { return CreateDirectoryW(win32::Widen(path).c_str(), nullptr) != 0; }

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  HANDLE f = CreateFileW(win32::Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD wrote = 0;
  const bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr) && wrote == bytes.size();
  CloseHandle(f);
  return ok;
}

bool ReadFileBytes(const std::string& path, std::string& out) {
  HANDLE f = CreateFileW(win32::Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  out.clear();
  char buf[4096];
  // At the end of the file ReadFile succeeds with zero bytes, and that ends the loop.
  DWORD got = 0;
  while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
  CloseHandle(f);
  return true;
}

int RunHelper(const std::vector<std::string>& args, int limit_ms) {
  std::vector<std::string> all{HelperProgram()};
  all.insert(all.end(), args.begin(), args.end());
  // CreateProcessW may write into its command line, so this has to be a modifiable string.
  std::wstring command = win32::JoinArguments(all);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
  CloseHandle(pi.hThread);
  DWORD code = static_cast<DWORD>(-1);
  if (WaitForSingleObject(pi.hProcess, static_cast<DWORD>(limit_ms)) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(pi.hProcess, &code)) {
    // A helper that overruns is ended here so it does not outlive the test; callers see -1, not
    // 99.
    TerminateProcess(pi.hProcess, 99);
    code = static_cast<DWORD>(-1);
  }
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}

}  // namespace rw::test
