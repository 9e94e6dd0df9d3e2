// Calm background songs for the bundled music list, composed by a small
// fixed-seed arranger from a chord progression.
#pragma once

#include <string>
#include <vector>

#include "midi_writer.h"

namespace tankgen {

struct Song {
  std::string file;  // e.g. "morning.mid"
  MidiSong midi;
};
std::vector<Song> CalmSongs();

}  // namespace tankgen
