#include "vision/text/AlphabetWordSpaces.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>

#include "support/Text.h"
#include "vision/text/InkGaps.h"
#include "vision/text/ScriptText.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {
namespace alphabetWordSpaces {

bool isLetterOf(const std::string& s, UScriptCode script) {
    const auto cps = text::codePoints(s);
    return !cps.empty() && u_isalpha(static_cast<UChar32>(cps[0])) && ScriptText::scriptOf(cps[0]) == script;
}

// The parts of a word the dictionary does not know, shorter ones being too often words by chance.
constexpr std::size_t shortestPart = 2;

} // namespace alphabetWordSpaces
} // namespace

void AlphabetWordSpaces::mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, bool greek,
                              const Dictionary& isWord) {
    using namespace alphabetWordSpaces;
    const UScriptCode script = greek ? USCRIPT_GREEK : USCRIPT_CYRILLIC;
    for (std::size_t k = 0; k < label.size(); ++k) {
        const auto& symbols = label[k].symbols;
        if (symbols.size() < 2 * shortestPart || isWord(label[k].text) ||
            !std::all_of(symbols.begin(), symbols.end(), [&](const RecognizedSymbol& s) { return isLetterOf(s.text, script); }))
            continue;
        const PixelRect& box = label[k].box;
        std::vector<PixelRect> ink;
        for (const auto& g : glyphs) {
            const int middle = g.x + g.width / 2;
            if (middle >= box.x && middle < box.right() && g.y < box.bottom() && g.bottom() > box.y) ink.push_back(g);
        }
        const auto columns = InkGaps::columns(ink);
        if (columns.size() < 2) continue;
        std::vector<int> gaps;
        for (std::size_t j = 1; j < columns.size(); ++j) gaps.push_back(columns[j].first - columns[j - 1].second);
        std::size_t cut = 0;
        double best = 0;
        for (std::size_t at = shortestPart; at + shortestPart <= symbols.size(); ++at) {
            if (!isWord(symbolsText(symbols, 0, at)) || !isWord(symbolsText(symbols, at, symbols.size()))) continue;
            // The ink gap nearest where the engine's two letters meet.
            const int meet = (symbols[at - 1].box.right() + symbols[at].box.x) / 2;
            std::size_t nearest = 0;
            int distance = 1 << 30;
            for (std::size_t j = 0; j < gaps.size(); ++j) {
                const int d = std::max({0, columns[j].second - meet, meet - columns[j + 1].first});
                if (d < distance) distance = d, nearest = j;
            }
            if (distance > box.height / 3) continue;
            std::vector<int> others = gaps;
            others.erase(others.begin() + static_cast<std::ptrdiff_t>(nearest));
            // Touching letters are one glyph of the ink, so a word may show no other gap at all.
            const int usual = std::max(1, upperMedian(others));
            const double ratio = static_cast<double>(gaps[nearest]) / usual;
            // A space in the tightest face still parts a sixth of the line's height.
            if (ratio >= 2 && gaps[nearest] >= std::max(3, box.height / 6) && ratio > best) best = ratio, cut = at;
        }
        if (cut) splitWordAt(label, k, cut);
    }
}

} // namespace kelvora
