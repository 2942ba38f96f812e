// The fill field brick: find a field by its hint or caption, focus it, prove the focus, type.
#include <chrono>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/bricks/core/BrickExecutor.h"
#include "engine/bricks/screen/ScreenBrickSupport.h"
#include "logs/RunText.h"
#include "support/GraphemeText.h"

namespace kelvora {

namespace {

using namespace std::chrono_literals;

constexpr auto settleAfterFocusTap = 1000ms;
constexpr auto waitBeforeVerify = 200ms;
// Passed to the hint check together with the tap point, as the distance within which the hint
// counts as unmoved.
constexpr double verifyRadius = 20.0;
// Android's KEYCODE_DEL, which removes the character before the cursor.
constexpr int keyDelete = 67;

// The codes ("U+%04X") of the text's scalars above U+007F, in order.
std::vector<std::string> nonAsciiScalarCodes(const std::string& input) {
    std::vector<std::string> codes;
    for (auto& code : BrickExecutor::unicodeScalarCodes(input)) {
        // Skips the two characters "U+" and parses the rest as hexadecimal. U+00E9 is 233 and is
        // kept; U+0041 is 65 and is dropped.
        if (std::strtoul(code.c_str() + 2, nullptr, 16) > 0x7F) codes.push_back(std::move(code));
    }
    return codes;
}

// The comma is added only once something has been written, so the list has no leading comma and an
// empty input gives an empty string.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : ",") + p;
    return out;
}

} // namespace

// Finds the hint on screen, taps it and types. On Android the first character goes in alone as a
// probe, and the rest follows only if the field seems to have taken it; elsewhere the whole text
// is typed at once and checked afterwards. Both texts must be non-empty, and the probe relies on
// that.
BrickExecutionResult BrickExecutor::fillField(const ScriptStep& step, BrickExecutionContext& context) {
    const std::string hint = step.targetText.value_or("");
    const std::string input = step.inputText.value_or("");
    if (hint.empty()) {
        logInfo(context, "FILL FIELD FAILED — empty hint text");
        return failure("Hint text not specified");
    }
    if (input.empty()) {
        logInfo(context, "FILL FIELD FAILED — empty input text");
        return failure("Input text not specified");
    }
    const bool android = context.platform == Platform::android;
    // The check runs unless the step sets this to false. With it off, the keyboard state is the
    // only evidence of focus, hence the stricter handling of it below.
    const bool verifyOff = step.verifyFirstChar == false;
    // Typing refuses a control character; refused up front, no part of the text lands in the field.
    if (android) {
        if (const auto control = firstControlCharacter(input)) {
            logInfo(context, "FILL FIELD FAILED — the input holds the control character " + *control + "; nothing typed");
            return failure("Text input error '%@'", {input});
        }
    }

    // A keyboard left open by an earlier step must not pass for one this tap opened.
    bool baseline = false;
    if (android && verifyOff) {
        dismissKeyboard(context, "FILL FIELD (baseline)");
        // True only when the query positively reports no keyboard. An unknown answer leaves the
        // baseline unset.
        baseline = queryKeyboardShown(context) == false;
        logInfo(context, std::string("FILL FIELD — pre-tap keyboard baseline: ") +
                             (baseline ? "DOWN (a keyboard after the tap will mean the tap focused an input)"
                                       : "not established — falling back to the weaker rule"));
    }

    const auto languages = ocrLanguages(step);
    const auto outcome = findElement(context, hint, step.partialMatch, step.effectiveMatchIndex(), languages, std::nullopt);
    if (outcome.kind == ElementFindOutcome::Kind::ambiguous) {
        logInfo(context, fmt::format("FILL FIELD FAILED — input '{}' is ambiguous ({} matches)", hint, outcome.count));
        return failure("Ambiguous input field '%@': %lld matches — refine text or set Match Index",
                       {hint, outcome.count});
    }
    if (outcome.kind == ElementFindOutcome::Kind::notFound) {
        logInfo(context, fmt::format("FILL FIELD FAILED — input '{}' not found ({} block(s) read)", hint,
                                     outcome.recognized.size()));
        return ScreenBrickSupport::notFoundFailure(logText("Input field '%@' not found", {hint}), hint, outcome,
                                                   step.partialMatch);
    }
    const auto& match = *outcome.match;
    const int x = ScreenBrickSupport::clampToInt(match.centerX);
    const int y = ScreenBrickSupport::clampToInt(match.centerY);

    logInfo(context, fmt::format("FILL FIELD — found '{}' → matched OCR block '{}', tapping to focus at pixel ({}, {})…",
                                 hint, match.text, x, y));
    logInfo(context, fmt::format("FILL FIELD — tap to focus at pixel=({},{}), serial={}", x, y,
                                 context.serial.value_or("<no-serial>")));
    // The tap point is in screenshot pixels, so the driver is given the size those pixels refer
    // to.
    const auto size = ScreenBrickSupport::referenceSize(*this, context);
    if (!deviceDriver(context)->tap(x, y, size.width, size.height)) {
        logInfo(context, fmt::format("FILL FIELD FAILED — tap to focus returned false (pixel=({},{}))", x, y));
        return failure("Focus error on field '%@'", {hint});
    }
    logInfo(context, "FILL FIELD — tap to focus dispatched OK");
    logInfo(context, "FILL FIELD — settling 1000 ms before typing…");
    // Gives the keyboard time to open. Querying it straight after the tap could report it missing
    // although the field did take focus.
    sleep(context, settleAfterFocusTap);

    std::optional<bool> keyboardAfterTap;
    std::string first = input;
    std::string rest;
    if (android) {
        keyboardAfterTap = queryKeyboardShown(context);
        // Matches a definite no, not an unknown state. It does not end the step by itself, because
        // with the check on the first character still decides.
        if (keyboardAfterTap == false) {
            logInfo(context, "FILL FIELD ⚠ no soft keyboard after the focus tap — nothing took focus. Either the widget "
                             "refuses input, or '" + hint + "' is a caption OUTSIDE the field box and the tap landed "
                             "on it.");
        }
        // With the check off, a definite no refuses to type. An unknown state refuses only if the
        // keyboard was known to be down before the tap; without that baseline the step goes on. A
        // keyboard that is shown always lets it through.
        if (verifyOff && (keyboardAfterTap == false || (!keyboardAfterTap && baseline))) {
            logInfo(context, "FILL FIELD FAILED — verifyFirstChar is off and no soft keyboard came up after the focus "
                             "tap; refusing to type blind (nothing would notice the text landing in another widget)");
            return failure("Refusing to type into '%@': the tap focused no input (no keyboard appeared) and "
                           "verifyFirstChar is off, so nothing would catch the text landing in another widget. Turn "
                           "the check back on, or point the step at text inside the field box.",
                           {hint});
        }
        // Splits by grapheme, not by byte, so a character of several bytes is never cut. For "éab"
        // with a two-byte first letter, the probe is "é" and the rest starts at byte 2. The front
        // element exists because empty input was refused earlier.
        const auto characters = text::graphemes(input);
        first = characters.front();
        rest = input.substr(first.size());
    }
    if (!typeText(context, first, "FILL FIELD (first char)")) {
        logInfo(context, "FILL FIELD FAILED — first character input failed");
        return failure("Text input error '%@'", {input});
    }

    if (!verifyOff) {
        sleep(context, waitBeforeVerify);
        // A hint disappears once its field holds text, so finding it again near the tap point
        // means the character was not accepted. The pause before it lets the screen redraw; a
        // capture taken too early would still show the hint.
        if (isHintStillInPlace(context, hint, step.partialMatch, languages, x, y, verifyRadius)) {
            if (android) {
                // Only Android gets this cleanup. It takes back the single probe character, so
                // that a retry does not begin with a leftover one.
                sendKeyEvent(context, keyDelete);
                logInfo(context, "FILL FIELD — sent KEYCODE_DEL to clean up stray first char before retry");
                dismissKeyboard(context, "FILL FIELD (after refusal)");
            }
            // Both outcomes are failures; the keyboard state seen after the tap only decides the
            // message. No keyboard points to a tap that focused nothing, while a keyboard or an
            // unknown state is reported as a disabled field.
            if (keyboardAfterTap == false) {
                logInfo(context, "FILL FIELD FAILED — nothing took focus after the tap (no soft keyboard); hint '" +
                                     hint + "' unmoved, as expected in that case");
                return failure("Nothing took focus after the tap on '%@' — no keyboard appeared. Either the widget "
                               "refuses input (disabled or read-only), or its caption sits outside the field box (a "
                               "label above or beside it) and the tap hit the caption instead of the input.",
                               {hint});
            }
            logInfo(context, "FILL FIELD FAILED — widget appears disabled (hint stayed at original position after "
                             "first char)");
            return failure("Field '%@' appears disabled — first character was not accepted", {hint});
        }
        logInfo(context, fmt::format("FILL FIELD — first char accepted; typing remaining {} char(s)",
                                     text::graphemes(rest).size()));
    }

    // Empty for a one-character input and on platforms where the first call typed everything, so
    // nothing is sent twice.
    if (!rest.empty()) {
        // Looks at the whole input, including the character already typed. It only warns: the
        // typing is still attempted, and its result decides.
        if (const auto codes = nonAsciiScalarCodes(input); !codes.empty()) {
            logInfo(context, "FILL FIELD ⚠ non-ASCII detected — these scalars are unlikely to be typed by `adb shell "
                             "input text`: [" + joined(codes) + "]");
        }
        if (!typeText(context, rest, "FILL FIELD")) {
            logInfo(context, "FILL FIELD FAILED — rest-of-text input failed");
            return failure("Text input error '%@'", {input});
        }
    }
    // Reached on success only. The refusal after the probe closes the keyboard itself, whereas a
    // failed typing call returns with it as it stands.
    if (android) dismissKeyboard(context, "FILL FIELD");
    logInfo(context, fmt::format("FILL FIELD — filled '{}' with '{}' ({} chars)", hint, input,
                                 text::graphemes(input).size()));
    return success("Filled field '%@' with value '%@'", {hint, input});
}

} // namespace kelvora
