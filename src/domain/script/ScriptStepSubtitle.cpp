/*
 * Composes a step's one-line subtitle by switching on its brick and formatting the few fields that
 * matter to it. The helpers above the switch quote texts, format seconds and join pairs, and the
 * branches decide which fields must be present before anything is shown. Missing and empty texts
 * count alike, but blanks are not trimmed, unlike in targetSummary. Nothing in the step is
 * changed, and incomplete steps give a partial line or none instead of an error.
 */
#include <cmath>
#include <cstdio>

#include "domain/script/ScriptStep.h"
#include "support/RawEnum.h"
#include "support/Text.h"

namespace kelvora {

namespace {

// Missing text gives «», so callers that want no subtitle in that case test with subtitleEmpty
// first.
std::string subtitleQuoted(const std::optional<std::string>& text) { return "«" + text.value_or("") + "»"; }

// A text of blanks only is not empty here and is shown in quotes.
bool subtitleEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }

// "%.0f" for a whole number of seconds, "%.1f" otherwise.
std::string subtitleSeconds(double seconds) {
    // snprintf writes at most 63 characters and the terminator, so a huge value is cut short
    // instead of overrunning the buffer.
    char buffer[64];
    // 2.0 gives "2" and 2.5 gives "2.5". 2.04 is not whole, so it gives "2.0".
    std::snprintf(buffer, sizeof buffer, seconds == std::floor(seconds) ? "%.0f" : "%.1f", seconds);
    return buffer;
}

// Ignores case but does not trim, so the text must be the bare word.
bool subtitleIsReset(const std::optional<std::string>& text) { return text && text::lowercased(*text) == "reset"; }

// first → second, with either side left out when empty.
std::optional<std::string> subtitleArrowPair(const std::optional<std::string>& first,
                                             const std::optional<std::string>& second) {
    const bool a = !subtitleEmpty(first), b = !subtitleEmpty(second);
    if (!a && !b) return std::nullopt;
    if (!b) return subtitleQuoted(first);
    if (!a) return "→ " + subtitleQuoted(second);
    return subtitleQuoted(first) + " → " + subtitleQuoted(second);
}

} // namespace

std::optional<std::string> ScriptStep::stepSubtitle() const {
    // There is no default label, which lets a compiler that checks enumeration switches point out
    // a brick without a branch.
    switch (brickType) {
    case BrickType::preflight:
    case BrickType::wipeEmulator:
    case BrickType::stopEmulator:
    case BrickType::launchEmulator:
    case BrickType::resetDeviceOverrides:
    case BrickType::installApp:
    case BrickType::launchApp:
    case BrickType::takeScreenshot:
    case BrickType::backPress:
    case BrickType::cleanLaunch:
    case BrickType::waitForScreenChange:
        return std::nullopt;
    case BrickType::setTimezone:
        return subtitleEmpty(timeZoneId) ? std::nullopt : std::optional(subtitleQuoted(timeZoneId));
    case BrickType::setDate:
        return subtitleEmpty(dateString) ? std::nullopt : std::optional(subtitleQuoted(dateString));
    case BrickType::setTime:
        return subtitleEmpty(timeString) ? std::nullopt : std::optional(subtitleQuoted(timeString));
    case BrickType::timeTravel:
        if (!minutesOffset || *minutesOffset == 0) return std::nullopt;
        // A negative number brings its own sign: 60 gives "+60 min" and -90 gives "-90 min".
        return (*minutesOffset > 0 ? "+" : "") + std::to_string(*minutesOffset) + " min";
    case BrickType::setDensity:
        if (subtitleEmpty(densityDpi)) return std::nullopt;
        return subtitleIsReset(densityDpi) ? "reset" : *densityDpi + " dpi";
    case BrickType::setScreenSize:
        if (subtitleEmpty(screenWidth) && subtitleEmpty(screenHeight)) return std::nullopt;
        // Testing the width is enough for a valid step, because validation accepts "reset" only
        // when both sides have it.
        if (subtitleIsReset(screenWidth)) return "reset";
        return screenWidth.value_or("") + "×" + screenHeight.value_or("");
    case BrickType::wait:
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // values.
        if (!duration || !(*duration > 0)) return std::nullopt;
        return subtitleSeconds(*duration) + "s";
    case BrickType::tapAtPoint:
        // Without a positive duration the tap has no hold to describe, so there is no subtitle.
        if (!duration || !(*duration > 0)) return std::nullopt;
        return "hold " + subtitleSeconds(*duration) + "s";
    case BrickType::findLabel:
    case BrickType::tapButton:
    case BrickType::tapPinpadDigit:
    case BrickType::waitForLabelToDisappear:
        return subtitleEmpty(targetText) ? std::nullopt : std::optional(subtitleQuoted(targetText));
    case BrickType::findButtonPair:
        // One filled text is enough, and the other side then appears as «».
        if (subtitleEmpty(targetText) && subtitleEmpty(secondTargetText)) return std::nullopt;
        return subtitleQuoted(targetText) + " / " + subtitleQuoted(secondTargetText);
    case BrickType::handlePopup: {
        if (subtitleEmpty(targetText) && subtitleEmpty(secondTargetText)) return std::nullopt;
        if (subtitleEmpty(secondTargetText)) return subtitleQuoted(targetText);
        // The tick marks the button to be pressed. A missing index counts as 0 and ticks the first
        // text, 1 ticks the second, and any other number ticks neither. A popup with no second
        // text has returned above without a tick.
        const std::int64_t pressed = pairTargetIndex.value_or(0);
        return (pressed == 0 ? "✓ " : "") + subtitleQuoted(targetText) + " / " + (pressed == 1 ? "✓ " : "") +
               subtitleQuoted(secondTargetText);
    }
    case BrickType::fillField:
        return subtitleArrowPair(targetText, inputText);
    case BrickType::tapAndPickFromPopup:
        return subtitleArrowPair(targetText, secondTargetText);
    case BrickType::pickFromList: {
        // The form with a direction needs all three parts. If one is missing, the plain arrow pair
        // shows whatever texts there are.
        if (subtitleEmpty(targetText) || subtitleEmpty(secondTargetText) || !swipeDirection)
            return subtitleArrowPair(targetText, secondTargetText);
        return subtitleQuoted(targetText) + " ↧" + std::string(toRaw(*swipeDirection)) + " " +
               subtitleQuoted(secondTargetText);
    }
    case BrickType::filterAndTap:
        return subtitleEmpty(secondTargetText) ? std::nullopt : std::optional("🔍" + subtitleQuoted(secondTargetText));
    case BrickType::toggleRowControl:
        if (subtitleEmpty(targetText)) return std::nullopt;
        // Only the exact text "left" gives the left mark. A missing side gets the right one, in
        // line with the brick's "right" default.
        return subtitleQuoted(targetText) + (controlSide == std::optional<std::string>("left") ? " ⇤" : " ⇥");
    case BrickType::swipeElement: {
        if (!swipeDirection) return std::nullopt;
        auto out = displayName(*swipeDirection);
        // Distances below 1 count as not set, as they do in validation. 40 adds " · 40%".
        if (distancePercent && *distancePercent >= 1) out += " · " + std::to_string(*distancePercent) + "%";
        return out;
    }
    case BrickType::swipeScreen: {
        if (!swipeDirection) return std::nullopt;
        auto out = displayName(*swipeDirection);
        // The range is shown only when both ends are set: 80 and 20 add " · 80→20%".
        if (startPercent && endPercent)
            out += " · " + std::to_string(*startPercent) + "→" + std::to_string(*endPercent) + "%";
        return out;
    }
    case BrickType::pinchElement:
    case BrickType::pinchScreen: {
        if (!pinchDirection) return std::nullopt;
        auto out = displayName(*pinchDirection);
        if (pinchDistance && *pinchDistance >= 1) out += " · " + std::to_string(*pinchDistance) + "px";
        return out;
    }
    case BrickType::handlePermission:
        return permissionAction ? std::optional(displayName(*permissionAction)) : std::nullopt;
    case BrickType::setPermissionAutoHandle:
        return permissionAutoMode ? std::optional(displayName(*permissionAutoMode)) : std::nullopt;
    case BrickType::assertLabelAbsent:
        return subtitleEmpty(targetText) ? std::nullopt : std::optional("≠ " + subtitleQuoted(targetText));
    case BrickType::assertLogcat:
        return subtitleEmpty(targetText) ? std::nullopt : std::optional("log ~ " + subtitleQuoted(targetText));
    }
    // Reached only by a value that matches no case above, and gives it no subtitle.
    return std::nullopt;
}

} // namespace kelvora
