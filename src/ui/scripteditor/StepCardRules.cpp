/*
 * Derives the short texts in a step card's header from the step's fields: the summary and the
 * language chip. headerSummary() picks by brick type which fields count and how they are framed,
 * and languageChip() gives the recognition language where the brick takes one. An empty optional
 * makes the card hide that label. Nothing is stored here; the card asks for both texts anew on
 * each refresh.
 */
#include "ui/scripteditor/StepCardRules.h"

#include <cmath>
#include <cstdio>

#include "support/Text.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

namespace card_rules {

// Set and at least one character; nothing is trimmed.
bool filled(const std::optional<std::string>& s) { return s && !s->empty(); }
std::string valueOf(const std::optional<std::string>& s) { return s.value_or(std::string()); }

std::optional<std::string> quoted(const std::optional<std::string>& s) {
    if (!filled(s)) return std::nullopt;
    return "«" + *s + "»";
}

// "«first» / «second»" where the second part is optional; nothing without the first text.
std::optional<std::string> firstThenSecond(const ScriptStep& step, const char* joint) {
    if (!filled(step.targetText)) return std::nullopt;
    if (!filled(step.secondTargetText)) return "«" + *step.targetText + "»";
    // The joint closes the first quote and opens the second: A and B with "» / «" give «A» / «B».
    return "«" + *step.targetText + joint + *step.secondTargetText + "»";
}

// Whole values lose the decimal: 3.0 becomes "3", while 2.5 stays "2.5". Others are rounded to one
// place, so 2.96 reads "3.0".
std::string seconds(double value) {
    char buffer[64];
    const bool whole = std::floor(value) == value;
    std::snprintf(buffer, sizeof buffer, whole ? "%.0f" : "%.1f", value);
    return Texts::shared().lookup("%@ sec", Texts::localizable, {std::string(buffer)});
}

} // namespace card_rules

std::optional<std::string> StepCardRules::headerSummary(const ScriptStep& s) {
    using namespace card_rules;
    switch (s.brickType) {
    case BrickType::setTimezone: return quoted(s.timeZoneId);
    case BrickType::setDate: return filled(s.dateString) ? s.dateString : std::nullopt;
    case BrickType::setTime: return filled(s.timeString) ? s.timeString : std::nullopt;
    case BrickType::timeTravel:
        if (!s.minutesOffset || *s.minutesOffset == 0) return std::nullopt;
        // std::to_string() writes a minus sign itself but no plus.
        return (*s.minutesOffset > 0 ? "+" : "") + std::to_string(*s.minutesOffset) + " min";
    case BrickType::setDensity:
        if (!filled(s.densityDpi)) return std::nullopt;
        if (text::lowercased(*s.densityDpi) == "reset") return std::string("reset");
        return *s.densityDpi + " dpi";
    case BrickType::setScreenSize:
        // One filled side is enough, and a missing one stays blank: a width of 1080 alone gives
        // "1080×". The word "reset" is looked for in the width alone.
        if (!filled(s.screenWidth) && !filled(s.screenHeight)) return std::nullopt;
        if (text::lowercased(valueOf(s.screenWidth)) == "reset") return std::string("reset");
        return valueOf(s.screenWidth) + "×" + valueOf(s.screenHeight);
    case BrickType::wait:
    case BrickType::tapAtPoint:
        // Written as !(x > 0) so that NaN is left out along with zero and negative values.
        if (!s.duration || !(*s.duration > 0)) return std::nullopt;
        return seconds(*s.duration);
    case BrickType::findLabel:
    case BrickType::tapButton:
    case BrickType::tapPinpadDigit:
    case BrickType::waitForLabelToDisappear: return quoted(s.targetText);
    case BrickType::findButtonPair:
        // The pair is shown as soon as one text is set; the other then appears as empty quotes, as
        // in «» / «No».
        if (!filled(s.targetText) && !filled(s.secondTargetText)) return std::nullopt;
        return "«" + valueOf(s.targetText) + "» / «" + valueOf(s.secondTargetText) + "»";
    case BrickType::fillField:
        if (!filled(s.targetText) && !filled(s.inputText)) return std::nullopt;
        return "«" + valueOf(s.targetText) + "» → «" + valueOf(s.inputText) + "»";
    case BrickType::handlePopup: return firstThenSecond(s, "» / «");
    case BrickType::tapAndPickFromPopup:
    case BrickType::pickFromList: return firstThenSecond(s, "» → «");
    case BrickType::filterAndTap:
        if (!filled(s.secondTargetText)) return std::nullopt;
        return "🔍«" + *s.secondTargetText + "»";
    case BrickType::toggleRowControl:
        if (!filled(s.targetText)) return std::nullopt;
        // Exactly "left" gives the left arrow; any other value, or none, gives the right one.
        return "«" + *s.targetText + "» " + (s.controlSide == std::optional<std::string>("left") ? "⇤" : "⇥");
    case BrickType::assertLabelAbsent:
        if (!filled(s.targetText)) return std::nullopt;
        return "≠ «" + *s.targetText + "»";
    case BrickType::assertLogcat:
        if (!filled(s.targetText)) return std::nullopt;
        return "log ~ «" + *s.targetText + "»";
    case BrickType::swipeElement:
    case BrickType::swipeScreen:
        if (!s.swipeDirection) return std::nullopt;
        return displayName(*s.swipeDirection);
    case BrickType::pinchElement:
    case BrickType::pinchScreen:
        if (!s.pinchDirection) return std::nullopt;
        return displayName(*s.pinchDirection);
    case BrickType::handlePermission:
        if (!s.permissionAction) return std::nullopt;
        return displayName(*s.permissionAction);
    default: return std::nullopt;
    }
}

std::optional<std::string> StepCardRules::languageChip(const ScriptStep& step) {
    // A language stored on a brick that does not take one is not shown.
    if (!hasParam(step.brickType, BrickParam::targetLanguage)) return std::nullopt;
    if (!step.targetLanguage || step.targetLanguage->empty()) return std::nullopt;
    return step.targetLanguage;
}

} // namespace kelvora::ui
