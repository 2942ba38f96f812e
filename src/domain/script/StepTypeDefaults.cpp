#include "domain/script/StepTypeDefaults.h"

#include <array>
#include <cstdlib>

// The tables name only the fields a row sets; g++ 12 warns about every member a designated
// initializer leaves at its default.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kelvora {

namespace {

using F = FailurePolicy;
using S = SwipeDirection;
using PD = PinchDirection;
using PA = PermissionAction;

struct Row {
    BrickType type;
    StepTypeDefaults defaults;
};

// The defaults of every brick, in declaration order of BrickType; a field left out keeps
// the default of StepTypeDefaults.
constexpr std::array<Row, 38> kDefaults{{
    {BrickType::preflight, {.timeout = 30.0}},
    {BrickType::wipeEmulator, {.timeout = 10.0, .failurePolicy = F::ignore}},
    {BrickType::stopEmulator, {.timeout = 30.0, .failurePolicy = F::ignore}},
    {BrickType::launchEmulator, {.timeout = 90.0, .retryCount = 1, .retryDelay = 5.0}},
    {BrickType::setTimezone, {.timeout = 15.0}},
    {BrickType::setDate, {.timeout = 15.0}},
    {BrickType::setTime, {.timeout = 15.0}},
    {BrickType::timeTravel, {.timeout = 15.0}},
    {BrickType::setDensity, {.timeout = 15.0}},
    {BrickType::setScreenSize, {.timeout = 15.0}},
    {BrickType::resetDeviceOverrides, {.timeout = 20.0}},
    {BrickType::installApp, {.timeout = 30.0, .retryCount = 1, .retryDelay = 3.0}},
    {BrickType::launchApp, {.timeout = 15.0, .retryCount = 1, .retryDelay = 3.0}},
    {BrickType::wait, {.duration = 1.0}},
    {BrickType::takeScreenshot, {.failurePolicy = F::ignore}},
    {BrickType::findLabel, {.timeout = 3.0, .retryCount = 20, .retryDelay = 0.25}},
    {BrickType::findButtonPair, {.timeout = 3.0, .retryCount = 20, .retryDelay = 0.25}},
    {BrickType::tapAtPoint, {.timeout = 5.0, .duration = 0.5}},
    {BrickType::backPress, {.timeout = 5.0, .partialMatch = false}},
    {BrickType::swipeElement, {.timeout = 5.0, .swipeDirection = S::up, .distancePercent = 50}},
    {BrickType::swipeScreen, {.timeout = 5.0, .swipeDirection = S::up, .startPercent = 80, .endPercent = 20}},
    {BrickType::pinchElement, {.timeout = 5.0, .pinchDirection = PD::out, .pinchAngle = 45.0, .pinchDistance = 200}},
    {BrickType::pinchScreen, {.timeout = 5.0, .pinchDirection = PD::out, .pinchAngle = 45.0, .pinchDistance = 200}},
    {BrickType::tapButton, {.timeout = 3.0, .retryCount = 20, .retryDelay = 0.25}},
    {BrickType::fillField, {.timeout = 3.0, .retryCount = 20, .retryDelay = 0.25}},
    {BrickType::handlePopup, {.timeout = 3.0, .retryCount = 20, .retryDelay = 0.25}},
    {BrickType::cleanLaunch, {.timeout = 180.0}},
    {BrickType::handlePermission, {.timeout = 3.0, .retryCount = 20, .retryDelay = 0.25, .failurePolicy = F::ignore, .permissionAction = PA::allow}},
    {BrickType::setPermissionAutoHandle, {.timeout = 5.0}},
    {BrickType::tapPinpadDigit, {.timeout = 3.0, .retryCount = 20, .retryDelay = 0.25, .partialMatch = false}},
    {BrickType::tapAndPickFromPopup, {.timeout = 5.0, .retryCount = 20, .retryDelay = 0.25, .duration = 0.5}},
    {BrickType::pickFromList, {.timeout = 5.0, .retryCount = 20, .retryDelay = 0.25, .duration = 0.5}},
    {BrickType::filterAndTap, {.timeout = 5.0, .retryDelay = 0.25}},
    {BrickType::toggleRowControl, {.timeout = 15.0, .retryDelay = 0.25}},
    {BrickType::waitForLabelToDisappear, {.timeout = 10.0, .retryDelay = 0.5}},
    {BrickType::waitForScreenChange, {.timeout = 10.0, .retryDelay = 0.5}},
    {BrickType::assertLabelAbsent, {.timeout = 3.0}},
    {BrickType::assertLogcat, {.timeout = 10.0, .retryDelay = 0.5}},
}};

constexpr bool defaultsInDeclarationOrder() {
    for (std::size_t i = 0; i < kDefaults.size(); ++i)
        if (static_cast<std::size_t>(kDefaults[i].type) != i) return false;
    return true;
}
static_assert(defaultsInDeclarationOrder(), "every brick has its defaults, in declaration order");

} // namespace

const StepTypeDefaults& StepTypeDefaults::forBrick(BrickType type) {
    const auto index = static_cast<std::size_t>(type);
    if (index >= kDefaults.size()) std::abort(); // not a BrickType: a programming error
    return kDefaults[index].defaults;
}

} // namespace kelvora
