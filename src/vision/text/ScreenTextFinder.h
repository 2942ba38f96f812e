#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "vision/text/MatchTextFolding.h"
#include "vision/text/PixelColor.h"
#include "vision/text/PixelColorSampler.h"
#include "vision/text/ScreenRect.h"
#include "vision/text/ScreenTextCandidateInfo.h"
#include "vision/text/ScreenTextMatch.h"
#include "vision/text/ScreenTextMatcher.h"
#include "vision/text/TextRecognizer.h"

namespace kelvora {

class ScreenImage;

// What the bricks and the connector use to read and search a screenshot. Implementations may be
// shared between threads.
class ScreenTextFinding {
public:
    using CandidateInfo = ScreenTextCandidateInfo;
    using FindResult = ScreenTextFindResult;

    virtual ~ScreenTextFinding() = default;
    // Every text block of the screenshot at `imageURL`; empty on any failure (logged). Throws
    // CancellationError only, when `stop` is requested.
    virtual std::vector<CandidateInfo> recognizeText(const std::filesystem::path& imageURL, bool correctionOff,
                                                     const std::optional<std::vector<std::string>>& languagesOverride,
                                                     std::stop_token stop = {}) = 0;
    // As recognizeText, but none where that gives an empty list for a screenshot that could not
    // be read (it does not decode, or recognition failed), so "no text" can be told from
    // "unreadable".
    virtual std::optional<std::vector<CandidateInfo>> recognizeTextIfReadable(
        const std::filesystem::path& imageURL, bool correctionOff,
        const std::optional<std::vector<std::string>>& languagesOverride, std::stop_token stop = {}) = 0;
    virtual std::optional<std::vector<CandidateInfo>> recognizeTextIfReadable(
        const ScreenImage& image, bool correctionOff, const std::optional<std::vector<std::string>>& languagesOverride,
        std::stop_token stop = {}) = 0;

    // Searches `query` on the screenshot at `imageURL` and says where to tap the hit that
    // `matchIndex` (0 for the first, in reading order) selects. `region` (screenshot pixels)
    // limits the blocks that can match. Never fails: an unreadable screenshot gives the empty
    // result with `unreadable` set. Throws CancellationError only, when `stop` is requested.
    virtual FindResult findAndAnalyze(std::string_view query, const std::filesystem::path& imageURL, bool partialMatch,
                                      std::int64_t matchIndex, const std::optional<ScreenRect>& region,
                                      const std::optional<std::vector<std::string>>& languagesOverride,
                                      std::stop_token stop = {}) = 0;
    // The same search on a screenshot already decoded, for callers that also sample its pixels.
    virtual FindResult findAndAnalyze(std::string_view query, const ScreenImage& image, bool partialMatch,
                                      std::int64_t matchIndex, const std::optional<ScreenRect>& region,
                                      const std::optional<std::vector<std::string>>& languagesOverride,
                                      std::stop_token stop = {}) = 0;
};

// Reads device screenshots into positioned text blocks, searches them for a query, and builds
// the recognition language lists. Logs in category "ScreenTextFinder". Safe to share between
// threads as long as `accuracy` and `languages` are not changed meanwhile.
class ScreenTextFinder : public ScreenTextFinding {
public:
    enum class Accuracy { fast, accurate };
    using RawPixel = PixelColorSampler::RawPixel;
    using MatchCandidate = ScreenTextMatcher::MatchCandidate;
    using ScanMode = ScreenTextMatcher::ScanMode;

    // `recognizer`: the process-wide Tesseract recognizer when null.
    ScreenTextFinder(Accuracy accuracy, std::vector<std::string> languages,
                     std::shared_ptr<TextRecognizer> recognizer = nullptr);

    Accuracy accuracy;
    std::vector<std::string> languages;

    std::vector<CandidateInfo> recognizeText(const std::filesystem::path& imageURL, bool correctionOff,
                                             const std::optional<std::vector<std::string>>& languagesOverride,
                                             std::stop_token stop = {}) override;
    std::optional<std::vector<CandidateInfo>> recognizeTextIfReadable(
        const std::filesystem::path& imageURL, bool correctionOff,
        const std::optional<std::vector<std::string>>& languagesOverride, std::stop_token stop = {}) override;
    std::optional<std::vector<CandidateInfo>> recognizeTextIfReadable(
        const ScreenImage& image, bool correctionOff, const std::optional<std::vector<std::string>>& languagesOverride,
        std::stop_token stop = {}) override;

    // Up to three recognition passes: accurate (fast when accurate saw no text), then, when that
    // gave no match, accurate without language correction.
    FindResult findAndAnalyze(std::string_view query, const std::filesystem::path& imageURL, bool partialMatch,
                              std::int64_t matchIndex, const std::optional<ScreenRect>& region,
                              const std::optional<std::vector<std::string>>& languagesOverride,
                              std::stop_token stop = {}) override;
    FindResult findAndAnalyze(std::string_view query, const ScreenImage& image, bool partialMatch,
                              std::int64_t matchIndex, const std::optional<ScreenRect>& region,
                              const std::optional<std::vector<std::string>>& languagesOverride,
                              std::stop_token stop = {}) override;

    // One recognition pass: the observations in the recognizer's order; empty on failure.
    std::vector<TextObservation> recognizeText(const ScreenImage& image, RecognitionLevel level,
                                               bool languageCorrection,
                                               const std::optional<std::vector<std::string>>& languagesOverride,
                                               const std::vector<std::string>& customWords, std::stop_token stop = {});
    // The matching (ScreenTextMatcher), folding (MatchTextFolding) and colour sampling
    // (PixelColorSampler) under the finder's name.
    static FindResult matchObservations(const std::vector<TextObservation>& observations, bool forceCaseInsensitive,
                                        const ScreenImage& image, std::string_view query, bool partialMatch,
                                        const std::optional<ScreenRect>& region, std::int64_t matchIndex) {
        return ScreenTextMatcher::matchObservations(observations, forceCaseInsensitive, image, query, partialMatch,
                                                    region, matchIndex);
    }
    static std::vector<MatchCandidate> scanObservations(const std::vector<TextObservation>& observations, ScanMode mode,
                                                        bool caseSensitive, bool partialMatch,
                                                        std::string_view foldedQuery, int W, int H,
                                                        const std::optional<ScreenRect>& region,
                                                        std::string_view query) {
        return ScreenTextMatcher::scanObservations(observations, mode, caseSensitive, partialMatch, foldedQuery, W, H,
                                                   region, query);
    }
    // Not a strict weak ordering: sort with insertionSort (support/InsertionSort.h).
    template <class Hit>
    static bool readingOrder(const Hit& a, const Hit& b) {
        return ScreenTextMatcher::readingOrder(a, b);
    }
    static bool isSmartCaseSensitive(std::string_view query) { return MatchTextFolding::isSmartCaseSensitive(query); }
    static std::string normalizedForMatching(std::string_view text) {
        return MatchTextFolding::normalizedForMatching(text);
    }
    static std::optional<CharacterRange> mapRangeToReading(CharacterRange range, std::string_view folded,
                                                           std::string_view reading) {
        return MatchTextFolding::mapRangeToReading(range, folded, reading);
    }
    static std::optional<std::vector<RawPixel>> samplePixels(const ScreenImage& image, const ScreenRect& rect) {
        return PixelColorSampler::samplePixels(image, rect);
    }
    static std::optional<PixelColor> textColor(const ScreenImage& image, const ScreenRect& rect) {
        return PixelColorSampler::textColor(image, rect);
    }
    static std::optional<PixelColor> backgroundColor(const ScreenImage& image, const ScreenRect& rect) {
        return PixelColorSampler::backgroundColor(image, rect);
    }

    // Pins every compute stage of the request to the GPU, else the CPU; the first request of
    // the process logs the inventory.
    static void pinComputeDevices(TextRecognizer& recognizer, TextRecognitionRequest& request);
    // Makes the next request log the compute devices again, as the first of a process does.
    static void resetComputeDeviceLog();
    static std::vector<CandidateInfo> extractCandidates(const std::vector<TextObservation>& observations, int W, int H);

    // Recognition languages.
    static const std::vector<std::string>& supportedLanguages();
    // The languages `recognizer` reads accurately; "en-US" alone when it cannot tell.
    static std::vector<std::string> supportedLanguages(TextRecognizer& recognizer);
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
    struct Reading;
    // One recognition pass; a failure is logged and gives no observation.
    Reading read(const ScreenImage& image, RecognitionLevel level, bool languageCorrection,
                 const std::vector<std::string>& langs, const std::vector<std::string>& customWords,
                 std::stop_token stop);
    Reading readWithFastRetry(const ScreenImage& image, bool languageCorrection,
                              const std::vector<std::string>& langs, std::stop_token stop, bool announceRetry);

    // Resolved at construction and never reassigned: the finder is shared across threads.
    std::shared_ptr<TextRecognizer> recognizer_;
};

} // namespace kelvora
