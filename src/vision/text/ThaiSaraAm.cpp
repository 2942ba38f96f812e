/*
 * Restores sara am where the engine read sara aa and missed the ring over the consonant before it,
 * or took that ring for sara i. The overload given the picture measures the line's ink and sorts
 * it into letters, marks above and closed rings. The other walks the read characters and the
 * letter boxes in step, and compares the marks read over each consonant with the marks inked
 * there. Symbols are changed in place during the walk, while sara i is dropped after it, so the
 * places gathered at the start hold throughout.
 */
#include "vision/text/ThaiSaraAm.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "support/Text.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ThaiGlyphShapes.h"
#include "vision/text/ThaiLetters.h"
#include "vision/text/ThaiStackedMarks.h"

namespace kelvora {
namespace {

// Sara am is a single code point drawn as a ring over the consonant and sara aa's stroke after it.
constexpr char32_t kSaraAaOfRing = 0x0E32, kSaraAmOfRing = 0x0E33, kSaraIOfRing = 0x0E34;

// A circle is about as wide as tall; the tone marks are narrow strokes or wide hooks, and
// mai tho's loop in looped faces comes with a tail that widens it. Against sara i's arc, some
// three times as wide as tall, a circle the threshold squashed still tells.
constexpr double kWidestRing = 1.4, kWidestRingForSaraI = 1.6;
// For a mark 10 pixels tall, widths from 6 to 14 pass, or up to 16 with the wider limit for sara
// i.
bool roundOfRing(const PixelRect& r, double widest = kWidestRing) { return r.width >= 0.6 * r.height && r.width <= widest * r.height; }

// Whether the ink `piece` (its points, boxed by `box`) closes a loop.
bool closesLoopOfRing(const std::vector<std::pair<int, int>>& piece, const PixelRect& box) {
    const auto cell = ThaiGlyphShapes::loopCells(piece, box);
    return std::find(cell.begin(), cell.end(), std::uint8_t{0}) != cell.end();
}

} // namespace

void ThaiSaraAm::restore(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& letters,
                         const std::vector<PixelRect>& marks, const std::vector<PixelRect>& rings) {
    if (letters.empty() || rings.empty()) return;
    // Letters are matched to boxes by their count alone, so one letter too many or too few would
    // shift each later match onto the wrong ink.
    if (ThaiGlyphShapes::lettersOnTheLine(label) != static_cast<int>(letters.size())) return;
    const auto places = ThaiStackedMarks::placesLeftToRight(label);
    std::size_t i = 0, letter = 0;
    bool changed = false;
    std::vector<ThaiStackedMarks::Edit> dropped;
    while (i < places.size()) {
        const int standing = ThaiGlyphShapes::lettersOnTheLine(text::fromCodePoints(std::u32string(1, places[i].c)));
        if (standing == 0) {
            ++i;
            continue;
        }
        // The index moves on for each character standing on the line, consonant or not, to keep
        // step with the boxes.
        const std::size_t here = letter;
        letter += static_cast<std::size_t>(standing);
        if (!thai::isConsonant(places[i].c) || here >= letters.size()) {
            ++i;
            continue;
        }
        std::vector<char32_t> above;
        std::size_t j = i + 1;
        // Marks below are stepped over but not kept, as the count is later held against ink above
        // the letter.
        for (; j < places.size() && (thai::isMarkAbove(places[j].c) || thai::isMarkBelow(places[j].c)); ++j)
            if (thai::isMarkAbove(places[j].c)) above.push_back(places[j].c);
        const bool toneAlone = above.size() == 1 && thai::isTone(above.front());
        // No vowel above comes before sara aa: sara i read there is the ring read, if the ink
        // holds no mark more than was read.
        const auto saraI = std::find_if(places.begin() + static_cast<std::ptrdiff_t>(i) + 1, places.begin() + static_cast<std::ptrdiff_t>(j),
                                        [](const auto& p) { return p.c == kSaraIOfRing; });
        const bool ringReadAsI = above.size() <= 2 && std::count(above.begin(), above.end(), kSaraIOfRing) == 1 &&
                                 std::all_of(above.begin(), above.end(), [](char32_t c) { return c == kSaraIOfRing || thai::isTone(c); });
        // Sara aa must follow the consonant's marks directly, with nothing read above, one tone
        // alone, or sara i with at most one tone.
        if (j < places.size() && places[j].c == kSaraAaOfRing && (above.empty() || toneAlone || ringReadAsI)) {
            const PixelRect& piece = letters[here];
            std::vector<PixelRect> over;
            for (const auto& m : marks)
                if (m.centerX() >= piece.x && m.centerX() < piece.right()) over.push_back(m);
            // The lowest mark over the letter is the ring: the one more than was read, or sara i read.
            const auto lowest = std::max_element(over.begin(), over.end(), [](const PixelRect& a, const PixelRect& b) { return a.bottom() < b.bottom(); });
            // The caller's rings were let in by the wider limit, so where no sara i was read the
            // narrower one is applied here.
            const bool ring = lowest != over.end() && std::find(rings.begin(), rings.end(), *lowest) != rings.end() &&
                              (ringReadAsI || roundOfRing(*lowest));
            // With nothing read above, one inked mark is needed; with a tone read, two. Sara i
            // already stands for the ring, so sara i and a tone also need two.
            if (ring && over.size() == above.size() + (ringReadAsI ? 0 : 1)) {
                auto& symbol = label[places[j].word].symbols[places[j].symbol];
                auto cps = text::codePoints(symbol.text);
                // One code point takes the place of another, so the positions in `places` and in
                // the pending edits stay right.
                cps[places[j].at] = kSaraAmOfRing;
                symbol.text = text::fromCodePoints(cps);
                if (ringReadAsI) dropped.push_back({*saraI, 0, std::nullopt});
                changed = true;
            }
        }
        // Goes on from the character after the marks, so sara aa is met next and counts its own
        // letter.
        i = j;
    }
    // Edits run last to first, so that a removal does not move the ones still to come.
    ThaiStackedMarks::applyEdits(label, std::vector<ThaiStackedMarks::Edit>(dropped.rbegin(), dropped.rend()));
    if (changed)
        for (auto& w : label) w.rejoinText();
    if (!dropped.empty()) std::erase_if(label, [](const RecognizedWord& w) { return w.symbols.empty(); });
}

void ThaiSaraAm::restore(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray || pixGetDepth(gray) != 8 || label.empty()) return;
    // The area searched for ink may reach past the words; letters centred outside their joint box
    // are left out of the count.
    PixelRect span;
    for (const auto& w : label) span = span.united(w.box);
    const InkWindow window(gray, ThaiGlyphShapes::lineArea(label));
    if (window.empty() || span.empty()) return;
    const auto pieces = window.marks();
    std::vector<PixelRect> boxes;
    for (const auto& points : pieces) boxes.push_back(boxOfPoints(points));
    const auto above = ThaiGlyphShapes::marksAbove(boxes);
    const double h = above.letterHeight;
    const auto middle = ThaiGlyphShapes::lettersMiddle(boxes, h);
    if (h <= 0 || !middle) return;
    std::vector<PixelRect> letters, rings;
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        const PixelRect& b = boxes[k];
        // With letters 30 pixels high, a piece needs at least 18 and must cross the middle, which
        // leaves out marks above and below.
        if (b.height >= 0.6 * h && b.y < *middle && b.bottom() > *middle && b.centerX() >= span.x && b.centerX() < span.right())
            letters.push_back(b);
        const bool mark = std::find(above.marks.begin(), above.marks.end(), b) != above.marks.end();
        // `boxes` and `pieces` share their index, so the loop test sees the points of this very
        // box.
        if (mark && b.width <= 0.7 * h && roundOfRing(b, kWidestRingForSaraI) && closesLoopOfRing(pieces[k], b)) rings.push_back(b);
    }
    // The walk takes the boxes by index, from left to right.
    std::sort(letters.begin(), letters.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    restore(label, letters, above.marks, rings);
}

} // namespace kelvora
