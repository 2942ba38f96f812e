#pragma once

#include <string_view>

#include "support/RawEnum.h"

namespace kelvora {

// Why a session's artifacts stay on this machine. The raw text is the reason of a localOnly
// upload state; it has no JSON form.
enum class LocalOnlyReason { settingsOff, standaloneSession, draftScript, noArtifacts, retry, notQueued };

template <>
struct RawEnumTraits<LocalOnlyReason> {
    static constexpr std::array<std::pair<LocalOnlyReason, std::string_view>, 6> values{{
        {LocalOnlyReason::settingsOff, "auto-upload disabled"},
        {LocalOnlyReason::standaloneSession, "standalone session"},
        {LocalOnlyReason::draftScript, "draft script"},
        {LocalOnlyReason::noArtifacts, "no artifacts"},
        {LocalOnlyReason::retry, "retry"},
        {LocalOnlyReason::notQueued, "not queued"},
    }};
};

} // namespace kelvora
