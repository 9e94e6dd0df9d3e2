// The scene load and the frame. Everything a tank needs is prepared by the
// load (sprite sheets, the still background with sand and accessories, sway
// work surfaces), so frames only copy. A busy tank: 50 fish of 6 kinds of 3
// sprite files each, 100 bubbles, 20 accessories of which 6 sway, sand, a
// stretched background picture.
//
// A frame's cost should follow what moves, not the screen: ComposeFrame at
// 1080p and 2160p against Memcpy/1080p, one memcpy of a whole frame's bytes
// (FullFrameCopy/1080p copies the same surface row by row).
// Counters: allocs/frame (heap allocations in the loop, per frame),
// px/frame (pixels copied to the window per frame), s/px (time per such
// pixel), moved (fish redrawn per frame) and alone (those of them moved in
// one pass, their work meeting nothing else).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/fuzz_support.h"
#include "support/test_support.h"
#include "support/alloc_count.h"
#include "aquarium/aquarium.h"
#include "platform/headless/headless.h"

namespace {

// The harnesses' file writer and the tests' bitmaps put the bench's tank on disk.
using rw::test::Bmp24;
using rwfuzz::WriteFile;

// A folder of its own per run: two benches at once must not delete each
// other's tank.
struct BusyTank {
  rw::test::ScratchDir scratch{"reefwick-bench-tank"};
  std::filesystem::path dir = scratch.path();
  BusyTank() {
    std::string tank = "YM's Screen Saver Reefwick\n[OPTION]\nNUMBEROFFISHES=50\nPOSOFAIRATION=CENTER\n"
                       "BITMAPFILE=sea.bmp,STRETCH\n[FISH]\n";
    constexpr int kFrames = 4, kCellW = 96, kCellH = 48;
    for (int k = 0; k < 6; ++k) {
      const std::string name = "fish" + std::to_string(k);
      for (const char* suffix : {"", "u", "d"}) {
        WriteFile(dir / (name + suffix + ".bmp"), Bmp24(2 * kCellW, (kFrames + 1) * kCellH, [&](int x, int y) {
          const int cx = x % kCellW, cy = y % kCellH;
          const bool body = (cx - 48) * (cx - 48) / 4 + (cy - 24) * (cy - 24) < 300;
          if (y >= kFrames * kCellH) return (cx + cy) % 2 ? 0xffffffu : 0xe0e0e0u;
          if (x >= kCellW) return body ? 0u : 0xffffffu;
          return body ? 0x00ff8040u + static_cast<unsigned>(k * 0x101010) : 0u;
        }));
      }
      WriteFile(dir / (name + ".rwc"), "YM's Screen Saver Reefwick Character\n[MOV DATA]\n100\n4\n2\nMiddle\n");
      tank += name + ",title," + std::to_string(kFrames) + ",1\n";
    }
    tank += "DATA END\n[BOTTOM]\nsand\n[BUBBLE]\nawa\n[FOOD]\nesa\n[OBJECTBMP]\n";
    for (int i = 0; i < 10; ++i) {
      const int w = 60 + 13 * i, h = 80 + 17 * i;
      const std::string name = "acc" + std::to_string(i);
      WriteFile(dir / (name + ".bmp"), Bmp24(w, h, [&](int x, int y) { return (x + y) % 7 ? 0x306030u : 0u; }));
      WriteFile(dir / (name + "m.bmp"), Bmp24(w, h, [&](int x, int y) { return (x + y) % 7 ? 0u : 0xffffffu; }));
      tank += name + "\n";
    }
    tank += "DATA END\n[OBJECT]\n";
    static const char* kLayers[] = {"BACK", "MIDDLE", "FRONT"};
    for (int i = 0; i < 20; ++i) {
      tank += std::to_string(i % 10) + "," + kLayers[i % 3] + ",BOTTOM," + std::to_string(i) +
              (i < 6 ? ",MOVE\n" : "\n");
    }
    tank += "DATA END\n";
    WriteFile(dir / "busy.rwd", tank);
    WriteFile(dir / "sea.bmp", Bmp24(800, 600, [](int x, int y) { return static_cast<unsigned>((y / 3) << 8 | (x / 4)); }));
    WriteFile(dir / "sand.bmp", Bmp24(200, 60, [](int x, int y) { return y < 8 ? 0u : 0xc0a060u ^ static_cast<unsigned>((x * y) & 31); }));
    WriteFile(dir / "sandm.bmp", Bmp24(200, 60, [](int, int y) { return y < 8 ? 0xffffffu : 0u; }));
    WriteFile(dir / "awa.bmp", Bmp24(24, 12, [](int, int) { return 0x404040u; }));
    WriteFile(dir / "esa.bmp", Bmp24(8, 4, [](int x, int) { return x < 4 ? 0x806020u : 0u; }));
  }
};

const BusyTank& Tank() {
  static const BusyTank tank;
  return tank;
}

// A full-screen tank of w x h on the busy tank's files, created (not loaded).
std::unique_ptr<rw::CAquaWnd> MakeTank(rw::headless::HeadlessHost& host, int w, int h) {
  host.windows().SetScreenSize({w, h});
  auto put = [&](const char* name, const std::string& value) {
    host.memory_store().Put(rw::kSettingsKeyPath, name, value);
  };
  put("DataFile", (Tank().dir / "busy.rwd").string());
  put("YureruMizukusa", "1");
  put("Perspective", "1");
  put("BubbleNo", "100");
  put("Airation", "1");
  put("Overlap1", "1");
  put("Overlap2", "1");
  auto wnd = std::make_unique<rw::CAquaWnd>(host, false);
  wnd->random().Seed(12345);
  rw::platform::WindowSpec ws;
  ws.rect = {0, 0, w, h};
  if (!wnd->Create(ws)) return nullptr;
  return wnd;
}

void LoadScene(benchmark::State& state, int w, int h) {
  rw::headless::HeadlessHost host;
  auto wnd = MakeTank(host, w, h);
  if (!wnd) {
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
BENCHMARK_CAPTURE(LoadScene, 1080p, 1920, 1080)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadScene, 2160p, 3840, 2160)->Unit(benchmark::kMillisecond);

// One frame step of the loaded busy tank, as timer 1 runs it, with the
// copies to the window. Cold: before each frame the caches are flushed by
// writing a block larger than them (not timed), as the running saver finds
// them after 50 ms among other programs.
// small_canvas: the window's canvas on ordinary 4 KiB pages, as the X
// server's shared segment the desktop canvas lives in is (the other large
// surfaces keep their huge pages).
void ComposeFrameIn(benchmark::State& state, int w, int h, bool cold, bool small_canvas = false) {
  rw::headless::HeadlessHost host;
  const rw::gfx::LargeBlockHook hook = small_canvas ? rw::gfx::SetLargeBlockHook(nullptr) : nullptr;
  auto wnd = MakeTank(host, w, h);
  if (small_canvas) rw::gfx::SetLargeBlockHook(hook);
  if (!wnd || !wnd->LoadScene()) {
    state.SkipWithError("no tank");
    return;
  }
  host.RunUntilIdle();
  rw::platform::Window& window = *wnd->window();
  rw::headless::HeadlessWindow& hw = *host.windows().Of(window);
  // A desktop window shows the canvas itself; the host's second copy into
  // presented() is a test aid and not part of a frame's cost.
  hw.SetRecordPresented(false);
  // The timer is driven by hand here.
  window.KillTimer(rw::kTimerFrame);
  // Let the tank settle: fish spread out, every weed has swayed, buffers
  // have grown to what a frame needs.
  for (int i = 0; i < 300; ++i) {
    wnd->OnTimer(window, rw::kTimerFrame);
    hw.ClearDirty();
  }
  std::uint64_t pixels = 0, changed = 0, alone = 0;
  const std::uint64_t allocsBefore = rw::test::AllocationCount();
  std::vector<unsigned char> flush(cold ? std::size_t{64} << 20 : 0);
  unsigned char round = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      std::memset(flush.data(), ++round, flush.size());
      benchmark::ClobberMemory();
      state.ResumeTiming();
    }
    wnd->OnTimer(window, rw::kTimerFrame);
    for (const rw::platform::Rect& r : hw.dirty()) pixels += static_cast<std::uint64_t>(r.w) * r.h;
    hw.ClearDirty();
    const rw::FrameWork& f = wnd->LastFrame();
    for (int i = 0; i < f.fishCount; ++i) {
      changed += f.changed[i];
      alone += f.alone[i];
    }
  }
  const double allocs = static_cast<double>(rw::test::AllocationCount() - allocsBefore);
  state.counters["allocs/frame"] = benchmark::Counter(allocs, benchmark::Counter::kAvgIterations);
  state.counters["px/frame"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
  state.counters["s/px"] = benchmark::Counter(static_cast<double>(pixels),
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["fish"] = wnd->m_nFishCount;
  // Changed fish per frame, and those of them moved in one pass.
  state.counters["moved"] = benchmark::Counter(static_cast<double>(changed), benchmark::Counter::kAvgIterations);
  state.counters["alone"] = benchmark::Counter(static_cast<double>(alone), benchmark::Counter::kAvgIterations);
}
void ComposeFrame(benchmark::State& state, int w, int h) { ComposeFrameIn(state, w, h, false); }
void ComposeFrameCold(benchmark::State& state, int w, int h) { ComposeFrameIn(state, w, h, true); }
void ComposeFrameColdSmallPages(benchmark::State& state, int w, int h) { ComposeFrameIn(state, w, h, true, true); }
BENCHMARK_CAPTURE(ComposeFrame, 1080p, 1920, 1080)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ComposeFrame, 2160p, 3840, 2160)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ComposeFrameCold, 1080p, 1920, 1080)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ComposeFrameColdSmallPages, 1080p, 1920, 1080)->Unit(benchmark::kMicrosecond);

// The yardstick: one whole 1920 x 1080 frame surface copied.
void FullFrameCopy(benchmark::State& state, int w, int h) {
  rw::gfx::Surface frame(w, h, 0x123456), window(w, h);
  for (auto _ : state) {
    rw::gfx::Blit(window, 0, 0, w, h, frame, 0, 0, rw::gfx::Rop::Copy);
    benchmark::DoNotOptimize(window.row(h / 2)[w / 2]);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * w * h * 4);
}
BENCHMARK_CAPTURE(FullFrameCopy, 1080p, 1920, 1080)->Unit(benchmark::kMicrosecond);

// The plainer yardstick: the bytes of one frame in a single memcpy between
// two ordinary heap blocks (the library may stream it past the caches, which
// a copy row by row cannot).
void Memcpy(benchmark::State& state, int w, int h) {
  const std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
  std::vector<unsigned char> from(bytes, 0x56), to(bytes, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to[bytes / 2]);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}
BENCHMARK_CAPTURE(Memcpy, 1080p, 1920, 1080)->Unit(benchmark::kMicrosecond);

}  // namespace
