// The whole scene load with hostile files in every role at once: one data
// file names a background, sand and its mask, bubbles, food, the light-off
// pattern, two accessories with masks and two fish kinds with character
// files and sprites, and the input gives the bytes of each of those files.
// Loading, the first frames and a reload must run without fault, and the
// scene must stay within its memory budget.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "aquarium/aquarium.h"
#include "support/fuzz_support.h"
#include "platform/headless/headless.h"

namespace {

// The roles, in the order the input gives them, separated by kSeparator.
constexpr std::array<const char*, 13> kRoles = {
    "back.bmp", "sand.bmp", "sandm.bmp", "awa.bmp",  "esa.bmp",   "lightoff.bmp", "rock.bmp",
    "rockm.bmp", "weed.bmp", "weedm.bmp", "fish.rwc", "fish.bmp", "fishu.bmp"};
constexpr std::string_view kSeparator = "#ROLE#";

const std::filesystem::path& TankFolder() {
  static const rwfuzz::ProcessFolder dir("scene_fuzz", [](const std::filesystem::path& d) {
    rwfuzz::WriteFile(d / "tank.rwd",
                      "YM's Screen Saver Reefwick\n[OPTION]\nBITMAPFILE=back.bmp,STRETCH\nNUMBEROFFISHES=6\n"
                      "[FISH]\nfish,Fish,3,2\nfish,Twin,2,1\nDATA END\n[BOTTOM]\nsand.bmp\n[BUBBLE]\nawa.bmp\n"
                      "[FOOD]\nesa.bmp\n[OBJECTBMP]\nrock\nweed\nrock\nDATA END\n[OBJECT]\n0,BACK,BOTTOM,1\n"
                      "1,MIDDLE,BOTTOM,2,MOVE\n2,FRONT,TOP,0\n1,FRONT,CENTER,1,MOVE\nDATA END\n");
  });
  return dir.path();
}

}  // namespace

// Input: one byte of switches (bit 0 light off, bit 1 preview size, bit 2
// tiled background, bit 3 sway), then the files' bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t switches = data[0];
  std::string_view rest = rwfuzz::AsText(data + 1, size - 1);
  const std::filesystem::path& dir = TankFolder();
  for (const char* role : kRoles) {
    const std::size_t cut = rest.find(kSeparator);
    rwfuzz::WriteFile(dir / role, rest.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + kSeparator.size());
  }

  rw::headless::HeadlessHost host;
  host.windows().SetScreenSize({320, 240});
  auto& store = host.memory_store();
  store.Put(rw::kSettingsKeyPath, "DataFile", (dir / "tank.rwd").string());
  store.Put(rw::kSettingsKeyPath, "WallPaperType", (switches & 4) ? "2" : "1");
  store.Put(rw::kSettingsKeyPath, "WallPaper", (dir / "back.bmp").string());
  store.Put(rw::kSettingsKeyPath, "YureruMizukusa", (switches & 8) ? "1" : "0");
  store.Put(rw::kSettingsKeyPath, "Perspective", "1");
  rwfuzz::CountingDiagnostics problems(true);
  rw::CAquaWnd wnd(host, false);
  wnd.random().Seed(switches);
  wnd.SetDiagnostics(&problems);
  rw::platform::WindowSpec ws;
  const bool preview = (switches & 2) != 0;
  ws.rect = {0, 0, preview ? 152 : 320, preview ? 112 : 240};
  ws.topmost = !preview;
  if (!wnd.Create(ws)) return 0;
  wnd.m_bLightOn = (switches & 1) ? 0 : 1;
  if (wnd.LoadScene()) {
    host.clock().Advance(4 * std::max(wnd.Interval, rw::platform::kMinTimerPeriodMs));
    host.clock().RunUntilIdle();
    wnd.LoadScene();  // a reload replaces everything
  }
  return 0;
}
