// Random list files: any bytes must give one of the data files that exist,
// or "", without fault — and a tank configured with the list loads or
// fails cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "aquarium/aquarium.h"
#include "platform/headless/headless.h"
#include "scene/scene.h"

namespace {

void Write(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Counter final : rw::CTankDiagnostics {
  void Report(const std::string&, int, const std::string&) override { ++n; }
  int n = 0;
};

// The folder goes when the run ends.
struct Folder {
  std::filesystem::path path;
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

const std::filesystem::path& ListFolder() {
  static const Folder dir{[] {
    std::filesystem::path d =
        std::filesystem::temp_directory_path() / ("randomlist_fuzz_" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    const std::string tank = "YM's Screen Saver Reefwick\n[FISH]\nfish,t,1,1\nDATA END\n";
    Write(d / "a.rwd", tank);
    Write(d / "B.RWD", tank);
    Write(d / "bad.rwd", "not a tank\n");
    return d;
  }()};
  return dir.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path list = ListFolder() / "random.rwd";
  Write(list, std::string(reinterpret_cast<const char*>(data), size));

  rw::headless::HeadlessHost host;
  rw::CRandom random;
  random.Seed(size);
  Counter problems;
  for (rw::CTankDiagnostics* diag : {static_cast<rw::CTankDiagnostics*>(nullptr),
                                     static_cast<rw::CTankDiagnostics*>(&problems)}) {
    const std::string picked = rw::PickRandomDataFile(list.string(), random, host.codec(), diag);
    if (!picked.empty() && !rw::FileExists(picked)) std::abort();
  }

  host.windows().SetScreenSize({64, 48});
  host.memory_store().Put(rw::kSettingsKeyPath, "DataFile", list.string());
  host.memory_store().Put(rw::kSettingsKeyPath, "DataChangeTime", "1");
  {
    rw::CAquaWnd wnd(host, false);
    rw::platform::WindowSpec ws;
    ws.rect = {0, 0, 64, 48};
    if (wnd.Create(ws)) {
      wnd.LoadScene();
      // The list name stays configured, so the next load picks again.
      if (!rw::ToUpperAscii(wnd.m_strDataFile).ends_with("RANDOM.RWD")) std::abort();
    }
  }
  return 0;
}
