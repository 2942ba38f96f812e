/*
 * Builds script steps from brick defaults and preset values, and turns a step's fields into short
 * texts. Construction runs in layers: the generated id, brick and index first, then
 * applyTypeDefaults, then the preset's values for a step made from a preset. Later layers
 * overwrite earlier ones, so their order decides which value survives. The number parser behind
 * parseDeviceOverride also serves step validation.
 */
#include "domain/script/ScriptStep.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "domain/script/FieldHash.h"
#include "domain/script/PresetStep.h"
#include "support/DateTime.h"
#include "support/NumberText.h"
#include "support/Text.h"

namespace kelvora {

namespace {

// Treats blank text like missing text, and returns the trimmed copy rather than the original.
std::optional<std::string> trimmedNonEmpty(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string t = text::trimWhitespaceAndNewlines(*text);
    if (t.empty()) return std::nullopt;
    return t;
}

// ASCII digits with at most one leading sign, within the signed 64-bit range.
std::optional<std::int64_t> parseDecimalInteger(std::string_view s) {
    bool negative = false;
    // One sign is removed at most, so "+-5" fails on the second sign in the digit loop, and a lone
    // "-" is refused as empty.
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    // Accumulate negatively so that the minimum value fits.
    std::int64_t value = 0;
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        // Tests before multiplying, because signed overflow is undefined. Division rounds toward
        // zero: with digit 8 the limit is -922337203685477580, which still lets the minimum
        // through, while with digit 9 it is -922337203685477579, so that same prefix is refused.
        // For "213" the value runs 0, -2, -21, -213.
        if (value < (kMin + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart in 64 bits, so 9223372036854775808 without a
        // minus is out of range and must not reach the negation.
        if (value == kMin) return std::nullopt;
        value = -value;
    }
    return value;
}

} // namespace

ScriptStep::ScriptStep(BrickType type, std::int64_t index, const Clock& clock)
    : id(Uuid::generate()), brickType(type), orderIndex(index) {
    applyTypeDefaults(clock);
}

// Delegates first, so the id and defaults exist before any preset value is laid over them. Date
// and time defaults come from the system clock here, and the preset group fields stay empty for
// the caller to fill.
ScriptStep::ScriptStep(const PresetStep& p, std::int64_t index) : ScriptStep(p.brickType, index) {
    // Copied as they are: an unset value replaces the brick's default.
    failurePolicy = p.failurePolicy;
    timeout = p.timeout;
    retryCount = p.retryCount;
    retryDelay = p.retryDelay;
    targetText = p.targetText;
    partialMatch = p.partialMatch;
    secondTargetText = p.secondTargetText;
    pairTargetIndex = p.pairTargetIndex;
    inputText = p.inputText;
    duration = p.duration;
    swipeDirection = p.swipeDirection;
    distancePercent = p.distancePercent;
    startPercent = p.startPercent;
    endPercent = p.endPercent;
    pinchDirection = p.pinchDirection;
    pinchAngle = p.pinchAngle;
    pinchDistance = p.pinchDistance;
    permissionAction = p.permissionAction;
    // The preset's resolved index goes into matchIndexV2 and the legacy field is cleared, so the
    // new step holds a single match index.
    matchIndexV2 = p.effectiveMatchIndex();
    legacyMatchIndex.reset();
    // Copied only when set: otherwise the brick's default stays.
    auto keep = [](auto& field, const auto& value) {
        if (value) field = value;
    };
    // A setDensity step whose preset leaves densityDpi unset therefore keeps "213" from
    // applyTypeDefaults.
    keep(targetLanguage, p.targetLanguage);
    keep(verifyFirstChar, p.verifyFirstChar);
    keep(maxSwipes, p.maxSwipes);
    keep(minChange, p.minChange);
    keep(minPixelPercent, p.minPixelPercent);
    keep(stablePolls, p.stablePolls);
    keep(controlSide, p.controlSide);
    keep(permissionAutoMode, p.permissionAutoMode);
    keep(timeZoneId, p.timeZoneId);
    keep(dateString, p.dateString);
    keep(timeString, p.timeString);
    keep(minutesOffset, p.minutesOffset);
    keep(densityDpi, p.densityDpi);
    keep(screenWidth, p.screenWidth);
    keep(screenHeight, p.screenHeight);
}

// Fields from the defaults table are overwritten even where the table has no value. Others, such
// as targetText, and those set in the switch for another brick, keep what they held, so calling
// this on a used step does not blank it.
void ScriptStep::applyTypeDefaults(const Clock& clock) {
    const StepTypeDefaults& d = typeDefaults(brickType);
    timeout = d.timeout;
    retryCount = d.retryCount;
    retryDelay = d.retryDelay;
    failurePolicy = d.failurePolicy;
    duration = d.duration;
    partialMatch = d.partialMatch;
    matchIndexV2 = d.matchIndex;
    legacyMatchIndex.reset();
    swipeDirection = d.swipeDirection;
    distancePercent = d.distancePercent;
    startPercent = d.startPercent;
    endPercent = d.endPercent;
    pinchDirection = d.pinchDirection;
    pinchAngle = d.pinchAngle;
    pinchDistance = d.pinchDistance;
    permissionAction = d.permissionAction;

    // Must follow the table copy, since pickFromList and toggleRowControl replace the swipe
    // direction and duration just taken from it.
    switch (brickType) {
    case BrickType::setTimezone: timeZoneId = currentTimeZoneId(); break;
    // The patterns here and for setTime are the ones validationErrors parses with, so they have to
    // change together.
    case BrickType::setDate: dateString = formatDate(clock.now(), "yyyy-MM-dd"); break;
    case BrickType::setTime: timeString = formatDate(clock.now(), "HH:mm"); break;
    case BrickType::timeTravel: minutesOffset = 60; break;
    case BrickType::setDensity: densityDpi = "213"; break;
    case BrickType::setScreenSize:
        screenWidth = "1280";
        screenHeight = "800";
        break;
    case BrickType::setPermissionAutoHandle: permissionAutoMode = PermissionAutoMode::allow; break;
    case BrickType::pickFromList:
        swipeDirection = SwipeDirection::up;
        maxSwipes = 8;
        break;
    case BrickType::toggleRowControl:
        controlSide = "right";
        duration = 1.0;
        break;
    case BrickType::waitForScreenChange: minChange = 3; break;
    default: break;
    }
}

// Missing text is read as empty and gives none. " RESET " gives a reset and "+213" gives 213, but
// "213dpi" gives none. Ranges are left to validationErrors.
std::optional<DeviceOverrideValue> ScriptStep::parseDeviceOverride(const std::optional<std::string>& raw) {
    const std::string t = text::lowercased(text::trimWhitespaceAndNewlines(raw.value_or(std::string())));
    if (t == "reset") return DeviceOverrideValue::reset();
    if (auto n = parseDecimalInteger(t)) return DeviceOverrideValue::value(*n);
    return std::nullopt;
}

// The first field with something to show wins, so the order of the tests is the priority.
std::optional<std::string> ScriptStep::targetSummary() const {
    if (auto t = trimmedNonEmpty(targetText)) return t;
    if (auto t = trimmedNonEmpty(secondTargetText)) return t;
    if (auto t = trimmedNonEmpty(inputText)) return t;
    const auto date = trimmedNonEmpty(dateString);
    const auto time = trimmedNonEmpty(timeString);
    if (date && time) return *date + " " + *time;
    if (date) return date;
    if (time) return time;
    if (auto t = trimmedNonEmpty(timeZoneId)) return t;
    // An offset of 0 falls through to the later fields. 60 gives "60 min", without the plus sign
    // that stepSubtitle adds.
    if (minutesOffset && *minutesOffset != 0) return std::to_string(*minutesOffset) + " min";
    if (permissionAutoMode) return std::string(toRaw(*permissionAutoMode));
    const auto width = trimmedNonEmpty(screenWidth);
    const auto height = trimmedNonEmpty(screenHeight);
    // A width or height on its own is passed over, and the density is tried next.
    if (width && height) return *width + " × " + *height;
    if (auto t = trimmedNonEmpty(densityDpi)) return t;
    if (brickType == BrickType::wait && duration) return formatSecondsShort(*duration);
    return std::nullopt;
}

ScriptDecodeResult ScriptDecodeResult::decoded(std::vector<ScriptStep> steps) {
    // Keeps the decoded status for lists with at least one step. parseScript adds a preflight step
    // to decoded results only, so an empty script stays empty.
    if (steps.empty()) return empty();
    return {Status::decoded, std::move(steps), {}};
}

std::string formatSecondsShort(double seconds) { return wholeOrOneDecimal(seconds) + " s"; }

} // namespace kelvora

std::size_t std::hash<kelvora::ScriptStep>::operator()(const kelvora::ScriptStep& step) const noexcept {
    return kelvora::FieldHash::of(step);
}
