// A picture of a bundled tank as the saver shows it full screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "tank_builder.h"

namespace tankgen {

struct PreviewRequest {
  std::string tank = "tetra.rwd";  // a data file of the bundled tanks
  int width = 640, height = 480;   // the screen
  bool light_off = false;
  std::uint32_t seed = 1;
  long frames = 100;  // frame ticks after loading
  std::string out;    // the PNG
};

// Puts a file set into a folder; false when it cannot.
using WriteFiles = std::function<bool(const std::filesystem::path&, const FileSet&)>;

// Puts the tank files (BuildTankFiles) into a scratch folder with `write`
// and renders the tank there; the tank tool's exit status (its messages go
// to err).
int WritePreview(const PreviewRequest& request, const FileSet& files, const WriteFiles& write, std::ostream& err);

}  // namespace tankgen
