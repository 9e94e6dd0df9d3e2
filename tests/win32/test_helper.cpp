// A second process for the win32 tests:
//   args FILE ARG...   writes the arguments it was given (as its runtime
//                      splits its command line), one UTF-8 line each, to
//                      FILE (whole or not at all) and ends
//   claim NAME         exit 0 when it could claim the name, 1 when not
//   signal NAME        exit 0 when a holder was signalled, 1 when none
#include <string>
#include <vector>

#include "platform/win32/win32.h"
// Last: its macros would rename the platform's members.
#include <windows.h>
#include <shellapi.h>

int main() {
  int argc = 0;
  LPWSTR* wargv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (wargv == nullptr || argc < 3) return 2;
  std::vector<std::wstring> argv(wargv, wargv + argc);
  LocalFree(wargv);
  const std::wstring& mode = argv[1];
  if (mode == L"claim") {
    rw::win32::WindowsSingleInstance instance;
    return instance.Claim(rw::win32::Narrow(argv[2]), [] {}) ? 0 : 1;
  }
  if (mode == L"signal") {
    rw::win32::WindowsSingleInstance instance;
    return instance.Signal(rw::win32::Narrow(argv[2])) ? 0 : 1;
  }
  if (mode != L"args") return 2;
  std::string text;
  for (int i = 3; i < argc; ++i) text += rw::win32::Narrow(argv[i]) + "\n";
  const std::wstring tmp = argv[2] + L".part";
  HANDLE f = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 3;
  DWORD wrote = 0;
  const bool ok = WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr) && wrote == text.size();
  CloseHandle(f);
  return ok && MoveFileExW(tmp.c_str(), argv[2].c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 3;
}
