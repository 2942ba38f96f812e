#include "vision/text/CyrillicLetterInk.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "support/Text.h"
#include "vision/text/InkWindow.h"
#include "vision/text/LetterCase.h"
#include "vision/text/ScriptPreference.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {
namespace cyrillicLetterInk {

struct Swap {
    char32_t read, letter;
    bool descends;  // told by a descender, else by an ascender
};

constexpr Swap swaps[] = {
    {U'\u0430', U'\u0434', true},   // а, д
    {U'\u043B', U'\u0434', true},   // л, д: serif faces draw д as л on feet
    {U'\u041F', U'\u0414', true},   // П, Д
    {U'\u0410', U'\u0434', true},   // А, д: after a capital ("Нд" read "НА")
    {U'\u0438', U'\u0446', true},   // и, ц
    {U'\u0448', U'\u0449', true},   // ш, щ
    {U'\u043E', U'\u0431', false},  // о, б
};

// Small letters and capitals that reach below the baseline: they give no baseline.
constexpr std::u32string_view descenders = U"gjpqy\u0434\u0440\u0443\u0444\u0446\u0449\u0424\u0414\u0426\u0429";

// Small letters whose top stands at the x-height.
constexpr std::u32string_view xHeightLetters =
    U"\u0430\u0432\u0433\u0434\u0435\u0436\u0437\u0438\u043A\u043B\u043C\u043D\u043E\u043F\u0440\u0441\u0442\u0443"
    U"\u0445\u0446\u0447\u0448\u0449\u044A\u044B\u044C\u044D\u044E\u044F\u0454\u0456";

bool in(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }

std::optional<char32_t> codePointOf(const std::string& s) {
    const std::u32string c = text::codePoints(s);
    if (c.size() != 1) return std::nullopt;
    return c[0];
}

// Two dots side by side over an "е" ("ещё" read "еще"): two small marks within its width, clear of
// it and no higher than a capital above its top, one over each half.
bool dotsOver(Pix* gray, const PixelRect& e, double xHeight) {
    const int lift = static_cast<int>(0.9 * xHeight);
    const InkWindow window(gray, {e.x - 1, e.y - lift, e.width + 2, lift});
    if (window.empty()) return false;
    std::vector<PixelRect> dots;
    for (const auto& m : window.marks()) {
        const PixelRect b = boxOfPoints(m);
        if (b.y <= window.rect().y || b.bottom() >= e.y + 1 || b.x <= window.rect().x || b.right() >= window.rect().right())
            return false;
        if (b.width > 0.4 * e.width || b.height > 0.35 * xHeight || b.height * 3 < b.width) return false;
        dots.push_back(b);
    }
    if (dots.size() != 2) return false;
    std::sort(dots.begin(), dots.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    return dots[0].right() <= dots[1].x && dots[0].centerX() < e.centerX() && dots[1].centerX() > e.centerX() &&
           std::abs(dots[0].centerY() - dots[1].centerY()) <= std::max(1, dots[0].height / 2);
}

// A breve over an "и" ("1-й" read "1-и"), apart from the letter or inside its mark's box where
// the detector joined the two: of the marks round `i` clear of the window's sides, the letter's
// (the lowest) and one other, clear above it by a third of its height at most, wider than tall,
// from two fifths of the letter's width to all of it, no taller than two fifths of it, and over
// its middle.
bool breveOver(Pix* gray, const PixelRect& i) {
    const InkWindow window(gray, {i.x - 1, i.y - i.height, i.width + 2, 2 * i.height + 1});
    if (window.empty()) return false;
    std::vector<PixelRect> marks;
    for (const auto& b : window.markBoxes())
        if (b.x > window.rect().x && b.right() < window.rect().right()) marks.push_back(b);
    if (marks.size() != 2) return false;
    if (marks[0].bottom() > marks[1].bottom()) std::swap(marks[0], marks[1]);
    const PixelRect &b = marks[0], &letter = marks[1];
    return b.bottom() <= letter.y && 3 * (letter.y - b.bottom()) <= letter.height && b.width >= b.height &&
           5 * b.width >= 2 * letter.width && b.width <= letter.width && 5 * b.height <= 2 * letter.height &&
           b.centerX() > letter.x + letter.width / 4.0 && b.centerX() < letter.right() - letter.width / 4.0;
}

// Whether the letter's stem (`letter`: its own ink) stands at its left under a bar reaching
// right, as a "г"'s does where a "т" centres its own under its bar: in the rows under the bar
// and over any foot serif only the stem has ink.
bool stemAtLeft(Pix* gray, const PixelRect& letter) {
    if (letter.width < 6 || letter.height < 8) return false;
    const InkWindow ink(gray, {letter.x - 2, letter.y - 2, letter.width + 4, letter.height + 4});
    if (ink.empty()) return false;
    const int from = letter.y + letter.height * 2 / 5, to = letter.y + letter.height * 3 / 4;
    int left = -1, right = -1;
    for (int x = letter.x; x < letter.right(); ++x)
        if (ink.columnInk(x, from, to) > 0) {
            if (left < 0) left = x;
            right = x;
        }
    if (left < 0 || 2 * (right - left + 1) > letter.width) return false;
    // Its bar reaches out to the right: left of the stem a serif at most.
    int barLeft = -1, barRight = -1;
    for (int x = letter.x; x < letter.right(); ++x)
        if (ink.columnInk(x, letter.y, letter.y + std::max(2, letter.height / 5)) > 0) {
            if (barLeft < 0) barLeft = x;
            barRight = x;
        }
    return barLeft >= 0 && 2 * (left - barLeft) < barRight - right && left + right + 1 - 2 * letter.x < 0.76 * letter.width;
}

bool surelyLatin(const RecognizedWord& w) {
    for (const char32_t c : text::codePoints(w.text)) {
        if (c >= 0x80 || !u_isalpha(static_cast<UChar32>(c))) continue;
        const std::string letter = text::fromCodePoints(std::u32string(1, c));
        if (ScriptPreference::convertWord(letter, ScriptPreference::Script::cyrillic) == letter) return true;
    }
    return false;
}

} // namespace cyrillicLetterInk
} // namespace

void CyrillicLetterInk::mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, Pix* gray) {
    using namespace cyrillicLetterInk;
    struct Measured {
        RecognizedSymbol* symbol;
        std::size_t word;
        char32_t c;
        PixelRect ink;
        // Its own mark, apart from its neighbours: a stroke down the middle of its box may be a
        // neighbour's reaching over it ("То", the foot of "д" under "да").
        bool own;
        bool besideDescender;
    };
    std::vector<Measured> measured;
    for (std::size_t w = 0; w < label.size(); ++w) {
        auto& symbols = label[w].symbols;
        for (std::size_t k = 0; k < symbols.size(); ++k) {
            auto& s = symbols[k];
            const auto c = codePointOf(s.text);
            if (!c || !u_isalnum(static_cast<UChar32>(*c))) continue;
            const auto own = LetterCase::ownMark(s, glyphs);
            const auto ink = own ? own : LetterCase::inkDownTheMiddle(s, gray);
            if (!ink) continue;
            bool besideDescender = false;
            for (std::size_t n : {k - 1, k + 1})
                if (n < symbols.size()) {
                    const auto o = codePointOf(symbols[n].text);
                    besideDescender = besideDescender || (o && in(descenders, *o));
                }
            measured.push_back({&s, w, *c, *ink, own.has_value(), besideDescender});
        }
    }
    for (auto& m : measured) {
        // A unit standing alone after its figures ("350 г"), where a "т" set tight in a word may
        // share its ink with the letter before.
        if (m.c == U'\u0442' && m.own && gray) {
            if (label[m.word].symbols.size() == 1 && stemAtLeft(gray, m.ink)) {
                m.symbol->text = "\u0433";
                label[m.word].rejoinText();
            }
            continue;
        }
        if ((m.c == U'\u0435' || m.c == U'\u0438') && m.own && gray) {
            std::vector<int> xTops, bottoms;
            for (const auto& o : measured)
                if (&o != &m && u_islower(static_cast<UChar32>(o.c)) && in(xHeightLetters, o.c) && !in(descenders, o.c))
                    xTops.push_back(o.ink.y), bottoms.push_back(o.ink.bottom());
            const double xHeight = xTops.empty() ? m.ink.height : upperMedian(bottoms) - upperMedian(xTops);
            const char* letter = nullptr;
            if (m.c == U'\u0438') letter = xHeight >= 8 && breveOver(gray, m.ink) ? "\u0439" : nullptr;
            else if (xHeight >= 8 && dotsOver(gray, m.ink, xHeight)) letter = "\u0451";
            if (letter) {
                m.symbol->text = letter;
                label[m.word].rejoinText();
            }
            // An "и" without a breve may still be a "ц" by its descender.
            if (letter || m.c == U'\u0435') continue;
        }
        // The engine reads such a word in Latin look-alikes too ("Co", "HA"), the line's script later.
        const char32_t read = m.c == U'a' ? U'\u0430' : m.c == U'o' ? U'\u043E' : m.c == U'A' ? U'\u0410' : m.c;
        const Swap* swap = nullptr;
        for (const auto& candidate : swaps)
            if (candidate.read == read) swap = &candidate;
        if (!swap || !m.own || (swap->descends && m.besideDescender)) continue;
        // A word holding a Latin letter that Cyrillic draws no other way is a Latin code ("VoLTE").
        if (read != m.c && surelyLatin(label[m.word])) continue;
        // The others' baseline, x-height and capitals' height (digits stand as tall as capitals).
        std::vector<int> bottoms, xTops, tallTops;
        for (const auto& o : measured) {
            if (&o == &m) continue;
            const auto c = static_cast<UChar32>(o.c);
            if (!in(descenders, o.c)) bottoms.push_back(o.ink.bottom());
            if (u_islower(c) && in(xHeightLetters, o.c)) xTops.push_back(o.ink.y);
            if (u_isupper(c) || u_isdigit(c)) tallTops.push_back(o.ink.y);
        }
        if (bottoms.empty() || (xTops.empty() && tallTops.empty())) continue;
        const int baseline = upperMedian(bottoms);
        const double xHeight = xTops.empty() ? 0.7 * (baseline - upperMedian(tallTops)) : baseline - upperMedian(xTops);
        if (xHeight < 6) continue;
        // The letter itself stands on the line at the x-height, bar the stroke asked about.
        const int rise = baseline - m.ink.y, fall = m.ink.bottom() - baseline;
        bool changes = false;
        if (swap->descends && u_isupper(static_cast<UChar32>(swap->letter))) {
            // A capital stands as tall as the others.
            if (tallTops.empty()) continue;
            const double tall = baseline - upperMedian(tallTops);
            changes = fall >= 0.2 * xHeight && rise >= 0.85 * tall && rise <= 1.15 * tall;
        } else if (swap->descends) {
            changes = fall >= 0.2 * xHeight && rise >= 0.8 * xHeight && rise <= 1.2 * xHeight;
        } else {
            // An ascender reaches about the capitals' height, some 1.4 x-heights, where a round
            // letter's overshoot stays near its x-height.
            const double tall = tallTops.empty() ? 1.4 * xHeight : baseline - upperMedian(tallTops);
            changes = std::abs(fall) <= 0.15 * xHeight && rise >= xHeight + 0.6 * (tall - xHeight) && tall >= 1.2 * xHeight;
        }
        if (!changes) continue;
        m.symbol->text = text::fromCodePoints(std::u32string(1, swap->letter));
        // Its word's other look-alikes with it: a word of two scripts keeps its Latin letters.
        if (read != m.c)
            for (auto& s : label[m.word].symbols) s.text = ScriptPreference::convertWord(s.text, ScriptPreference::Script::cyrillic);
        label[m.word].rejoinText();
    }
}

void CyrillicLetterInk::keepDoubtedYoWords(const std::vector<RecognizedWord>& all, std::vector<RecognizedWord>& kept,
                                           const std::vector<PixelRect>& glyphs, Pix* gray, const Dictionary& isWord) {
    using namespace cyrillicLetterInk;
    if (!gray || !isWord) return;
    for (const auto& w : all) {
        if (holdsSameWord(kept, w) || w.symbols.size() < 3) continue;
        const bool cyrillicOnly = std::all_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) {
            const auto c = codePointOf(s.text);
            return c && *c >= 0x0400 && *c <= 0x04FF && u_isalpha(static_cast<UChar32>(*c));
        });
        if (!cyrillicOnly) continue;
        // The x-height from the word's own small letters that stop at it.
        std::vector<int> xTops, bottoms;
        for (const auto& s : w.symbols) {
            const auto c = codePointOf(s.text);
            if (!in(xHeightLetters, *c) || in(descenders, *c)) continue;
            if (const auto ink = LetterCase::ownMark(s, glyphs)) xTops.push_back(ink->y), bottoms.push_back(ink->bottom());
        }
        if (xTops.size() < 2) continue;
        const double xHeight = upperMedian(bottoms) - upperMedian(xTops);
        if (xHeight < 8) continue;
        RecognizedWord dotted = w;
        bool changed = false;
        for (auto& s : dotted.symbols) {
            if (s.text != "\u0435") continue;
            const auto own = LetterCase::ownMark(s, glyphs);
            if (own && dotsOver(gray, *own, xHeight)) s.text = "\u0451", changed = true;
        }
        dotted.rejoinText();
        if (!changed || !(isWord(w.text) || isWord(dotted.text))) continue;
        const auto at = std::find_if(kept.begin(), kept.end(), [&](const RecognizedWord& k) { return k.box.x > w.box.x; });
        kept.insert(at, std::move(dotted));
    }
}

void CyrillicLetterInk::keepDottedLetters(const std::vector<RecognizedWord>& read, std::vector<RecognizedWord>& label,
                                          const std::vector<PixelRect>& glyphs) {
    for (auto& w : label) {
        if (w.symbols.empty() || w.symbols.back().text != "\u2026") continue;
        const PixelRect& dots = w.symbols.back().box;
        // A letter's stem under the dots: ink well taller than a dot, from the dots' foot down.
        const bool overStems = std::any_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& g) {
            const int overlap = std::min(g.right(), dots.right()) - std::max(g.x, dots.x);
            return 2 * overlap >= dots.width && g.y >= dots.bottom() - 2 && g.height >= 2 * dots.height;
        });
        if (!overStems) continue;
        const auto before = std::find_if(read.begin(), read.end(), [&](const RecognizedWord& r) {
            return r.box.x == w.box.x && !r.symbols.empty() && r.symbols.back().text != "\u2026";
        });
        if (before != read.end()) w = *before;
    }
}

} // namespace kelvora
