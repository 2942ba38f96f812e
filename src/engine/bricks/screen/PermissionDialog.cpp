/*
 * Finds a permission dialog by reading a screenshot, taps the button for the wanted answer and
 * checks that the screen reacted. Each pass captures and reads a frame, matches the dialog's
 * words, asks which window has the focus, compares a second frame for movement and only then taps.
 * Only a moving dialog leads to another pass; every other result ends the call. A check that
 * cannot be made, such as an unknown focus or a missing second frame, does not stop the tap, but
 * an unreadable first frame does.
 */
#include "engine/bricks/screen/PermissionDialog.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <unicode/uchar.h>

#include "engine/bricks/BrickExecutionContext.h"
#include "engine/bricks/core/BrickExecutor.h"
#include "engine/bricks/screen/CapturedScreen.h"
#include "engine/bricks/screen/ScreenBrickSupport.h"
#include "support/GraphemeText.h"
#include "support/IcuText.h"
#include "support/Text.h"
#include "vision/analysis/CaseFolding.h"
#include "vision/analysis/PermissionDialogMatch.h"
#include "vision/analysis/ScreenFrameSignature.h"
#include "vision/text/ScreenTextFinder.h"

namespace kelvora::PermissionDialog {

namespace {

using namespace std::chrono_literals;
using Kind = PermissionDialogOutcome::Kind;

// The pause comes only between passes, so a dialog that never settles costs two pauses and then
// ends as stillMoving.
constexpr int maxPasses = 3;
constexpr auto passPause = 400ms;
constexpr auto afterTapPause = 400ms;
constexpr auto focusProbeBudget = 10s;
// Both shares are exceeded only by a larger value, so exactly half of the frame changed is not yet
// movement by the first test.
constexpr double movingFrameShare = 0.5;
constexpr double movingBlockShare = 0.25;
constexpr std::size_t rawShown = 300;
constexpr std::size_t sourceShown = 200;
constexpr std::string_view currentFocus = "mCurrentFocus";
constexpr std::string_view focusedApp = "mFocusedApp";

std::vector<std::string> textsOf(const std::vector<ScreenTextCandidateInfo>& blocks) {
    std::vector<std::string> texts;
    texts.reserve(blocks.size());
    for (const auto& b : blocks) texts.push_back(b.text);
    return texts;
}

// The matcher works on bare texts, so the position has to be found again here. The exact pass runs
// over all blocks before the looser one, so a button reading Allow wins over an earlier sentence
// that contains the word. The pointer refers into the given vector and is valid only as long as
// that is unchanged; null means that neither pass found the text.
const ScreenTextCandidateInfo* locateBlock(const std::vector<ScreenTextCandidateInfo>& blocks,
                                           const std::string& matched) {
    for (const auto& b : blocks) {
        if (casefolding::equalsIgnoringCase(text::trimWhitespaceAndNewlines(b.text), matched)) return &b;
    }
    for (const auto& b : blocks) {
        if (casefolding::containsIgnoringCase(b.text, matched)) return &b;
    }
    return nullptr;
}

// Goes by Unicode category, so digits of other scripts count as well as 0 to 9.
bool isNumberCharacter(UChar32 c) {
    switch (u_charType(c)) {
    case U_DECIMAL_DIGIT_NUMBER: case U_LETTER_NUMBER: case U_OTHER_NUMBER:
        return true;
    default:
        return false;
    }
}

// A leading run of digits and colons holding a colon and longer than 3 characters: 9:41, 12:45.
bool startsWithClockReading(const std::string& textValue) {
    const icu::UnicodeString u = text::icu_text::toU(textValue);
    int32_t length = 0;
    bool colon = false;
    // Steps by code point, not by UTF-16 unit, so a digit outside the basic plane counts once.
    // 9:41 has length 4 and passes, 1:2 has length 3 and does not.
    for (int32_t i = 0; i < u.length();) {
        const UChar32 c = u.char32At(i);
        if (c == ':') {
            colon = true;
        } else if (!isNumberCharacter(c)) {
            break;
        }
        ++length;
        i += U16_LENGTH(c);
    }
    return colon && length > 3;
}

// The focus check: true when the focused window is the app under test alone.
bool focusIsAppUnderTest(BrickExecutor& executor, BrickExecutionContext& context, const std::string& label) {
    // False means only that nothing speaks against the tap. Here there is no package to compare
    // with, so the caller carries on.
    if (!context.installedPackageName) {
        BrickExecutor::logInfo(context, label + " FOCUS CHECK SKIPPED — this run never installed an app, so there "
                                                "is no package to compare against");
        return false;
    }
    const auto& package = *context.installedPackageName;
    const auto focused = focusedWindowPackages(executor, context);
    // An unknown focus is not taken for the app, or a real dialog would go unanswered whenever the
    // dump cannot be read.
    if (focused.empty()) {
        BrickExecutor::logInfo(context, label + " FOCUS CHECK SKIPPED — could not read the focused window; app under "
                                                "test is " + package);
        return false;
    }
    // The sets drop repeats, so two focus entries of the app still count as the app alone. One
    // entry of another package is enough to make them differ and let the tap proceed.
    if (std::set<std::string>(focused.begin(), focused.end()) == std::set<std::string>{package}) {
        BrickExecutor::logInfo(context, label + " NOT A DIALOG — the focused window is " + package +
                                            ", the app under test itself; the verdict words belong to its own UI, "
                                            "nothing tapped");
        return true;
    }
    BrickExecutor::logInfo(context, label + " FOCUS OK — focused: " + fmt::format("{}", fmt::join(focused, ", ")) +
                                        "; app under test is " + package + "; proceeding");
    return false;
}

} // namespace

std::string actionWord(PermissionAction action) { return action == PermissionAction::deny ? "deny" : "allow"; }

// The number of blocks read is filled in for notFound only. The tag names the screenshot files and
// the label opens the log lines, so callers can be told apart in both.
PermissionDialogOutcome answerPermissionDialog(BrickExecutor& executor, BrickExecutionContext& context,
                                               PermissionAction action,
                                               const std::optional<std::vector<std::string>>& languages,
                                               const std::string& tag, const std::string& label) {
    auto driver = deviceDriver(context);
    const auto base = std::to_string(context.stepIndex) + "_" + tag;
    for (int pass = 1;; ++pass) {
        // Each pass writes its own file, so the frame of a moving pass is kept: with step 3 and
        // the tag permission, 3_permission.png and then 3_permission_2.png.
        const auto frameFile =
            context.logFolderURL / (pass == 1 ? base + ".png" : base + "_" + std::to_string(pass) + ".png");
        const auto frame = CapturedScreen::capture(executor, context, *driver, frameFile);
        if (!frame) return {Kind::screenshotFailed, 0, {}};
        // A frame that cannot be read is no screen without a dialog.
        const auto read = frame->read(false, languages);
        if (!read) return {Kind::screenshotFailed, 0, {}};
        const auto& blocks = *read;
        const auto texts = textsOf(blocks);
        const auto n = static_cast<std::int64_t>(blocks.size());
        const auto match = PermissionDialogMatch::find(texts, action);
        if (!match) return {Kind::notFound, n, {}};
        BrickExecutor::logInfo(context, fmt::format("{} DETECTED — locale={}, signals={}, button='{}', block='{}'",
                                                    label, match->locale, match->signalCount, match->buttonText,
                                                    match->matchedBlock));

        // Runs before any tap, because an app's own screen may use the same words. The package can
        // be dereferenced below, since the check returns true only when one is set.
        if (focusIsAppUnderTest(executor, context, label)) {
            return {Kind::appOwnUI, 0, *context.installedPackageName};
        }

        const auto* block = locateBlock(blocks, match->matchedBlock);
        if (!block) {
            BrickExecutor::logInfo(context, label + " — matched block '" + match->matchedBlock +
                                                "' has no position (should be impossible: it came from the same "
                                                "OCR pass)");
            return {Kind::notFound, n, {}};
        }
        // The point belongs to the frame that was read. If the dialog has moved since, it may hit
        // something else, which is what the comparison below looks for.
        const int x = ScreenBrickSupport::clampToInt(block->centerX);
        const int y = ScreenBrickSupport::clampToInt(block->centerY);

        // The frame the words were read from, decoded once for both.
        const auto stamp =
            frame->image() ? ScreenFrameSignature::fromImage(*frame->image(), context.stepIndex) : std::nullopt;
        if (!stamp) {
            BrickExecutor::logInfo(context, label + " — OCR frame could not be stamped, tapping unchecked");
        } else {
            // The second frame is taken after OCR and the focus query, so it shows what happened
            // during that time and lies close to the tap.
            const auto settleFile = context.logFolderURL / (base + "_settle" + std::to_string(pass) + ".png");
            const auto settle = driver->captureScreenshot(settleFile)
                                    ? ScreenFrameSignature::fromFile(settleFile, context.stepIndex)
                                    : std::nullopt;
            if (!settle) {
                BrickExecutor::logInfo(context, label + " — settle frame unavailable, tapping unchecked");
            } else if (isMoving(*stamp, *settle, paddedBlockRect(*block))) {
                BrickExecutor::logInfo(context, fmt::format("{} DIALOG MOVING — '{}' shifted between the OCR frame and "
                                                            "now; not tapping a spent coordinate (pass {}/{})",
                                                            label, match->buttonText, pass, maxPasses));
                // The last pass returns without pausing. Earlier ones start again from a new
                // capture, so the words, the focus and the button's position are all read afresh.
                if (pass == maxPasses) return {Kind::stillMoving, 0, match->buttonText};
                executor.sleep(context, passPause);
                continue;
            }
        }

        const auto size = ScreenBrickSupport::referenceSize(executor, context);
        if (!driver->tap(x, y, size.width, size.height)) {
            BrickExecutor::logInfo(context, label + " — driver.tap returned false (tap never dispatched)");
            return {Kind::tapNotDispatched, 0, match->buttonText};
        }
        BrickExecutor::logInfo(context, label + " " + text::uppercased(actionWord(action)) + " — tapped '" +
                                            match->buttonText + "'");

        // Gives the dialog time to close; a frame taken at once could still show it and be
        // reported as noEffect.
        executor.sleep(context, afterTapPause);
        const auto afterFile = context.logFolderURL / (base + "_after" + std::to_string(pass) + ".png");
        const auto after = driver->captureScreenshot(afterFile)
                               ? executor.textFinder().recognizeTextIfReadable(afterFile, false, languages,
                                                                               context.stop)
                               : std::nullopt;
        // An after frame that cannot be read proves nothing either way.
        if (!after) {
            BrickExecutor::logInfo(context, label + " — post-tap frame unavailable, effect NOT verified");
            return {Kind::tapped, 0, match->buttonText};
        }
        // Compares with the texts read before the tap. Both sides are normalised first, so a clock
        // that went from 9:41 to 9:42 or blocks read in another order do not pass for a reaction.
        if (comparableScreenText(textsOf(*after)) == comparableScreenText(texts)) {
            BrickExecutor::logInfo(context, fmt::format("{} TAP HAD NO EFFECT — the screen reads exactly as it did "
                                                        "before '{}' was tapped {} ms ago; the dialog did not react",
                                                        label, match->buttonText, afterTapPause.count()));
            return {Kind::noEffect, 0, match->buttonText};
        }
        // This says that the text on the screen changed, not what it changed to.
        return {Kind::tapped, 0, match->buttonText};
    }
}

// An empty result means that the focus is unknown, not that no window has it. That is the answer
// for iOS too, where no command is run.
std::vector<std::string> focusedWindowPackages(BrickExecutor& executor, BrickExecutionContext& context) {
    if (context.platform == Platform::iOS) return {};
    // The focus lines are picked here, not by a pipeline on the device: the words reach the
    // device's shell quoted, one command each.
    const auto result = executor.runAdbCommand(context, {"dumpsys", "window"}, focusProbeBudget);
    // A missing result, a non-zero exit code and a dump without focus lines all end as an empty
    // string and share the exit below.
    const auto lines = result && result->exitCode == 0 ? focusLines(result->stdout) : std::string();
    if (lines.empty()) {
        BrickExecutor::logInfo(context, "FOCUS — 'dumpsys window' unavailable; focused window UNKNOWN");
        return {};
    }
    auto names = packagesFromFocusDump(currentFocus, lines);
    // The focused app is asked only when the current focus names no package, so names from the two
    // sources are never mixed.
    if (names.empty()) names = packagesFromFocusDump(focusedApp, lines);
    const auto trimmed = text::trimWhitespaceAndNewlines(lines);
    if (names.empty()) {
        BrickExecutor::logInfo(context, "FOCUS — no mCurrentFocus/mFocusedApp package in the dump; focused window "
                                        "UNKNOWN. Raw: " + text::graphemePrefix(trimmed, rawShown));
        return {};
    }
    BrickExecutor::logInfo(context, "FOCUS — " + fmt::format("{}", fmt::join(names, ", ")) + " (from: " +
                                        text::graphemePrefix(trimmed, sourceShown) + ")");
    return names;
}

std::string focusLines(std::string_view dump) {
    std::string out;
    for (const auto line : text::split(dump, '\n', true)) {
        if (line.find(currentFocus) == std::string_view::npos && line.find(focusedApp) == std::string_view::npos) {
            continue;
        }
        out.append(line);
        // The line break is put back because packagesFromFocusDump splits this text into lines
        // again.
        out += '\n';
    }
    return out;
}

// Yields at most one package for each line that holds the needle, in line order and with repeats
// kept.
std::vector<std::string> packagesFromFocusDump(std::string_view needle, std::string_view dump) {
    std::vector<std::string> names;
    for (const auto line : text::split(dump, '\n', true)) {
        if (line.find(needle) == std::string_view::npos) continue;
        std::vector<std::string_view> tokens;
        std::size_t start = 0;
        // Runs one step past the last character so that the final token is closed too. Window{1a
        // u0 com.example.app/.Main} gives Window{1a, u0 and com.example.app/.Main; the brace ends
        // a token just as a blank does.
        for (std::size_t i = 0; i <= line.size(); ++i) {
            if (i == line.size() || line[i] == ' ' || line[i] == '}') {
                if (i > start) tokens.push_back(line.substr(start, i - start));
                start = i + 1;
            }
        }
        // Searches from the end, where the component name stands. The last token with a slash
        // decides for the line, even when the part before the slash has no dot and gives no name.
        for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) {
            const auto slash = it->find('/');
            if (slash == std::string_view::npos) continue;
            const auto package = it->substr(0, slash);
            if (package.find('.') != std::string_view::npos) names.emplace_back(package);
            break;
        }
    }
    return names;
}

// Builds the box around the centre and pads it by its own height, at least 8 px, so a shift of
// about one line shows. A block 200 by 40 at (540, 1200) gets a pad of 40, giving x 400, y 1140,
// width 280 and height 120.
ScreenRect paddedBlockRect(const ScreenTextCandidateInfo& block) {
    const double w = std::trunc(block.boundingBox.width);
    const double h = std::trunc(block.boundingBox.height);
    const double pad = std::max(8.0, h);
    return {static_cast<double>(block.centerX) - w / 2 - pad, static_cast<double>(block.centerY) - h / 2 - pad,
            w + 2 * pad, h + 2 * pad};
}

// Frames that cannot be compared count as moving, so no tap rests on them. Otherwise more than
// half of the frame or more than a quarter of the block must differ: 0.1 of the whole with 0.4 of
// the block is movement. Without a share for the block the whole frame's share is held to the
// stricter limit, so 0.3 is movement as well.
bool isMoving(const ScreenFrameSignature& before, const ScreenFrameSignature& now, const ScreenRect& block) {
    const auto whole = before.changedFraction(now);
    if (!whole || *whole > movingFrameShare) return true;
    return before.changedFraction(now, block).value_or(*whole) > movingBlockShare;
}

std::string comparableScreenText(const std::vector<std::string>& texts) {
    std::vector<std::string> kept;
    for (const auto& t : texts) {
        auto trimmed = text::trimWhitespaceAndNewlines(t);
        // Drops the whole block, not just the time, so 9:41 LTE leaves nothing behind.
        if (trimmed.empty() || startsWithClockReading(trimmed)) continue;
        kept.push_back(std::move(trimmed));
    }
    // OCR may return the same blocks in another order, and sorting makes the two readings
    // comparable.
    std::sort(kept.begin(), kept.end());
    // The control character keeps block borders visible: the texts ab and c do not join to the
    // same string as a and bc.
    return fmt::format("{}", fmt::join(kept, "\x01"));
}

} // namespace kelvora::PermissionDialog
