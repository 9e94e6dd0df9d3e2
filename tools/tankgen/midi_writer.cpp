/*
 * Collects MIDI events in any order of time and turns them into the bytes of a file. The event
 * methods go through Add, which stamps each event with its tick, rank and insertion number; Encode
 * sorts by these three and writes the time between neighbours. Title and time signature are kept
 * apart and lead the track.
 */
#include "midi_writer.h"

#include <algorithm>
#include <cmath>

namespace tankgen {
namespace {

// Seven bits per byte, highest group first, with the top bit set on all but the last: 480 becomes
// 0x83 0x60.
void PutVarLen(Bytes& b, std::uint32_t v) {
  std::uint8_t tmp[5];
  int n = 0;
  tmp[n++] = std::uint8_t(v & 0x7f);
  while ((v >>= 7) != 0) tmp[n++] = std::uint8_t((v & 0x7f) | 0x80);
  while (n > 0) b.push_back(tmp[--n]);
}

// Data bytes must keep the top bit clear, or a reader takes them for a status byte.
std::uint8_t D7(int v) { return std::uint8_t(std::clamp(v, 0, 127)); }

}  // namespace

void MidiSong::Add(std::uint32_t tick, int order, Bytes data) {
  ev_.push_back({tick, order, std::uint32_t(ev_.size()), std::move(data)});
}

void MidiSong::Tempo(std::uint32_t tick, double bpm) {
  // Microseconds per quarter note: 120 bpm gives 500000. Only three bytes are stored, so bpm must
  // stay above about 3.6.
  auto us = std::uint32_t(std::lround(60000000.0 / bpm));
  Add(tick, 0, {0xff, 0x51, 0x03, std::uint8_t(us >> 16), std::uint8_t(us >> 8), std::uint8_t(us)});
}

void MidiSong::TimeSignature(int num, int den_pow2) {
  ts_num_ = num;
  ts_den_ = den_pow2;
}

void MidiSong::Program(int ch, std::uint32_t tick, int program) {
  Add(tick, 1, {std::uint8_t(0xc0 | (ch & 15)), D7(program)});
}

void MidiSong::Control(int ch, std::uint32_t tick, int controller, int value) {
  Add(tick, 1, {std::uint8_t(0xb0 | (ch & 15)), D7(controller), D7(value)});
}

void MidiSong::Note(int ch, std::uint32_t start, std::uint32_t length, int key, int velocity) {
  // At equal ticks the note-off sorts before the note-on, so a note of no length would never be
  // ended. Velocity is at least 1 because 0 means note-off.
  if (length == 0) return;
  Add(start, 2, {std::uint8_t(0x90 | (ch & 15)), D7(key), D7(std::max(1, velocity))});
  Add(start + length, 0, {std::uint8_t(0x80 | (ch & 15)), D7(key), 0x40});
}

std::uint32_t MidiSong::EndTick() const {
  std::uint32_t end = 0;
  for (const Event& e : ev_) end = std::max(end, e.tick);
  return end;
}

Bytes MidiSong::Encode() const {
  std::vector<const Event*> order;
  for (const Event& e : ev_) order.push_back(&e);
  std::sort(order.begin(), order.end(), [](const Event* a, const Event* b) {
    if (a->tick != b->tick) return a->tick < b->tick;
    if (a->order != b->order) return a->order < b->order;
    return a->seq < b->seq;
  });
  Bytes track;
  if (!title_.empty()) {
    track.push_back(0);
    track.push_back(0xff);
    track.push_back(0x03);
    PutVarLen(track, std::uint32_t(title_.size()));
    PutText(track, title_);
  }
  track.insert(track.end(), {0x00, 0xff, 0x58, 0x04, std::uint8_t(ts_num_), std::uint8_t(ts_den_), 24, 8});
  std::uint32_t now = 0;
  for (const Event* e : order) {
    // The sort above keeps this unsigned difference from going below zero.
    PutVarLen(track, e->tick - now);
    now = e->tick;
    track.insert(track.end(), e->data.begin(), e->data.end());
  }
  // A short tail so the last notes ring out before the end of the track.
  PutVarLen(track, std::uint32_t(ppq_));
  track.insert(track.end(), {0xff, 0x2f, 0x00});

  Bytes b;
  PutText(b, "MThd");
  PutBe32(b, 6);
  PutBe16(b, 0);  // format 0
  PutBe16(b, 1);  // one track
  PutBe16(b, std::uint32_t(ppq_));
  PutText(b, "MTrk");
  PutBe32(b, std::uint32_t(track.size()));
  b.insert(b.end(), track.begin(), track.end());
  return b;
}

}  // namespace tankgen
