#include "vision/text/ArabicSplitWords.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <utility>

#include "support/Text.h"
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

} // namespace arabicSplitWords

void ArabicSplitWords::join(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, double glyphHeight,
                            const Dictionary& isWord) {
    using namespace arabicSplitWords;
    if (glyphHeight <= 0) return;
    for (std::size_t i = 0; i + 1 < label.size(); ++i) {
        // Words of a line stand left to right; the right one is read first.
        const bool rightFirst = label[i + 1].box.centerX() > label[i].box.centerX();
        const std::size_t first = rightFirst ? i + 1 : i, then = rightFirst ? i : i + 1;
        const RecognizedWord &a = label[first], &b = label[then];
        if (a.line != b.line) continue;
        const auto ca = text::codePoints(a.text), cb = text::codePoints(b.text);
        const auto ra = letterRun(ca), rb = letterRun(cb);
        // Signs between the two are ink read, no letter's gap; a lone letter is no such piece.
        if (!ra || !rb || ra->second != ca.size() || rb->first != 0 || ra->second - ra->first < 2 || rb->second < 2 ||
            !ArabicWords::joinsNoNext(ca[ra->second - 1]))
            continue;
        const std::string lettersA = textOf(ca, ra->first, ra->second), lettersB = textOf(cb, 0, rb->second);
        const int gap = a.box.x - b.box.right();
        const int rows = std::min(a.box.bottom(), b.box.bottom()) - std::max(a.box.y, b.box.y);
        // The gap such a letter leaves is a sliver of a word space, in the boxes and in the ink;
        // where the ink tells, the boxes (which stray off their glyphs) may stand a little wider.
        if (rows <= 0 || gap > glyphHeight / (glyphs.empty() ? 4 : 3)) continue;
        const auto inkGap = InkGaps::widestGap(glyphs, b.box.right(), a.box.x);
        if (!glyphs.empty() && (!inkGap || *inkGap > glyphHeight / 6)) continue;
        // The alif that ends the right word may take another mark: the dictionary tells which.
        // The line model may also have set that alif's hamza on an earlier alif of the word
        // ("إلا متعة" for "الأمتعة"), which then stands bare.
        std::optional<std::u32string> letters;
        const char32_t end = ca[ra->second - 1];
        const auto readLetters = ca.substr(ra->first, ra->second - ra->first);
        if (isWord(lettersA + lettersB)) letters = readLetters;
        for (const bool moved : {false, true}) {
            auto bare = readLetters;
            bool any = false;
            for (std::size_t k = 0; moved && k + 1 < bare.size(); ++k)
                if (isAlif(bare[k]) && bare[k] != 0x0627) bare[k] = 0x0627, any = true;
            if (moved && !any) break;
            for (std::size_t k = 0; !letters && isAlif(end) && k < alifs.size(); ++k) {
                auto other = bare;
                other.back() = alifs[k];
                if (isWord(text::fromCodePoints(other) + lettersB)) letters = other;
            }
        }
        if (!letters) continue;
        RecognizedWord joined = a;
        const bool sameAlifs = *letters == readLetters;
        if (!joined.symbols.empty() && !sameAlifs) {
            // Symbols carry the letters in reading order; set the alifs anew from the end.
            std::size_t next = letters->size();
            for (auto s = joined.symbols.rbegin(); s != joined.symbols.rend() && next > 0; ++s) {
                auto symbol = text::codePoints(s->text);
                for (auto c = symbol.rbegin(); c != symbol.rend() && next > 0; ++c) {
                    if (!ScriptText::isArabicLetterOrMark(*c)) continue;
                    *c = (*letters)[--next];
                }
                s->text = text::fromCodePoints(symbol);
            }
        }
        joined.symbols.insert(joined.symbols.end(), b.symbols.begin(), b.symbols.end());
        if (joined.symbols.empty() || a.symbols.empty() || b.symbols.empty()) {
            auto text = ca;
            std::copy(letters->begin(), letters->end(), text.begin() + static_cast<std::ptrdiff_t>(ra->first));
            joined.text = text::fromCodePoints(text) + b.text;
            joined.symbols.clear();
        } else {
            joined.rejoinText();
        }
        joined.box = a.box.united(b.box);
        joined.confidence = std::min(a.confidence, b.confidence);
        if (a.inkRight > a.inkLeft && b.inkRight > b.inkLeft) joined.inkLeft = b.inkLeft, joined.inkRight = a.inkRight;
        else joined.inkLeft = joined.inkRight = 0;
        label[i] = std::move(joined);
        label.erase(label.begin() + static_cast<std::ptrdiff_t>(i + 1));
        i = static_cast<std::size_t>(-1);
    }
}

} // namespace kelvora
