#include "vision/text/AlphabetWordSpaces.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <utility>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/InkGaps.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ScriptText.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {
namespace alphabetWordSpaces {

UScriptCode codeOf(ScriptPreference::Script script) {
    switch (script) {
    case ScriptPreference::Script::greek: return USCRIPT_GREEK;
    case ScriptPreference::Script::cyrillic: return USCRIPT_CYRILLIC;
    case ScriptPreference::Script::latin: break;
    }
    return USCRIPT_LATIN;
}

bool isLetterOf(const std::string& s, UScriptCode script) {
    const auto cps = text::codePoints(s);
    return !cps.empty() && u_isalpha(static_cast<UChar32>(cps[0])) && ScriptText::scriptOf(cps[0]) == script;
}

// The parts of a word the dictionary does not know, shorter ones being too often words by chance.
constexpr std::size_t shortestPart = 2;

// A letter that is a word by itself ("I", "a", "y"), capital as a label's first word.
bool isLetterWord(const std::string& letter, const AlphabetWordSpaces::Dictionary& isWord) {
    return text::codePoints(letter).size() == 1 && AlphabetWordSpaces::isKnown(letter, isWord);
}

bool lettersOf(const RecognizedWord& w, UScriptCode script) {
    return !w.symbols.empty() &&
           std::all_of(w.symbols.begin(), w.symbols.end(), [&](const RecognizedSymbol& s) { return isLetterOf(s.text, script); });
}

// The line's ink whose middle lies within the box's columns and that reaches into its rows.
std::vector<PixelRect> inkUnder(const std::vector<PixelRect>& glyphs, const PixelRect& box) {
    std::vector<PixelRect> ink;
    for (const auto& g : glyphs) {
        const int middle = g.x + g.width / 2;
        if (middle >= box.x && middle < box.right() && g.y < box.bottom() && g.bottom() > box.y) ink.push_back(g);
    }
    return ink;
}

// The widest gap between `columns` (its index) within `reach` of `x`: the engine's boxes of
// letters set tight stray by up to a letter off their glyphs, so the gap nearest where two
// boxes meet may lie between the letters beside.
std::optional<std::size_t> widestGapNear(const std::vector<std::pair<int, int>>& columns, int x, int reach) {
    std::optional<std::size_t> widest;
    for (std::size_t j = 0; j + 1 < columns.size(); ++j) {
        const int distance = std::max({0, columns[j].second - x, x - columns[j + 1].first});
        const int width = columns[j + 1].first - columns[j].second;
        if (distance <= reach && (!widest || width > columns[*widest + 1].first - columns[*widest].second)) widest = j;
    }
    return widest;
}

// The gaps between `columns` but gap `except`, at their usual width.
int usualGapBesides(const std::vector<std::pair<int, int>>& columns, std::size_t except) {
    std::vector<int> others;
    for (std::size_t j = 0; j + 1 < columns.size(); ++j)
        if (j != except) others.push_back(columns[j + 1].first - columns[j].second);
    // Touching letters are one glyph of the ink, so a word may show no other gap at all.
    return std::max(1, upperMedian(others));
}

// The usual width of the ink's gaps between the label's words on one line; 0 where it has none.
int lineSpace(const std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    std::vector<int> spaces;
    for (std::size_t k = 1; k < label.size(); ++k) {
        if (label[k].line != label[k - 1].line) continue;
        const auto gap = InkGaps::widestGap(glyphs, label[k - 1].box.right(), label[k].box.x);
        if (gap && *gap > 0) spaces.push_back(*gap);
    }
    return spaces.empty() ? 0 : upperMedian(spaces);
}

// The ink's columns over `box` in its rows above `base` (exclusive), bounded as the detector's
// marks are, a pixel wider on each side than the ink.
std::vector<std::pair<int, int>> columnsAbove(Pix* gray, const PixelRect& box, int base) {
    std::vector<std::pair<int, int>> columns;
    const InkWindow ink(gray, {box.x - 3, box.y - 2, box.width + 6, base - box.y + 2});
    if (ink.empty()) return columns;
    const PixelRect& r = ink.rect();
    for (int x = r.x; x < r.right(); ++x) {
        if (ink.columnInk(x, r.y, r.bottom()) == 0) continue;
        if (!columns.empty() && columns.back().second >= x - 1) columns.back().second = x + 2;
        else columns.emplace_back(x - 1, x + 2);
    }
    return columns;
}

// The baseline of a word's letters (one or more): the median bottom of their boxes.
int baselineOf(const std::vector<RecognizedSymbol>& symbols) {
    std::vector<int> bottoms;
    for (const auto& sym : symbols) bottoms.push_back(sym.box.bottom());
    return upperMedian(std::move(bottoms));
}

// Whether symbol `at` or the one before it reaches plainly below the baseline, as a descender does.
bool descenderMeets(const std::vector<RecognizedSymbol>& symbols, std::size_t at, int base, int height) {
    return std::max(symbols[at - 1].box.bottom(), symbols[at].box.bottom()) > base + 0.15 * height;
}

bool overlapsMost(const PixelRect& a, const PixelRect& b) {
    const int across = a.columnOverlap(b);
    return b.width > 0 && 5 * across >= 4 * b.width;
}

} // namespace alphabetWordSpaces
} // namespace

bool AlphabetWordSpaces::isKnown(const std::string& word, const Dictionary& isWord) {
    if (isWord(word)) return true;
    std::u32string s = text::codePoints(word);
    if (s.empty() || !u_isupper(static_cast<UChar32>(s[0]))) return false;
    s[0] = static_cast<char32_t>(u_tolower(static_cast<UChar32>(s[0])));
    return isWord(text::fromCodePoints(s));
}

void AlphabetWordSpaces::mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs,
                              ScriptPreference::Script lineScript, const Dictionary& isWord, Pix* gray) {
    using namespace alphabetWordSpaces;
    const UScriptCode script = codeOf(lineScript);
    // A second read of a word's last letters, boxed inside the word, repeats them ("τις" after
    // "μετάτις" read whole).
    for (std::size_t k = 1; k < label.size(); ++k) {
        const RecognizedWord &before = label[k - 1], &w = label[k];
        if (w.symbols.size() >= 2 && lettersOf(w, script) && lettersOf(before, script) && before.text.ends_with(w.text) &&
            overlapsMost(before.box, w.box))
            label.erase(label.begin() + static_cast<std::ptrdiff_t>(k--));
    }
    // Latin compounds set stems apart inside a word ("Notfall|kontakte"), as wide as a tight
    // face's space: there a cut must part the ink about as wide as the line's own word spaces,
    // and a word alone on its line stays whole.
    const bool compounds = script == USCRIPT_LATIN;
    const int space = compounds ? lineSpace(label, glyphs) : 0;
    for (std::size_t k = 0; k < label.size(); ++k) {
        const auto& symbols = label[k].symbols;
        if (symbols.size() < 2 * shortestPart || isKnown(label[k].text, isWord) || !lettersOf(label[k], script)) continue;
        if (compounds && space == 0) continue;
        const PixelRect& box = label[k].box;
        const auto columns = InkGaps::columns(inkUnder(glyphs, box));
        if (columns.size() < 2) continue;
        std::vector<std::pair<int, int>> above;
        std::size_t cut = 0;
        double best = 0;
        // The columns a cut was measured on where not the word's own ink, and its gap there.
        const std::vector<std::pair<int, int>>* partedOn = nullptr;
        std::size_t partedGap = 0;
        // A word of one letter opening the run ("Imiei" for "I miei") is cut off too: the gap it
        // must show keeps a letter set apart by chance whole.
        const bool oneLetterFirst = isLetterWord(symbols.front().text, isWord);
        // Greek and Cyrillic set a preposition of one small letter after a word ("Оставленоу"
        // for "Оставлено у"), where the word before may open the label with its capital.
        const bool oneLetterLast = !compounds && isLetterWord(symbols.back().text, isWord) &&
                                   !u_isupper(static_cast<UChar32>(text::codePoints(symbols.back().text)[0]));
        const int base = compounds && gray ? baselineOf(symbols) : -1;
        // The engine may box it on the last letter of the word before, its own ink left after
        // the box.
        std::vector<std::pair<int, int>> withLetterAfter;
        if (oneLetterLast) {
            PixelRect wider = box;
            wider.width += box.height;
            if (k + 1 < label.size() && label[k + 1].line == label[k].line)
                wider.width = std::max(box.width, std::min(wider.width, label[k + 1].box.x - box.x));
            withLetterAfter = InkGaps::columns(inkUnder(glyphs, wider));
        }
        for (std::size_t at = oneLetterFirst ? 1 : shortestPart;
             at + shortestPart <= symbols.size() || (oneLetterLast && at + 1 == symbols.size()); ++at) {
            const bool lastAlone = at + 1 == symbols.size();
            const std::string first = symbolsText(symbols, 0, at);
            if ((at >= shortestPart && !(lastAlone ? isKnown(first, isWord) : isWord(first))) ||
                (!lastAlone && !isWord(symbolsText(symbols, at, symbols.size()))))
                continue;
            const int meet = (symbols[at - 1].box.right() + symbols[at].box.x) / 2;
            // A space in the tightest face still parts a sixth of the line's height.
            const auto partsAt = [&](const std::vector<std::pair<int, int>>& cols) -> std::pair<double, std::size_t> {
                const auto gap = widestGapNear(cols, meet, box.height / 2);
                if (!gap) return {0, 0};
                const int width = cols[*gap + 1].first - cols[*gap].second;
                const double ratio = static_cast<double>(width) / usualGapBesides(cols, *gap);
                const bool apart = ratio >= 2 && width >= std::max(3, box.height / 6) && (!compounds || 5 * width >= 3 * space);
                return {apart ? ratio : 0, *gap};
            };
            auto parts = partsAt(lastAlone ? withLetterAfter : columns);
            bool measuredAbove = false;
            if (parts.first == 0 && base >= 0 && descenderMeets(symbols, at, base, box.height)) {
                if (above.empty()) above = columnsAbove(gray, box, base);
                if (above.size() >= 2) parts = partsAt(above), measuredAbove = parts.first > 0;
            }
            if (parts.first > best) {
                best = parts.first, cut = at, partedGap = parts.second;
                partedOn = measuredAbove ? &above : lastAlone ? &withLetterAfter : nullptr;
            }
        }
        if (!cut) continue;
        splitWordAt(label, k, cut);
        // The boxes overlap under the baseline, or the letter's box lies off its ink: the ink
        // measured tells the space.
        if (partedOn) {
            const auto& cols = *partedOn;
            label[k].inkLeft = cols.front().first, label[k].inkRight = cols[partedGap].second;
            label[k + 1].inkLeft = cols[partedGap + 1].first, label[k + 1].inkRight = cols.back().second;
        }
        if (partedOn == &withLetterAfter) {
            PixelRect& letter = label[k + 1].symbols.front().box;
            letter.x = label[k + 1].inkLeft, letter.width = label[k + 1].inkRight - label[k + 1].inkLeft;
            label[k + 1].fitToSymbols();
        }
    }
    // Nor does the Latin model see a tight space between a word and a figure ("auf80", "à9h"):
    // where the run turns from letters to digits or back, the ink must part plainly wider than
    // the run's other gaps and half as wide as the line's own word spaces, or nearly as wide.
    for (std::size_t k = 0; compounds && space > 0 && k < label.size(); ++k) {
        const auto& symbols = label[k].symbols;
        if (symbols.size() < 2) continue;
        const PixelRect& box = label[k].box;
        const auto columns = InkGaps::columns(inkUnder(glyphs, box));
        if (columns.size() < 2) continue;
        std::size_t cut = 0;
        int best = 0;
        for (std::size_t at = 1; at < symbols.size(); ++at) {
            const bool digitBefore = DigitRuns::isDigit(symbols[at - 1].text), digitAfter = DigitRuns::isDigit(symbols[at].text);
            if (digitBefore == digitAfter) continue;
            const std::string& letter = digitBefore ? symbols[at].text : symbols[at - 1].text;
            if (!isLetterOf(letter, script)) continue;
            const int meet = (symbols[at - 1].box.right() + symbols[at].box.x) / 2;
            const auto gap = widestGapNear(columns, meet, box.height / 4);
            if (!gap) continue;
            const int width = columns[*gap + 1].first - columns[*gap].second;
            // A run of spaces ("7h15") shows no narrower gap to stand out from.
            const bool apart = width >= 2 * usualGapBesides(columns, *gap) ? 2 * width >= space : 4 * width >= 3 * space;
            if (apart && width >= std::max(3, box.height / 6) && width > best) best = width, cut = at;
        }
        if (cut) splitWordAt(label, k, cut);
    }
    // Neighbours whose boxes overlap (cut apart, or read apart with boxes astray) would each
    // take some of the other's ink and show no space: their ink is parted at the gap between
    // them that stands plainly wider than their letters'.
    for (std::size_t k = 1; k < label.size(); ++k) {
        RecognizedWord &a = label[k - 1], &b = label[k];
        if (b.box.x >= a.box.right() || !lettersOf(a, script) || !lettersOf(b, script)) continue;
        const auto columns = InkGaps::columns(inkUnder(glyphs, a.box.united(b.box)));
        const int reach = std::max(a.box.height, b.box.height) / 2;
        const auto gap = widestGapNear(columns, (a.box.right() + b.box.x) / 2, reach);
        if (!gap || columns[*gap + 1].first - columns[*gap].second < 2 * usualGapBesides(columns, *gap)) continue;
        a.inkLeft = columns.front().first, a.inkRight = columns[*gap].second;
        b.inkLeft = columns[*gap + 1].first, b.inkRight = columns.back().second;
    }
}

void AlphabetWordSpaces::join(std::vector<RecognizedWord>& label, ScriptPreference::Script lineScript,
                              const Dictionary& isWord) {
    using namespace alphabetWordSpaces;
    const UScriptCode script = codeOf(lineScript);
    for (std::size_t k = 1; k < label.size(); ++k) {
        RecognizedWord &a = label[k - 1], &b = label[k];
        if (a.symbols.size() < shortestPart || b.symbols.size() < shortestPart || a.line != b.line) continue;
        if (!lettersOf(a, script) || !lettersOf(b, script) || (isWord(a.text) && isWord(b.text)) ||
            !isKnown(a.text + b.text, isWord))
            continue;
        joinToPrevious(label, k--);
    }
}

void AlphabetWordSpaces::joinToPrevious(std::vector<RecognizedWord>& label, std::size_t k) {
    RecognizedWord &a = label[k - 1], &b = label[k];
    a.symbols.insert(a.symbols.end(), std::make_move_iterator(b.symbols.begin()), std::make_move_iterator(b.symbols.end()));
    a.confidence = std::min(a.confidence, b.confidence);
    if (a.inkRight > a.inkLeft && b.inkRight > b.inkLeft) a.inkRight = b.inkRight;
    else a.inkLeft = a.inkRight = 0;
    a.fitToSymbols();
    label.erase(label.begin() + static_cast<std::ptrdiff_t>(k));
}

} // namespace kelvora
