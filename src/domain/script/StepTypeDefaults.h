#pragma once

#include <cstdint>
#include <optional>

#include "domain/script/BrickType.h"
#include "domain/script/StepParameterEnums.h"

namespace kelvora {

// The values a new step of a brick starts from.
struct StepTypeDefaults {
    std::optional<double> timeout;
    std::int64_t retryCount = 0;
    std::optional<double> retryDelay;
    FailurePolicy failurePolicy = FailurePolicy::finishSession;
    std::optional<double> duration;
    bool partialMatch = true;
    // Always none: a new step has made no match choice.
    std::optional<std::int64_t> matchIndex;
    std::optional<SwipeDirection> swipeDirection;
    std::optional<std::int64_t> distancePercent;
    std::optional<std::int64_t> startPercent;
    std::optional<std::int64_t> endPercent;
    std::optional<PinchDirection> pinchDirection;
    std::optional<double> pinchAngle;
    std::optional<std::int64_t> pinchDistance;
    std::optional<PermissionAction> permissionAction;

    static const StepTypeDefaults& forBrick(BrickType type);

    friend bool operator==(const StepTypeDefaults&, const StepTypeDefaults&) = default;
};

} // namespace kelvora
