#include "vision/text/SevenStems.h"

#include <algorithm>
#include <cstddef>

#include "vision/text/DigitRuns.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {
namespace sevenStems {

using Points = std::vector<std::pair<int, int>>;

// Whether a mark is a seven beside figures `height` tall: as tall as they nearly, a bar across
// its top sixth, and every row of its bottom quarter one run no wider than two fifths of it.
bool isSeven(const Points& points, int height) {
    const PixelRect m = boxOfPoints(points);
    if (10 * m.height < 6 * height || m.width < 3) return false;
    const auto rows = inkBitmap(points, m);
    int bar = 0;
    for (int y = 0; y < std::max(1, m.height / 6); ++y) bar = std::max(bar, inkRuns(rows[static_cast<std::size_t>(y)], 0, m.width).longest);
    if (5 * bar < 3 * m.width) return false;
    for (int y = m.height - std::max(1, m.height / 4); y < m.height; ++y) {
        const InkRuns runs = inkRuns(rows[static_cast<std::size_t>(y)], 0, m.width);
        if (runs.count != 1 || 5 * runs.longest > 2 * m.width) return false;
    }
    return true;
}

// The mark among `marks` with the most ink in the columns of `box` (of those `fits`, when given);
// null where none has ink there.
template <typename Fits>
const Points* markUnder(const std::vector<Points>& marks, const PixelRect& box, const Fits& fits) {
    const Points* best = nullptr;
    std::ptrdiff_t bestInside = 0;
    for (const auto& points : marks) {
        const auto inside =
            std::count_if(points.begin(), points.end(), [&](const auto& p) { return p.first >= box.x && p.first < box.right(); });
        if (inside > bestInside && fits(points)) bestInside = inside, best = &points;
    }
    return best;
}

} // namespace sevenStems
} // namespace

void SevenStems::mend(std::vector<RecognizedWord>& label, Pix* gray, bool beforeDashesOnly) {
    using namespace sevenStems;
    if (!gray) return;
    for (auto& w : label) {
        bool changed = false;
        for (std::size_t k = 0; k < w.symbols.size(); ++k) {
            if (w.symbols[k].text != "/") continue;
            const bool digitBefore = k > 0 && DigitRuns::isDigit(w.symbols[k - 1].text);
            const bool digitAfter = k + 1 < w.symbols.size() && DigitRuns::isDigit(w.symbols[k + 1].text);
            const bool rangeAfter = k + 2 < w.symbols.size() && ScriptText::isDash(w.symbols[k + 1].text) &&
                                    DigitRuns::isDigit(w.symbols[k + 2].text);
            if (beforeDashesOnly ? !rangeAfter : !digitBefore && !digitAfter && !rangeAfter) continue;
            PixelRect span;
            for (std::size_t i = k > 0 ? k - 1 : k; i < std::min(w.symbols.size(), k + 2); ++i) span = span.united(w.symbols[i].box);
            const int top = std::min(span.y, w.box.y), bottom = std::max(span.bottom(), w.box.bottom());
            const int pad = std::max(2, w.box.height / 4);
            const InkWindow window(gray, {span.x - 2, top - pad, span.width + 4, bottom - top + 2 * pad});
            if (window.empty()) continue;
            const auto marks = window.marks();
            auto seven = [&](const Points& p) { return isSeven(p, w.box.height); };
            const Points* stem = markUnder(marks, w.symbols[k].box, seven);
            if (!stem) continue;
            const PixelRect m = boxOfPoints(*stem);
            // A "7" beside it read on the same seven, or on ink that is no seven, is the one
            // figure read twice; on a seven of its own it is the next figure.
            std::size_t twin = w.symbols.size();
            for (std::size_t j : {k - 1, k + 1}) {
                if (j >= w.symbols.size() || w.symbols[j].text != "7") continue;
                const Points* own = markUnder(marks, w.symbols[j].box, [](const Points&) { return true; });
                if (own == stem || !own || !seven(*own)) twin = j;
            }
            if (twin < w.symbols.size()) {
                w.symbols[twin].box = m;
                w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(k));
                --k;
            } else {
                w.symbols[k].text = "7";
                w.symbols[k].box = m;
            }
            changed = true;
        }
        if (changed) w.rejoinText();
    }
}

} // namespace kelvora
