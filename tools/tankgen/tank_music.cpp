#include "tank_music.h"

#include <algorithm>

#include "raster.h"

namespace tankgen {
namespace {

struct Chord {
  int root;                // semitones above the key
  std::vector<int> tones;  // semitones above the chord root
};

struct Plan {
  std::string file, title;
  double bpm;
  int beats;  // per bar
  int key;    // MIDI note of the key's tonic around middle C
  std::vector<int> scale;
  std::vector<Chord> chords;  // one per bar
  int repeats;
  int melody_prog, pad_prog, bass_prog, arp_prog;
  std::uint64_t seed;
};

const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kMinor = {0, 2, 3, 5, 7, 8, 10};

// Nearest scale note to `target` (MIDI), preferring chord tones.
int Snap(int target, int key, const std::vector<int>& scale, const Chord& ch, bool chord_only) {
  int best = target, bestd = 99;
  for (int n = target - 6; n <= target + 6; ++n) {
    int pc = ((n - key) % 12 + 12) % 12;
    bool in_scale = std::find(scale.begin(), scale.end(), pc) != scale.end();
    bool in_chord = false;
    for (int t : ch.tones)
      if (((ch.root + t) % 12 + 12) % 12 == pc) in_chord = true;
    if (!in_scale || (chord_only && !in_chord)) continue;
    int d = std::abs(n - target) * 2 + (in_chord ? 0 : 1);
    if (d < bestd) {
      bestd = d;
      best = n;
    }
  }
  return best;
}

MidiSong Arrange(const Plan& p) {
  MidiSong s(480);
  const int q = s.ppq();
  const int bar = q * p.beats;
  Rng rng(p.seed);
  s.Title(p.title);
  s.TimeSignature(p.beats, 2);
  s.Tempo(0, p.bpm);
  const int mel = 0, pad = 1, bass = 2, arp = 3;
  const int progs[] = {p.melody_prog, p.pad_prog, p.bass_prog, p.arp_prog};
  const int vol[] = {92, 64, 84, 70};
  const int pan[] = {70, 50, 64, 80};
  for (int ch = 0; ch < 4; ++ch) {
    s.Program(ch, 0, progs[ch]);
    s.Control(ch, 0, 7, vol[ch]);
    s.Control(ch, 0, 10, pan[ch]);
    s.Control(ch, 0, 91, 72);  // reverb
    s.Control(ch, 0, 93, 24);  // chorus
  }
  // Rhythms of one bar in eighths.
  const std::vector<std::vector<int>> rhythms4 = {{2, 2, 4}, {3, 1, 4}, {4, 2, 2}, {2, 2, 2, 2}, {6, 2}, {8}, {1, 1, 2, 4}};
  const std::vector<std::vector<int>> rhythms3 = {{2, 2, 2}, {4, 2}, {3, 1, 2}, {6}, {2, 4}};
  const auto& rhythms = p.beats == 3 ? rhythms3 : rhythms4;
  const int eighth = q / 2;
  int note = p.key + 12 + p.scale[2];
  std::uint32_t t = 0;
  const int bars = int(p.chords.size());
  const int total = bars * p.repeats;
  for (int b = 0; b < total; ++b) {
    const Chord& ch = p.chords[std::size_t(b % bars)];
    const bool last = b == total - 1;
    const bool phrase_end = (b % 4) == 3;
    const int fade = b >= total - 2 ? 12 : 0;
    const int intro = b < 2;  // the first bars: pad and harp alone
    // Pad: the chord held through the bar, in a middle register.
    for (int tone : ch.tones) {
      int n = p.key + ch.root + tone;
      while (n < p.key - 5) n += 12;
      while (n > p.key + 9) n -= 12;
      s.Note(pad, t, std::uint32_t(last ? 2 * bar : bar), n, 50 - fade);
    }
    // Bass: root on the downbeat, fifth later in the bar.
    int root = p.key - 24 + ch.root;
    while (root < p.key - 29) root += 12;
    if (!intro) {
      s.Note(bass, t, std::uint32_t(bar / 2 + q / 2), root, 70 - fade);
      if (!last) s.Note(bass, t + std::uint32_t(bar - q), std::uint32_t(q), root + 7, 58 - fade);
    }
    // Arpeggio: chord tones rising and falling in eighths.
    {
      std::vector<int> tones;
      for (int tone : ch.tones) tones.push_back(p.key + ch.root + tone);
      for (int& n : tones)
        while (n < p.key) n += 12;
      std::sort(tones.begin(), tones.end());
      tones.push_back(tones.front() + 12);
      const int steps = last ? 1 : p.beats * 2;
      for (int k = 0; k < steps; ++k) {
        int idx = k % int(2 * tones.size() - 2);
        if (idx >= int(tones.size())) idx = int(2 * tones.size() - 2) - idx;
        int vel = (k % 2 == 0 ? 58 : 46) - fade;
        s.Note(arp, t + std::uint32_t(k * eighth), std::uint32_t(last ? 2 * bar : eighth * 3), tones[std::size_t(idx)],
               vel);
      }
    }
    // Melody: a gentle random walk over the scale, landing on chord tones.
    if (!intro) {
      // Phrase ends hold one long note (the second-to-last rhythm).
      const auto& r = (phrase_end || last) ? rhythms[rhythms.size() - 2]
                                           : rhythms[std::size_t(rng.Below(int(rhythms.size())))];
      std::uint32_t at = t;
      for (std::size_t k = 0; k < r.size(); ++k) {
        int step = rng.Below(5) - 2;
        if (rng.Below(4) == 0) step *= 2;
        int target = note + step * 2;
        if (target > p.key + 24) target -= 4;
        if (target < p.key + 5) target += 4;
        bool strong = k == 0 || r[k] >= 4;
        note = Snap(target, p.key, p.scale, ch, strong);
        if ((phrase_end || last) && k + 1 == r.size()) note = Snap(p.key + 12 + ch.root, p.key, p.scale, ch, true);
        std::uint32_t len = std::uint32_t(r[k] * eighth);
        bool rest = !strong && rng.Below(6) == 0;
        if (!rest) s.Note(mel, at, last ? std::uint32_t(2 * bar) : len - std::uint32_t(eighth / 4), note,
                          int(70 + rng.Below(14) - fade + (strong ? 6 : 0)));
        at += len;
      }
    }
    t += std::uint32_t(bar);
  }
  return s;
}

}  // namespace

std::vector<Song> CalmSongs() {
  std::vector<Plan> plans;
  // D major, electric piano over a warm pad.
  plans.push_back({"morning.mid", "Morning Light", 76, 4, 62, kMajor,
                   {{0, {0, 4, 7, 11}}, {9, {0, 3, 7, 10}}, {7, {0, 4, 7, 11}}, {7, {0, 4, 7, 14}},
                    {4, {0, 3, 7, 10}}, {9, {0, 3, 7, 10}}, {2, {0, 3, 7, 10}}, {7, {0, 5, 7, 10}}},
                   5, 4, 89, 32, 46, 7});
  // F major waltz: flute with harp and strings.
  plans.push_back({"drift.mid", "Drifting Weed", 84, 3, 65, kMajor,
                   {{0, {0, 4, 7}}, {5, {0, 4, 7, 11}}, {9, {0, 3, 7}}, {7, {0, 4, 7, 10}},
                    {2, {0, 3, 7, 10}}, {7, {0, 4, 7}}, {5, {0, 4, 7, 11}}, {0, {0, 5, 7}}},
                   7, 73, 48, 35, 46, 11});
  // A minor, music box and choir, slow.
  plans.push_back({"moonlit.mid", "Moonlit Tank", 66, 4, 57, kMinor,
                   {{0, {0, 3, 7}}, {8, {0, 4, 7, 11}}, {3, {0, 4, 7}}, {10, {0, 4, 7}},
                    {5, {0, 3, 7}}, {0, {0, 3, 7}}, {7, {0, 4, 7}}, {7, {0, 5, 7}}},
                   4, 10, 52, 33, 11, 13});
  std::vector<Song> songs;
  for (const Plan& p : plans) songs.push_back({p.file, Arrange(p)});
  return songs;
}

}  // namespace tankgen
