// Aquarium data files: any bytes must load (or fail to load) a whole scene
// without fault, with and without a diagnostics sink listening. The tank
// folder holds a few real pictures and a character file, so inputs that
// name them reach the image, kind and accessory paths too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "aquarium/aquarium.h"
#include "platform/headless/headless.h"

namespace {

void PutLE(std::string& s, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}

// A 24-bit bitmap, w x h, of one colour.
std::string Bmp(int w, int h, std::uint32_t colour) {
  const std::uint32_t stride = (static_cast<std::uint32_t>(w) * 3 + 3) / 4 * 4;
  std::string s = "BM";
  PutLE(s, 54 + stride * h, 4);
  PutLE(s, 0, 4);
  PutLE(s, 54, 4);
  PutLE(s, 40, 4);
  PutLE(s, static_cast<std::uint32_t>(w), 4);
  PutLE(s, static_cast<std::uint32_t>(h), 4);
  PutLE(s, 1, 2);
  PutLE(s, 24, 2);
  for (int i = 0; i < 6; ++i) PutLE(s, 0, 4);
  for (int y = 0; y < h; ++y) {
    std::string row;
    for (int x = 0; x < w; ++x) PutLE(row, colour, 3);
    row.resize(stride, '\0');
    s += row;
  }
  return s;
}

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

const std::filesystem::path& TankFolder() {
  static const Folder dir{[] {
    std::filesystem::path d =
        std::filesystem::temp_directory_path() / ("rwd_fuzz_" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    Write(d / "fish.bmp", Bmp(32, 24, 0x00ff8040));
    Write(d / "fishu.bmp", Bmp(32, 24, 0x0040ff80));
    Write(d / "fish.rwc", "YM's Screen Saver Reefwick Character\n[MOV DATA]\n100\n4\n2\nUpper\n");
    Write(d / "sand.bmp", Bmp(40, 8, 0x00c0a060));
    Write(d / "sandm.bmp", Bmp(40, 8, 0));
    Write(d / "weed.bmp", Bmp(20, 64, 0x0020a020));
    Write(d / "weedm.bmp", Bmp(20, 64, 0));
    Write(d / "rock.bmp", Bmp(30, 20, 0x00808080));
    Write(d / "rockm.bmp", Bmp(30, 20, 0));
    Write(d / "awa.bmp", Bmp(24, 12, 0x00ffffff));
    Write(d / "esa.bmp", Bmp(8, 4, 0x00806020));
    Write(d / "sea.bmp", Bmp(16, 16, 0x00204080));
    Write(d / "lightoff.bmp", Bmp(4, 4, 0x00808080));
    return d;
  }()};
  return dir.path;
}

// What a load gave, to compare a load with diagnostics against one without.
std::string Summary(const rw::CAquaWnd& w, bool loaded) {
  std::string s = loaded ? "1 " : "0 ";
  s += std::to_string(w.m_nFishCount) + " " + std::to_string(w.m_nSwimWidth) + "x" +
       std::to_string(w.m_nSwimHeight) + " " + w.m_strBottomBase + "|" + w.m_strBubbleImage + "|" +
       w.m_strFoodImage + "|" + w.m_strTankSound + "|" + w.m_strBackImage + "|" + w.m_strBackColor + "|" +
       std::to_string(w.m_nBackMode) + "|" + std::to_string(w.m_nAerationPos);
  for (int k = 0; k < rw::kMaxFishKinds; ++k) s += "|" + w.m_strKindPath[k] + ":" + std::to_string(w.m_nKindFish[k]);
  for (const auto& a : w.m_pAccessory) {
    if (!a) break;
    s += "|" + std::to_string(a->m_nImage) + "@" + std::to_string(a->m_rc.left) + "," +
         std::to_string(a->m_rc.top) + "," + std::to_string(a->m_nLayer) + (a->m_bMoves ? "m" : "");
  }
  return s;
}

std::string LoadOnce(const std::string& tank, bool diagnose, int wallPaperType, bool lightOn) {
  rw::headless::HeadlessHost host;
  host.windows().SetScreenSize({160, 120});
  host.memory_store().Put(rw::kSettingsKeyPath, "DataFile", tank);
  host.memory_store().Put(rw::kSettingsKeyPath, "YureruMizukusa", "1");
  host.memory_store().Put(rw::kSettingsKeyPath, "Perspective", "1");
  host.memory_store().Put(rw::kSettingsKeyPath, "WallPaperType", std::to_string(wallPaperType));
  Counter problems;
  rw::CAquaWnd wnd(host, false);
  wnd.random().Seed(1);
  if (diagnose) wnd.SetDiagnostics(&problems);
  rw::platform::WindowSpec ws;
  ws.rect = {0, 0, 160, 120};
  if (!wnd.Create(ws)) return "no window";
  wnd.m_bLightOn = lightOn ? 1 : 0;
  const bool loaded = wnd.LoadScene();
  if (loaded) {
    for (int i = 0; i < 3; ++i) {
      wnd.ToggleBubbles();
      wnd.StepBubbles();
    }
  }
  return Summary(wnd, loaded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path tank = TankFolder() / "tank.rwd";
  Write(tank, std::string(reinterpret_cast<const char*>(data), size));
  const int mode = size > 0 ? data[0] % 4 : 0;
  // Listening must not change what loads.
  if (LoadOnce(tank.string(), false, 2, true) != LoadOnce(tank.string(), true, 2, true)) std::abort();
  LoadOnce(tank.string(), false, mode, false);
  return 0;
}
