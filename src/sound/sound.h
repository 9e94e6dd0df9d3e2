// The tank's background music: CBgmPlayer plays one MIDI file, or the songs
// of a music list file one after another, through the host's sequencer.
// The looping tank sound needs no object of its own: the aquarium window
// holds its path and starts and stops it through the host directly.
//
// Music list file (".lst", any case): one song per line, a MIDI file name
// relative to the list's folder; trailing white space is cut, leading white
// space stays part of the name; a line is read through the tank readers'
// 255-byte buffer, so a longer one counts as several lines; blank lines are
// not songs, but song k is always the k-th line, blank ones included.
#pragma once

#include <string>
#include <string_view>

#include "base/base.h"
#include "platform/platform.h"

namespace rw {

// Who hears the sequencer's end-of-song notification: the aquarium window,
// which may not have its host window yet when the player is set up.
class BgmOwner {
 public:
  virtual platform::Window* NotifyWindow() const = 0;

 protected:
  ~BgmOwner() = default;
};

// What a music list holds, read as the player reads it.
// Songs: the lines that are not blank after trailing white space is cut.
int CountListSongs(TextFile& file);
// The index-th line (1-based) with trailing white space cut, decoded; when
// the file has fewer lines, the last one it has ("" for an empty file).
std::string ReadListLine(TextFile& file, int index, const platform::TextCodec& codec);

class CBgmPlayer {
 public:
  // random is the owning window's generator (random picks use it).
  CBgmPlayer(platform::Host& host, Random& random);
  virtual ~CBgmPlayer();
  CBgmPlayer(const CBgmPlayer&) = delete;
  CBgmPlayer& operator=(const CBgmPlayer&) = delete;

  // Takes m_strMidiFile (held in lower case from here on) as one MIDI file
  // or, ending in ".lst", as a music list: the list's name, folder and song
  // count are kept, and m_strMidiFile is emptied until NextSong picks. A
  // missing or unreadable list means no music. m_nIndex is left alone.
  void SetSource();
  // The next song of the list (in order, wrapping to song 1, or at random)
  // as m_strMidiFile; "" when that line is blank or names no file. Without
  // a readable list, m_strMidiFile unchanged.
  std::string NextSong();
  // Opens the sequencer for m_strMidiFile; m_bOpen. Nothing when there is
  // no song or the device is open already.
  int Open();
  // Closes the open device (even when m_strMidiFile has changed since it
  // opened); true when it is closed afterwards. false without a command
  // when nothing is open.
  bool Close();
  // Plays the open song from its beginning; the owner's window is told
  // when it ends. false when nothing is open or the play failed.
  bool Play();
  // The sequencer's mode ("playing", "stopped"), "" when nothing is open.
  std::string GetMode();

  std::string m_strListFile;  // "" when a single MIDI file is used
  std::string m_strMidiFile;  // the current song; "" when there is none
  std::string m_strListDir;   // the list's folder, with its separator
  BgmOwner* m_pOwner = nullptr;
  int m_nIndex = 0;  // 1-based current song of the list; 0 before the first pick
  int m_nCount = 0;  // songs in the list
  int m_bOpen = 0;
  int m_bRandom = 0;

 private:
  platform::Host& m_host;
  Random& m_random;
  // The name the sequencer knows the open device by: the song's full host
  // path, fixed at Open so that the device is closed even when the file
  // has gone since.
  std::string m_strDevice;
};

}  // namespace rw
