#include "vision/text/ArabicColons.h"

#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

bool arabicWordWithoutColon(const RecognizedWord& w) {
    const auto cps = text::codePoints(w.text);
    return std::find(cps.begin(), cps.end(), U':') == cps.end() && std::any_of(cps.begin(), cps.end(), ScriptText::isArabicLetter);
}

// A dot of a colon: small, about as wide as tall.
bool isColonDot(const PixelRect& p, double h) {
    return p.width >= 2 && p.height >= 2 && p.width <= h / 3 && p.height <= h / 3 && p.width <= 2 * p.height &&
           p.height <= 2 * p.width;
}

// The colon at the word's left end: two like dots one over the other, nothing else in their
// columns, and no ink between them and the word's letters.
std::optional<PixelRect> colonClosing(const RecognizedWord& w, double h, Pix* gray) {
    // The engine's box may hold only part of the word's rows: the window spans the line's.
    const int reach = static_cast<int>(h / 2), tall = static_cast<int>(h);
    const PixelRect window{w.box.x - reach, w.box.y - tall, w.box.width + reach, w.box.height + 2 * tall};
    std::vector<PixelRect> pieces;
    for (const auto& m : ArabicIndicDigits::marks(gray, window))
        for (const auto& p : m.pieces) pieces.push_back(p);
    // Ink the window cuts through (a letter's body) is no dot.
    std::erase_if(pieces, [&](const PixelRect& p) { return p.y <= window.y || p.bottom() >= window.bottom(); });
    for (const auto& a : pieces) {
        if (!isColonDot(a, h) || a.x < w.box.x - h / 4) continue;
        for (const auto& b : pieces) {
            if (&a == &b || !isColonDot(b, h) || b.y <= a.bottom()) continue;
            const int gap = b.y - a.bottom();
            if (2 * a.columnOverlap(b) < std::min(a.width, b.width) || 2 * gap < std::min(a.height, b.height) || gap > 0.8 * h ||
                2 * std::abs(a.width - b.width) > std::max(a.width, b.width) || 2 * std::abs(a.height - b.height) > std::max(a.height, b.height))
                continue;
            const PixelRect colon = a.united(b);
            // The word's letters on the colon's right, nothing in its columns or between.
            int letters = -1;
            bool clear = true;
            for (const auto& p : pieces) {
                if (&p == &a || &p == &b) continue;
                if (p.columnOverlap(colon) > 0) clear = false;
                if (p.x >= colon.right() && p.columnOverlap(w.box) > 0 && (letters < 0 || p.x < letters)) letters = p.x;
            }
            // The colon ends the word: none of the word's ink lies on its left.
            const bool leftmost = std::none_of(pieces.begin(), pieces.end(), [&](const PixelRect& p) {
                return p.right() <= colon.x && p.columnOverlap(w.box) > 0;
            });
            if (!clear || !leftmost || letters < 0 || letters - colon.right() > h / 3) continue;
            // Anything on the colon's right up to the letters (a digit of a time) is no letter of the word.
            const bool between = std::any_of(pieces.begin(), pieces.end(), [&](const PixelRect& p) {
                return p.x >= colon.right() && p.right() <= letters;
            });
            if (!between) return colon;
        }
    }
    return std::nullopt;
}

// An alif boxed where the word has no ink of its own: no piece's middle lies in its columns.
bool alifOnNoInk(const RecognizedSymbol& s, const std::vector<PixelRect>& pieces) {
    if (s.text != "\u0627") return false;
    return std::none_of(pieces.begin(), pieces.end(), [&](const PixelRect& p) {
        return p.centerX() >= s.box.x && p.centerX() < s.box.right() && p.height * 2 >= s.box.height / 2;
    });
}

} // namespace

void ArabicColons::restore(std::vector<RecognizedWord>& words, double glyphHeight, Pix* gray, const Dictionary& isWord) {
    if (!gray) return;
    for (auto& w : words) {
        if (w.symbols.empty() || !arabicWordWithoutColon(w)) continue;
        const double h = glyphHeight > 0 ? glyphHeight : w.box.height;
        const auto ink = colonClosing(w, h, gray);
        if (!ink) continue;
        // A symbol boxed on the colon alone, the word's last, is the colon.
        RecognizedSymbol& last = w.symbols.back();
        if (last.box.centerX() >= ink->x - 1 && last.box.centerX() <= ink->right() + 1 && last.box.width <= 2 * ink->width + 2) {
            last.text = ":";
            last.box = *ink;
            w.rejoinText();
            continue;
        }
        std::vector<PixelRect> pieces;
        for (const auto& m : ArabicIndicDigits::marks(gray, w.box))
            for (const auto& p : m.pieces) pieces.push_back(p);
        // The colon read as an alif the engine set among the letters.
        for (std::size_t i = 0; i < w.symbols.size(); ++i) {
            if (!alifOnNoInk(w.symbols[i], pieces)) continue;
            if (!isWord(symbolsText(w.symbols, 0, i) + symbolsText(w.symbols, i + 1, w.symbols.size()))) continue;
            w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
        w.endWithGlyph(w.symbols.size(), ":", *ink, w.confidence);
    }
}

} // namespace kelvora
