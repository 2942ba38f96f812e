#include "domain/ScreenshotAnalysis.h"

#include "support/DateTime.h"

namespace kelvora {

ScreenshotAnalysis::ScreenshotAnalysis(Uuid id_, Uuid sessionId_, std::string imagePath_, std::string imageName_,
                                       std::optional<std::string> analysisPrompt_,
                                       std::optional<std::string> analysisResultJSON_,
                                       std::string analysisResultMessage_, TimePoint screenshotTakenAt_,
                                       std::optional<TimePoint> analysisDoneAt_,
                                       std::optional<std::string> analysisError_, bool analysisSuccess_)
    : id(id_), sessionId(sessionId_), imagePath(std::move(imagePath_)), imageName(std::move(imageName_)),
      analysisPrompt(std::move(analysisPrompt_)), analysisResultJSON(std::move(analysisResultJSON_)),
      analysisResultMessage(std::move(analysisResultMessage_)), screenshotTakenAt(screenshotTakenAt_),
      analysisDoneAt(analysisDoneAt_), analysisError(std::move(analysisError_)), analysisSuccess(analysisSuccess_) {}

ScreenshotAnalysis ScreenshotAnalysis::captured(Uuid sessionId, std::string imagePath, std::string imageName,
                                                const Clock& clock) {
    const TimePoint now = clock.now();
    auto message = placeholderMessage(imageName, now);
    return ScreenshotAnalysis(Uuid::generate(), sessionId, std::move(imagePath), std::move(imageName), std::nullopt,
                              std::nullopt, std::move(message), now, std::nullopt, std::nullopt, true);
}

std::string ScreenshotAnalysis::placeholderMessage(std::string_view imageName, TimePoint capturedAt,
                                                   std::string_view timeZoneId) {
    return "[Script Step] Script not defined\n[Screenshot] " + std::string(imageName) + " — captured at " +
           formatDate(capturedAt, "yyyy-MM-dd HH:mm:ss.SSS", timeZoneId) +
           "\n[Analysis] Analysis is not implemented yet. Coming soon…";
}

} // namespace kelvora
