#include "vision/text/HebrewLetterFeet.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <climits>
#include <map>
#include <utility>

#include "vision/text/HebrewMarks.h"
#include "vision/text/InkWindow.h"
#include "vision/text/PixelRect.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

const std::string feetNun = "\u05E0", feetGimel = "\u05D2", feetTav = "\u05EA", feetHet = "\u05D7";

// Whether the letter's ink about `box` reaches the line as two strokes apart, the right one
// narrow (a stem) and the left one a foot of some width.
bool footStandsApart(Pix* gray, const PixelRect& box) {
    const int pad = std::max(2, box.height / 8);
    const InkWindow ink(gray, {box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad});
    // The letter: the largest mark whose middle lies in the box.
    const auto letter = largestMark(ink, [&](const PixelRect& r) { return r.centerX() >= box.x && r.centerX() < box.right(); });
    const PixelRect extent = boxOfPoints(letter);
    // Too small to be a letter standing on the line (specks, a yod).
    if (letter.empty() || extent.height < box.height / 2 || extent.width < 4) return false;
    // The rows at the foot: a tenth of the letter's height, two rows at least.
    const int rows = std::max(2, extent.height / 10), from = extent.bottom() - rows;
    std::map<int, std::vector<int>> columns;
    for (const auto& [x, y] : letter)
        if (y >= from) columns[y].push_back(x);
    for (auto& [y, xs] : columns) {
        std::sort(xs.begin(), xs.end());
        // The runs of the row, as [first, last] columns.
        std::vector<std::pair<int, int>> runs;
        for (int x : xs) {
            if (runs.empty() || x > runs.back().second + 1) runs.push_back({x, x});
            else runs.back().second = x;
        }
        if (runs.size() != 2) continue;
        const auto& foot = runs.front();
        const auto& stem = runs.back();
        const int stemWidth = stem.second - stem.first + 1, footWidth = foot.second - foot.first + 1;
        if (stem.first > extent.centerX() && foot.second < stem.first - 1 && stemWidth * 2 <= extent.width &&
            footWidth * 4 >= extent.width)
            return true;
    }
    return false;
}

// Whether the left leg of the letter's ink about `box` comes down to the line straight, its
// bottom rows reaching no further left than the leg above them: het's, where tav's turns out.
bool leftLegStraight(Pix* gray, const PixelRect& box) {
    const int pad = std::max(2, box.height / 8);
    const InkWindow ink(gray, {box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad});
    const auto letter = largestMark(ink, [&](const PixelRect& r) { return r.centerX() >= box.x && r.centerX() < box.right(); });
    const PixelRect extent = boxOfPoints(letter);
    if (letter.empty() || extent.height < box.height / 2 || extent.height < 10 || extent.width < 6) return false;
    std::map<int, int> leftmost;
    for (const auto& [x, y] : letter) {
        auto [it, fresh] = leftmost.emplace(y, x);
        if (!fresh) it->second = std::min(it->second, x);
    }
    const int h = extent.height;
    std::vector<int> leg;
    for (int y = extent.y + 2 * h / 5; y < extent.y + 7 * h / 10; ++y)
        if (const auto it = leftmost.find(y); it != leftmost.end()) leg.push_back(it->second);
    int foot = INT_MAX;
    for (int y = extent.bottom() - std::max(2, h / 10); y < extent.bottom(); ++y)
        if (const auto it = leftmost.find(y); it != leftmost.end()) foot = std::min(foot, it->second);
    if (leg.empty() || foot == INT_MAX) return false;
    const int at = upperMedian(std::move(leg));
    // The leg stands at the letter's left side; a tav's foot reaches a tenth of its height out.
    return at - extent.x <= extent.width / 4 && at - foot < std::max(1.0, 0.04 * h);
}

} // namespace

void HebrewLetterFeet::mend(std::vector<RecognizedWord>& label, Pix* gray, const Dictionary& isWord) {
    if (!gray || pixGetDepth(gray) != 8) return;
    for (auto& w : label) {
        const auto letters = [&] {
            std::string out;
            for (const auto& s : w.symbols)
                if (HebrewMarks::isLetter(s.text)) out += s.text;
            return out;
        };
        bool changed = false;
        // Each letter read as `read` becomes `meant` where the word is known so and its ink shows it.
        const auto mendEach = [&](const std::string& read, const std::string& meant, bool (*inkShows)(Pix*, const PixelRect&)) {
            for (auto& s : w.symbols) {
                if (s.text != read) continue;
                s.text = meant;
                if (isWord(letters()) && inkShows(gray, s.box)) {
                    changed = true;
                    continue;
                }
                s.text = read;
            }
        };
        mendEach(feetTav, feetHet, leftLegStraight);
        mendEach(feetNun, feetGimel, footStandsApart);
        if (changed) w.rejoinText();
    }
}

bool HebrewLetterFeet::knownWithGimel(const RecognizedWord& w, const Dictionary& isWord) {
    for (std::size_t i = 0; i < w.symbols.size(); ++i) {
        if (w.symbols[i].text != feetNun) continue;
        std::string letters;
        for (std::size_t k = 0; k < w.symbols.size(); ++k)
            if (HebrewMarks::isLetter(w.symbols[k].text)) letters += k == i ? feetGimel : w.symbols[k].text;
        if (isWord(letters)) return true;
    }
    return false;
}

} // namespace kelvora
