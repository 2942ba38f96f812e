#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "domain/RawEnum.h"

namespace kelvora {

// The step loop's next move after a step.
enum class PostStepAction {
    continue_, // go on with the next step (or end the run after the last one)
    pause,     // wait for the operator before the next step
    finish,    // end the run now
};

template <>
struct RawEnumTraits<PostStepAction> {
    static constexpr std::array<std::pair<PostStepAction, std::string_view>, 3> values{{
        {PostStepAction::continue_, "continue"},
        {PostStepAction::pause, "pause"},
        {PostStepAction::finish, "finish"},
    }};
};

} // namespace kelvora
