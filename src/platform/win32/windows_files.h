// The current directory and the folder of the installed tanks on Windows.
// Paths are UTF-8 here and wide at the system calls.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/files.h"

namespace rw::win32 {

class WindowsFiles final : public platform::Files {
 public:
  explicit WindowsFiles(std::string tank_directory) : tank_directory_(std::move(tank_directory)) {}
  // GetCurrentDirectoryW at every call, without a trailing "\" (except for
  // a drive's root, "C:\"); "" when it cannot be read.
  std::string CurrentDirectory() const override;
  std::string TankDirectory() const override { return tank_directory_; }

 private:
  std::string tank_directory_;
};

// Walked up from the program's folder (build trees nest programs).
inline constexpr int kTankSearchParents = 4;

// The tank folder for this process: %REEFWICK_TANK_DIR% when set and not
// empty; otherwise beside the program (GetModuleFileNameW): <dir>\tanks
// (the unpacked archive), <dir>\..\share\reefwick\tanks,
// <dir>\share\reefwick\tanks, then share\reefwick\tanks in each of a few
// further parents. "" when none is a folder.
std::string DefaultTankDirectory();

// The search itself for given inputs: env_value as %REEFWICK_TANK_DIR%
// ("" = unset), exe_path the program's full path. Found folders come back
// as full paths without a trailing separator.
std::string FindTankDirectory(std::string_view env_value, std::string_view exe_path);

}  // namespace rw::win32
