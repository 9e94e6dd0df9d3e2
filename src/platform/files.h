// Where the system finds its files: the current directory and the folder
// of the installed tanks.
#pragma once

#include <string>

namespace rw::platform {

class Files {
 public:
  virtual ~Files() = default;
  // Absolute path of the current directory, without a trailing separator
  // (except for the root itself).
  virtual std::string CurrentDirectory() const = 0;
  // Folder holding the bundled tanks ("" when unknown). A relative data-file
  // name missing from the current directory is looked for here.
  virtual std::string TankDirectory() const = 0;
};

}  // namespace rw::platform
