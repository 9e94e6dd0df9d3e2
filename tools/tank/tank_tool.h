// reefwick-tank: runs the real tank on the headless host and reports what
// it loaded (inspect), what it drops (check) or what it shows (render).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tanktool {

// Exit statuses.
inline constexpr int kExitDone = 0;
inline constexpr int kExitNotLoaded = 1;
inline constexpr int kExitBadArguments = 2;

// args without the program name: COMMAND TANK.rwd [options].
int RunTankTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tanktool
