// The PIN pad brick: taps one digit key of a keypad recognized from the screen's digit blocks.
#include <cmath>

#include <fmt/format.h>

#include "engine/bricks/core/BrickExecutor.h"
#include "engine/bricks/screen/CapturedScreen.h"
#include "engine/bricks/screen/ScreenBrickSupport.h"
#include "logs/RunText.h"
#include "support/Text.h"
#include "vision/analysis/PinpadDetector.h"

namespace kelvora {

namespace {

std::string rectText(const ScreenRect& r) {
    return fmt::format("(x:{},y:{},w:{},h:{})", static_cast<std::int64_t>(r.x), static_cast<std::int64_t>(r.y),
                       static_cast<std::int64_t>(r.width), static_cast<std::int64_t>(r.height));
}

bool isSingleDigit(const std::string& s) { return s.size() == 1 && s[0] >= '0' && s[0] <= '9'; }

// Whether the key was read on the screen, not placed by the detector where the grid says it
// should be: a guessed key is never tapped.
bool wasRead(const std::vector<ScreenTextCandidateInfo>& blocks, const std::string& digit, const ScreenPoint& point) {
    for (const auto& b : blocks) {
        if (PinpadDetector::normalizedDigit(text::trimWhitespaceAndNewlines(b.text)) != digit) continue;
        if (static_cast<double>(b.centerX) == point.x && static_cast<double>(b.centerY) == point.y) return true;
    }
    return false;
}

} // namespace

BrickExecutionResult BrickExecutor::tapPinpadDigit(const ScriptStep& step, BrickExecutionContext& context) {
    const auto digit = text::trimWhitespaceAndNewlines(step.targetText.value_or(""));
    if (!isSingleDigit(digit)) {
        logInfo(context, "PINPAD FAILED — targetText '" + digit + "' is not a single digit 0–9");
        return failure("PINPAD target must be a single digit 0–9");
    }
    logInfo(context, "PINPAD — looking for keypad to tap digit '" + digit + "'");
    auto driver = deviceDriver(context);
    const auto screen = CapturedScreen::capture(*this, context, *driver,
                                                context.logFolderURL / (std::to_string(context.stepIndex) + "_pinpad.png"));
    if (!screen) {
        logInfo(context, "PINPAD FAILED — screenshot capture failed");
        return failure("Screenshot failed");
    }
    const auto read = screen->read(true, std::nullopt);
    if (!read) {
        logInfo(context, "PINPAD FAILED — screenshot could not be read");
        return failure("Screenshot failed");
    }
    const auto& blocks = *read;
    logInfo(context, fmt::format("PINPAD — OCR found {} text block(s)", blocks.size()));

    const auto outcome = PinpadDetector::detect(blocks);
    const auto* pad = std::get_if<PinpadMatch>(&outcome);
    if (!pad) {
        logInfo(context, "PINPAD NOT FOUND — no keypad layout detected. OCR dump follows so the failure is debuggable:");
        for (std::size_t n = 0; n < blocks.size(); ++n) {
            const auto& b = blocks[n];
            logInfo(context, fmt::format("  [{}] text='{}' conf={:.2f} bbox={} center=({},{})", n, b.text,
                                         b.confidence, rectText(b.boundingBox), b.centerX, b.centerY));
        }
        logInfo(context, "PINPAD NOT FOUND — " + std::get<PinpadDetector::Rejection>(outcome).description());
        return failure("PINPAD not detected on screen");
    }
    std::string detected = fmt::format("PINPAD DETECTED — rect={} actionBlocks={}", rectText(pad->pinpadRect),
                                       pad->actionBlockCount);
    if (!pad->discardedOutliers.empty()) {
        detected += " discardedForeignKeys=";
        for (std::size_t i = 0; i < pad->discardedOutliers.size(); ++i) {
            detected += (i ? "," : "") + pad->discardedOutliers[i];
        }
    }
    logInfo(context, detected);

    const auto key = pad->digitCenters.find(digit);
    if (key == pad->digitCenters.end() || !wasRead(blocks, digit, key->second)) {
        logInfo(context, "PINPAD FAILED — digit '" + digit + "' missing from detected keypad");
        return failure("PINPAD digit '%@' not found", {digit});
    }
    const int x = ScreenBrickSupport::clampToInt(static_cast<std::int64_t>(std::trunc(key->second.x)));
    const int y = ScreenBrickSupport::clampToInt(static_cast<std::int64_t>(std::trunc(key->second.y)));
    context.foundElementX = x;
    context.foundElementY = y;
    context.foundElementFrame.reset();
    const auto size = ScreenBrickSupport::referenceSize(*this, context);
    if (!driver->tap(x, y, size.width, size.height)) {
        logInfo(context, "PINPAD FAILED — driver.tap returned false (tap never dispatched)");
        return failure("Tap failed");
    }
    logInfo(context, fmt::format("PINPAD TAPPED — digit='{}' at ({},{})", digit, x, y));
    return success("PINPAD: tapped digit '%@' at (%@,%@)", {digit, std::to_string(x), std::to_string(y)});
}

} // namespace kelvora
