#include "vision/text/GreekAscenders.h"

#include <unicode/uchar.h>

#include <string_view>
#include <utility>

#include "support/Text.h"
#include "vision/text/LookalikeAlphabets.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {
namespace greekAscenders {

// Each letter of the x-height and the taller letters drawn on its shape.
constexpr std::pair<std::string_view, std::string_view> kTallTwins[] = {{"ρ", "β"}, {"ο", "δ"}, {"ε", "ζ"}};

// Letters that stand on the line at the x-height, neither rising nor dropping.
constexpr std::string_view kXHeightLetters[] = {"α", "ε", "ι", "κ", "ν", "ο", "π", "σ", "τ", "υ", "ω"};

// The word's letters known to the dictionary, the marks closing it aside ("Επιβίβαση,").
bool knownLetters(const RecognizedWord& w, const GreekAscenders::Dictionary& isWord) {
    std::u32string s = text::codePoints(w.text);
    while (!s.empty() && u_ispunct(static_cast<UChar32>(s.back()))) s.pop_back();
    return !s.empty() && LookalikeAlphabets::knowsWord(text::fromCodePoints(s), isWord);
}

bool isGreekXHeightLetter(const std::string& s) {
    for (const auto l : kXHeightLetters)
        if (s == l) return true;
    return false;
}

} // namespace greekAscenders
} // namespace

void GreekAscenders::mend(std::vector<RecognizedWord>& label, const Dictionary& isWord) {
    using namespace greekAscenders;
    if (!isWord) return;
    std::vector<int> tops, bottoms;
    for (const auto& w : label)
        for (const auto& s : w.symbols)
            if (isGreekXHeightLetter(s.text)) tops.push_back(s.box.y), bottoms.push_back(s.box.bottom());
    if (tops.size() < 3) return;
    const int xTop = upperMedian(tops), xHeight = upperMedian(bottoms) - xTop;
    if (xHeight < 6) return;
    for (auto& w : label) {
        if (w.symbols.size() < 2 || knownLetters(w, isWord)) continue;
        // One letter a word: the first whose tall twin spells a known word.
        bool known = false;
        for (auto& s : w.symbols) {
            // An ascender rises a third of the x-height or more above it; a tonos is a mark of
            // its own, outside the letter's box.
            if (known || s.box.y > xTop - xHeight / 3) continue;
            for (const auto& [plain, tall] : kTallTwins) {
                if (s.text != plain) continue;
                const std::string read = std::exchange(s.text, std::string(tall));
                w.rejoinText();
                if ((known = knownLetters(w, isWord))) break;
                s.text = read;
                w.rejoinText();
            }
        }
    }
}

} // namespace kelvora
