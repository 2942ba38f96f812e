#include "vision/text/HanLatinSpaces.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/InkGaps.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

bool latinLetterSymbol(const std::string& s) {
    return s.size() == 1 && ScriptText::isLatinLetter(static_cast<unsigned char>(s[0]));
}

} // namespace

std::optional<HanLatinSpaces::Space> HanLatinSpaces::spaceIn(const RecognizedWord& w, const std::vector<PixelRect>& glyphs) {
    // The spaces Han's cells set at the word's ends aside, and every sign after its last letter
    // or figure (the comma it ends a clause with, "112GB，").
    std::size_t first = 0, n = w.symbols.size();
    while (first < n && w.symbols[first].text == " ") ++first;
    while (n > first && !text::hasLetterOrDigit(w.symbols[n - 1].text)) --n;
    constexpr std::size_t kShortest = 4;
    if (n - first < kShortest || !std::all_of(w.symbols.begin() + static_cast<std::ptrdiff_t>(first),
                                              w.symbols.begin() + static_cast<std::ptrdiff_t>(n), [](const RecognizedSymbol& s) {
                                                  return latinLetterSymbol(s.text) || DigitRuns::isDigit(s.text);
                                              }))
        return std::nullopt;
    const bool knownInk = w.inkRight > w.inkLeft;
    int left = knownInk ? w.inkLeft : w.box.x, right = knownInk ? w.inkRight : w.box.right();
    if (first > 0) left = std::max(left, w.symbols[first - 1].box.right());
    if (n < w.symbols.size()) right = std::min(right, w.symbols[n].box.x);
    std::vector<PixelRect> ink;
    int height = 0;
    for (const auto& g : glyphs) {
        const int middle = g.x + g.width / 2;
        if (g.empty() || middle < left || middle > right) continue;
        ink.push_back(g);
        height = std::max(height, g.height);
    }
    const auto columns = InkGaps::columns(ink);
    // Glyphs set tight run into one column: three columns still tell a gap wider than the other.
    if (columns.size() < 3 || height <= 0) return std::nullopt;
    std::size_t widest = 0;
    int gap = 0, next = 0;
    for (std::size_t c = 1; c < columns.size(); ++c) {
        const int g = columns[c].first - columns[c - 1].second;
        if (g > gap) next = gap, gap = g, widest = c;
        else next = std::max(next, g);
    }
    // Plainly wider than the glyphs' other gaps, and by a tenth of the height at least.
    if (5 * gap < height || 2 * gap < 3 * next || 10 * (gap - next) < height) return std::nullopt;
    const std::pair<int, int> space{columns[widest - 1].second, columns[widest].first};
    const double middle = (space.first + space.second) / 2.0;
    // A column for each symbol tells where the gap falls; else the symbols' boxes do.
    const bool columnEach = columns.size() == n - first;
    std::size_t k = first + widest;
    if (!columnEach) {
        k = first;
        while (k < n && w.symbols[k].box.x + w.symbols[k].box.width / 2.0 < middle) ++k;
        // A box whose middle falls in the gap itself may stand on either side: the side where
        // figures and letters part takes it.
        auto inGap = [&](std::size_t i) {
            const double c = w.symbols[i].box.x + w.symbols[i].box.width / 2.0;
            return c >= space.first && c <= space.second;
        };
        auto letter = [&](std::size_t i) { return latinLetterSymbol(w.symbols[i].text); };
        if (k > first && k + 1 < n && inGap(k) && letter(k - 1) == letter(k) && letter(k) != letter(k + 1)) ++k;
        else if (k >= first + 2 && k < n && inGap(k - 1) && letter(k - 1) == letter(k) && letter(k - 2) != letter(k - 1)) --k;
    }
    if (k < first + 2 || k + 2 > n) return std::nullopt;
    if (!latinLetterSymbol(w.symbols[k - 1].text) && !latinLetterSymbol(w.symbols[k].text)) return std::nullopt;
    // Told by the boxes, those on either side of the gap keep to it: the engine read the glyphs
    // there.
    if (!columnEach && (w.symbols[k - 1].box.x >= space.second || w.symbols[k].box.right() <= space.first)) return std::nullopt;
    return Space{k, space};
}

void HanLatinSpaces::mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    for (auto& w : label) {
        const auto cut = spaceIn(w, glyphs);
        if (!cut) continue;
        const std::size_t k = cut->symbol;
        const auto& space = cut->columns;
        w.symbols.insert(w.symbols.begin() + static_cast<std::ptrdiff_t>(k),
                         RecognizedSymbol(" ", {space.first, w.box.y, std::max(1, space.second - space.first), w.box.height},
                                          w.confidence));
        w.rejoinText();
    }
}

void HanLatinSpaces::joinPercentSigns(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs,
                                      double widestGap) {
    for (std::size_t k = 1; k < label.size(); ++k) {
        const RecognizedWord& figure = label[k - 1];
        const RecognizedWord& sign = label[k];
        if (sign.symbols.size() != 1 || sign.symbols[0].text != "%" || figure.symbols.empty() ||
            !DigitRuns::isDigit(figure.symbols.back().text))
            continue;
        const PixelRect& digit = figure.symbols.back().box;
        const PixelRect& mark = sign.symbols[0].box;
        // The ink that reaches between the digit's middle and the sign's: the gap its columns leave.
        std::vector<PixelRect> ink;
        int height = 0;
        for (const auto& g : glyphs) {
            if (g.empty() || g.right() <= digit.centerX() || g.x >= mark.centerX()) continue;
            ink.push_back(g);
            height = std::max(height, g.height);
        }
        const auto columns = InkGaps::columns(ink);
        if (columns.size() > 2 || height <= 0) continue;
        const int gap = columns.size() == 2 ? columns[1].first - columns[0].second : 0;
        if (gap >= widestGap * height) continue;
        RecognizedWord& into = label[k - 1];
        into.symbols.push_back(sign.symbols[0]);
        into.confidence = std::min(into.confidence, sign.confidence);
        if (into.inkRight > into.inkLeft && sign.inkRight > sign.inkLeft) into.inkRight = std::max(into.inkRight, sign.inkRight);
        else into.inkLeft = into.inkRight = 0;
        into.fitToSymbols();
        label.erase(label.begin() + static_cast<std::ptrdiff_t>(k));
        --k;
    }
}

} // namespace kelvora
