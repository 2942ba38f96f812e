#include "vision/text/ThaiDoubtedTones.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "support/Text.h"
#include "vision/text/ThaiGlyphShapes.h"
#include "vision/text/ThaiLetters.h"
#include "vision/text/ThaiStackedMarks.h"

namespace kelvora {
namespace {

// Of the ink pixels of two marks drawn alike, this share at least is common to both; a glyph
// drawn at another sub-pixel place changes a few at its edges.
constexpr double alikeShare = 0.8;
// A tone stacked over a vowel stands within this share of the letters' height over it.
constexpr double reachOverMark = 0.4;

// Mai tri and mai chattawa, the marks the line model reads for others.
bool isDoubtedMark(char32_t c) { return c == 0x0E4A || c == 0x0E4B; }
// The marks over a letter read for one another: mai han-akat, maitaikhu and the tones.
bool isMarkReadForAnother(char32_t c) { return c == 0x0E31 || c == 0x0E47 || thai::isTone(c); }

// Whether ink stands just over `mark`, in its columns: a tone over a vowel that the line's
// window cut off at its top.
bool inkOver(Pix* gray, const PixelRect& mark, double letterHeight) {
    const int up = static_cast<int>(std::lround(reachOverMark * letterHeight));
    const InkWindow above(gray, {mark.x, mark.y - up, mark.width, up});
    for (int y = mark.y - up; y < mark.y; ++y)
        if (above.rowHasInk(y)) return true;
    return false;
}

// A mark read over a letter, and the piece of ink it stands for.
struct MarkOnInk {
    ThaiStackedMarks::Place place;
    PixelRect piece;
};

// The marks of `label` read over its letters (`letters`, the pieces on the line), each with its
// piece of `marks`, where the letter carries as many pieces over it as marks read. Where it
// carries one fewer and a doubted mark is read beside another there, that mark's place goes to
// `readTwice`, and the others take the pieces.
std::vector<MarkOnInk> marksOnInk(const std::vector<RecognizedWord>& label, const std::vector<PixelRect>& letters,
                                  const std::vector<PixelRect>& marks, double letterHeight, Pix* gray,
                                  std::vector<ThaiStackedMarks::Place>& readTwice) {
    std::vector<MarkOnInk> out;
    const auto places = ThaiStackedMarks::placesLeftToRight(label);
    for (std::size_t letter = 0; letter < letters.size(); ++letter) {
        const std::size_t i = ThaiStackedMarks::placeOfLetter(places, letter);
        if (i >= places.size() || !thai::isConsonant(places[i].c)) continue;
        std::vector<std::size_t> read;
        for (std::size_t j = i + 1; j < places.size() && (thai::isMarkAbove(places[j].c) || thai::isMarkBelow(places[j].c)); ++j)
            if (thai::isMarkAbove(places[j].c)) read.push_back(j);
        std::vector<PixelRect> over;
        for (const auto& m : marks)
            if (m.centerX() >= letters[letter].x && m.centerX() < letters[letter].right()) over.push_back(m);
        if (read.size() == 2 && over.size() == 1) {
            const bool first = isDoubtedMark(places[read[0]].c), second = isDoubtedMark(places[read[1]].c);
            if (first == second || inkOver(gray, over.front(), letterHeight)) continue;
            readTwice.push_back(places[read[first ? 0 : 1]]);
            read.erase(read.begin() + (first ? 0 : 1));
        }
        if (read.empty() || over.size() != read.size()) continue;
        // A vowel is read before the tone over it: the marks from the line up.
        std::sort(over.begin(), over.end(), [](const PixelRect& a, const PixelRect& b) { return a.bottom() > b.bottom(); });
        for (std::size_t k = 0; k < read.size(); ++k) out.push_back({places[read[k]], over[k]});
    }
    return out;
}

} // namespace

bool ThaiDoubtedTones::drawnAlike(const InkWindow& ink, const PixelRect& a, const PixelRect& b) {
    const auto near = [](int p, int q) { return std::abs(p - q) <= std::max(1, std::max(p, q) / 8); };
    if (a.empty() || b.empty() || !near(a.width, b.width) || !near(a.height, b.height)) return false;
    const int width = std::max(a.width, b.width), height = std::max(a.height, b.height);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int both = 0, either = 0;
            for (int y = -1; y <= height; ++y)
                for (int x = -1; x <= width; ++x) {
                    const bool inA = a.containsPoint(a.x + x, a.y + y) && ink.ink(a.x + x, a.y + y);
                    const bool inB = b.containsPoint(b.x + x + dx, b.y + y + dy) && ink.ink(b.x + x + dx, b.y + y + dy);
                    both += inA && inB ? 1 : 0;
                    either += inA || inB ? 1 : 0;
                }
            if (either > 0 && both >= alikeShare * either) return true;
        }
    return false;
}

void ThaiDoubtedTones::mend(std::vector<RecognizedWord>& label, Pix* gray) {
    // Cheap first: only a line that reads a doubted mark and another mark is looked at.
    bool doubted = false, other = false;
    for (const auto& w : label)
        for (const char32_t c : text::codePoints(w.text)) {
            doubted = doubted || isDoubtedMark(c);
            other = other || (isMarkReadForAnother(c) && !isDoubtedMark(c));
        }
    if (!doubted || !other) return;
    const auto lineInk = ThaiGlyphShapes::lineInk(label, gray);
    if (!lineInk || ThaiGlyphShapes::lettersOnTheLine(label) != static_cast<int>(lineInk->letters.size())) return;
    std::vector<ThaiStackedMarks::Place> readTwice;
    const auto marks = marksOnInk(label, lineInk->letters, lineInk->above.marks, lineInk->above.letterHeight, gray, readTwice);
    const InkWindow ink(gray, ThaiGlyphShapes::lineArea(label));
    std::vector<ThaiStackedMarks::Edit> changes;
    for (const auto& doubt : marks) {
        if (!isDoubtedMark(doubt.place.c)) continue;
        std::map<char32_t, int> readAs;
        for (const auto& m : marks)
            if (isMarkReadForAnother(m.place.c) && (&m == &doubt || drawnAlike(ink, doubt.piece, m.piece))) ++readAs[m.place.c];
        const auto most = std::max_element(readAs.begin(), readAs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        const bool alone = std::count_if(readAs.begin(), readAs.end(), [&](const auto& r) { return r.second == most->second; }) == 1;
        if (most->first != doubt.place.c && alone) changes.push_back({doubt.place, most->first, std::nullopt});
    }
    for (const auto& p : readTwice) changes.push_back({p, 0, std::nullopt});
    // From the last place back, so that a mark dropped leaves the places before it as they are.
    std::sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) {
        return std::tie(a.place.word, a.place.symbol, a.place.at) > std::tie(b.place.word, b.place.symbol, b.place.at);
    });
    ThaiStackedMarks::applyEdits(label, changes);
    std::erase_if(label, [](const RecognizedWord& w) { return w.symbols.empty(); });
}

} // namespace kelvora
