// Character files: any bytes must read without fault into a character
// whose word-valued fields stay within their tables, and a diagnostics sink
// listening must not change what is read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "fish/fish.h"
#include "platform/posix/posix.h"

namespace {

// Every report must name a line of the file (or 0 for the whole file).
struct Counter final : rw::CTankDiagnostics {
  void Report(const std::string&, int line, const std::string& message) override {
    if (line < 0 || message.empty()) std::abort();
    ++n;
  }
  int n = 0;
};

std::string Fields(const rw::CFishKind& k) {
  std::string s;
  for (long v : {long{k.m_nTurnOdds}, long{k.m_nSpeedX}, long{k.m_nSpeedY}, long{k.m_nZone}, long{k.m_nSpurt},
                 long{k.m_nFoodRange}, long{k.m_nSchoolOdds}, long{k.m_nSchoolDist}, long{k.m_nTemper},
                 long{k.m_nRest}, long{k.m_nUpDown}, long{k.m_nUpRange}, long{k.m_bFrontGlass}}) {
    s += std::to_string(v) + " ";
  }
  return s;
}

}  // namespace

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
  Counter problems;
  rw::CFishKind listened;
  listened.ReadCharacter(path, codec, &problems);
  unlink(path.c_str());

  if (Fields(kind) != Fields(listened)) std::abort();
  if (kind.m_nZone < 0 || kind.m_nZone > 7) std::abort();
  if (kind.m_nTemper < 1 || kind.m_nTemper > 3) std::abort();
  if (kind.m_nUpDown < 0 || kind.m_nUpDown > 5) std::abort();
  return 0;
}
