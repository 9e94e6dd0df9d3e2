// The desktop backend's mixer: the looping tank wave plus FluidSynth's
// rendering of the current MIDI song, summed into interleaved stereo float
// at kMixRate. The audio device's callback calls Mix on its own thread;
// everything else is called on the user-interface thread. The two meet
// under one mutex held only for pointer swaps and one block of rendering.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;

namespace rw::qt {

inline constexpr int kMixRate = 44100;
inline constexpr int kMixChannels = 2;

// A FluidSynth synthesizer with one soundfont, driven only by the mixer's
// rendering (no audio driver, no timer thread of its own).
class MidiSynth {
 public:
  MidiSynth();
  ~MidiSynth();
  MidiSynth(const MidiSynth&) = delete;
  MidiSynth& operator=(const MidiSynth&) = delete;
  // Loads the soundfont (slow: seconds for a large one; call it off the
  // user-interface thread). false with a reason.
  bool Load(const std::string& soundfont, std::string& why);
  _fluid_synth_t* synth() const { return synth_; }
  _fluid_hashtable_t* settings() const { return settings_; }

 private:
  _fluid_hashtable_t* settings_ = nullptr;
  _fluid_synth_t* synth_ = nullptr;
};

class AudioMixer {
 public:
  AudioMixer();
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // The loop to play from its start (interleaved stereo at kMixRate), or
  // none to stop it.
  void SetWave(std::shared_ptr<const std::vector<float>> loop);
  bool wave_playing() const;

  // Takes the loaded synthesizer; songs can start from now on.
  void AttachSynth(std::unique_ptr<MidiSynth> synth);
  bool has_synth() const;
  // Starts a standard MIDI file from its beginning, replacing the song
  // playing; false without a synthesizer or when FluidSynth refuses it.
  // Returns the play's number in *play.
  bool StartSong(std::shared_ptr<const std::vector<std::uint8_t>> smf, std::uint64_t* play);
  // Stops the song at once (no release tails).
  void StopSong();
  // The play number of the song that is sounding, 0 when none; a song
  // that has played to its end is not sounding.
  std::uint64_t sounding() const { return sounding_.load(); }

  // Called on the mixing thread, outside the lock, with the play number of
  // a song that has just played to its end. Set before mixing starts.
  void SetSongEndHandler(std::function<void(std::uint64_t)> handler) { on_end_ = std::move(handler); }

  // Fills frames stereo frames.
  void Mix(float* out, int frames);
  // True while Mix has anything to add (a device may sleep otherwise).
  bool active() const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const std::vector<float>> wave_;
  std::size_t wave_pos_ = 0;  // in floats
  std::unique_ptr<MidiSynth> synth_;
  _fluid_player_t* player_ = nullptr;
  std::shared_ptr<const std::vector<std::uint8_t>> song_;
  std::uint64_t play_ = 0;
  std::uint64_t next_play_ = 0;
  std::atomic<std::uint64_t> sounding_{0};
  std::function<void(std::uint64_t)> on_end_;
};

}  // namespace rw::qt
