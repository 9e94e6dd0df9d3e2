// Starting other programs on Windows, without a command interpreter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"

namespace rw::win32 {

// Arguments reach the started program one each, as its runtime splits its
// command line (CommandLineToArgvW's rules): every argument is quoted so
// that spaces, quotes and backslashes survive as given.
class WindowsPrograms final : public platform::Programs {
 public:
  // CreateProcessW of the program (a path, or a name looked for the way
  // the system looks for programs); false when it cannot be started (not
  // found, not a program, an empty name, a NUL inside a text).
  bool Start(const std::string& program, const std::vector<std::string>& args) override;
  // ShellExecuteExW ("open") of the program found the same way, without
  // waiting and without the shell's error dialogs. Only programs run
  // (".exe", ".com"): a script or document would go through another
  // program that parses the arguments again.
  platform::OpenResult Open(const std::string& program, const std::vector<std::string>& args) override;

  // The file a program name stands for ("" when there is none): a name
  // with a folder part is taken as it stands, a bare name is looked for
  // as SearchPathW does (".exe" added when it has no extension).
  static std::string Locate(const std::string& program);
};

// One argument as the receiving runtime reads it back unchanged.
std::wstring QuoteArgument(std::wstring_view arg);
// The arguments, quoted, separated by single spaces.
std::wstring JoinArguments(const std::vector<std::string>& args);

}  // namespace rw::win32
