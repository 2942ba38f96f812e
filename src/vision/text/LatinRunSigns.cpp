#include "vision/text/LatinRunSigns.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "support/Text.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

// Signs that end a sentence or a clause and take the line's direction.
bool closingSign(const std::string& s) {
    static constexpr std::array<std::string_view, 7> signs = {"?", "!", ".", ",", ":", ";", "\u2026"};
    return std::find(signs.begin(), signs.end(), s) != signs.end();
}

// A word of a Latin run: no right-to-left letter, a Latin letter or a figure.
bool ofLatinRun(const RecognizedWord& w) { return !ScriptText::hasRightToLeft(w.text) && text::hasLetterOrDigit(w.text); }

} // namespace

void LatinRunSigns::placeAfterRuns(std::vector<RecognizedWord>& words) {
    std::string all;
    for (const auto& w : words) all += w.text + " ";
    if (!ScriptText::isRightToLeft(all)) return;
    for (std::size_t k = 0; k + 1 < words.size(); ++k) {
        auto& w = words[k];
        if (w.symbols.size() < 2 || !ofLatinRun(w) || !closingSign(w.symbols.back().text)) continue;
        const auto& sign = w.symbols.back();
        int left = w.symbols.front().box.x;
        for (std::size_t i = 0; i + 1 < w.symbols.size(); ++i) left = std::min(left, w.symbols[i].box.x);
        // Drawn after the word in its own direction, the sign is the word's.
        if (sign.box.centerX() >= left) continue;
        std::size_t last = k;
        while (last + 1 < words.size() && ofLatinRun(words[last + 1]) &&
               words[last + 1].box.centerX() > words[last].box.centerX())
            ++last;
        if (last == k) continue;
        // The boxes stay: they still part the words as the screen does.
        words[last].symbols.push_back(sign);
        words[last].rejoinText();
        w.symbols.pop_back();
        w.rejoinText();
    }
}

} // namespace kelvora
