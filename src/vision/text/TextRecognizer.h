#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "support/GraphemeText.h"
#include "support/KelvoraError.h"

namespace kelvora {

class ScreenImage;

// The two recognition levels. `accurate` is the primary configuration; `fast` is the
// second chance the callers run when `accurate` found nothing, tuned for recall.
enum class RecognitionLevel { fast, accurate };

const char* toRaw(RecognitionLevel level);

// A rectangle normalized to 0..1 of the image, origin at the bottom-left corner, y upwards.
struct NormalizedRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const NormalizedRect&) const = default;
    // The smallest rectangle holding both.
    NormalizedRect united(const NormalizedRect& other) const;
};

// A range of user-perceived characters (grapheme clusters) of a reading.
using CharacterRange = text::GraphemeRange;

// One candidate reading of an observation.
class RecognizedText {
public:
    RecognizedText() = default;
    // `characterBoxes` holds one entry per grapheme of `string` (none where a character has no
    // ink of its own, such as a space); it may be empty when the engine cannot place characters.
    RecognizedText(std::string string, float confidence,
                   std::vector<std::optional<NormalizedRect>> characterBoxes = {});

    const std::string& string() const { return string_; }
    float confidence() const { return confidence_; }
    const std::vector<std::optional<NormalizedRect>>& characterBoxes() const { return characterBoxes_; }

    // The box of a character range: the union of the boxes of its characters that have one.
    // None for an empty or out-of-bounds range, or when no character of it can be placed.
    std::optional<NormalizedRect> boundingBox(CharacterRange range) const;

    bool operator==(const RecognizedText&) const = default;

private:
    std::string string_;
    float confidence_ = 0;
    std::vector<std::optional<NormalizedRect>> characterBoxes_;
};

// One recognized block: in this system, one on-screen label.
struct TextObservation {
    NormalizedRect boundingBox;
    std::vector<RecognizedText> candidates;  // best first

    // Up to `n` candidates, best first.
    std::vector<RecognizedText> topCandidates(std::size_t n) const;

    bool operator==(const TextObservation&) const = default;
};

enum class ComputeDevice { cpu, gpu, neuralEngine };

struct TextRecognitionRequest {
    RecognitionLevel level = RecognitionLevel::accurate;
    std::vector<std::string> recognitionLanguages;  // priority order, e.g. "en-US", "ru-RU"
    bool usesLanguageCorrection = true;
    std::vector<std::string> customWords;
    std::map<std::string, ComputeDevice> computeDevices;  // stage -> pinned device

    void setComputeDevice(ComputeDevice device, const std::string& stage) { computeDevices[stage] = device; }
};

// A request that the engine could not perform.
class TextRecognitionError : public KelvoraError {
public:
    enum class Case { engineUnavailable, invalidImage, recognitionFailed };
    TextRecognitionError(Case c, std::string detail);
    Case errorCase() const { return case_; }

private:
    Case case_;
};

// The text recognition engine. Implementations are thread-safe.
class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;

    // The language codes the engine reads at this level, in its own form ("en-US") and order.
    // Throws TextRecognitionError when the engine cannot tell.
    virtual std::vector<std::string> supportedRecognitionLanguages(RecognitionLevel level) = 0;

    // Compute stage -> the devices that stage can run on. Throws TextRecognitionError.
    virtual std::map<std::string, std::vector<ComputeDevice>> supportedComputeStageDevices() = 0;

    // The observations of one request, in reading order. Blocks the caller; throws
    // TextRecognitionError on failure and CancellationError when `stop` is requested.
    virtual std::vector<TextObservation> recognize(const ScreenImage& image, const TextRecognitionRequest& request,
                                                   std::stop_token stop = {}) = 0;
};

} // namespace kelvora
