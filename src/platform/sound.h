// Sound: one looping wave for the tank and a music sequencer for MIDI songs.
#pragma once

#include <cstdint>
#include <string>

namespace rw::platform {

class Window;

// What kMsgMidiNotify's first parameter says about the notified play.
inline constexpr std::intptr_t kMidiSuccessful = 1;  // the song played to its end
inline constexpr std::intptr_t kMidiSuperseded = 2;  // a new play of the device replaced it
inline constexpr std::intptr_t kMidiAborted = 4;     // the device was closed during it

class Sound {
 public:
  virtual ~Sound() = default;
  // Starts the wave file looping (replacing any wave of the program);
  // false when it cannot be played.
  virtual bool PlayWaveLoop(const std::string& path) = 0;
  // Stops any wave sound of the program.
  virtual void StopWave() = 0;

  // The MIDI sequencer, one device per song path; every call returns
  // whether it succeeded.
  virtual bool MidiOpen(const std::string& path) = 0;
  virtual bool MidiClose(const std::string& path) = 0;
  // Plays from the beginning; when the play ends or is broken off, the
  // notify window is posted kMsgMidiNotify.
  virtual bool MidiPlay(const std::string& path, Window* notify) = 0;
  // "playing", "stopped", or "" when the device is not open.
  virtual std::string MidiMode(const std::string& path) = 0;
};

}  // namespace rw::platform
