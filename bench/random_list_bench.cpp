// Cost of checking a random list with diagnostics on (what `reefwick-tank
// check` does): every line names a data file in the list's folder, which
// holds as many files as the list has lines, and the list is named in upper
// case as the loader names it. A linear check keeps the time per line flat
// as the list grows.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/base.h"
#include "platform/headless/headless.h"
#include "scene/scene.h"

namespace {

struct Quiet final : rw::TankDiagnostics {
  void Report(const std::string&, int, const std::string&) override { ++n; }
  int n = 0;
};

void BM_CheckRandomList(benchmark::State& state) {
  namespace fs = std::filesystem;
  const int lines = static_cast<int>(state.range(0));
  const fs::path dir = fs::temp_directory_path() / ("rw_randomlist_bench_" + std::to_string(lines));
  fs::create_directories(dir);
  {
    std::ofstream list(dir / "fish.random.rwd");
    for (int i = 0; i < lines; ++i) {
      const std::string name = "tank" + std::to_string(i) + ".rwd";
      list << name << "\n";
      std::ofstream(dir / name) << "x";
    }
  }
  rw::headless::HeadlessHost host;
  const std::string listPath = rw::ToUpperAscii((dir / "fish.random.rwd").string());
  for (auto _ : state) {
    Quiet problems;
    benchmark::DoNotOptimize(rw::ReadRandomList(listPath, host.codec(), &problems));
    if (problems.n != 0) state.SkipWithError("names not found");
  }
  state.SetItemsProcessed(state.iterations() * lines);
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_CheckRandomList)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace
