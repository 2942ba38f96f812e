/*
 * Turns a guillemet back into an Arabic comma where the ink under it is one comma-shaped stroke.
 * The words' text is tested first, and a line without a suspect guillemet, or with an opening one
 * that belongs to a quote, is left before its ink is looked at. The line's marks then give the
 * baseline and a flat list of pieces, against which each suspect symbol is judged on its own.
 */
#include "vision/text/ArabicGuillemetCommas.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ArabicLinePunctuation.h"
#include "vision/text/ArabicWords.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace arabicGuillemetCommas {

const std::string closingGuillemet = "\u00BB";

bool endsInGuillemetAfterLetter(const RecognizedWord& w) {
    const std::size_t n = w.symbols.size();
    if (n < 2 || w.symbols.back().text != closingGuillemet) return false;
    const auto before = text::codePoints(w.symbols[n - 2].text);
    return !before.empty() && ScriptText::isArabicLetter(before.back());
}

// A Latin code before the comma runs left to right, the comma on its left: the engine reads the
// pair as one word that opens with a guillemet ("«F" for "F،").
bool opensWithGuillemetBeforeCode(const RecognizedWord& w) {
    if (w.symbols.size() < 2 || w.symbols.front().text != "\u00AB") return false;
    return std::all_of(w.symbols.begin() + 1, w.symbols.end(), [](const RecognizedSymbol& s) {
        return ScriptText::isLatinCapital(s.text) || (s.text.size() == 1 && s.text[0] >= '0' && s.text[0] <= '9');
    });
}

// Heights may differ by three tenths of the larger, widths by half: 10 and 7 tall pass, 10 and 6
// do not; 8 and 4 wide pass.
bool similar(const PixelRect& a, const PixelRect& b) {
    return 10 * std::abs(a.height - b.height) <= 3 * std::max(a.height, b.height) &&
           2 * std::abs(a.width - b.width) <= std::max(a.width, b.width);
}

} // namespace arabicGuillemetCommas

void ArabicGuillemetCommas::restore(std::vector<RecognizedWord>& label, double glyphHeight, Pix* gray) {
    using namespace arabicGuillemetCommas;
    if (!gray || glyphHeight <= 0 || !ArabicLinePunctuation::holdsArabicLetter(label)) return;
    const auto candidate = [](const RecognizedWord& w) { return endsInGuillemetAfterLetter(w) || opensWithGuillemetBeforeCode(w); };
    if (std::none_of(label.begin(), label.end(), candidate)) return;
    // One real opening guillemet anywhere stops the whole line, since a closing one may then be
    // its partner. The guillemet before a code is exempt, being itself a suspect.
    if (std::any_of(label.begin(), label.end(), [](const RecognizedWord& w) {
            return !opensWithGuillemetBeforeCode(w) && w.text.find("\u00AB") != std::string::npos;
        }))
        return;
    using ArabicLinePunctuation::Piece;
    const double h = glyphHeight;
    const auto marks = ArabicLinePunctuation::lineMarks(label, h, gray);
    if (marks.empty()) return;
    const int baseline = ArabicWords::baselineOf(marks);
    // Each piece keeps a pointer to its mark, so `marks` must stay unchanged while `pieces` is in
    // use.
    std::vector<Piece> pieces;
    for (const auto& m : marks)
        for (const auto& p : m.pieces) pieces.push_back({p, &m});
    for (auto& w : label) {
        const bool afterCode = opensWithGuillemetBeforeCode(w);
        if (!afterCode && !endsInGuillemetAfterLetter(w)) continue;
        RecognizedSymbol& read = afterCode ? w.symbols.front() : w.symbols.back();
        const Piece* comma = nullptr;
        int strokes = 0;
        // Pieces belong to the symbol by their centre column; those under a fifth of the letter
        // height are not counted. Two counted strokes rule the comma out, even if one has its
        // shape.
        for (const auto& p : pieces) {
            const PixelRect& b = p.box;
            if (b.centerX() < read.box.x || b.centerX() >= read.box.right() || b.height < 0.2 * h) continue;
            ++strokes;
            if (ArabicLinePunctuation::isCommaShaped(p, baseline, h, 0.3)) comma = &p;
        }
        if (!comma || strokes != 1) continue;
        // A guillemet's other chevron stands beside it, alike in size.
        const bool twin = std::any_of(pieces.begin(), pieces.end(), [&](const Piece& q) {
            if (q.box == comma->box || !similar(q.box, comma->box)) return false;
            // The gap is negative where the columns overlap, so such a piece also counts as a twin
            // if the two share rows.
            const int gap = std::max(q.box.x - comma->box.right(), comma->box.x - q.box.right());
            return gap < 0.3 * h && std::min(q.box.bottom(), comma->box.bottom()) > std::max(q.box.y, comma->box.y);
        });
        if (twin) continue;
        read.text = "\u060C";
        // The comma moves behind the code in symbol order: «, F, 1 becomes F, 1, comma. `read`
        // refers to the front slot, so its text has to be set before the rotation puts another
        // symbol there.
        if (afterCode) std::rotate(w.symbols.begin(), w.symbols.begin() + 1, w.symbols.end());
        w.rejoinText();
    }
}

} // namespace kelvora
