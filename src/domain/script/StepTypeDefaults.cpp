#include "domain/script/StepTypeDefaults.h"

#include <array>
#include <cstdlib>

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

// The defaults of every brick, in declaration order of BrickType.
constexpr std::array<Row, 38> kDefaults{{
    {BrickType::preflight, {30.0, 0, {}, F::finishSession, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::wipeEmulator, {10.0, 0, {}, F::ignore, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::stopEmulator, {30.0, 0, {}, F::ignore, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::launchEmulator, {90.0, 1, 5.0, F::finishSession, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::setTimezone, {15.0, 0, {}, F::finishSession, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::setDate, {15.0, 0, {}, F::finishSession, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::setTime, {15.0, 0, {}, F::finishSession, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::timeTravel, {15.0, 0, {}, F::finishSession, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::setDensity, {15.0, 0, {}, F::finishSession, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::setScreenSize, {15.0, 0, {}, F::finishSession, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::resetDeviceOverrides, {20.0, 0, {}, F::finishSession, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::installApp, {30.0, 1, 3.0, F::finishSession, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::launchApp, {15.0, 1, 3.0, F::finishSession, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::wait, {{}, 0, {}, F::finishSession, 1.0, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::takeScreenshot, {{}, 0, {}, F::ignore, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::findLabel, {3.0, 20, 0.25, F::finishSession, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::findButtonPair, {3.0, 20, 0.25, F::finishSession, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::tapAtPoint, {5.0, 0, {}, F::finishSession, 0.5, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::backPress, {5.0, 0, {}, F::finishSession, {}, false, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::swipeElement, {5.0, 0, {}, F::finishSession, {}, true, {}, S::up, 50, {}, {}, {}, {}, {}, {}}},
    {BrickType::swipeScreen, {5.0, 0, {}, F::finishSession, {}, true, {}, S::up, {}, 80, 20, {}, {}, {}, {}}},
    {BrickType::pinchElement, {5.0, 0, {}, F::finishSession, {}, true, {}, {}, {}, {}, {}, PD::out, 45.0, 200, {}}},
    {BrickType::pinchScreen, {5.0, 0, {}, F::finishSession, {}, true, {}, {}, {}, {}, {}, PD::out, 45.0, 200, {}}},
    {BrickType::tapButton, {3.0, 20, 0.25, F::finishSession, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::fillField, {3.0, 20, 0.25, F::finishSession, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::handlePopup, {3.0, 20, 0.25, F::finishSession, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::cleanLaunch, {180.0, 0, {}, F::finishSession, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::handlePermission, {3.0, 20, 0.25, F::ignore, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, PA::allow}},
    {BrickType::setPermissionAutoHandle, {5.0, 0, {}, F::finishSession, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::tapPinpadDigit, {3.0, 20, 0.25, F::finishSession, {}, false, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::tapAndPickFromPopup, {5.0, 20, 0.25, F::finishSession, 0.5, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::pickFromList, {5.0, 20, 0.25, F::finishSession, 0.5, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::filterAndTap, {5.0, 0, 0.25, F::finishSession, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::toggleRowControl, {15.0, 0, 0.25, F::finishSession, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::waitForLabelToDisappear, {10.0, 0, 0.5, F::finishSession, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::waitForScreenChange, {10.0, 0, 0.5, F::finishSession, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::assertLabelAbsent, {3.0, 0, {}, F::finishSession, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    {BrickType::assertLogcat, {10.0, 0, 0.5, F::finishSession, {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
}};

constexpr bool rowsInDeclarationOrder() {
    for (std::size_t i = 0; i < kDefaults.size(); ++i)
        if (static_cast<std::size_t>(kDefaults[i].type) != i) return false;
    return true;
}
static_assert(rowsInDeclarationOrder(), "every brick has its defaults, in declaration order");

} // namespace

const StepTypeDefaults& StepTypeDefaults::forBrick(BrickType type) {
    const auto index = static_cast<std::size_t>(type);
    if (index >= kDefaults.size()) std::abort(); // not a BrickType: a programming error
    return kDefaults[index].defaults;
}

} // namespace kelvora
