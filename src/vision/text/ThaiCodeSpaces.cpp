#include "vision/text/ThaiCodeSpaces.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "vision/text/ThaiLetters.h"

namespace kelvora {
namespace {

// Beside figures and capitals a word space leaves a third of their height or more between their
// ink, even in small captions; two glyphs of one code stand a fifth of it apart at most.
constexpr double codeWordSpace = 0.27;


bool spellsCode(const std::string& t) {
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return thai::isCodeGlyph(c) || c == '.' || c == '%'; });
}

bool isThaiCodeCapital(char c) { return c >= 'A' && c <= 'Z'; }

// Capitals beside capitals, figures beside figures or a percent sign: a unit's small letters
// after a figure ("3.2 kWh") keep their space, which a serif face sets narrow.
bool continuesCode(char last, const std::string& next) {
    const char first = next.front();
    return (isThaiCodeCapital(last) && isThaiCodeCapital(first)) || (thai::isCodeFigure(last) && (thai::isCodeFigure(first) || next == "%"));
}

bool joinsCode(const RecognizedWord& a, const RecognizedWord& b) {
    if (!spellsCode(a.text) || !spellsCode(b.text) || !continuesCode(a.text.back(), b.text)) return false;
    if (a.inkRight <= a.inkLeft || b.inkRight <= b.inkLeft) return false;
    if (b.box.x < a.box.x) return false;
    // The shorter word's height: a unit's descender ("bpm") is no measure of the em.
    const int gap = b.inkLeft - a.inkRight;
    const int height = std::min(a.box.height, b.box.height);
    return gap >= 0 && gap < codeWordSpace * height;
}

} // namespace

void ThaiCodeSpaces::join(std::vector<RecognizedWord>& label) {
    for (std::size_t k = 1; k < label.size();) {
        RecognizedWord &a = label[k - 1], &b = label[k];
        if (!joinsCode(a, b)) {
            ++k;
            continue;
        }
        a.symbols.insert(a.symbols.end(), b.symbols.begin(), b.symbols.end());
        a.confidence = std::min(a.confidence, b.confidence);
        a.inkRight = b.inkRight;
        const PixelRect box = a.box.united(b.box);
        a.rejoinText();
        a.box = box;
        label.erase(label.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

} // namespace kelvora
