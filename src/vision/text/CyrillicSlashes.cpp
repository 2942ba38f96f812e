#include "vision/text/CyrillicSlashes.h"

#include <algorithm>
#include <string_view>

#include "vision/text/InkWindow.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {
namespace cyrillicSlashes {

bool isUprightStroke(std::string_view s) { return s == "\u0456" || s == "i" || s == "l" || s == "I" || s == "|"; }

// Whether the ink under `box`, a symbol of a word `wordHeight` tall, is one leaning stroke.
bool isSlashInk(Pix* gray, const PixelRect& box, int wordHeight) {
    const int pad = std::max(2, wordHeight / 4);
    const InkWindow window(gray, {box.x - 1, box.y - pad, box.width + 2, box.height + 2 * pad});
    if (window.empty()) return false;
    const auto marks = window.marks();
    // The marks standing in the symbol's columns; a neighbour's edge reaching in is not its own,
    // nor a speck of its antialiasing.
    std::vector<const std::vector<std::pair<int, int>>*> own;
    for (const auto& points : marks) {
        const PixelRect m = boxOfPoints(points);
        if (points.size() >= 3 && m.centerX() >= box.x && m.centerX() < box.right()) own.push_back(&points);
    }
    if (own.size() != 1) return false;  // the dot of an "і" stands apart from its stem
    const SmallMark stroke = smallMarkOf(*own.front());
    // A bowl or two legs (a box slipped onto a neighbour's ink) part some rows in two.
    return 10 * stroke.box.height >= 7 * wordHeight && 2 * stroke.box.width <= stroke.box.height && leans(stroke, 1, 2.0, 0.12) &&
           isOneStroke(*own.front(), stroke.box);
}

} // namespace cyrillicSlashes
} // namespace

void CyrillicSlashes::restore(std::vector<RecognizedWord>& label, Pix* gray) {
    using namespace cyrillicSlashes;
    for (auto& w : label) {
        bool changed = false;
        for (std::size_t k = 1; k + 1 < w.symbols.size(); ++k) {
            auto& s = w.symbols[k];
            if (!isUprightStroke(s.text) || !ScriptText::isLetterOf(w.symbols[k - 1].text, USCRIPT_CYRILLIC) ||
                !ScriptText::isLetterOf(w.symbols[k + 1].text, USCRIPT_CYRILLIC))
                continue;
            if (!isSlashInk(gray, s.box, w.box.height)) continue;
            s.text = "/";
            changed = true;
        }
        if (changed) w.rejoinText();
    }
}

} // namespace kelvora
