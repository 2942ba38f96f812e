#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "vision/text/TextRecognizer.h"

namespace kelvora {

class ScreenImage;

// A rectangle in screenshot pixels, origin top-left, y downwards.
struct ScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const ScreenRect&) const = default;
};

// One recognized text block in screenshot pixels.
struct ScreenTextCandidateInfo {
    std::string text;
    float confidence = 0;
    std::int64_t centerX = 0;
    std::int64_t centerY = 0;
    ScreenRect boundingBox;

    bool operator==(const ScreenTextCandidateInfo&) const = default;
};

// What the bricks and the connector use to read a screenshot.
class ScreenTextFinding {
public:
    virtual ~ScreenTextFinding() = default;
    // Every text block of the screenshot at `imageURL`; empty on any failure (logged). Throws
    // CancellationError only, when `stop` is requested.
    virtual std::vector<ScreenTextCandidateInfo> recognizeText(
        const std::filesystem::path& imageURL, bool correctionOff,
        const std::optional<std::vector<std::string>>& languagesOverride, std::stop_token stop = {}) = 0;
};

// Reads device screenshots into positioned text blocks, and builds the recognition language
// lists. Logs in category "ScreenTextFinder".
class ScreenTextFinder : public ScreenTextFinding {
public:
    enum class Accuracy { fast, accurate };
    using CandidateInfo = ScreenTextCandidateInfo;

    // `recognizer`: the process-wide Tesseract recognizer when null.
    ScreenTextFinder(Accuracy accuracy, std::vector<std::string> languages,
                     std::shared_ptr<TextRecognizer> recognizer = nullptr);

    Accuracy accuracy;
    std::vector<std::string> languages;

    std::vector<CandidateInfo> recognizeText(const std::filesystem::path& imageURL, bool correctionOff,
                                             const std::optional<std::vector<std::string>>& languagesOverride,
                                             std::stop_token stop = {}) override;

    // One recognition pass: the observations in the recognizer's order; empty on failure.
    std::vector<TextObservation> recognizeText(const ScreenImage& image, RecognitionLevel level,
                                               bool languageCorrection,
                                               const std::optional<std::vector<std::string>>& languagesOverride,
                                               const std::vector<std::string>& customWords, std::stop_token stop = {});

    // Pins every compute stage of the request to the GPU, else the CPU; the first request of
    // the process logs the inventory.
    static void pinComputeDevices(TextRecognizer& recognizer, TextRecognitionRequest& request);
    // Makes the next request log the compute devices again, as the first of a process does.
    static void resetComputeDeviceLog();
    static std::vector<CandidateInfo> extractCandidates(const std::vector<TextObservation>& observations, int W, int H);

    // Recognition languages.
    static const std::vector<std::string>& supportedLanguages();
    static std::optional<std::string> resolveLanguage(std::string_view code, const std::vector<std::string>& supported);
    static std::vector<std::string> recognitionLanguages(const std::vector<std::string>& wished);
    static std::vector<std::string> recognitionLanguages(const std::vector<std::string>& wished,
                                                         const std::vector<std::string>& supported);
    static std::optional<std::string> firstSupportedLanguage(const std::vector<std::string>& codes);
    static std::optional<std::string> firstSupportedLanguage(const std::vector<std::string>& codes,
                                                             const std::vector<std::string>& supported);
    static std::optional<std::string> suggestedLanguage(std::string_view text);
    static std::optional<std::string> suggestedLanguage(std::string_view text, const std::vector<std::string>& supported);
    static bool prefersSimplifiedChinese(std::string_view text);

private:
    std::shared_ptr<TextRecognizer> recognizer_;
};

} // namespace kelvora
