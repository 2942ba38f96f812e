#include "vision/text/HanIdeographicSpaces.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "vision/text/DigitRuns.h"
#include "vision/text/HanColons.h"
#include "vision/text/HanLineSigns.h"
#include "vision/text/InkWindow.h"

namespace kelvora {
namespace {

// The blank between two glyphs an ideographic space apart, in the height of the engine's boxes
// of Han and kana (taller than their ink); a word space leaves less than half of it.
constexpr double kLeastIdeographicBlank = 0.55;
constexpr double kMostIdeographicBlank = 1.35;
// The same in the height of the shorter of the two words' boxes: a figure's ink stands about
// 0.7 em tall.
constexpr double kMostBlankPerWordHeight = 1.6;

bool labelHoldsHanOrKana(const std::vector<RecognizedWord>& label) {
    return std::any_of(label.begin(), label.end(), [](const RecognizedWord& w) {
        return std::any_of(w.symbols.begin(), w.symbols.end(),
                           [](const RecognizedSymbol& s) { return HanLineSigns::isHanOrKana(s.text); });
    });
}

int labelGlyphHeight(const std::vector<RecognizedWord>& label) {
    int h = 0;
    for (const auto& w : label)
        for (const auto& s : w.symbols)
            if (HanLineSigns::isHanOrKana(s.text)) h = std::max(h, s.box.height);
    return h;
}

bool inkIsKnown(const RecognizedWord& w) { return w.inkRight > w.inkLeft; }

// A katakana middle dot's ink alone in `window`: one small round mark about the line's middle
// (`middle`) and the window's. `h`: the glyphs' height.
bool middleDotIn(const InkWindow& ink, const PixelRect& window, int middle, int h) {
    const auto marks = ink.marks();
    if (marks.size() != 1) return false;
    const PixelRect dot = boxOfPoints(marks.front());
    if (dot.width > 0.3 * h || dot.height > 0.3 * h || 2 * dot.width < dot.height || 2 * dot.height < dot.width) return false;
    const int across = dot.x + dot.width / 2 - (window.x + window.width / 2);
    return std::abs(dot.y + dot.height / 2 - middle) <= 0.15 * h && std::abs(across) <= window.width / 4;
}

// A full-width comma's ink alone in `window`: one small mark, taller than wide for its tail,
// hanging from below the line's middle (`middle`) in the left half of the window, where the
// comma's em leaves its blank to the right. `h`: the glyphs' height.
bool fullWidthCommaIn(const InkWindow& ink, const PixelRect& window, int middle, int h) {
    const auto marks = ink.marks();
    if (marks.size() != 1 || marks.front().size() < 4) return false;
    const PixelRect mark = boxOfPoints(marks.front());
    if (mark.width > 0.35 * h || mark.height > 0.6 * h || mark.height < 0.2 * h || 5 * mark.height < 6 * mark.width) return false;
    return mark.y > middle && mark.bottom() <= middle + 0.75 * h && 2 * (mark.x + mark.width / 2 - window.x) < window.width;
}

// What stands between `left` and `right` where the second follows the first on their line an
// em after it: an ideographic space, for `japanese` a katakana middle dot, or otherwise a
// full-width comma before Han; nothing otherwise.
std::optional<std::string> fullWidthGapBetween(const std::vector<RecognizedWord>& left, const std::vector<RecognizedWord>& right,
                                               Pix* gray, bool japanese) {
    if (left.empty() || right.empty() || left.back().symbols.empty() || right.front().symbols.empty()) return std::nullopt;
    if (!labelHoldsHanOrKana(left) || !labelHoldsHanOrKana(right)) return std::nullopt;
    // A lone glyph an em off a label is as likely an icon read as one (a key before a field's hint).
    const auto loneGlyph = [](const std::vector<RecognizedWord>& label) { return label.size() == 1 && label.front().symbols.size() == 1; };
    if (loneGlyph(left) || loneGlyph(right)) return std::nullopt;
    const RecognizedWord &before = left.back(), &after = right.front();
    const std::string &last = before.symbols.back().text, &first = after.symbols.front().text;
    const bool lastGlyph = HanLineSigns::isHanOrKana(last), firstGlyph = HanLineSigns::isHanOrKana(first);
    // Figures on both sides are a number's groups or two numbers; beside Han one side is enough.
    // A dot parts items, a code of letters and figures among them ("22A・座席").
    const bool letter = japanese && last.size() == 1 && std::isalpha(static_cast<unsigned char>(last[0])) != 0;
    // A comma parts a clause from the Han after it, whatever ends the clause ("−3°，小雪").
    const bool commaMayPart = !japanese && firstGlyph;
    const bool spaceMayPart =
        (lastGlyph || firstGlyph) && (lastGlyph || letter || DigitRuns::isDigit(last)) && (firstGlyph || DigitRuns::isDigit(first));
    if (!spaceMayPart && !commaMayPart) return std::nullopt;
    const int h = std::max(labelGlyphHeight(left), labelGlyphHeight(right));
    if (h <= 0) return std::nullopt;
    const PixelRect &a = before.box, &b = after.box;
    const int middle = a.y + a.height / 2;
    if (std::abs((b.y + b.height / 2) - middle) > 0.2 * h || a.height > 1.25 * h || b.height > 1.25 * h) return std::nullopt;
    const int from = inkIsKnown(before) ? before.inkRight : a.right();
    const int to = inkIsKnown(after) ? after.inkLeft : b.x;
    if (to - from < kLeastIdeographicBlank * h || to - from > kMostIdeographicBlank * h) return std::nullopt;
    // The blank is an em of the type on both sides: a second label of another size, or set
    // further off, stands wider apart than the shorter word's ink is tall would allow.
    if (to - from > kMostBlankPerWordHeight * std::min(a.height, b.height)) return std::nullopt;
    const int top = std::min(a.y, b.y), bottom = std::max(a.bottom(), b.bottom());
    const int inset = std::max(1, h / 10);
    const PixelRect window{from + inset, top, to - from - 2 * inset, bottom - top};
    const InkWindow ink(gray, window);
    // Blank all the way: the space, though not after a letter nor where only a comma may stand.
    if (ink.empty()) return letter || !spaceMayPart ? std::nullopt : std::optional<std::string>("\u3000");
    if (japanese && spaceMayPart && middleDotIn(ink, window, middle, h)) return std::string("\u30FB");
    if (commaMayPart && fullWidthCommaIn(ink, window, middle, h)) return std::string("\uFF0C");
    return std::nullopt;
}

// Whether `mark` may be a small mark of `label`'s line read as a label of its own: one word
// of no Han or kana, half as tall as the label's glyphs or less.
bool smallLabelAfter(const std::vector<RecognizedWord>& label, const std::vector<RecognizedWord>& mark) {
    if (mark.size() != 1 || labelHoldsHanOrKana(mark)) return false;
    const int h = labelGlyphHeight(label);
    return h > 0 && 2 * mark.front().box.height <= h + 2 && 3 * mark.front().box.width <= h;
}

} // namespace

void HanIdeographicSpaces::join(std::vector<std::vector<RecognizedWord>>& labels, Pix* gray, bool japanese) {
    if (!gray) return;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        while (const auto next = HanColons::nextLabelOnLine(labels, i)) {
            // The region finder takes a comma's mark for a label of its own now and then, read as
            // a figure or a sign: the mark goes, where the ink tells a comma there.
            std::size_t taken = *next;
            std::vector<std::size_t> gone{*next};
            auto gap = fullWidthGapBetween(labels[i], labels[*next], gray, japanese);
            if (smallLabelAfter(labels[i], labels[*next]))
                if (const auto after = HanColons::nextLabelOnLine(labels, *next))
                    if (const auto comma = fullWidthGapBetween(labels[i], labels[*after], gray, japanese); comma == "\uFF0C")
                        gap = comma, taken = *after, gone.push_back(*after);
            if (!gap) break;
            auto right = std::move(labels[taken]);
            // The later first, so that the earlier keeps its place.
            std::sort(gone.rbegin(), gone.rend());
            for (const std::size_t k : gone) {
                labels.erase(labels.begin() + static_cast<std::ptrdiff_t>(k));
                if (k < i) --i;
            }
            // The space and the word after it join the word before: no separator is set there.
            RecognizedWord& last = labels[i].back();
            const RecognizedWord& first = right.front();
            const int from = last.box.right();
            last.symbols.emplace_back(*gap, PixelRect{from, last.box.y, std::max(1, first.box.x - from), last.box.height},
                                      std::min(last.confidence, first.confidence));
            HanColons::appendLabelAfter(labels[i], std::move(right));
        }
    }
}

} // namespace kelvora
