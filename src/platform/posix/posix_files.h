// The current directory and the folder of the installed tanks.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/files.h"

namespace rw::posix {

class PosixFiles final : public platform::Files {
 public:
  explicit PosixFiles(std::string tank_directory) : tank_directory_(std::move(tank_directory)) {}
  // getcwd at every call; "" when it cannot be read.
  std::string CurrentDirectory() const override;
  std::string TankDirectory() const override { return tank_directory_; }

 private:
  std::string tank_directory_;
};

// Relative to an executable, where the bundled tanks live.
inline constexpr std::string_view kTankSubdirectory = "share/reefwick/tanks";
// Walked up from the executable's folder (build trees nest executables).
inline constexpr int kTankSearchParents = 4;

// The tank folder for this process: $REEFWICK_TANK_DIR when set and not
// empty; otherwise looked for beside the executable (/proc/self/exe, or
// argv0 when that cannot be read): <exe dir>/../share/reefwick/tanks,
// <exe dir>/share/reefwick/tanks, then share/reefwick/tanks in each of a
// few further parents. "" when none is a folder.
std::string DefaultTankDirectory(std::string_view argv0);

// The search itself, for given inputs: env_value as $REEFWICK_TANK_DIR
// ("" = unset), exe_path the executable's path. Found folders come back
// canonical (symbolic links resolved), without a trailing "/".
std::string FindTankDirectory(std::string_view env_value, std::string_view exe_path);

}  // namespace rw::posix
