// The layer check: which room may include which, read from the table in
// docs/architecture.md, and every #include under src/ held against it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace layers {

struct RoomRule {
  std::string room;                     // folder under src/, e.g. "platform/posix"
  std::vector<std::string> doors;       // "gfx/gfx.h", or "platform/*.h" for every header there
  std::vector<std::string> may_include; // rooms this one may include
  bool standard_only = false;           // outside headers: the standard library alone
};

// The rows of the table under the heading "## Who may include whom":
// | `room` | `door`, ... | `room`, ... (or —) | standard library ... |
// Empty when the heading or the table is missing.
std::vector<RoomRule> ParseRules(std::string_view markdown);

struct Violation {
  std::string file;  // relative to the src folder
  int line = 0;
  std::string message;
};

// Every include of every .h/.cpp under src_root held against rules.
std::vector<Violation> CheckTree(const std::filesystem::path& src_root, const std::vector<RoomRule>& rules);

std::string Describe(const Violation& v);

}  // namespace layers
