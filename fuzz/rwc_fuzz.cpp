// Character files: any bytes must read without fault into a character
// whose word-valued fields stay within their tables, and a diagnostics sink
// listening must not change what is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fish/fish.h"
#include "support/fuzz_support.h"
#include "platform/posix/posix.h"

namespace {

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
  static const rwfuzz::ProcessFolder dir("rwc_fuzz");
  const std::string path = (dir.path() / "kind.rwc").string();
  rwfuzz::WriteFile(path, rwfuzz::AsText(data, size));

  rw::CFishKind kind;
  kind.ReadCharacter(path, codec);
  // Every report must name a line of the file (or 0 for the whole file).
  rwfuzz::CountingDiagnostics problems(/*checkReports=*/true);
  rw::CFishKind listened;
  listened.ReadCharacter(path, codec, &problems);

  if (Fields(kind) != Fields(listened)) std::abort();
  if (kind.m_nZone < 0 || kind.m_nZone > 7) std::abort();
  if (kind.m_nTemper < 1 || kind.m_nTemper > 3) std::abort();
  if (kind.m_nUpDown < 0 || kind.m_nUpDown > 5) std::abort();
  return 0;
}
