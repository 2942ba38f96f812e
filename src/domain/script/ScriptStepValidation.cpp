// Step validation: per parameter, what the author must still fix.
#include <memory>

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "domain/script/ScriptStep.h"
#include "domain/script/UserRegex.h"
#include "support/DateTime.h"
#include "support/Text.h"

namespace kelvora {

namespace {

// Both ends are allowed, and the same constants feed the check and the message, so the two cannot
// drift apart.
constexpr std::int64_t kMinDensity = 72, kMaxDensity = 640;
constexpr std::int64_t kMinScreen = 240, kMaxScreen = 4096;

// Missing and blank texts both become empty, which lets one empty() test cover them.
std::string trimmed(const std::optional<std::string>& s) {
    return s ? text::trimWhitespaceAndNewlines(*s) : std::string();
}

bool outside(std::int64_t v, std::int64_t lo, std::int64_t hi) { return v < lo || v > hi; }

std::string range(std::int64_t lo, std::int64_t hi) { return std::to_string(lo) + "–" + std::to_string(hi); }

bool isKnownTimeZone(const std::string& id) {
    // ICU hands ownership of the new zone to the caller, hence the unique_ptr.
    std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(icu::StringPiece(id.data(), static_cast<int32_t>(id.size())))));
    if (!zone) return false;
    // An unknown identifier gives ICU's "Etc/Unknown" zone.
    icu::UnicodeString found, unknown;
    // createTimeZone returns a zone even for an unknown name, so a null test alone would accept
    // anything and the ids have to be compared. ICU also understands custom offsets such as
    // "GMT+3", which pass here.
    zone->getID(found);
    icu::TimeZone::getUnknown().getID(unknown);
    return found != unknown;
}

// Checks the form first and the range last, stopping at the first problem of form. The keys are
// "width" and "height", not the field names.
void validateScreenSize(const ScriptStep& s, std::map<std::string, std::string>& errors) {
    const auto w = ScriptStep::parseDeviceOverride(s.screenWidth);
    if (!w) {
        errors["width"] = "Width must be an integer px or 'reset'";
        return;
    }
    const auto h = ScriptStep::parseDeviceOverride(s.screenHeight);
    if (!h) {
        errors["height"] = "Height must be an integer px or 'reset'";
        return;
    }
    // A double reset has no numbers to check, so it leaves before the range tests.
    if (w->isReset() && h->isReset()) return;
    // A mixed pair is reported under the width alone. Past this point neither side is a reset, so
    // number() can be read on both.
    if (w->isReset() != h->isReset()) {
        errors["width"] = "Width and height must both be numbers, or both 'reset'";
        return;
    }
    // The two ranges are tested independently, so both sides can be reported at once. 240 and 4096
    // pass, 239 and 4097 do not.
    if (outside(w->number(), kMinScreen, kMaxScreen))
        errors["width"] = "Width must be " + range(kMinScreen, kMaxScreen) + " px, or 'reset'";
    if (outside(h->number(), kMinScreen, kMaxScreen))
        errors["height"] = "Height must be " + range(kMinScreen, kMaxScreen) + " px, or 'reset'";
}

} // namespace

// Collects the findings in one pass: the uses… functions select the checks shared between bricks,
// and the switch adds those of a single brick. Fields the brick does not use are left unchecked
// even if they hold odd values.
std::map<std::string, std::string> ScriptStep::validationErrors() const {
    std::map<std::string, std::string> errors;
    const BrickType t = brickType;
    // The map holds one message per key, so a later finding for the same key replaces the earlier
    // one.
    auto require = [&](bool missing, const char* key, const char* message) {
        if (missing) errors[key] = message;
    };

    if (usesTargetText(t)) require(trimmed(targetText).empty(), "targetText", "Target text is required");
    // The negated comparison also catches NaN, which "<= 0" would let through.
    if (usesDuration(t)) require(!duration || !(*duration > 0), "duration", "Duration must be greater than 0");
    if (usesSwipeDirection(t)) {
        require(!swipeDirection, "swipeDirection", "Swipe direction is required");
        if (t == BrickType::swipeScreen) {
            require(!startPercent, "startPercent", "Start percent is required");
            require(!endPercent, "endPercent", "End percent is required");
        }
        if (t == BrickType::swipeElement)
            require(!distancePercent || *distancePercent < 1, "distancePercent", "Distance percent is required");
    }
    // Worked out for every brick but reported only where the second text is compulsory.
    // handlePopup is not among those, since a popup may have a single button.
    const bool noSecondText = trimmed(secondTargetText).empty();
    switch (t) {
    case BrickType::findButtonPair: require(noSecondText, "secondTargetText", "Second button text is required"); break;
    case BrickType::fillField: require(trimmed(inputText).empty(), "inputText", "Input text is required"); break;
    case BrickType::tapAndPickFromPopup: require(noSecondText, "secondTargetText", "Popup item text is required"); break;
    case BrickType::pickFromList:
        require(noSecondText, "secondTargetText", "List item text is required");
        // A missing count is accepted, and only one that is set below 1 is reported.
        require(maxSwipes && *maxSwipes < 1, "maxSwipes", "Max swipes must be at least 1");
        break;
    case BrickType::filterAndTap: require(noSecondText, "secondTargetText", "Result text is required"); break;
    case BrickType::toggleRowControl: {
        // Case is ignored but blanks are not trimmed. A missing side becomes empty text and is
        // reported.
        const std::string side = text::lowercased(controlSide.value_or(std::string()));
        require(side != "left" && side != "right", "controlSide", "Control side must be 'left' or 'right'");
        break;
    }
    case BrickType::waitForScreenChange:
        // These three settings are optional: an unset one passes, and a set one must lie in its
        // range with both ends included. A pixel percent of 0 is valid because it means off.
        require(minChange && outside(*minChange, 1, 20), "minChange", "Min change must be between 1 and 20");
        require(minPixelPercent && outside(*minPixelPercent, 0, 90), "minPixelPercent",
                "Min pixel percent must be between 0 (off) and 90");
        require(stablePolls && outside(*stablePolls, 1, 10), "stablePolls", "Stable polls must be between 1 and 10");
        break;
    case BrickType::assertLogcat: {
        const std::string pattern = trimmed(targetText);
        // An empty pattern is skipped so that this message does not replace one about missing
        // target text stored under the same key.
        require(!pattern.empty() && !UserRegex::isValid(pattern), "targetText", "Invalid regular expression");
        break;
    }
    default: break;
    }

    if (usesPermissionAction(t)) require(!permissionAction, "permissionAction", "Permission action is required");
    if (usesPermissionAutoMode(t)) require(!permissionAutoMode, "permissionAutoMode", "Auto-handle mode is required");
    if (usesPinchDirection(t)) {
        require(!pinchDirection, "pinchDirection", "Pinch direction is required");
        // Zero and negative distances are reported as missing, matching stepSubtitle, which leaves
        // them out. The pinch angle is not checked.
        require(!pinchDistance || *pinchDistance < 1, "pinchDistance", "Pinch distance is required");
    }
    if (usesTimeZoneId(t)) {
        const std::string zone = trimmed(timeZoneId);
        // The empty test comes first so that a blank field is reported as missing, not as an
        // unknown zone.
        if (zone.empty()) errors["timeZoneId"] = "Timezone is required";
        else if (!isKnownTimeZone(zone)) errors["timeZoneId"] = "Unknown timezone identifier";
    }
    if (usesDateString(t)) {
        const std::string date = trimmed(dateString);
        // The pattern matches the one applyTypeDefaults writes, so a new step's default date has
        // the expected form.
        if (date.empty()) errors["dateString"] = "Date is required";
        else if (!parseDate(date, "yyyy-MM-dd")) errors["dateString"] = "Date must be in yyyy-MM-dd format";
    }
    if (usesTimeString(t)) {
        const std::string time = trimmed(timeString);
        if (time.empty()) errors["timeString"] = "Time is required";
        else if (!parseDate(time, "HH:mm")) errors["timeString"] = "Time must be in HH:mm (24-hour) format";
    }
    if (usesMinutesOffset(t))
        require(!minutesOffset || *minutesOffset == 0, "minutesOffset", "Offset must be a non-zero number of minutes");
    if (usesDensityDpi(t)) {
        // The reset test must precede number(), as a reset carries no number. The default "213"
        // lies within 72 to 640, while 71 is reported.
        const auto density = parseDeviceOverride(densityDpi);
        if (!density) errors["densityDpi"] = "Density must be an integer dpi or 'reset'";
        else if (!density->isReset() && outside(density->number(), kMinDensity, kMaxDensity))
            errors["densityDpi"] = "Density must be " + range(kMinDensity, kMaxDensity) + " dpi, or 'reset'";
    }
    if (usesScreenSize(t)) validateScreenSize(*this, errors);
    // An empty map is how callers learn that the step is complete.
    return errors;
}

} // namespace kelvora
