/*
 * Declares the list of bricks, their text names and the questions other code asks about a brick:
 * its descriptor, its display texts, the parameters it takes and whether it may run alone. The
 * inline uses helpers all go through hasParam, which tests the parameter set in the brick's
 * descriptor. A change to that set therefore reaches them without an edit here.
 */
#pragma once

#include <string>
#include <string_view>

#include "domain/script/BrickDescriptor.h"
#include "domain/script/BrickParam.h"
#include "domain/RawEnum.h"

namespace kelvora {

// The 38 bricks, in declaration order. The raw name (the case name) is how a brick is
// stored and exchanged everywhere.
enum class BrickType {
    // As the first case this has the value 0. It is also the default brick of PresetStep and
    // ModeSpanStepInput, so it is what those hold until a brick is assigned.
    preflight,
    wipeEmulator,
    stopEmulator,
    launchEmulator,
    setTimezone,
    setDate,
    setTime,
    timeTravel,
    // This brick, setScreenSize and setPermissionAutoHandle switch on modes that last beyond their
    // own step. ModeSpan::compute handles them by name and ignores bricks it does not list, so
    // another brick of this kind needs a case there too.
    setDensity,
    setScreenSize,
    // Ends an open density span and an open screen size span in ModeSpan::compute, but leaves
    // permission handling alone.
    resetDeviceOverrides,
    installApp,
    launchApp,
    wait,
    takeScreenshot,
    findLabel,
    findButtonPair,
    tapAtPoint,
    backPress,
    swipeElement,
    swipeScreen,
    pinchElement,
    pinchScreen,
    tapButton,
    fillField,
    handlePopup,
    cleanLaunch,
    handlePermission,
    setPermissionAutoHandle,
    tapPinpadDigit,
    tapAndPickFromPopup,
    pickFromList,
    filterAndTap,
    toggleRowControl,
    waitForLabelToDisappear,
    waitForScreenChange,
    assertLabelAbsent,
    assertLogcat,
};

// A specialization has to be declared before anything instantiates the traits for this enum, so
// keep it straight after the enum and ahead of the JSON declaration.
template <>
struct RawEnumTraits<BrickType> {
    // The names are spelled out as strings, so a case can be renamed in C++ without changing
    // stored data as long as its string stays. The size has to match the rows: 39 with 38 rows
    // would add an entry of preflight with an empty name.
    static constexpr std::array<std::pair<BrickType, std::string_view>, 38> values{{
        {BrickType::preflight, "preflight"},
        {BrickType::wipeEmulator, "wipeEmulator"},
        {BrickType::stopEmulator, "stopEmulator"},
        {BrickType::launchEmulator, "launchEmulator"},
        {BrickType::setTimezone, "setTimezone"},
        {BrickType::setDate, "setDate"},
        {BrickType::setTime, "setTime"},
        {BrickType::timeTravel, "timeTravel"},
        {BrickType::setDensity, "setDensity"},
        {BrickType::setScreenSize, "setScreenSize"},
        {BrickType::resetDeviceOverrides, "resetDeviceOverrides"},
        {BrickType::installApp, "installApp"},
        {BrickType::launchApp, "launchApp"},
        {BrickType::wait, "wait"},
        {BrickType::takeScreenshot, "takeScreenshot"},
        {BrickType::findLabel, "findLabel"},
        {BrickType::findButtonPair, "findButtonPair"},
        {BrickType::tapAtPoint, "tapAtPoint"},
        {BrickType::backPress, "backPress"},
        {BrickType::swipeElement, "swipeElement"},
        {BrickType::swipeScreen, "swipeScreen"},
        {BrickType::pinchElement, "pinchElement"},
        {BrickType::pinchScreen, "pinchScreen"},
        {BrickType::tapButton, "tapButton"},
        {BrickType::fillField, "fillField"},
        {BrickType::handlePopup, "handlePopup"},
        {BrickType::cleanLaunch, "cleanLaunch"},
        {BrickType::handlePermission, "handlePermission"},
        {BrickType::setPermissionAutoHandle, "setPermissionAutoHandle"},
        {BrickType::tapPinpadDigit, "tapPinpadDigit"},
        {BrickType::tapAndPickFromPopup, "tapAndPickFromPopup"},
        {BrickType::pickFromList, "pickFromList"},
        {BrickType::filterAndTap, "filterAndTap"},
        {BrickType::toggleRowControl, "toggleRowControl"},
        {BrickType::waitForLabelToDisappear, "waitForLabelToDisappear"},
        {BrickType::waitForScreenChange, "waitForScreenChange"},
        {BrickType::assertLabelAbsent, "assertLabelAbsent"},
        {BrickType::assertLogcat, "assertLogcat"},
    }};
};
KELVORA_DECLARE_RAW_ENUM_JSON(BrickType)

const BrickDescriptor& descriptor(BrickType type);
// The localized title ("Find Label").
std::string displayName(BrickType type);
// The localized help text.
std::string summary(BrickType type);
// The fixed parameter summary ("targetText, timeout"); only "No parameters" is localized.
std::string parameterSummary(BrickType type);

// True means that the brick takes the parameter, not that a given step has set it; the matching
// field in BrickParameters may still be empty.
bool hasParam(BrickType type, BrickParam param);
inline bool usesTargetText(BrickType t) { return hasParam(t, BrickParam::targetText); }
inline bool usesDuration(BrickType t) { return hasParam(t, BrickParam::duration); }
inline bool usesSwipeDirection(BrickType t) { return hasParam(t, BrickParam::swipeDirection); }
inline bool usesPinchDirection(BrickType t) { return hasParam(t, BrickParam::pinchDirection); }
inline bool usesPermissionAction(BrickType t) { return hasParam(t, BrickParam::permissionAction); }
inline bool usesPermissionAutoMode(BrickType t) { return hasParam(t, BrickParam::permissionAutoMode); }
inline bool usesTimeZoneId(BrickType t) { return hasParam(t, BrickParam::timeZoneId); }
inline bool usesDateString(BrickType t) { return hasParam(t, BrickParam::dateString); }
inline bool usesTimeString(BrickType t) { return hasParam(t, BrickParam::timeString); }
inline bool usesMinutesOffset(BrickType t) { return hasParam(t, BrickParam::minutesOffset); }
inline bool usesDensityDpi(BrickType t) { return hasParam(t, BrickParam::densityDpi); }
// The width stands for the pair here. A brick that listed screenHeight without screenWidth would
// answer false, so the two belong together in a parameter set.
inline bool usesScreenSize(BrickType t) { return hasParam(t, BrickParam::screenWidth); }

// Experimental, or carrying a verdict caveat.
bool hasVerdictCaveat(BrickType type);
// Whether the connector may run the brick on its own, outside a script.
bool isAdhocExecutable(BrickType type);

} // namespace kelvora
