// The mixer and the FluidSynth synthesizer it renders songs with.
#include "platform/qt/audio_mixer.h"

#include "platform/qt/audio_libs.h"

#include <algorithm>
#include <array>

namespace rw::qt {

namespace {

// FluidSynth reports through a process-wide log; the backend says what
// matters itself, once per cause, so the library stays quiet.
void QuietLog(int, const char*, void*) {}

void QuietFluidSynth() {
  if (Fluid() == nullptr) return;
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) Fluid()->fluid_set_log_function(level, QuietLog, nullptr);
  });
}

// Frames rendered per synthesizer call: the block the device asks for is
// cut into pieces this long, so the scratch buffer needs no allocation.
constexpr int kRenderFrames = 1024;

}  // namespace

MidiSynth::MidiSynth() {
  // Without the library there is no synthesizer (Load says so).
  if (Fluid() == nullptr) return;
  QuietFluidSynth();
  settings_ = Fluid()->new_fluid_settings();
  if (settings_ == nullptr) return;
  Fluid()->fluid_settings_setnum(settings_, "synth.sample-rate", kMixRate);
  Fluid()->fluid_settings_setint(settings_, "synth.cpu-cores", 1);
  Fluid()->fluid_settings_setint(settings_, "synth.audio-channels", 1);
  // The player advances with the rendered samples, not with a timer thread.
  Fluid()->fluid_settings_setstr(settings_, "player.timing-source", "sample");
  Fluid()->fluid_settings_setint(settings_, "player.reset-synth", 1);
  // Background music for a saver should cost next to nothing: without
  // chorus and reverb, and with linear interpolation, a second of a song
  // takes under 1 % of a core (reefwick-bench Sound/MixSecond); together
  // they would about double that.
  Fluid()->fluid_settings_setint(settings_, "synth.chorus.active", 0);
  Fluid()->fluid_settings_setint(settings_, "synth.reverb.active", 0);
  synth_ = Fluid()->new_fluid_synth(settings_);
  if (synth_ != nullptr) Fluid()->fluid_synth_set_interp_method(synth_, -1, FLUID_INTERP_LINEAR);
}

MidiSynth::~MidiSynth() {
  if (synth_ != nullptr) Fluid()->delete_fluid_synth(synth_);
  if (settings_ != nullptr) Fluid()->delete_fluid_settings(settings_);
}

bool MidiSynth::Load(const std::string& soundfont, std::string& why) {
  if (synth_ == nullptr) {
    why = "the synthesizer could not be made";
    return false;
  }
  if (Fluid()->fluid_synth_sfload(synth_, soundfont.c_str(), 1) == FLUID_FAILED) {
    why = "cannot load the soundfont " + soundfont;
    return false;
  }
  return true;
}

AudioMixer::AudioMixer() = default;

AudioMixer::~AudioMixer() {
  StopSong();
}

void AudioMixer::SetWave(std::shared_ptr<const std::vector<float>> loop) {
  std::shared_ptr<const std::vector<float>> old;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    old = std::move(wave_);
    wave_ = loop && loop->size() >= 2 ? std::move(loop) : nullptr;
    wave_pos_ = 0;
  }
  // The old loop is freed here, never on the mixing thread.
}

bool AudioMixer::wave_playing() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return wave_ != nullptr;
}

void AudioMixer::AttachSynth(std::unique_ptr<MidiSynth> synth) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!synth_) synth_ = std::move(synth);
}

bool AudioMixer::has_synth() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return synth_ != nullptr;
}

bool AudioMixer::StartSong(std::shared_ptr<const std::vector<std::uint8_t>> smf, std::uint64_t* play) {
  std::shared_ptr<const std::vector<std::uint8_t>> old;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!synth_ || !smf || smf->empty()) return false;
  if (player_ != nullptr) {
    Fluid()->fluid_player_stop(player_);
    Fluid()->delete_fluid_player(player_);
    player_ = nullptr;
  }
  Fluid()->fluid_synth_all_sounds_off(synth_->synth(), -1);
  old = std::move(song_);
  sounding_ = 0;
  fluid_player_t* p = Fluid()->new_fluid_player(synth_->synth());
  if (p == nullptr) return false;
  if (Fluid()->fluid_player_add_mem(p, smf->data(), smf->size()) != FLUID_OK || Fluid()->fluid_player_play(p) != FLUID_OK) {
    Fluid()->delete_fluid_player(p);
    return false;
  }
  player_ = p;
  song_ = std::move(smf);
  play_ = ++next_play_;
  sounding_ = play_;
  if (play != nullptr) *play = play_;
  return true;
}

void AudioMixer::StopSong() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (player_ != nullptr) {
    Fluid()->fluid_player_stop(player_);
    Fluid()->delete_fluid_player(player_);
    player_ = nullptr;
  }
  if (synth_) Fluid()->fluid_synth_all_sounds_off(synth_->synth(), -1);
  song_.reset();
  play_ = 0;
  sounding_ = 0;
}

bool AudioMixer::active() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return wave_ != nullptr || player_ != nullptr;
}

void AudioMixer::Mix(float* out, int frames) {
  std::fill(out, out + static_cast<std::size_t>(frames) * kMixChannels, 0.0f);
  std::uint64_t ended = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (player_ != nullptr) {
      // The song goes on sounding (its last notes' tails too) until it is
      // stopped or replaced; the end is told once.
      for (int done = 0; done < frames;) {
        const int n = std::min(kRenderFrames, frames - done);
        float* block = out + static_cast<std::size_t>(done) * kMixChannels;
        Fluid()->fluid_synth_write_float(synth_->synth(), n, block, 0, 2, block, 1, 2);
        done += n;
      }
      if (sounding_ == play_ && play_ != 0 && Fluid()->fluid_player_get_status(player_) == FLUID_PLAYER_DONE) {
        ended = play_;
        sounding_ = 0;
      }
    }
    if (wave_) {
      const std::vector<float>& w = *wave_;
      const std::size_t total = static_cast<std::size_t>(frames) * kMixChannels;
      for (std::size_t i = 0; i < total;) {
        const std::size_t n = std::min(total - i, w.size() - wave_pos_);
        for (std::size_t k = 0; k < n; ++k) out[i + k] += w[wave_pos_ + k];
        i += n;
        wave_pos_ += n;
        if (wave_pos_ >= w.size()) wave_pos_ = 0;
      }
    }
  }
  for (std::size_t i = 0, n = static_cast<std::size_t>(frames) * kMixChannels; i < n; ++i) {
    out[i] = std::clamp(out[i], -1.0f, 1.0f);
  }
  if (ended != 0 && on_end_) on_end_(ended);
}

}  // namespace rw::qt
