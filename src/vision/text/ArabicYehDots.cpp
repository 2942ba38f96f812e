#include "vision/text/ArabicYehDots.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ArabicWords.h"

namespace kelvora {
namespace {

constexpr char32_t yeh = 0x064A;

// Letters that never join the next one, or end a word anyway (hamza, teh marbuta, alif
// maqsura): a yeh after them stands alone, with a body of its own.
bool endsJoining(char32_t c) { return ArabicWords::joinsNoNext(c) || c == 0x0621 || c == 0x0629 || c == 0x0649; }

// Ink pixels of `m` in each column of `p`.
std::vector<int> columnInk(const ArabicIndicDigits::Mark& m, const PixelRect& p) {
    std::vector<int> counts(static_cast<std::size_t>(p.width), 0);
    for (int y = p.y; y < p.bottom(); ++y)
        for (int x = p.x; x < p.right(); ++x)
            if (m.ink[static_cast<std::size_t>((y - m.box.y) * m.box.width + (x - m.box.x))] != 0)
                ++counts[static_cast<std::size_t>(x - p.x)];
    return counts;
}

// Whether `p` is two dots run together side by side: wider than tall by half again at least, its
// columns thinning between two fuller halves.
bool twoDots(const ArabicIndicDigits::Mark& m, const PixelRect& p) {
    if (p.width < 3 * p.height / 2 || p.width > 3 * p.height || p.height < 3) return false;
    const auto counts = columnInk(m, p);
    const std::size_t third = counts.size() / 3;
    const int left = *std::max_element(counts.begin(), counts.begin() + static_cast<std::ptrdiff_t>(third + 1));
    const int right = *std::max_element(counts.end() - static_cast<std::ptrdiff_t>(third + 1), counts.end());
    const int middle = *std::min_element(counts.begin() + static_cast<std::ptrdiff_t>(third),
                                          counts.end() - static_cast<std::ptrdiff_t>(third));
    return 4 * middle <= 3 * std::min(left, right);
}

// Whether `a` and `b` are two dots side by side: each about as wide as tall and under a third
// of the line's height, at the same height, apart by no more than a dot's width.
bool sideBySide(const PixelRect& a, const PixelRect& b, double h) {
    for (const auto* p : {&a, &b})
        if (p->width > 0.3 * h || p->height > 0.3 * h || 2 * p->width < p->height || 2 * p->height < p->width) return false;
    const int rows = std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y);
    const int gap = std::max(a.x, b.x) - std::min(a.right(), b.right());
    return 2 * rows >= std::min(a.height, b.height) && gap >= 0 && gap <= std::max(a.width, b.width);
}

// The word's piece of ink at least half a letter tall (`h`) that ends it on the left, or opens it
// on the right: the letter there, with any run into it.
const PixelRect* endPiece(const std::vector<ArabicIndicDigits::Mark>& marks, const PixelRect& box, double h, bool left) {
    const PixelRect* end = nullptr;
    for (const auto& m : marks)
        for (const auto& p : m.pieces)
            if (p.height >= h / 2 && p.right() > box.x && p.x < box.right() && (!end || (left ? p.x < end->x : p.right() > end->right())))
                end = &p;
    return end;
}

using Piece = std::pair<const ArabicIndicDigits::Mark*, const PixelRect*>;

// The yeh's two dots where `under`, the pieces found in their place, is nothing else: one piece
// of two dots run together, or two dots side by side.
std::optional<PixelRect> yehDots(const std::vector<Piece>& under, double h) {
    if (under.size() == 1 && twoDots(*under[0].first, *under[0].second)) return *under[0].second;
    if (under.size() == 2 && sideBySide(*under[0].second, *under[1].second, h)) return under[0].second->united(*under[1].second);
    return std::nullopt;
}

} // namespace

void ArabicYehDots::restoreFinal(std::vector<RecognizedWord>& label, double glyphHeight, Pix* gray, const Dictionary& isWord) {
    if (!gray || pixGetDepth(gray) != 8 || glyphHeight <= 0) return;
    const double h = glyphHeight;
    for (auto& w : label) {
        const auto cps = text::codePoints(w.text);
        if (w.symbols.empty() || !ArabicWords::lettersOnly(cps, 2) || endsJoining(cps.back()) ||
            std::any_of(cps.end() - 2, cps.end(), ArabicWords::hasDotsUnder) || !isWord(w.text))
            continue;
        const auto marks = ArabicIndicDigits::marksAbout(gray, w.box);
        if (marks.empty()) continue;
        const int baseline = ArabicWords::baselineOf(marks);
        // The last letter and the yeh run into it, its bowl well under the line.
        const PixelRect* body = endPiece(marks, w.box, h, true);
        if (!body || body->bottom() < baseline + 0.3 * h) continue;
        // The pieces under the line below the bowl: the yeh's dots, low under it.
        std::vector<Piece> under;
        bool high = false;
        for (const auto& m : marks)
            for (const auto& p : m.pieces)
                if (&p != body && p.y > baseline && p.centerX() >= body->x && p.centerX() < body->right()) {
                    under.push_back({&m, &p});
                    high = high || p.y < baseline + 0.3 * h || p.height > 0.35 * h;
                }
        const auto dots = high ? std::nullopt : yehDots(under, h);
        if (!dots) continue;
        w.symbols.emplace_back(text::fromCodePoints(std::u32string(1, yeh)), *dots, w.symbols.back().confidence);
        w.rejoinText();
        w.box = w.box.united(*dots);
    }
}

void ArabicYehDots::restoreInitial(std::vector<RecognizedWord>& label, double glyphHeight, Pix* gray, const Dictionary& isWord) {
    if (!gray || pixGetDepth(gray) != 8 || glyphHeight <= 0) return;
    const double h = glyphHeight;
    const std::string yehText = text::fromCodePoints(std::u32string(1, yeh));
    for (auto& w : label) {
        const auto cps = text::codePoints(w.text);
        if (w.symbols.empty() || !ArabicWords::lettersOnly(cps, 2) || ArabicWords::hasDotsUnder(cps.front()) || isWord(w.text) ||
            !isWord(yehText + w.text))
            continue;
        const auto marks = ArabicIndicDigits::marksAbout(gray, w.box);
        // The first letter joins the next: its tooth is the right end of the word's rightmost piece.
        const PixelRect* body = endPiece(marks, w.box, h, false);
        if (!body) continue;
        const int from = body->right() - std::max(2, body->width / 3), to = body->right() + static_cast<int>(h / 4);
        std::vector<Piece> under;
        for (const auto& m : marks)
            for (const auto& p : m.pieces)
                if (&p != body && p.centerX() >= from && p.centerX() < to && p.y >= body->centerY() && p.y < body->bottom() + h / 2)
                    under.push_back({&m, &p});
        const auto dots = yehDots(under, h);
        if (!dots) continue;
        const PixelRect tooth = dots->united({body->right() - 1, body->y, 1, 1});
        w.symbols.insert(w.symbols.begin(), RecognizedSymbol(yehText, tooth, w.symbols.front().confidence));
        w.rejoinText();
        w.box = w.box.united(*dots);
    }
}

} // namespace kelvora
