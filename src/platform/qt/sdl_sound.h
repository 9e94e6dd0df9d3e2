// Sound on the desktop: one SDL2 audio device (audio subsystem only) whose
// callback runs the AudioMixer — the looping tank wave and FluidSynth's
// rendering of the MIDI song. The device is opened and the soundfont loaded
// on a worker thread, so no frame waits for either; songs played before the
// soundfont is ready start when it is. Song ends travel from the mixing
// thread to the user-interface thread as posted Qt events, and only there
// reach the song's window (as kMsgMidiNotify).
//
// With no audio device, no soundfont or a broken file the calls fail
// quietly: one line on stderr per cause, at most.
//
// The soundfont is $REEFWICK_SOUNDFONT, else the system's default General
// MIDI soundfont.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QElapsedTimer>
#include <QPointer>

#include "platform/sound.h"
#include "platform/qt/audio_mixer.h"

namespace rw::qt {

class QtWindow;
class SoundEvents;

inline constexpr const char* kDefaultSoundfont = "/usr/share/sounds/sf2/default-GM.sf2";
inline constexpr const char* kSoundfontVariable = "REEFWICK_SOUNDFONT";

class QtSound final : public platform::Sound {
 public:
  QtSound();
  ~QtSound() override;
  QtSound(const QtSound&) = delete;
  QtSound& operator=(const QtSound&) = delete;

  bool PlayWaveLoop(const std::string& path) override;
  void StopWave() override;
  // A device per song file: the file is read and checked at open; one song
  // sounds at a time (a play while another device's song sounds fails).
  bool MidiOpen(const std::string& path) override;
  bool MidiClose(const std::string& path) override;
  bool MidiPlay(const std::string& path, platform::Window* notify) override;
  std::string MidiMode(const std::string& path) override;

  // The soundfont this process uses.
  static std::string SoundfontPath();

 private:
  friend class SoundEvents;
  enum class Song { Stopped, Pending, Playing };
  struct Device {
    std::shared_ptr<const std::vector<std::uint8_t>> smf;
    QPointer<QtWindow> notify;
    Song state = Song::Stopped;
    std::uint64_t play = 0;  // the mixer's play number while Playing
    QElapsedTimer since;     // since the song started sounding
  };

  // Starts the worker (device, and the soundfont once music is wanted).
  void Start(bool music);
  bool Unavailable() const { return device_failed_.load(); }
  void Report(const std::string& cause, const std::string& message);
  void StartPending();
  void Tell(Device& d, std::intptr_t code);
  void UpdatePause();
  // Called on the user-interface thread by SoundEvents.
  void DeviceReady(bool ok, const std::string& why);
  void SynthReady(std::unique_ptr<MidiSynth> synth, const std::string& why);
  void SongEnded(std::uint64_t play);

  AudioMixer mixer_;
  std::unique_ptr<SoundEvents> events_;
  std::thread device_worker_;
  std::thread synth_worker_;
  bool started_ = false;
  bool synth_started_ = false;
  std::atomic<bool> device_failed_{false};
  std::atomic<std::uint32_t> opened_{0};  // SDL_AudioDeviceID the worker opened
  std::uint32_t device_ = 0;              // the same, once the UI thread knows it
  bool synth_failed_ = false;
  std::map<std::string, Device> devices_;
  std::set<std::string> reported_;
};

}  // namespace rw::qt
