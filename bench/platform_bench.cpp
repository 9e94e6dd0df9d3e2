// Cost of virtual time on the headless host: a tank's frame timer plus the
// slower timers, run for a thousand frames per iteration.
#include <benchmark/benchmark.h>

#include "platform/headless/headless.h"

namespace {

class Counting : public rw::platform::WindowEvents {
 public:
  void OnTimer(rw::platform::Window&, int) override { ++ticks; }
  long ticks = 0;
};

void BM_HeadlessAdvanceThousandFrames(benchmark::State& state) {
  Counting events;
  rw::headless::HeadlessHost host;
  rw::platform::WindowSpec ws;
  ws.rect = {0, 0, 64, 48};
  rw::platform::Window* w = host.windows().CreateWindow(ws, events);
  host.RunUntilIdle();
  w->SetTimer(1, 50);
  w->SetTimer(2, 60000);
  w->SetTimer(5, 120000);
  for (auto _ : state) {
    host.Advance(50 * 1000);
    benchmark::DoNotOptimize(events.ticks);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_HeadlessAdvanceThousandFrames);

}  // namespace
