/*
 * Runs the tests that need only the first reading before it calls the Latin reader, then tests
 * what comes back for figures, confidence, characters and width. The line is replaced as a whole
 * or not at all, so a false return leaves the words untouched.
 */
#include "vision/text/HebrewFigureLines.h"

#include <algorithm>
#include <string_view>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/ScriptText.h"

namespace kelvora {

namespace {

bool isFigure(char32_t c) { return c >= U'0' && c <= U'9'; }

// Latin letters, figures and the signs that go with figures.
bool isLatinFigureText(const std::string& text) {
    // The minus sign and the en dash count beside the plain hyphen; one character outside the set,
    // such as a currency sign or a quote, refuses the whole reading.
    constexpr std::u32string_view signs = U".,:%°+-\u2212\u2013/";
    const auto cps = text::codePoints(text);
    return !cps.empty() && std::all_of(cps.begin(), cps.end(), [&](char32_t c) {
        return isFigure(c) || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || signs.find(c) != std::u32string_view::npos;
    });
}

bool holdsFigure(const RecognizedWord& w) { return DigitRuns::hasDigit(w.text); }

// An empty list would come out as fully sure, so readInto tests both readings for empty before it
// asks.
float leastSure(const std::vector<RecognizedWord>& words) {
    float least = 1.0f;
    for (const auto& w : words) least = std::min(least, w.confidence);
    return least;
}

// Needs at least one word, since the span starts from the first one's box.
PixelRect spanOf(const std::vector<RecognizedWord>& words) {
    PixelRect span = words.front().box;
    for (const auto& w : words) span = span.united(w.box);
    return span;
}

} // namespace

bool HebrewFigureLines::readInto(std::vector<RecognizedWord>& words, const Reader& readLatin) {
    if (words.empty() || !std::any_of(words.begin(), words.end(), holdsFigure)) return false;
    if (std::any_of(words.begin(), words.end(), [](const RecognizedWord& w) { return ScriptText::hasRightToLeft(w.text); }))
        return false;
    const float first = leastSure(words);
    if (first >= 0.95f) return false;
    auto read = readLatin();
    if (read.empty() || !std::any_of(read.begin(), read.end(), holdsFigure)) return false;
    const float latin = leastSure(read);
    // Either limit may be the one that binds: a first reading of 0.82 asks for 0.87, while one of
    // 0.6 still asks for 0.85.
    if (latin < 0.85f || latin < first + 0.05f) return false;
    if (!std::all_of(read.begin(), read.end(), [](const RecognizedWord& w) { return isLatinFigureText(w.text); })) return false;
    // A figure is about half as wide as the line is tall.
    const PixelRect was = spanOf(words), now = spanOf(read);
    const int slack = std::max(1, was.height / 2);
    if (now.x > was.x + slack || now.right() < was.right() - slack) return false;
    for (auto& w : read) w.line = words.front().line;
    words = std::move(read);
    return true;
}

} // namespace kelvora
