#include "vision/text/ArabicInklessWords.h"

#include <algorithm>

#include "support/Text.h"
#include "vision/text/InkWindow.h"

namespace kelvora {
namespace {


// Whether some mark of `marks` has half its pixels or more in `box`.
bool holdsMarkOfItsOwn(const PixelRect& box, const std::vector<std::vector<std::pair<int, int>>>& marks) {
    for (const auto& mark : marks) {
        if (boxOfPoints(mark).intersected(box).empty()) continue;
        const auto inside = std::count_if(mark.begin(), mark.end(), [&](const auto& p) { return box.containsPoint(p.first, p.second); });
        if (2 * static_cast<std::size_t>(inside) >= mark.size()) return true;
    }
    return false;
}

} // namespace

void ArabicInklessWords::drop(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray || label.size() < 2) return;
    PixelRect whole;
    for (const auto& w : label) whole = whole.united(w.box);
    // The line's own background and contrast, a little off its words on every side.
    const int margin = std::max(4, whole.height / 4);
    const InkWindow window(gray, {whole.x - margin, whole.y - margin, whole.width + 2 * margin, whole.height + 2 * margin});
    if (window.empty()) return;
    std::vector<std::vector<std::pair<int, int>>> marks;
    std::vector<RecognizedWord> kept;
    for (std::size_t k = 0; k < label.size(); ++k) {
        const bool oneGlyph = text::codePoints(label[k].text).size() == 1 && text::hasLetterOrDigit(label[k].text);
        if (oneGlyph && marks.empty()) marks = window.marks();
        if (!oneGlyph || holdsMarkOfItsOwn(label[k].box, marks)) kept.push_back(label[k]);
    }
    if (!kept.empty() && kept.size() < label.size()) label = std::move(kept);
}

} // namespace kelvora
