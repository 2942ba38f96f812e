#include "vision/text/ArabicSplitWords.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ArabicWords.h"
#include "vision/text/InkGaps.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace arabicSplitWords {

constexpr std::array<char32_t, 4> alifs{0x0623, 0x0627, 0x0625, 0x0622};

bool isAlif(char32_t c) { return std::find(alifs.begin(), alifs.end(), c) != alifs.end(); }

// A word's Arabic letters and marks, with any signs before and after them: [begin, end) of its
// code points. None where the letters are not one run.
std::optional<std::pair<std::size_t, std::size_t>> letterRun(const std::u32string& cps) {
    std::size_t begin = 0, end = cps.size();
    while (begin < end && !ScriptText::isArabicLetterOrMark(cps[begin])) ++begin;
    while (end > begin && !ScriptText::isArabicLetterOrMark(cps[end - 1])) --end;
    if (begin == end || !std::all_of(cps.begin() + static_cast<std::ptrdiff_t>(begin),
                                     cps.begin() + static_cast<std::ptrdiff_t>(end), ScriptText::isArabicLetterOrMark))
        return std::nullopt;
    return std::make_pair(begin, end);
}

std::string textOf(const std::u32string& cps, std::size_t begin, std::size_t end) {
    return text::fromCodePoints(cps.substr(begin, end - begin));
}

// The right piece's letters (`right`) with the alifs at their ends under the marks that make
// them one known word with `left`, the marks as read first: the engine may read an alif's hamza
// as a madda, or set it on another alif of the word (the article's). None where no marks do.
std::optional<std::u32string> knownWithAlifMarks(const std::u32string& right, const std::string& left,
                                                 const ArabicSplitWords::Dictionary& isWord) {
    auto marksOf = [](char32_t read, bool alif) {
        std::vector<char32_t> marks{read};
        if (alif)
            for (const char32_t c : alifs)
                if (c != read) marks.push_back(c);
        return marks;
    };
    for (const char32_t f : marksOf(right.front(), right.size() > 1 && isAlif(right.front())))
        for (const char32_t l : marksOf(right.back(), isAlif(right.back()))) {
            auto other = right;
            other.front() = f;
            other.back() = l;
            if (isWord(text::fromCodePoints(other) + left)) return other;
        }
    return std::nullopt;
}

} // namespace arabicSplitWords

void ArabicSplitWords::join(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, double glyphHeight,
                            const Dictionary& isWord, Pix* gray) {
    using namespace arabicSplitWords;
    if (glyphHeight <= 0) return;
    for (std::size_t i = 0; i + 1 < label.size(); ++i) {
        // Words of a line stand left to right; the right one is read first.
        const bool rightFirst = label[i + 1].box.centerX() > label[i].box.centerX();
        const std::size_t first = rightFirst ? i + 1 : i, then = rightFirst ? i : i + 1;
        const RecognizedWord &b = label[then];
        if (label[first].line != b.line) continue;
        const auto ca = text::codePoints(label[first].text), cb = text::codePoints(b.text);
        const auto ra = letterRun(ca), rb = letterRun(cb);
        // Signs between the two are ink read, no letter's gap; a lone letter is no such piece.
        if (!ra || !rb || ra->second != ca.size() || rb->first != 0 || ra->second - ra->first < 2 || rb->second < 2 ||
            !ArabicWords::joinsNoNext(ca[ra->second - 1]))
            continue;
        const std::string lettersA = textOf(ca, ra->first, ra->second), lettersB = textOf(cb, 0, rb->second);
        const PixelRect& boxA = label[first].box;
        const int gap = boxA.x - b.box.right();
        const int rows = std::min(boxA.bottom(), b.box.bottom()) - std::max(boxA.y, b.box.y);
        // The gap such a letter leaves is a sliver of a word space, in the ink; the engine's
        // boxes may stop short of a letter's ink, so between them it may be a little wider.
        if (rows <= 0 || gap > glyphHeight / (glyphs.empty() ? 4 : 3)) continue;
        const auto inkGap = InkGaps::widestGap(glyphs, b.box.right(), boxA.x);
        if (!glyphs.empty() && (!inkGap || *inkGap > glyphHeight / 6)) continue;
        const auto marked = knownWithAlifMarks(ca.substr(ra->first, ra->second - ra->first), lettersB, isWord);
        // Other dots are a surer mend only where the ink itself runs on between the pieces.
        if (!marked && (!gray || glyphs.empty() || *inkGap > 0 || isWord(lettersA + lettersB))) continue;
        RecognizedWord a = label[first];
        if (marked) {
            a.setCodePoint(ra->first, marked->front());
            a.setCodePoint(ra->second - 1, marked->back());
        }
        RecognizedWord joined = a;
        joined.symbols.insert(joined.symbols.end(), b.symbols.begin(), b.symbols.end());
        if (joined.symbols.empty() || a.symbols.empty() || b.symbols.empty()) {
            joined.text = a.text + b.text;
            joined.symbols.clear();
        } else {
            joined.rejoinText();
        }
        joined.box = a.box.united(b.box);
        joined.confidence = std::min(a.confidence, b.confidence);
        if (a.inkRight > a.inkLeft && b.inkRight > b.inkLeft) joined.inkLeft = b.inkLeft, joined.inkRight = a.inkRight;
        else joined.inkLeft = joined.inkRight = 0;
        if (!marked) {
            // Dots stand up to half a letter over and under the box, the outer ones a little past it.
            const int padY = std::max(4, static_cast<int>(glyphHeight / 2)), padX = std::max(2, static_cast<int>(glyphHeight / 8));
            const auto& box = joined.box;
            const auto ink = ArabicIndicDigits::marks(gray, {box.x - padX, box.y - padY, box.width + 2 * padX, box.height + 2 * padY});
            auto dotted = ArabicWords::mendedByDots({joined}, ink, glyphHeight, isWord);
            if (!dotted || dotted->size() != 1 || !ArabicWords::allKnownArabic(*dotted, isWord)) continue;
            joined = std::move(dotted->front());
        }
        label[i] = std::move(joined);
        label.erase(label.begin() + static_cast<std::ptrdiff_t>(i + 1));
        i = static_cast<std::size_t>(-1);
    }
}

} // namespace kelvora
