#include "vision/text/Apostrophes.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <optional>
#include <string>

#include "support/Text.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ScriptText.h"

namespace kelvora::Apostrophes {

namespace {

// Only letters of the alphabets that write an apostrophe between letters: Han strokes, kana,
// Hangul and the marks of Thai, Arabic and Hebrew stand high in such gaps as well.
bool isLetter(const std::string& s) { return ScriptText::isSpacedScriptLetter(s); }

// The one whole mark between the columns `from` and `to` at the top of letters whose top is `top`
// and baseline `base`, when it is an apostrophe's.
std::optional<PixelRect> apostropheBetween(Pix* gray, int from, int to, int top, int base) {
    const int h = base - top;
    const PixelRect window{from, top - h / 3, to - from, base + h / 3 - (top - h / 3)};
    const InkWindow ink(gray, window);
    if (ink.empty()) return std::nullopt;
    const PixelRect& r = ink.rect();
    std::vector<PixelRect> whole;
    for (const auto& points : ink.marks()) {
        const PixelRect m = smallMarkOf(points).box;
        // Ink touching the window's sides is the letters' own, spilling past their boxes.
        if (m.x > r.x && m.right() < r.right()) whole.push_back(m);
    }
    if (whole.size() != 1) return std::nullopt;
    const PixelRect& m = whole.front();
    if (m.y <= r.y || m.height < 0.15 * h || m.height > 0.5 * h || m.width > 0.35 * h || m.y < top - 0.25 * h ||
        m.y > top + 0.2 * h || m.bottom() > top + 0.55 * h)
        return std::nullopt;
    return m;
}

bool isCyrillicApostropheNeighbour(const std::string& s) {
    const std::u32string c = text::codePoints(s);
    return c.size() == 1 && u_isalpha(static_cast<UChar32>(c[0])) && ScriptText::scriptOf(c[0]) == USCRIPT_CYRILLIC;
}

void curlBetweenCyrillicLetters(RecognizedWord& w) {
    bool curled = false;
    for (std::size_t i = 1; i + 1 < w.symbols.size(); ++i)
        if (w.symbols[i].text == "'" && isCyrillicApostropheNeighbour(w.symbols[i - 1].text) &&
            isCyrillicApostropheNeighbour(w.symbols[i + 1].text))
            w.symbols[i].text = "\u2019", curled = true;
    if (curled) w.rejoinText();
}

} // namespace

void restore(std::vector<RecognizedWord>& words, Pix* gray) {
    for (auto& w : words) curlBetweenCyrillicLetters(w);
    if (!gray || words.size() < 2) return;
    std::vector<int> tops, bases;
    for (const auto& w : words)
        for (const auto& s : w.symbols)
            if (isLetter(s.text)) tops.push_back(s.box.y), bases.push_back(s.box.bottom());
    if (tops.empty()) return;
    std::sort(bases.begin(), bases.end());
    const int top = *std::min_element(tops.begin(), tops.end()), base = bases[bases.size() / 2];
    const int h = base - top;
    if (h < 8) return;
    for (std::size_t k = 0; k + 1 < words.size();) {
        RecognizedWord& a = words[k];
        RecognizedWord& b = words[k + 1];
        if (a.symbols.empty() || b.symbols.empty() || !isLetter(a.symbols.back().text) || !isLetter(b.symbols.front().text)) {
            ++k;
            continue;
        }
        const int from = a.symbols.back().box.right(), to = b.symbols.front().box.x;
        const auto mark = to - from >= 3 && to - from <= 0.8 * h ? apostropheBetween(gray, from, to, top, base) : std::nullopt;
        if (!mark) {
            ++k;
            continue;
        }
        a.symbols.push_back({"\u2019", *mark, std::min(a.confidence, b.confidence)});
        a.symbols.insert(a.symbols.end(), b.symbols.begin(), b.symbols.end());
        a.confidence = std::min(a.confidence, b.confidence);
        a.fitToSymbols();
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(k) + 1);
    }
}

} // namespace kelvora::Apostrophes
