// The preview of a bundled tank is the real tank: its files are put into a
// scratch folder and the system renders them on the headless host,
// through the tank tool, exactly as `reefwick-tank render` would.
#include "preview.h"

#include <filesystem>
#include <random>
#include <sstream>
#include <system_error>

#include "tank_tool.h"

namespace tankgen {
namespace {

// A fresh folder under the temporary folder, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
      path_ = base / ("reefwick-tankgen-" + std::to_string(rd()) + "-" + std::to_string(rd()));
      std::error_code ec;
      if (std::filesystem::create_directory(path_, ec)) break;
      if (ec) {
        path_.clear();  // no folder can be made there
        break;
      }
    }
  }
  ~ScratchFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

int WritePreview(const PreviewRequest& r, const FileSet& files, const WriteFiles& write, std::ostream& err) {
  ScratchFolder folder;
  if (folder.path().empty()) {
    err << "reefwick-tankgen: cannot make a folder under " << std::filesystem::temp_directory_path().string() << "\n";
    return tanktool::kExitNotLoaded;
  }
  if (!write(folder.path(), files)) return tanktool::kExitNotLoaded;
  const std::string size = std::to_string(r.width) + "x" + std::to_string(r.height);
  // The whole screen, as the saver shows the tank on a monitor of that size.
  std::ostringstream out;
  return tanktool::RunTankTool({"render", (folder.path() / r.tank).string(), "--out", r.out, "--screen", size,
                                "--seed", std::to_string(r.seed), "--frames", std::to_string(r.frames),
                                "--light", r.light_off ? "off" : "on"},
                               out, err);
}

}  // namespace tankgen
