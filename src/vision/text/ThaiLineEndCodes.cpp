#include "vision/text/ThaiLineEndCodes.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "support/Text.h"

namespace kelvora {
namespace {

// A word space between a Thai word and a code, against the letters' height; Thai letters inside
// a word stand closer.
constexpr double leastCodeSpace = 0.25;
// A code or a unit runs to a few glyphs.
constexpr double widestCode = 6.0;
constexpr std::size_t fewestCodeCharacters = 2, mostCodeCharacters = 6;
// Thai ink read with Latin letters and figures only comes back doubted or in part.
constexpr float sureCode = 0.9f;
constexpr double codeCoverage = 0.7;

bool isAsciiLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The last word read ends a Thai word or a number: a Latin word or a sign there is left alone.
bool endsWithThaiOrFigure(const RecognizedWord& w) {
    const auto cps = text::codePoints(w.text);
    if (cps.empty()) return false;
    const char32_t c = cps.back();
    return (c >= 0x0E01 && c <= 0x0E5B) || (c >= U'0' && c <= U'9');
}

} // namespace

std::optional<PixelRect> ThaiLineEndCodes::unreadEnd(const std::vector<RecognizedWord>& words,
                                                     const std::vector<PixelRect>& glyphs, int glyphHeight) {
    if (words.empty() || glyphs.empty() || glyphHeight <= 0) return std::nullopt;
    int lastRight = words.front().box.right();
    for (const auto& w : words) lastRight = std::max(lastRight, w.box.right());
    // Cheap first: most lines end in ink a word covers.
    if (glyphs.back().centerX() < lastRight) return std::nullopt;
    PixelRect tail;
    std::optional<int> before;
    bool tall = false;
    for (const auto& g : glyphs) {
        if (g.empty()) continue;
        if (g.centerX() < lastRight) {
            before = std::max(before.value_or(g.right()), g.right());
            continue;
        }
        tail = tail.united(g);
        tall = tall || g.height >= 0.6 * glyphHeight;
    }
    if (!before || !tall || tail.x - *before < leastCodeSpace * glyphHeight || tail.width > widestCode * glyphHeight)
        return std::nullopt;
    return tail;
}

bool ThaiLineEndCodes::readInto(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, int glyphHeight,
                                const Reader& readCode) {
    const auto tail = unreadEnd(words, glyphs, glyphHeight);
    if (!tail) return false;
    const auto last = std::max_element(words.begin(), words.end(),
                                       [](const RecognizedWord& a, const RecognizedWord& b) { return a.box.right() < b.box.right(); });
    if (!endsWithThaiOrFigure(*last)) return false;
    RecognizedWord span;
    span.box = *tail;
    span.line = last->line;
    auto read = readCode(span);
    if (read.size() != 1) return false;
    RecognizedWord& code = read.front();
    const std::string& t = code.text;
    if (code.confidence < sureCode || t.size() < fewestCodeCharacters || t.size() > mostCodeCharacters ||
        !std::all_of(t.begin(), t.end(), isAsciiLetterOrDigit) || code.box.width < codeCoverage * tail->width)
        return false;
    code.line = last->line;
    words.push_back(std::move(code));
    return true;
}

} // namespace kelvora
