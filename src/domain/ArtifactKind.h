#pragma once

#include <string_view>

#include "domain/RawEnum.h"

namespace kelvora {

// What a session artifact is; stored and sent as its upper-case raw text.
enum class ArtifactKind { screenshot, log, logcat, metadata };

template <>
struct RawEnumTraits<ArtifactKind> {
    static constexpr std::array<std::pair<ArtifactKind, std::string_view>, 4> values{{
        {ArtifactKind::screenshot, "SCREENSHOT"},
        {ArtifactKind::log, "LOG"},
        {ArtifactKind::logcat, "LOGCAT"},
        {ArtifactKind::metadata, "METADATA"},
    }};
};
// Strict: a string that is not one of the four raw texts fails to decode.
KELVORA_DECLARE_RAW_ENUM_JSON(ArtifactKind)

// The kind of stored or received text; anything unknown reads as `log`.
constexpr ArtifactKind artifactKindOrLog(std::string_view raw) { return fromRaw(raw, ArtifactKind::log); }

} // namespace kelvora
