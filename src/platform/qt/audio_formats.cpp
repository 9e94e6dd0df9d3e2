// Wave and MIDI file readers for the desktop backend's sound.
#include "platform/qt/audio_formats.h"

#include "platform/qt/audio_libs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <memory>

namespace rw::qt {

namespace {

std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t Be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
}
std::uint16_t Be16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

bool Tag(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// One chunk of a RIFF form: its id and its body (cut to what the file holds
// when the size claims more).
struct Chunk {
  const std::uint8_t* id = nullptr;
  std::span<const std::uint8_t> body;
  bool cut = false;
};

// Walks the chunks of a RIFF body; fn(chunk) returns false to stop.
template <typename Fn>
void ForEachChunk(std::span<const std::uint8_t> body, Fn fn) {
  std::size_t pos = 0;
  while (body.size() - pos >= 8) {
    Chunk c;
    c.id = body.data() + pos;
    const std::uint64_t size = Le32(body.data() + pos + 4);
    pos += 8;
    const std::size_t left = body.size() - pos;
    c.cut = size > left;
    c.body = body.subspan(pos, c.cut ? left : static_cast<std::size_t>(size));
    if (!fn(c)) return;
    if (c.cut) return;
    pos += c.body.size() + (size & 1);  // chunks are padded to even sizes
    if (pos > body.size()) return;
  }
}

// The body of a RIFF file of the form, or empty.
std::span<const std::uint8_t> RiffBody(std::span<const std::uint8_t> file, const char* form) {
  if (file.size() < 12 || !Tag(file.data(), "RIFF") || !Tag(file.data() + 8, form)) return {};
  const std::uint64_t size = std::min<std::uint64_t>(Le32(file.data() + 4), file.size() - 8);
  if (size < 4) return {};
  return file.subspan(12, static_cast<std::size_t>(size) - 4);
}

bool Fail(std::string& why, const char* reason) {
  why = reason;
  return false;
}

// Reads a variable-length quantity (at most 4 bytes); false when it runs
// past end.
bool ReadVlq(const std::uint8_t*& p, const std::uint8_t* end, std::uint32_t& v) {
  v = 0;
  for (int i = 0; i < 4; ++i) {
    if (p >= end) return false;
    const std::uint8_t b = *p++;
    v = (v << 7) | (b & 0x7f);
    if ((b & 0x80) == 0) return true;
  }
  return false;
}

// Every event of one track, up to its end-of-track meta event.
bool CheckTrack(std::span<const std::uint8_t> track) {
  const std::uint8_t* p = track.data();
  const std::uint8_t* end = p + track.size();
  std::uint8_t running = 0;
  while (p < end) {
    std::uint32_t delta = 0;
    if (!ReadVlq(p, end, delta) || p >= end) return false;
    std::uint8_t status = *p;
    if (status & 0x80) {
      ++p;
    } else if (running == 0) {
      return false;  // data byte with no running status
    } else {
      status = running;
    }
    if (status == 0xff) {
      if (p >= end) return false;
      const std::uint8_t type = *p++;
      std::uint32_t len = 0;
      if (!ReadVlq(p, end, len) || len > static_cast<std::size_t>(end - p)) return false;
      p += len;
      if (type == 0x2f) return true;
      running = 0;
    } else if (status == 0xf0 || status == 0xf7) {
      std::uint32_t len = 0;
      if (!ReadVlq(p, end, len) || len > static_cast<std::size_t>(end - p)) return false;
      p += len;
      running = 0;
    } else if (status >= 0xf0) {
      return false;  // system common and real-time messages do not belong in a file
    } else {
      const int data = (status & 0xe0) == 0xc0 ? 1 : 2;  // program change, channel pressure: 1
      if (end - p < data) return false;
      for (int i = 0; i < data; ++i) {
        if (p[i] & 0x80) return false;
      }
      p += data;
      running = status;
    }
  }
  return false;  // no end of track
}

}  // namespace

bool ParseWave(std::span<const std::uint8_t> file, WaveInfo& out, std::string& why) {
  out = WaveInfo{};
  const std::span<const std::uint8_t> body = RiffBody(file, "WAVE");
  if (body.empty()) return Fail(why, "not a RIFF wave file");
  bool have_fmt = false, have_data = false;
  const std::uint8_t* base = file.data();
  ForEachChunk(body, [&](const Chunk& c) {
    if (Tag(c.id, "fmt ") && !have_fmt) {
      if (c.body.size() < 16) return false;
      const std::uint8_t* f = c.body.data();
      int tag = Le16(f);
      // The extensible form names its format in a sub-format GUID whose
      // first two bytes are the classic tag.
      if (tag == 0xfffe && c.body.size() >= 40) tag = Le16(f + 24);
      if (tag != 1) return false;
      out.channels = Le16(f + 2);
      out.rate = static_cast<int>(std::min<std::uint32_t>(Le32(f + 4), 0x7fffffff));
      out.bits = Le16(f + 14);
      have_fmt = true;
    } else if (Tag(c.id, "data") && have_fmt && !have_data) {
      out.offset = static_cast<std::size_t>(c.body.data() - base);
      out.bytes = c.body.size();
      have_data = true;
      return false;
    }
    return true;
  });
  if (!have_fmt) return Fail(why, "no PCM format chunk");
  if (out.channels != 1 && out.channels != 2) return Fail(why, "not mono or stereo");
  if (out.bits != 8 && out.bits != 16) return Fail(why, "not 8 or 16 bits per sample");
  if (out.rate < 1000 || out.rate > 384000) return Fail(why, "sample rate out of range");
  if (!have_data) return Fail(why, "no data chunk");
  const std::size_t frame = static_cast<std::size_t>(out.channels * out.bits / 8);
  out.bytes -= out.bytes % frame;
  if (out.bytes == 0) return Fail(why, "no samples");
  return true;
}

std::vector<float> ConvertWave(std::span<const std::uint8_t> file, const WaveInfo& info, int rate) {
  if (info.offset > file.size() || info.bytes > file.size() - info.offset || info.bytes == 0) return {};
  if (Sdl() == nullptr) return {};  // no converter: no sound
  // The result's length, computed before converting anything.
  const double out_frames = static_cast<double>(info.frames()) * rate / info.rate;
  if (out_frames > static_cast<double>(kMaxWaveFrames) || info.bytes > 0x7fffffff) return {};
  struct StreamFree {
    void operator()(SDL_AudioStream* s) const { Sdl()->SDL_FreeAudioStream(s); }
  };
  std::unique_ptr<SDL_AudioStream, StreamFree> stream(
      Sdl()->SDL_NewAudioStream(info.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB, static_cast<Uint8>(info.channels), info.rate,
                         AUDIO_F32SYS, 2, rate));
  if (!stream) return {};
  if (Sdl()->SDL_AudioStreamPut(stream.get(), file.data() + info.offset, static_cast<int>(info.bytes)) != 0) return {};
  // The resampler keeps the last stretch of its input back even when
  // flushed: silence behind the samples pushes them through, and the
  // result is cut to the samples' own length.
  const int frame_bytes = info.channels * info.bits / 8;
  const std::vector<std::uint8_t> silence(static_cast<std::size_t>(std::max(4096, info.rate / 4)) * frame_bytes,
                                          info.bits == 8 ? 0x80 : 0x00);
  if (Sdl()->SDL_AudioStreamPut(stream.get(), silence.data(), static_cast<int>(silence.size())) != 0 ||
      Sdl()->SDL_AudioStreamFlush(stream.get()) != 0) {
    return {};
  }
  const auto want = static_cast<std::size_t>(std::llround(out_frames)) * 2;
  // The stream hands out what it has converted in pieces.
  std::vector<float> out(want + static_cast<std::size_t>(silence.size() / frame_bytes) * 2 * (rate / info.rate + 1) + 64);
  std::size_t got = 0;
  for (;;) {
    const std::size_t room = out.size() - got;
    if (room == 0) out.resize(out.size() + 4096);
    const int n = Sdl()->SDL_AudioStreamGet(stream.get(), out.data() + got,
                                     static_cast<int>((out.size() - got) * sizeof(float)));
    if (n < 0) return {};
    if (n == 0) break;
    got += static_cast<std::size_t>(n) / sizeof(float);
    if (got / 2 > static_cast<std::size_t>(kMaxWaveFrames)) return {};
  }
  if (want == 0 || got < want) return {};
  out.resize(want);
  return out;
}

std::span<const std::uint8_t> FindMidiSong(std::span<const std::uint8_t> file, std::string& why) {
  std::span<const std::uint8_t> smf = file;
  if (file.size() >= 4 && Tag(file.data(), "RIFF")) {
    smf = {};
    ForEachChunk(RiffBody(file, "RMID"), [&](const Chunk& c) {
      if (!Tag(c.id, "data")) return true;
      smf = c.body;
      return false;
    });
    if (smf.empty()) {
      why = "a RIFF file without MIDI data";
      return {};
    }
  }
  if (smf.size() < 14 || !Tag(smf.data(), "MThd") || Be32(smf.data() + 4) < 6) {
    why = "not a MIDI file";
    return {};
  }
  const std::uint32_t header = Be32(smf.data() + 4);
  const int format = Be16(smf.data() + 8);
  const int tracks = Be16(smf.data() + 10);
  if (format > 2 || tracks == 0 || Be16(smf.data() + 12) == 0) {
    why = "unsupported MIDI header";
    return {};
  }
  if (header > smf.size() - 8) {
    why = "MIDI header cut short";
    return {};
  }
  std::size_t pos = 8 + header;
  int found = 0;
  while (found < tracks && smf.size() - pos >= 8) {
    const std::uint8_t* c = smf.data() + pos;
    const std::uint64_t size = Be32(c + 4);
    pos += 8;
    if (size > smf.size() - pos) {
      why = "MIDI track cut short";
      return {};
    }
    if (Tag(c, "MTrk")) {
      if (!CheckTrack(smf.subspan(pos, static_cast<std::size_t>(size)))) {
        why = "broken MIDI track";
        return {};
      }
      ++found;
    }
    pos += static_cast<std::size_t>(size);
  }
  if (found < tracks) {
    why = "MIDI tracks missing";
    return {};
  }
  return smf.first(pos);
}

bool ReadWholeFile(const std::string& path, std::size_t max_bytes, std::vector<std::uint8_t>& out) {
  out.clear();
  std::error_code ec;
  // A pipe or a device would never end.
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::uint8_t buf[65536];
  bool ok = true;
  for (;;) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, f);
    if (n == 0) break;
    if (out.size() + n > max_bytes) {
      ok = false;
      break;
    }
    out.insert(out.end(), buf, buf + n);
  }
  if (std::ferror(f)) ok = false;
  std::fclose(f);
  return ok;
}

}  // namespace rw::qt
