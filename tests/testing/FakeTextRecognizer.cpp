/*
 * Plays back scripted recognition results under one mutex and builds observations whose geometry
 * follows from a pixel box. recognize settles its outcome in a fixed order: stop request, one-shot
 * failure, standing failure, queued reply, standing reply. The setters replace their value, while
 * enqueue adds a reply that a single request uses up.
 */
#include "testing/FakeTextRecognizer.h"

#include "support/Text.h"

namespace kelvora {

TextObservation FakeTextRecognizer::observation(const std::string& text, const PixelRect& box, int W, int H,
                                                float confidence, const std::vector<std::string>& alternatives) {
    auto normalized = [&](double x, double y, double w, double h) {
        // Turns a top-left pixel origin into a bottom-left normalized one: y = 100 and h = 50 on a
        // 1000 pixel high image give 1 - 150/1000 = 0.85. W and H must not be zero.
        return NormalizedRect{x / W, 1.0 - (y + h) / H, w / W, h / H};
    };
    auto spread = [&](const std::string& s) {
        const std::size_t n = text::graphemeCount(s);
        std::vector<std::optional<NormalizedRect>> boxes;
        // Counts graphemes, not bytes: four characters over a 100 pixel box get 25 pixels each.
        // Empty text yields no boxes, and the zero step avoids a division by zero.
        const double step = n ? static_cast<double>(box.width) / static_cast<double>(n) : 0;
        for (std::size_t i = 0; i < n; ++i)
            boxes.emplace_back(normalized(box.x + step * static_cast<double>(i), box.y, step, box.height));
        return boxes;
    };
    TextObservation o;
    o.boundingBox = normalized(box.x, box.y, box.width, box.height);
    o.candidates.emplace_back(text, confidence, spread(text));
    // Every alternative gets the same halved confidence, 0.4 for 0.8, and its own split of the
    // same box by its own length.
    for (const auto& a : alternatives) o.candidates.emplace_back(a, confidence * 0.5f, spread(a));
    return o;
}

void FakeTextRecognizer::setObservations(std::vector<TextObservation> observations) {
    std::lock_guard guard(lock_);
    standing_ = std::move(observations);
}

void FakeTextRecognizer::enqueue(std::vector<TextObservation> observations) {
    std::lock_guard guard(lock_);
    queued_.push_back(std::move(observations));
}

void FakeTextRecognizer::failNext(std::string message) {
    std::lock_guard guard(lock_);
    failure_ = std::move(message);
}

void FakeTextRecognizer::failAll(std::optional<std::string> message) {
    std::lock_guard guard(lock_);
    standingFailure_ = std::move(message);
}

void FakeTextRecognizer::setSupportedLanguages(std::optional<std::vector<std::string>> languages) {
    std::lock_guard guard(lock_);
    languages_ = std::move(languages);
}

void FakeTextRecognizer::setComputeDevices(std::optional<std::map<std::string, std::vector<ComputeDevice>>> devices) {
    std::lock_guard guard(lock_);
    devices_ = std::move(devices);
}

std::vector<TextRecognitionRequest> FakeTextRecognizer::requests() const {
    std::lock_guard guard(lock_);
    return requests_;
}

std::vector<std::string> FakeTextRecognizer::supportedRecognitionLanguages(RecognitionLevel) {
    std::lock_guard guard(lock_);
    // No value means failure; an empty list is a valid answer and is returned.
    if (!languages_)
        throw TextRecognitionError(TextRecognitionError::Case::engineUnavailable, "No language list.");
    return *languages_;
}

std::map<std::string, std::vector<ComputeDevice>> FakeTextRecognizer::supportedComputeStageDevices() {
    std::lock_guard guard(lock_);
    if (!devices_) throw TextRecognitionError(TextRecognitionError::Case::engineUnavailable, "No device list.");
    return *devices_;
}

std::vector<TextObservation> FakeTextRecognizer::recognize(const ScreenImage&, const TextRecognitionRequest& request,
                                                           std::stop_token stop) {
    // Thrown before the request is recorded, so a cancelled call does not show up in requests(),
    // whereas the failures below do.
    if (stop.stop_requested()) throw CancellationError();
    std::lock_guard guard(lock_);
    requests_.push_back(request);
    if (failure_) {
        // Copied first, since reset destroys the stored message.
        const std::string message = *failure_;
        failure_.reset();
        throw TextRecognitionError(TextRecognitionError::Case::recognitionFailed, message);
    }
    // Leaves the queue untouched, so queued replies are still there once the failure is cleared.
    if (standingFailure_) throw TextRecognitionError(TextRecognitionError::Case::recognitionFailed, *standingFailure_);
    if (!queued_.empty()) {
        auto reply = std::move(queued_.front());
        queued_.pop_front();
        return reply;
    }
    return standing_;
}

} // namespace kelvora
