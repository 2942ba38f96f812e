/*
 * Holds a brick's settings as one flat record that can be copied and compared as a value. Fields
 * are mostly optional, so that "not given" stays distinct from zero, false or an empty text.
 * effectiveMatchIndex merges the two match index fields into one answer, and forEachField hands
 * each key and field to a visitor, so that code such as FieldHash needs no field list of its own.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "domain/script/StepParameterEnums.h"

namespace kelvora {

// The brick parameters a script step and a preset step both carry. A brick uses only the
// fields of its parameter set and ignores the others.
struct BrickParameters {
    // This field, retryCount and partialMatch are not optional, so a value equal to the default
    // cannot be told apart from one that was left unset.
    FailurePolicy failurePolicy = FailurePolicy::finishSession;
    std::optional<double> timeout;
    std::int64_t retryCount = 0;
    std::optional<double> retryDelay;
    std::optional<std::string> targetText;
    bool partialMatch = false;
    // Wins over legacyMatchIndex when present and, unlike it, treats 0 as a real choice.
    std::optional<std::int64_t> matchIndexV2;
    // The earlier format's match index, in which 0 meant "no choice made".
    std::optional<std::int64_t> legacyMatchIndex;
    std::optional<std::string> targetLanguage;
    std::optional<std::string> secondTargetText;
    std::optional<std::int64_t> pairTargetIndex;
    std::optional<std::string> inputText;
    std::optional<bool> verifyFirstChar;
    std::optional<double> duration;
    std::optional<SwipeDirection> swipeDirection;
    std::optional<std::int64_t> distancePercent;
    std::optional<std::int64_t> startPercent;
    std::optional<std::int64_t> endPercent;
    std::optional<std::int64_t> maxSwipes;
    std::optional<std::int64_t> minChange;
    std::optional<std::int64_t> minPixelPercent;
    std::optional<std::int64_t> stablePolls;
    std::optional<std::string> controlSide;
    std::optional<PinchDirection> pinchDirection;
    std::optional<double> pinchAngle;
    std::optional<std::int64_t> pinchDistance;
    std::optional<PermissionAction> permissionAction;
    std::optional<PermissionAutoMode> permissionAutoMode;
    std::optional<std::string> timeZoneId;
    std::optional<std::string> dateString;
    std::optional<std::string> timeString;
    std::optional<std::int64_t> minutesOffset;
    // Display overrides: an integer or "reset" (ScriptStep::parseDeviceOverride).
    std::optional<std::string> densityDpi;
    std::optional<std::string> screenWidth;
    std::optional<std::string> screenHeight;

    // The effective match index: matchIndexV2, else a legacy index other than 0, else none.
    std::optional<std::int64_t> effectiveMatchIndex() const {
        // The test is for presence, not value. With matchIndexV2 = 0 and a legacy index of 3 the
        // result is 0; without matchIndexV2 the legacy 3 is returned, and a legacy 0 gives none.
        if (matchIndexV2) return matchIndexV2;
        if (legacyMatchIndex && *legacyMatchIndex != 0) return legacyMatchIndex;
        return std::nullopt;
    }

    // Calls visitor(jsonKey, field) for every field, the one list of the fields' JSON keys.
    template <class Self, class Visitor>
    static void forEachField(Self& p, Visitor&& v) {
        // Self may be const or not, so this one list serves both reading the fields and filling
        // them. The visitor has to accept plain and optional fields of several types. A new field
        // left out here would still count in operator== but be missed by FieldHash.
        v("failurePolicy", p.failurePolicy);
        v("timeout", p.timeout);
        v("retryCount", p.retryCount);
        v("retryDelay", p.retryDelay);
        v("targetText", p.targetText);
        v("partialMatch", p.partialMatch);
        v("matchIndexV2", p.matchIndexV2);
        // The key "matchIndex" belongs to the legacy field. Binding it to matchIndexV2 would turn
        // a stored 0, which means no choice, into a choice of index 0.
        v("matchIndex", p.legacyMatchIndex);
        v("targetLanguage", p.targetLanguage);
        v("secondTargetText", p.secondTargetText);
        v("pairTargetIndex", p.pairTargetIndex);
        v("inputText", p.inputText);
        v("verifyFirstChar", p.verifyFirstChar);
        v("duration", p.duration);
        v("swipeDirection", p.swipeDirection);
        v("distancePercent", p.distancePercent);
        v("startPercent", p.startPercent);
        v("endPercent", p.endPercent);
        v("maxSwipes", p.maxSwipes);
        v("minChange", p.minChange);
        v("minPixelPercent", p.minPixelPercent);
        v("stablePolls", p.stablePolls);
        v("controlSide", p.controlSide);
        v("pinchDirection", p.pinchDirection);
        v("pinchAngle", p.pinchAngle);
        v("pinchDistance", p.pinchDistance);
        v("permissionAction", p.permissionAction);
        v("permissionAutoMode", p.permissionAutoMode);
        v("timeZoneId", p.timeZoneId);
        v("dateString", p.dateString);
        v("timeString", p.timeString);
        v("minutesOffset", p.minutesOffset);
        v("densityDpi", p.densityDpi);
        v("screenWidth", p.screenWidth);
        v("screenHeight", p.screenHeight);
    }

    // Compares the stored fields, not the effective index: matchIndexV2 = 2 and legacyMatchIndex =
    // 2 make unequal records although effectiveMatchIndex returns 2 for both.
    friend bool operator==(const BrickParameters&, const BrickParameters&) = default;
};

} // namespace kelvora
