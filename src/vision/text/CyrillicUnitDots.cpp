/*
 * Mends compound units that stand right after figures, changing the label's words in place. The
 * figures ending one word give the height and baseline by which the next word is judged. Where
 * that word already ends in a dot, the word after it is joined on from the text alone. Otherwise
 * each place where the letters could part is searched for a dot's ink, and the first one found is
 * inserted.
 */
#include "vision/text/CyrillicUnitDots.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "vision/text/DigitRuns.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ScriptText.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {
namespace cyrillicUnitDots {

const std::string unitDot = "\u00B7";

bool isDot(const std::string& s) { return s == unitDot || s == "\u22C5" || s == "\u2022"; }

// A unit's part: a few Cyrillic letters, none of them a figure or a sign.
bool isUnitPart(const std::vector<RecognizedSymbol>& symbols, std::size_t from, std::size_t to) {
    // The check for an empty range matters: `all_of` is true of no symbols, so a bare dot would
    // otherwise have a part beside it.
    return to > from && to - from <= 4 &&
           std::all_of(symbols.begin() + static_cast<std::ptrdiff_t>(from), symbols.begin() + static_cast<std::ptrdiff_t>(to),
                       [](const RecognizedSymbol& s) { return ScriptText::isLetterOf(s.text, USCRIPT_CYRILLIC); });
}

// The height and baseline of the figures ending `w`, from their boxes.
std::optional<std::pair<int, int>> figuresOf(const RecognizedWord& w) {
    std::vector<int> heights, bottoms;
    // Commas are stepped over but not measured: "3,2" gives the boxes of 2 and 3, so a comma's low
    // tail can't pull the baseline down.
    for (auto k = w.symbols.size(); k > 0 && (DigitRuns::isDigit(w.symbols[k - 1].text) || w.symbols[k - 1].text == ","); --k)
        if (DigitRuns::isDigit(w.symbols[k - 1].text))
            heights.push_back(w.symbols[k - 1].box.height), bottoms.push_back(w.symbols[k - 1].box.bottom());
    if (heights.empty() || !DigitRuns::isDigit(w.symbols.back().text)) return std::nullopt;
    return std::pair{upperMedian(heights), upperMedian(bottoms)};
}

// The dot between two letters: one small filled mark about as wide as tall whose middle stands
// between a fifth and three fifths of the figures' height above their baseline, clear of both
// letters' middles.
std::optional<PixelRect> dotBetween(Pix* gray, const RecognizedSymbol& a, const RecognizedSymbol& b, int height, int baseline) {
    const int from = a.box.x + a.box.width / 2, to = b.box.x + b.box.width / 2;
    if (to - from < 3) return std::nullopt;
    // The window runs from middle to middle of the two letters, so their facing halves are in it
    // too and have to be told from the dot below.
    const InkWindow window(gray, {from, baseline - height - height / 4, to - from, height + height / 2});
    if (window.empty()) return std::nullopt;
    std::optional<PixelRect> dot;
    for (const auto& m : window.marks()) {
        const PixelRect box = boxOfPoints(m);
        if (box.width * 10 > height * 3 || box.height * 10 > height * 3) continue;  // a letter's body
        const int middle = box.centerY();
        // With figures 20 high on a baseline at 100, the mark's middle must lie from 88 to 96.
        if (middle > baseline - height / 5 || middle < baseline - height * 3 / 5) continue;  // on the baseline or above
        // Ink reaching the window's sides is a letter cut by it.
        if (box.x <= window.rect().x || box.right() >= window.rect().right()) continue;
        const bool round = box.width * 2 >= box.height && box.height * 2 >= box.width && box.height * 12 >= height;
        const bool filled = m.size() * 2 >= static_cast<std::size_t>(box.area());
        // A small mark at the right height that is not round and filled, or a second dot, makes
        // the place doubtful, so nothing is restored there.
        if (!round || !filled || dot) return std::nullopt;
        dot = box;
    }
    return dot;
}

} // namespace cyrillicUnitDots
} // namespace

void CyrillicUnitDots::restore(std::vector<RecognizedWord>& label, Pix* gray) {
    using namespace cyrillicUnitDots;
    for (std::size_t k = 1; k < label.size(); ++k) {
        const auto figures = label[k - 1].symbols.empty() ? std::nullopt : figuresOf(label[k - 1]);
        if (!figures) continue;
        const auto [height, baseline] = *figures;
        auto& symbols = label[k].symbols;
        // "кВт·" and "год": one unit.
        if (symbols.size() >= 2 && isDot(symbols.back().text) && isUnitPart(symbols, 0, symbols.size() - 1) &&
            k + 1 < label.size() && isUnitPart(label[k + 1].symbols, 0, label[k + 1].symbols.size())) {
            symbols.insert(symbols.end(), label[k + 1].symbols.begin(), label[k + 1].symbols.end());
            label[k].fitToSymbols();
            label.erase(label.begin() + static_cast<std::ptrdiff_t>(k + 1));
            continue;
        }
        // Only the search for ink needs the screenshot, so the join above works without it. Eight
        // symbols are two parts of four letters at most.
        if (!gray || height < 8 || symbols.size() < 2 || symbols.size() > 8 || !isUnitPart(symbols, 0, 1)) continue;
        if (std::any_of(symbols.begin(), symbols.end(), [](const RecognizedSymbol& s) { return isDot(s.text); })) continue;
        for (std::size_t i = 1; i < symbols.size(); ++i) {
            // Both sides must pass as parts: "кВтгод" is tried after its second, third and fourth
            // letters, eight letters only after the fourth.
            if (!isUnitPart(symbols, 0, i) || !isUnitPart(symbols, i, symbols.size())) continue;
            const auto dot = dotBetween(gray, symbols[i - 1], symbols[i], height, baseline);
            if (!dot) continue;
            symbols.insert(symbols.begin() + static_cast<std::ptrdiff_t>(i), RecognizedSymbol(unitDot, *dot, 0.5f));
            label[k].rejoinText();
            // One dot a word; the insertion has also moved the places after it.
            break;
        }
    }
}

} // namespace kelvora
