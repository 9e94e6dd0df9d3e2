// Starting other programs without a shell.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/process.h"

namespace rw::posix {

// posix_spawnp with the arguments as given (argv[0] is the program), the
// process's environment and a default signal state. Finished children are
// reaped (without waiting) at every Start and when the object goes.
class PosixPrograms final : public platform::Programs {
 public:
  PosixPrograms() = default;
  ~PosixPrograms() override;
  PosixPrograms(const PosixPrograms&) = delete;
  PosixPrograms& operator=(const PosixPrograms&) = delete;

  // false when the program cannot be started (not found, not executable,
  // an empty name, or a NUL byte inside a text).
  bool Start(const std::string& program, const std::vector<std::string>& args) override;
  // A path must name a regular file; a bare name is looked for in each
  // folder of the search path ($PATH), an exact name first, then one that
  // differs only in (ASCII) letter case. A ".exe" runs through "wine",
  // found the same way.
  platform::OpenResult Open(const std::string& program, const std::vector<std::string>& args) override;

  // The file a program name stands for ("" when there is none), with the
  // search path given (":"-separated).
  static std::string Locate(const std::string& program, const std::string& search_path);

  // Children started and not reaped yet.
  std::size_t running() const { return children_.size(); }

 private:
  void Reap();
  std::vector<pid_t> children_;
};

}  // namespace rw::posix
