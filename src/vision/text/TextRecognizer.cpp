/*
 * Grows one box from the boxes of a character range and copies out the leading candidates of an
 * observation; no recognition runs here.
 */
#include "vision/text/TextRecognizer.h"

#include <algorithm>

namespace kelvora {

const char* toRaw(RecognitionLevel level) { return level == RecognitionLevel::fast ? "fast" : "accurate"; }

NormalizedRect NormalizedRect::united(const NormalizedRect& other) const {
    const double minX = std::min(x, other.x);
    const double minY = std::min(y, other.y);
    const double maxX = std::max(x + width, other.x + other.width);
    const double maxY = std::max(y + height, other.y + other.height);
    // Extents come from the outer edges: x 0.1 width 0.2 with x 0.5 width 0.1 gives x 0.1, width
    // 0.5.
    return {minX, minY, maxX - minX, maxY - minY};
}

RecognizedText::RecognizedText(std::string string, float confidence,
                               std::vector<std::optional<NormalizedRect>> characterBoxes)
    : string_(std::move(string)), confidence_(confidence), characterBoxes_(std::move(characterBoxes)) {}

std::optional<NormalizedRect> RecognizedText::boundingBox(CharacterRange range) const {
    // The location test must come first, or the subtraction could wrap. With 5 boxes, location 3
    // and length 3 fail, as 3 > 2.
    if (range.length == 0 || range.location >= characterBoxes_.size() ||
        range.length > characterBoxes_.size() - range.location)
        return std::nullopt;
    std::optional<NormalizedRect> box;
    for (std::size_t i = range.location; i < range.location + range.length; ++i) {
        const auto& c = characterBoxes_[i];
        if (!c) continue;
        // The first placed box seeds the union; a default rectangle would stretch it to the
        // origin.
        box = box ? box->united(*c) : *c;
    }
    return box;
}

std::vector<RecognizedText> TextObservation::topCandidates(std::size_t n) const {
    // Clamping n keeps the end iterator within the vector.
    return {candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(std::min(n, candidates.size()))};
}

TextRecognitionError::TextRecognitionError(Case c, std::string detail) : KelvoraError(std::move(detail)), case_(c) {}

} // namespace kelvora
