#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "domain/RawEnum.h"

namespace kelvora {

class RunText;

// Who asked for a run to stop. The raw value is what step traces record as `stoppedBy`.
enum class StopInitiator { operator_, connector, skip, signOut };

template <>
struct RawEnumTraits<StopInitiator> {
    static constexpr std::array<std::pair<StopInitiator, std::string_view>, 4> values{{
        {StopInitiator::operator_, "operator"},
        {StopInitiator::connector, "connector"},
        {StopInitiator::skip, "skip"},
        {StopInitiator::signOut, "signOut"},
    }};
};

// The message of a step that ended because of this stop ("Stopped by the operator").
RunText stoppedStepMessage(StopInitiator initiator);

} // namespace kelvora
