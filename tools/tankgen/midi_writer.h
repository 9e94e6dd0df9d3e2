// Standard MIDI files (format 0: one track holding every channel).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bytes.h"

namespace tankgen {

class MidiSong {
 public:
  explicit MidiSong(int ticks_per_quarter = 480) : ppq_(ticks_per_quarter) {}
  int ppq() const { return ppq_; }

  void Title(const std::string& text) { title_ = text; }
  void Tempo(std::uint32_t tick, double bpm);
  void TimeSignature(int num, int den_pow2);
  void Program(int ch, std::uint32_t tick, int program);  // General MIDI, 0-based
  void Control(int ch, std::uint32_t tick, int controller, int value);
  void Note(int ch, std::uint32_t start, std::uint32_t length, int key, int velocity);

  std::uint32_t EndTick() const;
  Bytes Encode() const;

 private:
  struct Event {
    std::uint32_t tick;
    int order;  // note-offs and set-up before note-ons at one tick
    std::uint32_t seq;
    Bytes data;  // status byte and data, or 0xff meta
  };
  void Add(std::uint32_t tick, int order, Bytes data);
  int ppq_;
  std::string title_;
  int ts_num_ = 4, ts_den_ = 2;
  std::vector<Event> ev_;
};

}  // namespace tankgen
