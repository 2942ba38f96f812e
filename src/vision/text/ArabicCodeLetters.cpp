#include "vision/text/ArabicCodeLetters.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <utility>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ScriptText.h"

namespace kelvora::ArabicCodeLetters {
namespace {

bool isStop(const std::string& s) { return s == "." || s == "," || s == "\u060C"; }

// A word of two Arabic letters or more: the line is Arabic, not a code of its own.
bool holdsArabicWord(const std::vector<RecognizedWord>& words) {
    return std::any_of(words.begin(), words.end(), [](const RecognizedWord& w) {
        const auto cps = text::codePoints(w.text);
        return std::count_if(cps.begin(), cps.end(), ScriptText::isArabicLetter) >= 2;
    });
}

double median(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : static_cast<double>(v[v.size() / 2]);
}

// Most of the narrower one's columns are the other's.
bool sharesColumns(const PixelRect& a, const PixelRect& b) {
    const int overlap = a.columnOverlap(b);
    return overlap > 0 && 2 * overlap >= std::min(a.width, b.width);
}

} // namespace

void readLoneCapitals(std::vector<RecognizedWord>& words, Pix* gray, const LatinGlyphReader& readLatin,
                      const std::vector<PixelRect>& glyphs) {
    if (!gray || !readLatin || !holdsArabicWord(words)) return;
    PixelRect line;
    for (const auto& w : words) line = line.united(w.box);
    for (bool grown = true; grown;) {
        grown = false;
        for (const auto& g : glyphs) {
            const int gap = std::max(line.x - g.right(), g.x - line.right());
            if (gap <= 0 || 5 * gap >= 3 * line.height || g.bottom() <= line.y || g.y >= line.bottom()) continue;
            const int left = std::min(line.x, g.x), right = std::max(line.right(), g.right());
            line = {left, line.y, right - left, line.height};
            grown = true;
        }
    }
    const int pad = line.height / 3;
    const auto marks = ArabicIndicDigits::marks(gray, {line.x - pad, line.y - pad, line.width + 2 * pad, line.height + 2 * pad});
    if (marks.size() < 3) return;
    // Alifs and lams: narrow strokes standing as tall as a Latin capital, on its baseline.
    int highest = 0;
    for (const auto& m : marks)
        for (const auto& p : m.pieces) highest = std::max(highest, p.height);
    std::vector<int> strokes, feet;
    for (const auto& m : marks)
        for (const auto& p : m.pieces)
            if (20 * p.width <= 7 * p.height && 5 * p.height >= 3 * highest) strokes.push_back(p.height), feet.push_back(p.bottom());
    const double baseline = median(feet);
    const double tall = median(strokes);
    if (tall < 8) return;
    const double space = 0.25 * tall;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const PixelRect& box = marks[i].box;
        if (marks[i].pieces.size() != 1 || std::abs(box.height - tall) > 0.12 * tall ||
            std::abs(box.bottom() - baseline) > 0.1 * tall || box.width < 0.35 * tall || box.width > 0.85 * tall)
            continue;
        if (i + 1 < marks.size() && marks[i + 1].box.x - box.right() < space) continue;
        // On its left a space, or an Arabic comma tight on it with a space beyond.
        const PixelRect* stop = nullptr;
        if (i > 0 && box.x - marks[i - 1].box.right() < 2 * space) {
            const PixelRect& s = marks[i - 1].box;
            // An Arabic comma stands on the baseline, taller than wide; a Latin one hangs under it.
            const bool comma = s.height <= 0.5 * tall && 5 * s.height >= 6 * s.width && std::abs(s.bottom() - baseline) <= 0.15 * tall;
            if (comma && (i < 2 || s.x - marks[i - 2].box.right() >= space)) stop = &s;
            else if (box.x - s.right() < space) continue;
        }
        const PixelRect reach = stop ? box.united(*stop) : box;
        auto placeComma = [&](RecognizedWord& w) {
            if (!stop) return;
            std::erase_if(w.symbols, [&](const RecognizedSymbol& t) { return isStop(t.text) && sharesColumns(t.box, *stop); });
            const auto at = std::find_if(w.symbols.begin(), w.symbols.end(), [&](const RecognizedSymbol& t) { return sharesColumns(t.box, box); });
            w.symbols.insert(at == w.symbols.end() ? at : at + 1, RecognizedSymbol("\u060C", *stop, 0.7f));
            w.fitToSymbols();
        };
        // What the engine read over the mark: one word's symbols, at most one figure or letter.
        std::optional<std::size_t> word;
        std::vector<std::size_t> over;
        bool several = false;
        for (std::size_t k = 0; k < words.size() && !several; ++k)
            for (std::size_t j = 0; j < words[k].symbols.size(); ++j)
                if (!isStop(words[k].symbols[j].text) && sharesColumns(words[k].symbols[j].box, reach)) {
                    several = word && *word != k;
                    word = k;
                    over.push_back(j);
                }
        if (several || over.size() > 1) continue;
        if (word) {
            auto& symbols = words[*word].symbols;
            if (std::count_if(symbols.begin(), symbols.end(), [](const RecognizedSymbol& t) { return !isStop(t.text); }) != 1) continue;
            const std::string read = symbols[over[0]].text;
            const auto cps = text::codePoints(read);
            // Read as the capital, a comma on its left (before it, as Latin runs) follows it.
            if (ScriptText::isLatinCapital(read)) {
                placeComma(words[*word]);
                continue;
            }
            // An Arabic letter stands: a lam before a tatweel ("لـ") is such a stroke too.
            if (cps.size() != 1 || ArabicIndicDigits::isNumberCharacter(cps[0]) || ScriptText::isArabicLetter(cps[0]))
                continue;
        }
        const auto capital = readLatin(box);
        if (!capital || !ScriptText::isLatinCapital(*capital)) continue;
        if (word) {
            RecognizedSymbol& s = words[*word].symbols[over[0]];
            s = RecognizedSymbol(*capital, box, s.confidence);
            words[*word].fitToSymbols();
            placeComma(words[*word]);
            continue;
        }
        // A comma the engine read apart, as a stop, is the capital's.
        RecognizedWord capitalWord;
        capitalWord.line = words.front().line;
        capitalWord.confidence = 0.7f;
        capitalWord.symbols.emplace_back(*capital, box, 0.7f);
        if (stop)
            std::erase_if(words, [&](const RecognizedWord& w) {
                return !w.symbols.empty() && sharesColumns(w.box, *stop) &&
                       std::all_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& t) { return isStop(t.text); });
            });
        placeComma(capitalWord);
        capitalWord.fitToSymbols();
        const auto at = std::find_if(words.begin(), words.end(), [&](const RecognizedWord& w) { return w.box.x > box.x; });
        words.insert(at, std::move(capitalWord));
    }
}

} // namespace kelvora::ArabicCodeLetters
