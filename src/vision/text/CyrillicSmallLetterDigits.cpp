#include "vision/text/CyrillicSmallLetterDigits.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/InkWindow.h"

namespace kelvora {
namespace {
namespace cyrillicSmallLetterDigits {

bool isDigit(const std::string& s) { return s.size() == 1 && s[0] >= '0' && s[0] <= '9'; }

// The small letter a digit's shape stands for, if any.
std::optional<std::string> smallLetterOf(const std::string& digit) {
    if (digit == "3") return "\u0437";
    if (digit == "0") return "\u043E";
    return std::nullopt;
}

// The blank columns between the ink and the nearest ink on one side (`step` -1 left, 1 right)
// in the rows of a figure `figure` high standing on the ink's foot, up to the window's edge.
int blankBeside(const InkWindow& window, const PixelRect& ink, int figure, int step) {
    const int top = ink.bottom() - figure, bottom = ink.bottom();
    int gap = 0;
    for (int x = step < 0 ? ink.x - 1 : ink.right(); x >= window.rect().x && x < window.rect().right(); x += step, ++gap)
        if (window.columnInk(x, top, bottom) > 0) break;
    return gap;
}

} // namespace cyrillicSmallLetterDigits
} // namespace

void CyrillicSmallLetterDigits::mend(std::vector<RecognizedWord>& label, Pix* gray) {
    using namespace cyrillicSmallLetterDigits;
    PixelRect line;
    bool candidate = false;
    for (const auto& w : label) {
        line = line.united(w.box);
        for (const auto& s : w.symbols) candidate = candidate || smallLetterOf(s.text);
    }
    if (!candidate || line.height <= 0) return;
    // The engine's boxes may slip off the figure before the letter: the window reaches a line's
    // height past the words.
    const int pad = std::max(2, line.height / 2);
    const InkWindow window(gray, {line.x - line.height, line.y - pad, line.width + 2 * line.height, line.height + 2 * pad});
    if (window.empty()) return;
    // The ink under each digit's box, by word and symbol.
    struct Digit {
        std::size_t word, symbol;
        PixelRect ink;
    };
    std::vector<Digit> digits;
    for (std::size_t w = 0; w < label.size(); ++w)
        for (std::size_t k = 0; k < label[w].symbols.size(); ++k)
            if (const auto& s = label[w].symbols[k]; isDigit(s.text)) digits.push_back({w, k, window.inkBox(s.box.x, s.box.right())});
    struct Letter {
        std::size_t word, symbol;
        std::string text;
        PixelRect ink;
        int figure;
    };
    std::vector<Letter> letters;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        const auto letter = smallLetterOf(label[digits[k].word].symbols[digits[k].symbol].text);
        const PixelRect& ink = digits[k].ink;
        // A box slipped to the edge of a glyph holds a sliver of its ink.
        if (!letter || ink.empty() || 2 * ink.width < ink.height) continue;
        // The tallest other figure standing on the same foot, a sliver of ink aside.
        int figure = 0;
        for (std::size_t j = 0; j < digits.size(); ++j) {
            const PixelRect& other = digits[j].ink;
            if (j == k || other.width < 2) continue;
            if (std::abs(other.bottom() - ink.bottom()) <= std::max(1, other.height / 10)) figure = std::max(figure, other.height);
        }
        // A small letter stands about three quarters of a figure's height; a raised or shrunk
        // mark (a degree's ring, a footnote) does not stand on the foot.
        if (figure > 0 && 100 * ink.height <= 82 * figure && 2 * ink.height >= figure)
            letters.push_back({digits[k].word, digits[k].symbol, *letter, ink, figure});
    }
    // From the line's end, so that a split leaves the places of the letters before it.
    for (auto l = letters.rbegin(); l != letters.rend(); ++l) {
        auto& symbols = label[l->word].symbols;
        symbols[l->symbol].text = l->text;
        label[l->word].rejoinText();
        // The engine runs the letter into a figure a word space away.
        auto spaced = [&](std::size_t figure, int step) {
            return figure < symbols.size() && isDigit(symbols[figure].text) && blankBeside(window, l->ink, l->figure, step) >= 0.3 * l->figure;
        };
        if (spaced(l->symbol + 1, 1)) splitWordAt(label, l->word, l->symbol + 1);
        if (l->symbol > 0 && spaced(l->symbol - 1, -1)) splitWordAt(label, l->word, l->symbol);
    }
}

} // namespace kelvora
