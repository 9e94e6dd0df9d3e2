// Music list files: any bytes give songs that exist, or none, without fault,
// in order and at random.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/fuzz_support.h"
#include "platform/headless/headless.h"
#include "sound/sound.h"

namespace {

// The static builds the folder on the first call, so later inputs rewrite only songs.lst beside
// the same two songs, one of them named in upper case.
const std::filesystem::path& ListFolder() {
  static const rwfuzz::ProcessFolder dir("musiclist_fuzz", [](const std::filesystem::path& d) {
    rwfuzz::WriteFile(d / "a.mid", "MThd");
    rwfuzz::WriteFile(d / "B.MID", "MThd");
  });
  return dir.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path list = ListFolder() / "songs.lst";
  rwfuzz::WriteFile(list, rwfuzz::AsText(data, size));

  rw::headless::HeadlessHost host;
  rw::Random random;
  random.Seed(static_cast<std::uint32_t>(size));
  // Both passes share one generator seeded from the input's size, so an input replays with the
  // same random sequence.
  for (int random_play : {0, 1}) {
    rw::CBgmPlayer player(host, random);
    player.m_bRandom = random_play;
    player.m_strMidiFile = list.string();
    player.SetSource();
    if (player.m_nCount < 0) std::abort();
    for (int i = 0; i < 8; ++i) {
      const std::string song = player.NextSong();
      // The index counts from 1 after a pick: with a count of 2 it must be 1 or 2, while a count
      // of 0 leaves only the lower bound to test.
      if (player.m_nIndex < 1 || (player.m_nCount > 0 && player.m_nIndex > player.m_nCount)) std::abort();
      if (!song.empty() && !rw::FileExists(song)) std::abort();
      player.Close();
      player.Open();
      player.Play();
    }
  }
  return 0;
}
