// Character files: any bytes must read without fault into a character
// whose word-valued fields stay within their tables.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "fish/fish.h"
#include "platform/posix/posix.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const rw::posix::IconvTextCodec codec;
  std::string path = "/tmp/rwc_fuzz_XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return 0;
  std::FILE* f = fdopen(fd, "wb");
  if (f == nullptr) {
    close(fd);
    unlink(path.c_str());
    return 0;
  }
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  rw::CFishKind kind;
  kind.ReadCharacter(path, codec);
  unlink(path.c_str());

  if (kind.m_nZone < 0 || kind.m_nZone > 7) std::abort();
  if (kind.m_nTemper < 1 || kind.m_nTemper > 3) std::abort();
  if (kind.m_nUpDown < 0 || kind.m_nUpDown > 5) std::abort();
  return 0;
}
