#include "vision/text/ThaiLatinWords.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>
#include <string>

#include "vision/text/DigitRuns.h"
#include "vision/text/InkWindow.h"
#include "vision/text/LettersAfterDigits.h"
#include "vision/text/ThaiLetters.h"

namespace kelvora {
namespace {

// Ink of figures read with Latin letters only comes back as nothing, or doubted: letters read
// this sure are letters.
constexpr float sureLetters = 0.9f;

// Codes and units run to a few letters; longer runs of figures are numbers.
constexpr std::size_t mostFigures = 4;

// What a middle dot standing close after a code is read as.
bool isMiddleDotReading(const std::string& s) { return s == "\u00B7" || s == "'" || s == ":" || s == "."; }

} // namespace

bool ThaiLatinWords::mayBeLetters(const RecognizedWord& w) {
    const std::string& t = w.text;
    // A lone glyph's ink is too little to read alone.
    if (t.size() < 2) return false;
    if (std::all_of(t.begin(), t.end(), thai::isCodeFigure)) return t.size() <= mostFigures;
    return w.confidence < sureLetters && std::all_of(t.begin(), t.end(), thai::isCodeLetter);
}

bool ThaiLatinWords::takes(const std::vector<RecognizedWord>& read, const RecognizedWord& before) {
    if (read.size() != 1) return false;
    const RecognizedWord& w = read[0];
    return w.confidence >= sureLetters && w.confidence > before.confidence && w.text.size() == before.text.size() &&
           std::all_of(w.text.begin(), w.text.end(), thai::isCodeLetter) && w.text != before.text;
}

void ThaiLatinWords::readInto(std::vector<RecognizedWord>& words, const Reader& readLetters) {
    for (auto& w : words) {
        if (!mayBeLetters(w)) continue;
        auto again = readLetters(w);
        if (!takes(again, w)) continue;
        // The word's own box: the ink cut out for it may take in a piece of the Thai beside it.
        w.symbols = std::move(again[0].symbols);
        w.confidence = again[0].confidence;
        w.rejoinText();
    }
}

void ThaiLatinWords::readOpenCapitals(std::vector<RecognizedWord>& words, Pix* gray) {
    for (auto& w : words) {
        // The middle dot after the code ("C7 · ที่นั่ง") is now and then read onto its end.
        std::size_t figures = 0;
        while (figures < w.symbols.size() && w.symbols[figures].text.size() == 1 && thai::isCodeFigure(w.symbols[figures].text[0]))
            ++figures;
        const bool dotAfter = std::all_of(w.symbols.begin() + static_cast<std::ptrdiff_t>(figures), w.symbols.end(),
                                          [](const RecognizedSymbol& s) { return isMiddleDotReading(s.text); });
        if (figures < 2 || figures > mostFigures || figures + 1 < w.symbols.size() || !dotAfter ||
            (w.symbols[0].text != "6" && w.symbols[0].text != "0"))
            continue;
        // Thin strokes of a light face fade under the halfway mark and break a ring open: the
        // glyph is a letter only where it stays open at the lighter threshold too.
        std::optional<PixelRect> letter;
        for (const double share : DigitRuns::kInkShares) {
            // The cells under the first two symbols' middles: the glyph, and a figure beside it.
            const auto ink = DigitRuns::cells(gray, w.box, share);
            auto cellUnder = [&](const RecognizedSymbol& s) { return DigitRuns::cellAt(ink, s.box.centerX()); };
            const auto first = cellUnder(w.symbols[0]), second = cellUnder(w.symbols[1]);
            letter.reset();
            if (first == ink.end() || second == ink.end() || first == second ||
                !DigitRuns::isOpenLetter(*first, second->box.height))
                break;
            letter = first->box;
        }
        if (!letter) continue;
        w.symbols[0].text = LettersAfterDigits::showsSpur(gray, *letter) ? "G" : "C";
        w.rejoinText();
    }
}

void ThaiLatinWords::restoreDescenders(std::vector<RecognizedWord>& label, Pix* gray) {
    for (auto& w : label) {
        const std::string& t = w.text;
        if (t.size() < 2 || t.size() > 6 || w.symbols.size() != t.size() || t.find('o') == std::string::npos ||
            !std::all_of(t.begin(), t.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            continue;
        // The engine's box ends at the baseline: the window reaches down past a descender.
        const auto ink = DigitRuns::cells(gray, {w.box.x, w.box.y, w.box.width, w.box.height + w.box.height / 2});
        auto cellUnder = [&](const RecognizedSymbol& s) { return DigitRuns::cellAt(ink, s.box.centerX()); };
        // The baseline the letters with no descender stand on.
        std::vector<int> bottoms;
        for (std::size_t s = 0; s < t.size(); ++s)
            if (std::string("gjopqy").find(t[s]) == std::string::npos)
                if (const auto c = cellUnder(w.symbols[s]); c != ink.end()) bottoms.push_back(c->box.bottom());
        if (bottoms.empty()) continue;
        std::sort(bottoms.begin(), bottoms.end());
        const int baseline = bottoms[bottoms.size() / 2];
        bool changed = false;
        for (std::size_t s = 0; s < t.size(); ++s) {
            if (t[s] != 'o') continue;
            const auto c = cellUnder(w.symbols[s]);
            if (c == ink.end() || c->holes.size() != 1) continue;
            const PixelRect& g = c->box;
            const int xHeight = baseline - g.y;
            if (xHeight < 6 || g.bottom() - baseline < 0.3 * xHeight) continue;
            // The stem under the baseline: ink in the left or the right third of the glyph only.
            const InkWindow window(gray, {g.x - 2, g.y - 2, g.width + 4, g.height + 4});
            int left = 0, right = 0, rows = 0;
            for (int y = baseline + 2; y < g.bottom() - 1; ++y, ++rows) {
                bool l = false, r = false;
                for (int x = g.x; x < g.x + g.width / 3; ++x) l = l || window.ink(x, y);
                for (int x = g.right() - g.width / 3; x < g.right(); ++x) r = r || window.ink(x, y);
                left += l && !r, right += r && !l;
            }
            if (rows < 2) continue;
            const char stem = 2 * left >= rows ? 'p' : 2 * right >= rows ? 'q' : 0;
            if (!stem) continue;
            w.symbols[s].text = std::string(1, stem);
            changed = true;
        }
        if (changed) w.rejoinText();
    }
}

} // namespace kelvora
