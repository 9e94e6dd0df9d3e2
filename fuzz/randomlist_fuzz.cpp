// Random list files: any bytes must give one of the data files that exist,
// or "", without fault — and a tank configured with the list loads or
// fails cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "aquarium/aquarium.h"
#include "support/fuzz_support.h"
#include "platform/headless/headless.h"
#include "scene/scene.h"

namespace {

const std::filesystem::path& ListFolder() {
  static const rwfuzz::ProcessFolder dir("randomlist_fuzz", [](const std::filesystem::path& d) {
    const std::string tank = "YM's Screen Saver Reefwick\n[FISH]\nfish,t,1,1\nDATA END\n";
    rwfuzz::WriteFile(d / "a.rwd", tank);
    rwfuzz::WriteFile(d / "B.RWD", tank);
    rwfuzz::WriteFile(d / "bad.rwd", "not a tank\n");
  });
  return dir.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path list = ListFolder() / "random.rwd";
  rwfuzz::WriteFile(list, rwfuzz::AsText(data, size));

  rw::headless::HeadlessHost host;
  rw::Random random;
  random.Seed(size);
  rwfuzz::CountingDiagnostics problems;
  for (rw::TankDiagnostics* diag : {static_cast<rw::TankDiagnostics*>(nullptr),
                                     static_cast<rw::TankDiagnostics*>(&problems)}) {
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
