// Cost of the saver password's stored form: one check at the prompt and one
// new record at a change.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "settings/settings.h"

namespace {

void BM_VerifyPassword(benchmark::State& state) {
  const std::optional<std::string> stored = rw::HashPassword("Neon Tetra");
  if (!stored) {
    state.SkipWithError("no record");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(rw::VerifyPassword("Neon Tetra", *stored));
}
BENCHMARK(BM_VerifyPassword)->Unit(benchmark::kMillisecond);

void BM_HashPassword(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rw::HashPassword("Neon Tetra"));
}
BENCHMARK(BM_HashPassword)->Unit(benchmark::kMillisecond);

}  // namespace
