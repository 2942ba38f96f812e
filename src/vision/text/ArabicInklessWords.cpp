#include "vision/text/ArabicInklessWords.h"

#include <algorithm>

#include "support/Text.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {


// Whether some mark of `marks` has half its pixels or more in `box`.
bool holdsMarkOfItsOwn(const PixelRect& box, const std::vector<std::vector<std::pair<int, int>>>& marks) {
    for (const auto& mark : marks) {
        if (boxOfPoints(mark).intersected(box).empty()) continue;
        const auto inside = std::count_if(mark.begin(), mark.end(), [&](const auto& p) { return box.containsPoint(p.first, p.second); });
        if (2 * static_cast<std::size_t>(inside) >= mark.size()) return true;
    }
    return false;
}

} // namespace

void ArabicInklessWords::drop(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray || label.size() < 2) return;
    PixelRect whole;
    for (const auto& w : label) whole = whole.united(w.box);
    // The line's own background and contrast, a little off its words on every side.
    const int margin = std::max(4, whole.height / 4);
    const InkWindow window(gray, {whole.x - margin, whole.y - margin, whole.width + 2 * margin, whole.height + 2 * margin});
    if (window.empty()) return;
    std::vector<std::vector<std::pair<int, int>>> marks;
    std::vector<RecognizedWord> kept;
    std::vector<bool> taken(label.size(), false);
    for (std::size_t k = 0; k < label.size(); ++k) {
        if (taken[k]) continue;
        const bool oneGlyph = text::codePoints(label[k].text).size() == 1 && text::hasLetterOrDigit(label[k].text);
        if (oneGlyph && marks.empty()) marks = window.marks();
        if (!oneGlyph || holdsMarkOfItsOwn(label[k].box, marks)) {
            kept.push_back(label[k]);
            continue;
        }
        // The engine may read one glyph twice, over each half of its mark: side by side, the two
        // readings hold the mark together and stand for it once.
        for (std::size_t n = k + 1; n < label.size(); ++n) {
            const PixelRect both = label[k].box.united(label[n].box);
            if (taken[n] || label[n].text != label[k].text || label[k].box.columnOverlap(label[n].box) < -2 ||
                holdsMarkOfItsOwn(label[n].box, marks) || !holdsMarkOfItsOwn(both, marks))
                continue;
            RecognizedWord once = label[k].confidence >= label[n].confidence ? label[k] : label[n];
            once.box = both;
            if (once.symbols.size() == 1) once.symbols.front().box = both;
            kept.push_back(std::move(once));
            taken[n] = true;
            break;
        }
    }
    if (!kept.empty() && kept.size() < label.size()) label = std::move(kept);
}

void ArabicInklessWords::dropLettersReadTwice(std::vector<RecognizedWord>& label, double glyphHeight) {
    if (label.size() < 2) return;
    // Under a word's space: a letter that joins no next one stands that far from the word's
    // other letters, and the engine boxes the word over those alone.
    const int reach = std::max(2, static_cast<int>(0.25 * glyphHeight));
    const auto letterOf = [](const std::string& s) {
        std::u32string letters;
        for (char32_t c : text::codePoints(s))
            if (ScriptText::isArabicLetter(c)) letters += c;
        return letters;
    };
    // The digit reading takes an alif standing apart for the figure one.
    const auto loneLetterOf = [&](const std::string& s) { return s == "\u0661" ? std::u32string(U"\u0627") : letterOf(s); };
    const auto bare = [](std::u32string letters) {
        for (auto& c : letters)
            if (c == U'\u0623' || c == U'\u0625' || c == U'\u0622') c = U'\u0627';
        return letters;
    };
    std::vector<bool> twice(label.size(), false);
    for (std::size_t k = 0; k < label.size(); ++k) {
        const auto letter = loneLetterOf(label[k].text);
        if (letter.size() != 1 || text::codePoints(label[k].text).size() != 1) continue;
        const PixelRect& box = label[k].box;
        for (std::size_t n = 0; n < label.size() && !twice[k]; ++n) {
            const auto& symbols = label[n].symbols;
            if (n == k || twice[n] || letterOf(label[n].text).size() < 2 || symbols.empty() ||
                label[n].box.columnOverlap(box) < -reach)
                continue;
            // The word's symbol nearest the letter: its first on the right, its last on the left.
            const auto nearest = std::max_element(symbols.begin(), symbols.end(), [&](const RecognizedSymbol& a, const RecognizedSymbol& b) {
                return a.box.columnOverlap(box) < b.box.columnOverlap(box);
            });
            twice[k] = nearest->box.columnOverlap(box) >= -reach && bare(letterOf(nearest->text)) == bare(letter);
        }
    }
    std::vector<RecognizedWord> kept;
    for (std::size_t k = 0; k < label.size(); ++k)
        if (!twice[k]) kept.push_back(std::move(label[k]));
    label = std::move(kept);
}

} // namespace kelvora
