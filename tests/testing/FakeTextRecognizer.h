#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/TextRecognizer.h"

namespace kelvora {

// A scripted recognizer for the tests of everything built on recognition (matching, keypads,
// dialogs, bricks). Answers queued replies first, then the standing reply; records every
// request. Thread-safe.
class FakeTextRecognizer final : public TextRecognizer {
public:
    // An observation of `text` on a W x H screenshot at `box` (pixels, top-left origin), its
    // characters spread evenly across the box; `alternatives` follow as lower candidates.
    static TextObservation observation(const std::string& text, const PixelRect& box, int W, int H,
                                       float confidence = 1.0f, const std::vector<std::string>& alternatives = {});

    void setObservations(std::vector<TextObservation> observations);
    void enqueue(std::vector<TextObservation> observations);
    // The next request fails with TextRecognitionError.
    void failNext(std::string message);
    // Every request fails with TextRecognitionError until cleared with none.
    void failAll(std::optional<std::string> message);
    void setSupportedLanguages(std::optional<std::vector<std::string>> languages);  // none: the query fails
    void setComputeDevices(std::optional<std::map<std::string, std::vector<ComputeDevice>>> devices);

    std::vector<TextRecognitionRequest> requests() const;

    std::vector<std::string> supportedRecognitionLanguages(RecognitionLevel level) override;
    std::map<std::string, std::vector<ComputeDevice>> supportedComputeStageDevices() override;
    std::vector<TextObservation> recognize(const ScreenImage& image, const TextRecognitionRequest& request,
                                           std::stop_token stop = {}) override;

private:
    mutable std::mutex lock_;
    std::vector<TextObservation> standing_;
    std::deque<std::vector<TextObservation>> queued_;
    std::optional<std::string> failure_;
    std::optional<std::string> standingFailure_;
    std::optional<std::vector<std::string>> languages_ = std::vector<std::string>{"en-US", "ru-RU"};
    std::optional<std::map<std::string, std::vector<ComputeDevice>>> devices_ =
        std::map<std::string, std::vector<ComputeDevice>>{{"main", {ComputeDevice::cpu}}};
    std::vector<TextRecognitionRequest> requests_;
};

} // namespace kelvora
