#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// One screenshot taken during a session. No analysis is performed: creators store the
// placeholder message. Unique by id.
struct ScreenshotAnalysis {
    Uuid id{};
    Uuid sessionId{};
    std::string imagePath{};
    std::string imageName{};
    std::optional<std::string> analysisPrompt{};
    std::optional<std::string> analysisResultJSON{};
    std::string analysisResultMessage{};
    TimePoint screenshotTakenAt{};
    std::optional<TimePoint> analysisDoneAt{};
    std::optional<std::string> analysisError{};
    bool analysisSuccess = false;

    ScreenshotAnalysis() = default;
    ScreenshotAnalysis(Uuid id, Uuid sessionId, std::string imagePath, std::string imageName,
                       std::optional<std::string> analysisPrompt, std::optional<std::string> analysisResultJSON,
                       std::string analysisResultMessage, TimePoint screenshotTakenAt,
                       std::optional<TimePoint> analysisDoneAt, std::optional<std::string> analysisError,
                       bool analysisSuccess);

    // The record every creator makes: a new id, taken at the clock's now, the placeholder
    // message, no analysis, success set.
    static ScreenshotAnalysis captured(Uuid sessionId, std::string imagePath, std::string imageName,
                                       const Clock& clock = Clock::system());

    // Three lines naming the image and the capture time ("yyyy-MM-dd HH:mm:ss.SSS" in the
    // given zone, the machine's when empty).
    static std::string placeholderMessage(std::string_view imageName, TimePoint capturedAt,
                                          std::string_view timeZoneId = {});

    friend bool operator==(const ScreenshotAnalysis&, const ScreenshotAnalysis&) = default;
};

} // namespace kelvora
