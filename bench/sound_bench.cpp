// The desktop backend's mixer: the cost of one second of output (44.1 kHz
// stereo) with the bundled tank's wave loop and one of its songs sounding,
// in the device's blocks of 1024 frames. Goal: at most 10 ms per second
// (1 % of one core).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/audio_formats.h"
#include "platform/qt/audio_mixer.h"
#include "platform/qt/sdl_sound.h"

namespace {

void Sound(benchmark::State& state, const char* song_name) {
  constexpr int block = 1024;
  const std::string tanks = std::string(REEFWICK_SHARE_DIR) + "/tanks/";
  std::vector<std::uint8_t> wave, song;
  rw::qt::WaveInfo info;
  std::string why;
  if (!rw::qt::ReadWholeFile(tanks + "pump.wav", 1 << 26, wave) || !rw::qt::ParseWave(wave, info, why) ||
      !rw::qt::ReadWholeFile(tanks + song_name, 1 << 26, song) || rw::qt::FindMidiSong(song, why).empty()) {
    state.SkipWithError("the bundled tank's sounds are missing");
    return;
  }
  auto synth = std::make_unique<rw::qt::MidiSynth>();
  if (!synth->Load(rw::qt::QtSound::SoundfontPath(), why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  rw::qt::AudioMixer mixer;
  mixer.AttachSynth(std::move(synth));
  mixer.SetWave(std::make_shared<const std::vector<float>>(rw::qt::ConvertWave(wave, info, rw::qt::kMixRate)));
  const auto smf = std::make_shared<const std::vector<std::uint8_t>>(song);
  mixer.StartSong(smf, nullptr);
  std::vector<float> out(static_cast<std::size_t>(block) * rw::qt::kMixChannels);
  for (auto _ : state) {
    for (int done = 0; done < rw::qt::kMixRate; done += block) {
      mixer.Mix(out.data(), std::min(block, rw::qt::kMixRate - done));
      benchmark::DoNotOptimize(out.data());
    }
    if (mixer.sounding() == 0) mixer.StartSong(smf, nullptr);  // the song ended: from the start again
  }
  state.counters["share_of_core"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The list's first song; the other two for comparison (drift.mid holds
// long chords, so more voices sound at once).
BENCHMARK_CAPTURE(Sound, MixSecond, "morning.mid")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Sound, MixSecondDrift, "drift.mid")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Sound, MixSecondMoonlit, "moonlit.mid")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
