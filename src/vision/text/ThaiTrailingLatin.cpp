#include "vision/text/ThaiTrailingLatin.h"

#include <algorithm>
#include <cstddef>

namespace kelvora {
namespace {

// Thai ink read with Latin letters only comes back doubted; a unit's letters read this sure.
constexpr float sureUnit = 0.9f, surerUnit = 0.95f;

// Units run to a few letters.
constexpr std::size_t mostUnitLetters = 5;

bool isTrailFigure(char c) { return c >= '0' && c <= '9'; }
bool isTrailLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

} // namespace

bool ThaiTrailingLatin::isNumber(const std::string& w) {
    if (w.empty() || !isTrailFigure(w.front()) || !isTrailFigure(w.back())) return false;
    for (std::size_t i = 1; i + 1 < w.size(); ++i)
        if (!isTrailFigure(w[i]) && !((w[i] == '.' || w[i] == ',') && isTrailFigure(w[i - 1]))) return false;
    return true;
}

void ThaiTrailingLatin::readInto(std::vector<RecognizedWord>& words, const PixelRect& line, const Dictionary& isWord,
                                 const Reader& readLetters) {
    if (words.size() < 2) return;
    std::vector<std::size_t> order(words.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return words[a].box.x < words[b].box.x; });
    // The last word with a figure in it must be a number, and words must follow it.
    std::size_t at = order.size();
    for (std::size_t k = order.size(); k-- > 0;)
        if (std::any_of(words[order[k]].text.begin(), words[order[k]].text.end(), isTrailFigure)) {
            at = k;
            break;
        }
    if (at + 1 >= order.size() || !isNumber(words[order[at]].text)) return;
    const RecognizedWord& number = words[order[at]];
    std::string after;
    float least = 1, sum = 0;
    for (std::size_t k = at + 1; k < order.size(); ++k) {
        const RecognizedWord& w = words[order[k]];
        // Latin letters the engine already gave, a stop closing a Thai abbreviation: kept.
        if (std::any_of(w.text.begin(), w.text.end(), isTrailLetter) || w.text.empty() || w.text.back() == '.') return;
        after += w.text;
        least = std::min(least, w.confidence);
        sum += w.confidence;
    }
    const std::size_t pieces = order.size() - at - 1;
    // A Thai word read whole and known, or read surely, is the line's own; one known but read
    // in pieces gives way to letters only surer still. A lone letter read is no sign of a word
    // (one Thai letter takes three bytes).
    const bool known = after.size() > 3 && isWord(after);
    if (least >= sureUnit || (pieces == 1 && known)) return;
    const float needed = known ? surerUnit : sureUnit;
    RecognizedWord span;
    span.box = PixelRect{number.box.right(), line.y, std::max(1, line.right() - number.box.right()), line.height};
    span.line = number.line;
    auto read = readLetters(span);
    if (read.size() != 1) return;
    RecognizedWord& unit = read[0];
    const std::string& t = unit.text;
    if (unit.confidence < needed || unit.confidence <= sum / static_cast<float>(pieces) || t.size() < 2 ||
        t.size() > mostUnitLetters || !std::all_of(t.begin(), t.end(), isTrailLetter))
        return;
    unit.line = number.line;
    std::vector<RecognizedWord> kept;
    for (std::size_t k = 0; k <= at; ++k) kept.push_back(std::move(words[order[k]]));
    kept.push_back(std::move(unit));
    words = std::move(kept);
}

} // namespace kelvora
