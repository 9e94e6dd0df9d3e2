// The two steps of our own between the window and the first picture: the
// bundled default tank's data file read (its pictures loaded) and its still
// tank drawn at 1920 x 1080 (the stretched background, sand, accessories).
// StartUpSteps is both, as one start does them. Each load resolves its names
// through fresh folder listings, as a start does.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "aquarium/aquarium.h"
#include "base/base.h"
#include "platform/headless/headless.h"

namespace {

constexpr int kW = 1920, kH = 1080;

std::unique_ptr<rw::CAquaWnd> DefaultTank(rw::headless::HeadlessHost& host) {
  host.windows().SetScreenSize({kW, kH});
  host.memory_store().Put(rw::kSettingsKeyPath, "DataFile", std::string(REEFWICK_SHARE_DIR) + "/tanks/tetra.rwd");
  host.memory_store().Put(rw::kSettingsKeyPath, "FishNo", "50");
  auto wnd = std::make_unique<rw::CAquaWnd>(host, false);
  wnd->random().Seed(12345);
  rw::platform::WindowSpec ws;
  ws.rect = {0, 0, kW, kH};
  if (!wnd->Create(ws)) return nullptr;
  return wnd;
}

// A tank loaded once, so the still tank is the one of a read data file.
std::unique_ptr<rw::CAquaWnd> LoadedTank(rw::headless::HeadlessHost& host) {
  auto wnd = DefaultTank(host);
  if (!wnd || !wnd->LoadScene()) return nullptr;
  host.RunUntilIdle();
  return wnd;
}

// The data file read again, as a scene load reads it.
bool ReadDataFileAgain(rw::CAquaWnd& wnd) {
  const rw::FolderListingScope listings;
  wnd.ReleaseScene();
  return wnd.LoadDataFile();
}

void StartDataFile(benchmark::State& state) {
  rw::headless::HeadlessHost host;
  auto wnd = LoadedTank(host);
  if (!wnd) return state.SkipWithError("no tank");
  for (auto _ : state) {
    if (!ReadDataFileAgain(*wnd)) return state.SkipWithError("no data file");
  }
}
BENCHMARK(StartDataFile)->Unit(benchmark::kMillisecond);

void StartStillTank(benchmark::State& state) {
  rw::headless::HeadlessHost host;
  auto wnd = LoadedTank(host);
  if (!wnd) return state.SkipWithError("no tank");
  for (auto _ : state) wnd->DrawStillTank();
}
BENCHMARK(StartStillTank)->Unit(benchmark::kMillisecond);

void StartUpSteps(benchmark::State& state) {
  rw::headless::HeadlessHost host;
  auto wnd = LoadedTank(host);
  if (!wnd) return state.SkipWithError("no tank");
  for (auto _ : state) {
    if (!ReadDataFileAgain(*wnd)) return state.SkipWithError("no data file");
    wnd->DrawStillTank();
  }
}
BENCHMARK(StartUpSteps)->Unit(benchmark::kMillisecond);

}  // namespace
