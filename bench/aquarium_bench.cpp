// The scene load: everything a tank needs is prepared here (sprite sheets,
// the still background with sand and accessories, sway work surfaces), so
// frames only copy. A busy tank: 6 kinds of 3 sprite files each, 20
// accessories of which 6 sway, sand, a stretched background picture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "aquarium/aquarium.h"
#include "platform/headless/headless.h"

namespace {

void PutLE(std::string& s, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}

template <typename F>
std::string Bmp(int w, int h, F px) {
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
  for (int r = 0; r < h; ++r) {
    const int y = h - 1 - r;
    std::string row;
    for (int x = 0; x < w; ++x) PutLE(row, px(x, y), 3);
    row.resize(stride, '\0');
    s += row;
  }
  return s;
}

void Write(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct BusyTank {
  std::filesystem::path dir;
  BusyTank() {
    dir = std::filesystem::temp_directory_path() / "reefwick-bench-tank";
    std::filesystem::create_directories(dir);
    std::string tank = "YM's Screen Saver Reefwick\n[OPTION]\nNUMBEROFFISHES=50\nPOSOFAIRATION=CENTER\n"
                       "BITMAPFILE=sea.bmp,STRETCH\n[FISH]\n";
    constexpr int kFrames = 4, kCellW = 96, kCellH = 48;
    for (int k = 0; k < 6; ++k) {
      const std::string name = "fish" + std::to_string(k);
      for (const char* suffix : {"", "u", "d"}) {
        Write(dir / (name + suffix + ".bmp"), Bmp(2 * kCellW, (kFrames + 1) * kCellH, [&](int x, int y) {
          const int cx = x % kCellW, cy = y % kCellH;
          const bool body = (cx - 48) * (cx - 48) / 4 + (cy - 24) * (cy - 24) < 300;
          if (y >= kFrames * kCellH) return (cx + cy) % 2 ? 0xffffffu : 0xe0e0e0u;
          if (x >= kCellW) return body ? 0u : 0xffffffu;
          return body ? 0x00ff8040u + static_cast<unsigned>(k * 0x101010) : 0u;
        }));
      }
      Write(dir / (name + ".rwc"), "YM's Screen Saver Reefwick Character\n[MOV DATA]\n100\n4\n2\nMiddle\n");
      tank += name + ",title," + std::to_string(kFrames) + ",1\n";
    }
    tank += "DATA END\n[BOTTOM]\nsand\n[BUBBLE]\nawa\n[FOOD]\nesa\n[OBJECTBMP]\n";
    for (int i = 0; i < 10; ++i) {
      const int w = 60 + 13 * i, h = 80 + 17 * i;
      const std::string name = "acc" + std::to_string(i);
      Write(dir / (name + ".bmp"), Bmp(w, h, [&](int x, int y) { return (x + y) % 7 ? 0x306030u : 0u; }));
      Write(dir / (name + "m.bmp"), Bmp(w, h, [&](int x, int y) { return (x + y) % 7 ? 0u : 0xffffffu; }));
      tank += name + "\n";
    }
    tank += "DATA END\n[OBJECT]\n";
    static const char* kLayers[] = {"BACK", "MIDDLE", "FRONT"};
    for (int i = 0; i < 20; ++i) {
      tank += std::to_string(i % 10) + "," + kLayers[i % 3] + ",BOTTOM," + std::to_string(i) +
              (i < 6 ? ",MOVE\n" : "\n");
    }
    tank += "DATA END\n";
    Write(dir / "busy.rwd", tank);
    Write(dir / "sea.bmp", Bmp(800, 600, [](int x, int y) { return static_cast<unsigned>((y / 3) << 8 | (x / 4)); }));
    Write(dir / "sand.bmp", Bmp(200, 60, [](int x, int y) { return y < 8 ? 0u : 0xc0a060u ^ static_cast<unsigned>((x * y) & 31); }));
    Write(dir / "sandm.bmp", Bmp(200, 60, [](int, int y) { return y < 8 ? 0xffffffu : 0u; }));
    Write(dir / "awa.bmp", Bmp(24, 12, [](int, int) { return 0x404040u; }));
    Write(dir / "esa.bmp", Bmp(8, 4, [](int x, int) { return x < 4 ? 0x806020u : 0u; }));
  }
  ~BusyTank() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_LoadScene(benchmark::State& state) {
  static const BusyTank tank;
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  rw::headless::HeadlessHost host;
  host.windows().SetScreenSize({w, h});
  host.memory_store().Put(rw::kSettingsKeyPath, "DataFile", (tank.dir / "busy.rwd").string());
  host.memory_store().Put(rw::kSettingsKeyPath, "YureruMizukusa", "1");
  host.memory_store().Put(rw::kSettingsKeyPath, "Perspective", "1");
  auto wnd = std::make_unique<rw::CAquaWnd>(host, false);
  rw::platform::WindowSpec ws;
  ws.rect = {0, 0, w, h};
  if (!wnd->Create(ws)) {
    state.SkipWithError("no window");
    return;
  }
  for (auto _ : state) {
    const bool ok = wnd->LoadScene();
    benchmark::DoNotOptimize(ok);
  }
  int sway = 0;
  for (const auto& a : wnd->m_pAccessory) sway += a && a->m_bMoves;
  state.counters["swaying"] = sway;
  state.counters["fish"] = wnd->m_nFishCount;
}
BENCHMARK(BM_LoadScene)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

}  // namespace
