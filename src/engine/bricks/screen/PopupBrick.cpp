// The popup brick: taps a popup's button, alone or as one of a pair of buttons on one level.
#include <chrono>
#include <climits>

#include <fmt/format.h>

#include "engine/bricks/core/BrickExecutor.h"
#include "engine/bricks/screen/CapturedScreen.h"
#include "engine/bricks/screen/ScreenBrickSupport.h"
#include "logs/RunText.h"

namespace kelvora {

namespace {

using namespace std::chrono_literals;

constexpr std::int64_t popupSameLevelTolerance = 40;
constexpr int settlePolls = 6;
constexpr auto settleInterval = 300ms;

std::string recognizedLine(const ScreenTextFindResult& result) {
    std::string listed;
    for (std::size_t i = 0; i < result.allTexts.size(); ++i) {
        if (i) listed += ", ";
        listed += "'" + result.allTexts[i] + "'";
    }
    return fmt::format("HANDLE POPUP — Vision recognized {} text block(s): [{}]", result.allTexts.size(), listed);
}

std::int64_t distance(std::int64_t a, std::int64_t b) { return a > b ? a - b : b - a; }

// Every match of the query: the first search's, then one search per further index.
std::vector<ScreenTextMatch> allMatches(const CapturedScreen& screen, const std::string& query,
                                        const ScreenTextFindResult& first, bool partialMatch,
                                        const std::optional<std::vector<std::string>>& languages) {
    std::vector<ScreenTextMatch> out{*first.match};
    for (std::int64_t index = 1; index < first.matchCount; ++index) {
        // The recognizer's cache answers the repeated reads of one screenshot.
        if (auto again = screen.find(query, partialMatch, index, languages).match) out.push_back(std::move(*again));
    }
    return out;
}

} // namespace

BrickExecutionResult BrickExecutor::handlePopup(const ScriptStep& step, BrickExecutionContext& context) {
    const std::string button = step.targetText.value_or("");
    const std::string second = step.secondTargetText.value_or("");
    const std::string expected = step.inputText.value_or("");
    const auto languages = ocrLanguages(step);
    if (button.empty()) {
        logInfo(context, "HANDLE POPUP FAILED — button text is required");
        return failure("Button text is required");
    }
    settleScreen(context, "popup", settlePolls, settleInterval);
    auto driver = deviceDriver(context);
    const auto screen = CapturedScreen::capture(*this, context, *driver,
                                                context.logFolderURL / (std::to_string(context.stepIndex) + "_popup.png"));
    if (!screen) {
        logInfo(context, "HANDLE POPUP FAILED — screenshot capture failed");
        return failure("Screenshot failed");
    }
    const auto notFound = [&](const ScreenTextFindResult& result, const std::string& line, const std::string& key,
                              const std::string& text) {
        logInfo(context, recognizedLine(result));
        logInfo(context, line);
        return failure(key, {text});
    };

    const auto r1 = screen->find(button, step.partialMatch, 0, languages);
    if (!r1.match) {
        return notFound(r1, "HANDLE POPUP FAILED — button '" + button + "' not found", "Button '%@' not found", button);
    }
    const bool pairMode = !second.empty();
    ScreenTextMatch target = *r1.match;
    std::string tappedLabel = button;
    if (pairMode) {
        const auto r2 = screen->find(second, step.partialMatch, 0, languages);
        if (!r2.match) {
            return notFound(r2, "HANDLE POPUP FAILED — button '" + second + "' not found", "Button '%@' not found",
                            second);
        }
        const auto l1 = allMatches(*screen, button, r1, step.partialMatch, languages);
        const auto l2 = allMatches(*screen, second, r2, step.partialMatch, languages);
        const ScreenTextMatch* p1 = nullptr;
        const ScreenTextMatch* p2 = nullptr;
        std::int64_t best = INT64_MAX;
        for (const auto& a : l1) {
            for (const auto& b : l2) {
                const auto dy = distance(a.centerY, b.centerY);
                if (dy <= popupSameLevelTolerance && dy < best) {
                    best = dy;
                    p1 = &a;
                    p2 = &b;
                }
            }
        }
        if (!p1) {
            logInfo(context, fmt::format("HANDLE POPUP FAILED — no button pair on same level ({}×{} combinations)",
                                         l1.size(), l2.size()));
            return failure("Buttons '%@'/'%@' not on same level", {button, second});
        }
        logInfo(context, fmt::format("HANDLE POPUP — pair '{}'@({},{}) / '{}'@({},{}) Δy={}, picked from {}×{} "
                                     "candidates",
                                     button, p1->centerX, p1->centerY, second, p2->centerX, p2->centerY, best,
                                     l1.size(), l2.size()));
        const bool takeSecond = step.pairTargetIndex == 1;
        target = takeSecond ? *p2 : *p1;
        tappedLabel = takeSecond ? second : button;
    }

    if (!expected.empty()) {
        const auto re = screen->find(expected, step.partialMatch, 0, languages);
        if (!re.match) {
            return notFound(re, "HANDLE POPUP FAILED — expected text '" + expected + "' not found",
                            "Popup text '%@' not found on screen", expected);
        }
    }

    const auto size = ScreenBrickSupport::referenceSize(*this, context);
    const int x = ScreenBrickSupport::clampToInt(target.centerX);
    const int y = ScreenBrickSupport::clampToInt(target.centerY);
    if (!driver->tap(x, y, size.width, size.height)) {
        logInfo(context, "HANDLE POPUP FAILED — driver.tap returned false (tap never dispatched)");
        return failure("Button tap failed '%@'", {tappedLabel});
    }

    std::vector<RunTextArg> notes;
    std::optional<RunText> confirmation;
    if (!expected.empty()) confirmation = logText("text '%@' confirmed", {expected});
    if (confirmation) notes.emplace_back(*confirmation);
    if (!pairMode && r1.matchCount >= 2) {
        logInfo(context, fmt::format("HANDLE POPUP — '{}' matched {} blocks; single-button mode took match #0 @({},{}) "
                                     "with no ranking — a copy above the dialog wins the tap into the scrim",
                                     button, r1.matchCount, x, y));
        notes.emplace_back(logText("took the first of %lld matches without ranking", {r1.matchCount}));
    }
    logInfo(context, "HANDLE POPUP — tapped '" + tappedLabel + "'" + (confirmation ? ", " + confirmation->en() : ""));

    RunText suffix("", "", {});
    if (notes.size() == 1) suffix = RunText(", %@", "", notes);
    if (notes.size() == 2) suffix = RunText(", %@, %@", "", notes);
    const auto asked = pairMode ? "'" + button + "'/'" + second + "'" : "'" + button + "'";
    return success("Popup %@: tapped '%@'%@", {asked, tappedLabel, suffix});
}

} // namespace kelvora
