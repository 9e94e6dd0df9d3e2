/*
 * Starts programs directly or through the shell, with arguments quoted so that they survive the
 * receiver's parsing. Start and Open share the same path: refuse embedded NULs, resolve the name
 * with Locate, accept only program files, then build the command text with JoinArguments. They
 * differ in the system call and in how much of a failure they report. Neither waits for the
 * program to end.
 */
#include "platform/win32/windows_programs.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/ascii.h"
#include "platform/win32/wide.h"

namespace rw::win32 {

namespace {

bool HasNul(const std::string& s) { return s.find('\0') != std::string::npos; }

bool IsRegularFile(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool EndsWithNoCase(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && platform::EqualsIgnoreCaseAscii(std::string_view(s).substr(s.size() - tail.size()), tail);
}

bool IsProgramFile(const std::string& path) { return EndsWithNoCase(path, ".exe") || EndsWithNoCase(path, ".com"); }

// The system calls take NUL-terminated text, so a NUL inside an argument would silently cut off
// the rest of the command line.
bool AnyNul(const std::string& program, const std::vector<std::string>& args) {
  if (HasNul(program)) return true;
  for (const std::string& a : args) {
    if (HasNul(a)) return true;
  }
  return false;
}

}  // namespace

std::wstring QuoteArgument(std::wstring_view arg) {
  // An empty argument must still be quoted, or it would vanish from the command line and shift the
  // ones after it.
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) return std::wstring(arg);
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a quote: there they are doubled, and
    // the quote itself is escaped.
    if (c == L'"') out.append(backslashes * 2 + 1, L'\\');
    else out.append(backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  // Before the closing quote too.
  out.append(backslashes * 2, L'\\');
  out += L'"';
  return out;
}

std::wstring JoinArguments(const std::vector<std::string>& args) {
  std::wstring out;
  for (const std::string& a : args) {
    // Even an empty first argument leaves two quotes in out, so the separator is never skipped
    // after it.
    if (!out.empty()) out += L' ';
    out += QuoteArgument(Widen(a));
  }
  return out;
}

std::string WindowsPrograms::Locate(const std::string& program) {
  if (program.empty() || HasNul(program)) return {};
  const std::wstring wide = Widen(program);
  if (program.find_first_of("\\/:") != std::string::npos) return IsRegularFile(wide) ? program : std::string();
  std::wstring found(MAX_PATH, L'\0');
  // When the buffer is too small, SearchPathW returns the size needed including the NUL, so the
  // second try uses exactly that.
  for (int tries = 0; tries < 2; ++tries) {
    const DWORD n = SearchPathW(nullptr, wide.c_str(), L".exe", static_cast<DWORD>(found.size()), found.data(), nullptr);
    if (n == 0) return {};
    if (n < found.size()) {
      found.resize(n);
      return IsRegularFile(found) ? Narrow(found) : std::string();
    }
    found.assign(n, L'\0');
  }
  return {};
}

bool WindowsPrograms::Start(const std::string& program, const std::vector<std::string>& args) {
  if (AnyNul(program, args)) return false;
  const std::string path = Locate(program);
  // CreateProcessW would run a batch file through the command interpreter, which has quoting rules
  // of its own.
  if (path.empty() || !IsProgramFile(path)) return false;
  // The program's own name leads its command line, as its runtime expects.
  std::vector<std::string> all{path};
  all.insert(all.end(), args.begin(), args.end());
  // Not const, because CreateProcessW may write into the command line buffer.
  std::wstring command = JoinArguments(all);
  const std::wstring app = Widen(path);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(app.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    return false;
  }
  // Closing the handles only gives up our references; the program keeps running.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

platform::OpenResult WindowsPrograms::Open(const std::string& program, const std::vector<std::string>& args) {
  if (AnyNul(program, args)) return platform::OpenResult::Failed;
  const std::string path = Locate(program);
  if (path.empty()) return platform::OpenResult::NotFound;
  if (!IsProgramFile(path)) return platform::OpenResult::Failed;
  const std::wstring file = Widen(path);
  // Unlike in Start, the program's name is left out here, as the shell takes it from lpFile.
  const std::wstring params = JoinArguments(args);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = L"open";
  info.lpFile = file.c_str();
  info.lpParameters = params.empty() ? nullptr : params.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info)) {
    const DWORD err = GetLastError();
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? platform::OpenResult::NotFound
                                                                       : platform::OpenResult::Failed;
  }
  // The shell can succeed without starting a new process, and then there is no handle to close.
  if (info.hProcess != nullptr) CloseHandle(info.hProcess);
  return platform::OpenResult::Started;
}

}  // namespace rw::win32
