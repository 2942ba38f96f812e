#pragma once

#include <span>
#include <string>
#include <string_view>

#include "domain/script/BrickDescriptor.h"
#include "domain/script/BrickParam.h"
#include "domain/script/ScriptEnum.h"

namespace kelvora {

// The 38 bricks, in declaration order. The raw name (the case name) is how a brick is
// stored and exchanged everywhere.
enum class BrickType {
    preflight,
    wipeEmulator,
    stopEmulator,
    launchEmulator,
    setTimezone,
    setDate,
    setTime,
    timeTravel,
    setDensity,
    setScreenSize,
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

template <>
struct ScriptEnumTraits<BrickType> {
    static std::span<const BrickType> allCases();
    static std::string_view rawName(BrickType type);
};

const BrickDescriptor& descriptor(BrickType type);
// The localized title ("Find Label").
std::string displayName(BrickType type);
// The localized help text.
std::string summary(BrickType type);
// The fixed parameter summary ("targetText, timeout"); only "No parameters" is localized.
std::string parameterSummary(BrickType type);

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
inline bool usesScreenSize(BrickType t) { return hasParam(t, BrickParam::screenWidth); }

// Experimental, or carrying a verdict caveat.
bool hasVerdictCaveat(BrickType type);
// Whether the connector may run the brick on its own, outside a script.
bool isAdhocExecutable(BrickType type);

} // namespace kelvora
