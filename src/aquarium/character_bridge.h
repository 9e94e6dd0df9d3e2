// Internal to the aquarium room: how the loader hands its diagnostics sink
// to the fish room's character reader. Until that reader takes a sink, the
// loader checks the character file's header itself and passes nothing.
#pragma once

#include <string>

#include "fish/fish.h"
#include "platform/platform.h"
#include "scene/scene.h"

namespace rw {

template <typename Kind>
concept ReportingCharacterReader =
    requires(Kind& k, const std::string& path, const platform::TextCodec& codec, CTankDiagnostics* d) {
      k.ReadCharacter(path, codec, d);
    };
inline constexpr bool kCharacterReaderReports = ReportingCharacterReader<CFishKind>;

template <typename Kind>
void ReadKindCharacter(Kind& kind, const std::string& path, const platform::TextCodec& codec,
                       CTankDiagnostics* diag) {
  if constexpr (ReportingCharacterReader<Kind>) {
    kind.ReadCharacter(path, codec, diag);
  } else {
    kind.ReadCharacter(path, codec);
  }
}

}  // namespace rw
