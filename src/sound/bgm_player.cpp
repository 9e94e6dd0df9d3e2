// The music player: music list reading, song picks, and the sequencer
// commands for the current song.
#include <utility>

#include "sound/sound.h"

namespace rw {

namespace {

constexpr std::string_view kListExtension = ".lst";

// One line as the character buffer holds it: up to its first NUL, without
// trailing white space (the line end included).
std::string_view CutLine(const std::string& raw) {
  std::string_view line(raw);
  line = line.substr(0, line.find('\0'));
  return TrimRight(line);
}

}  // namespace

int CountListSongs(TextFile& file) {
  int songs = 0;
  std::string raw;
  while (file.ReadLine(raw, kTankLineBuffer)) {
    if (!CutLine(raw).empty()) ++songs;
  }
  return songs;
}

std::string ReadListLine(TextFile& file, int index, const platform::TextCodec& codec) {
  std::string last;
  std::string raw;
  // A line read past the end leaves the buffer as it was.
  for (int i = 0; i < index && file.ReadLine(raw, kTankLineBuffer); ++i) last = std::string(CutLine(raw));
  return DecodeText(last, codec);
}

CBgmPlayer::CBgmPlayer(platform::Host& host, Random& random) : m_host(host), m_random(random) {}

CBgmPlayer::~CBgmPlayer() {
  if (m_bOpen != 0) Close();
}

void CBgmPlayer::SetSource() {
  m_strMidiFile = ToLowerAscii(m_strMidiFile);
  if (!m_strMidiFile.ends_with(kListExtension)) {
    m_strListFile.clear();
    m_strListDir.clear();
    return;
  }
  m_strListFile = std::exchange(m_strMidiFile, std::string());
  TextFile list;
  if (!FileExists(m_strListFile) || !list.Open(m_strListFile)) {
    m_strListFile.clear();
    m_strListDir.clear();
    return;
  }
  m_nCount = CountListSongs(list);
  m_strListDir = FolderOf(m_strListFile);
}

std::string CBgmPlayer::NextSong() {
  TextFile list;
  if (!FileExists(m_strListFile) || !list.Open(m_strListFile)) return m_strMidiFile;
  if (m_bRandom != 0) {
    m_nIndex = RandBelow(m_random, m_nCount) + 1;
  } else {
    ++m_nIndex;
  }
  if (m_nIndex > m_nCount) m_nIndex = 1;
  const std::string line = ReadListLine(list, m_nIndex, m_host.codec());
  list.Close();
  // A blank line is no song (its name would be the folder itself).
  m_strMidiFile = line.empty() ? std::string() : m_strListDir + line;
  if (!FileExists(m_strMidiFile)) m_strMidiFile.clear();
  return m_strMidiFile;
}

int CBgmPlayer::Open() {
  if (m_strMidiFile.empty() || m_bOpen != 0) return 0;
  // The device is named by the song's full host path (found without regard
  // to letter case); a song that cannot be found opens nothing.
  const std::string device = ResolvePath(m_strMidiFile);
  if (device.empty()) return m_bOpen;
  if (m_host.sound().MidiOpen(device)) {
    m_strDevice = device;
    m_bOpen = 1;
  }
  return m_bOpen;
}

bool CBgmPlayer::Close() {
  if (m_bOpen == 0) return false;
  if (m_host.sound().MidiClose(m_strDevice)) {
    m_bOpen = 0;
    m_strDevice.clear();
  }
  return m_bOpen == 0;
}

bool CBgmPlayer::Play() {
  if (m_bOpen == 0) return false;
  platform::Window* notify = m_pOwner != nullptr ? m_pOwner->NotifyWindow() : nullptr;
  return m_host.sound().MidiPlay(m_strDevice, notify);
}

std::string CBgmPlayer::GetMode() {
  if (m_bOpen == 0) return {};
  return std::string(TrimRight(m_host.sound().MidiMode(m_strDevice)));
}

}  // namespace rw
