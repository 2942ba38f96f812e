#include "vision/text/CyrillicSmallLetterDigits.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/DigitRuns.h"
#include "vision/text/InkWindow.h"

namespace kelvora {
namespace {
namespace cyrillicSmallLetterDigits {

// The small letter a digit's shape stands for, if any.
std::optional<std::string> smallLetterOf(const std::string& digit) {
    if (digit == "3") return "\u0437";
    if (digit == "0") return "\u043E";
    return std::nullopt;
}

// The box of the marks whose middle lies in columns `left` to `right` (exclusive).
PixelRect inkOver(const std::vector<PixelRect>& marks, int left, int right) {
    PixelRect box;
    for (const auto& m : marks)
        if (m.centerX() >= left && m.centerX() < right) box = box.united(m);
    return box;
}

// The blank columns between the ink and the nearest mark on one side (`step` -1 left, 1 right)
// that reaches into its rows; `none` where no mark does.
int blankBeside(const std::vector<PixelRect>& marks, const PixelRect& ink, int step, int none) {
    int gap = none;
    for (const auto& m : marks) {
        if (m.bottom() <= ink.y || m.y >= ink.bottom()) continue;
        if (step < 0 && m.right() <= ink.x) gap = std::min(gap, ink.x - m.right());
        if (step > 0 && m.x >= ink.right()) gap = std::min(gap, m.x - ink.right());
    }
    return gap;
}

// The dots over the stem a "1" was read on (`box`): one or two marks clear above the line's
// tallest mark in the box, each no taller than a third of it, none wider than the stem twice;
// 0 where the ink is not such a stem, the stem's box in `stem`.
int dotsOverStem(Pix* gray, const PixelRect& box, PixelRect& stem) {
    const int pad = std::max(2, box.height / 2);
    const InkWindow window(gray, {box.x - 2, box.y - pad, box.width + 4, box.height + pad + 2});
    std::vector<PixelRect> marks;
    for (const auto& m : window.markBoxes())
        if (m.centerX() >= box.x && m.centerX() < box.right() && m.x > window.rect().x && m.right() < window.rect().right()) marks.push_back(m);
    if (marks.size() < 2 || marks.size() > 3) return 0;
    stem = *std::max_element(marks.begin(), marks.end(), [](const PixelRect& a, const PixelRect& b) { return a.height < b.height; });
    int dots = 0;
    for (const auto& m : marks) {
        if (m == stem) continue;
        if (m.bottom() >= stem.y || 3 * m.height > stem.height || m.width > 2 * stem.width + 2 || m.x > stem.right() || m.right() < stem.x)
            return 0;
        ++dots;
    }
    return dots;
}

} // namespace cyrillicSmallLetterDigits
} // namespace

void CyrillicSmallLetterDigits::restoreDottedLetters(std::vector<RecognizedWord>& label, Pix* gray) {
    using namespace cyrillicSmallLetterDigits;
    // The figures' height: the tallest symbol box of a digit other than a "1" opening a word.
    int figure = 0;
    for (const auto& w : label)
        for (std::size_t k = 0; k < w.symbols.size(); ++k)
            if (DigitRuns::isDigit(w.symbols[k].text) && (k > 0 || w.symbols[k].text != "1")) figure = std::max(figure, w.symbols[k].box.height);
    for (std::size_t w = label.size(); w-- > 0;) {
        auto& symbols = label[w].symbols;
        if (symbols.empty() || symbols.front().text != "1") continue;
        PixelRect stem;
        const int dots = dotsOverStem(gray, symbols.front().box, stem);
        if (dots == 0 || (figure > 0 && stem.height > figure)) continue;
        symbols.front().text = dots == 1 ? "\u0456" : "\u0457";
        label[w].rejoinText();
        if (symbols.size() > 1 && DigitRuns::isDigit(symbols[1].text)) splitWordAt(label, w, 1);
    }
}

void CyrillicSmallLetterDigits::mend(std::vector<RecognizedWord>& label, Pix* gray) {
    using namespace cyrillicSmallLetterDigits;
    PixelRect line;
    bool candidate = false;
    for (const auto& w : label) {
        line = line.united(w.box);
        for (const auto& s : w.symbols) candidate = candidate || smallLetterOf(s.text);
    }
    if (!candidate || line.height <= 0) return;
    // The line's marks, a line's height past the words (the engine's boxes may slip off the
    // figure before the letter); a mark of the line above or below has its middle outside it.
    const int pad = std::max(2, line.height / 2);
    const InkWindow window(gray, {line.x - line.height, line.y - pad, line.width + 2 * line.height, line.height + 2 * pad});
    std::vector<PixelRect> marks;
    for (const auto& points : window.marks())
        if (const PixelRect m = boxOfPoints(points); m.centerY() >= line.y && m.centerY() < line.bottom()) marks.push_back(m);
    if (marks.empty()) return;
    // The ink under each digit's box, by word and symbol.
    struct Digit {
        std::size_t word, symbol;
        PixelRect ink;
    };
    std::vector<Digit> digits;
    for (std::size_t w = 0; w < label.size(); ++w)
        for (std::size_t k = 0; k < label[w].symbols.size(); ++k)
            if (const auto& s = label[w].symbols[k]; DigitRuns::isDigit(s.text)) digits.push_back({w, k, inkOver(marks, s.box.x, s.box.right())});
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
        if (!letter || ink.empty()) continue;
        // The tallest other figure standing on the same foot.
        int figure = 0;
        for (std::size_t j = 0; j < digits.size(); ++j) {
            const PixelRect& other = digits[j].ink;
            if (j == k || other.empty()) continue;
            if (std::abs(other.bottom() - ink.bottom()) <= std::max(1, other.height / 10)) figure = std::max(figure, other.height);
        }
        // A small letter stands about three quarters of a figure's height; a raised or shrunk
        // mark (a degree's ring, a footnote) does not stand on the foot.
        if (figure > 0 && 100 * ink.height <= 82 * figure && 2 * ink.height >= figure)
            letters.push_back({digits[k].word, digits[k].symbol, *letter, ink, figure});
    }
    // From the line's end, so that a split leaves the places of the letters before it.
    for (auto l = letters.rbegin(); l != letters.rend(); ++l) {
        const auto& symbols = label[l->word].symbols;
        label[l->word].symbols[l->symbol].text = l->text;
        label[l->word].rejoinText();
        // The engine runs the letter into a figure a word space away. Both sides are told before
        // either split, which moves the label's words.
        auto spaced = [&](std::size_t figure, int step) {
            return figure < symbols.size() && DigitRuns::isDigit(symbols[figure].text) &&
                   blankBeside(marks, l->ink, step, l->figure) >= 0.3 * l->figure;
        };
        const bool after = spaced(l->symbol + 1, 1), before = l->symbol > 0 && spaced(l->symbol - 1, -1);
        if (after) splitWordAt(label, l->word, l->symbol + 1);
        if (before) splitWordAt(label, l->word, l->symbol);
    }
}

} // namespace kelvora
