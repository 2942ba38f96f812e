#include "vision/text/LetterCase.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ScriptText.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {
namespace letterCase {

// Small letters whose capital is the same shape drawn taller.
constexpr std::u32string_view sizeAloneLetters =
    U"cosuvwxz"
    U"\u0432\u0433\u0434\u0436\u0437\u0438\u043A\u043B\u043C\u043D\u043E\u043F\u0441\u0442\u0445\u0446\u0447\u0448\u0449"
    U"\u044A\u044B\u044C\u044D\u044E\u044F\u0454"
    U"\u0443"  // hangs below the baseline where its capital stands on it: the top tells them
    U"\u03B9\u03BA\u03BF\u03C0\u03C4\u03C7";

// Small letters whose top stands at the x-height (no ascender, no mark above).
constexpr std::u32string_view xHeightLetters =
    U"acemnorsuvwxzgpqy"
    U"\u0430\u0432\u0433\u0434\u0435\u0436\u0437\u0438\u043A\u043B\u043C\u043D\u043E\u043F\u0440\u0441\u0442\u0443"
    U"\u0445\u0446\u0447\u0448\u0449\u044A\u044B\u044C\u044D\u044E\u044F\u0454"
    U"\u03B1\u03B3\u03B5\u03B7\u03B9\u03BA\u03BC\u03BD\u03BF\u03C0\u03C1\u03C2\u03C3\u03C4\u03C5\u03C7\u03C9";

// The Cyrillic small letter whose stem stops at the x-height under a dot.
constexpr char32_t dottedStem = U'\u0456';

// Small letters that reach above the x-height to about the capitals' height.
constexpr std::u32string_view ascenders = U"bdfhkl\u0431\u03B2\u03B4\u03B8\u03BB";

std::optional<char32_t> letterOf(const std::string& s) {
    const std::u32string c = text::codePoints(s);
    if (c.size() != 1 || !u_isalpha(static_cast<UChar32>(c[0]))) return std::nullopt;
    return c[0];
}

bool in(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }

std::string letterText(char32_t c) { return text::fromCodePoints(std::u32string(1, c)); }

// The mark of the region that is the symbol's own ink: the only mark of about the symbol's
// height whose middle lies in the symbol's box, about as wide as the box (not two letters the
// detector joined, nor the neighbour of a box stretched over it).
std::optional<PixelRect> ownMark(const RecognizedSymbol& s, const std::vector<PixelRect>& glyphs) {
    std::optional<PixelRect> own;
    for (const auto& g : glyphs) {
        if (g.centerX() < s.box.x || g.centerX() >= s.box.right() || g.centerY() < s.box.y - s.box.height / 2 ||
            g.centerY() >= s.box.bottom() + s.box.height / 2)
            continue;
        if (g.height < 0.4 * s.box.height) continue;  // a dot or an accent beside the body
        if (own || g.width > 1.2 * s.box.width + 2 || g.width < 0.7 * s.box.width - 2) return std::nullopt;
        own = g;
    }
    return own;
}

// The ink around a symbol's box, a box's width either side and half its height above and below;
// none for a box too small to measure in, or a window without ink.
std::optional<InkWindow> windowAround(const RecognizedSymbol& s, Pix* gray) {
    if (!gray || s.box.width < 5 || s.box.height < 6) return std::nullopt;
    InkWindow window(gray, {s.box.x - s.box.width, s.box.y - s.box.height / 2, 3 * s.box.width, 2 * s.box.height});
    if (window.empty()) return std::nullopt;
    return window;
}

// The rows of the window around a symbol, from its top row `top` down, and whether each holds ink
// in the symbol's middle columns; none without a window, or where ink reaches the window's last
// row: the window cuts the letter off above its foot.
struct MiddleRows {
    int top = 0;
    std::vector<bool> inked;
};
std::optional<MiddleRows> inkedMiddleRows(const RecognizedSymbol& s, Pix* gray) {
    const auto around = windowAround(s, gray);
    if (!around) return std::nullopt;
    const InkWindow& window = *around;
    const int from = s.box.x + s.box.width / 4, to = s.box.right() - s.box.width / 4;
    MiddleRows rows{window.rect().y, std::vector<bool>(static_cast<std::size_t>(window.rect().height))};
    for (std::size_t r = 0; r < rows.inked.size(); ++r)
        for (int x = from; x < to && !rows.inked[r]; ++x) rows.inked[r] = window.ink(x, rows.top + static_cast<int>(r));
    if (rows.inked.back()) return std::nullopt;
    return rows;
}

// Where serifs join a letter to its neighbours, its ink is measured down the middle of its box:
// the rows inked in its inner columns, from a window half a box's height above and below it.
std::optional<PixelRect> inkDownTheMiddle(const RecognizedSymbol& s, Pix* gray) {
    const auto rows = inkedMiddleRows(s, gray);
    if (!rows) return std::nullopt;
    const std::vector<bool>& inked = rows->inked;
    const auto first = std::find(inked.begin(), inked.end(), true);
    if (first == inked.end() || first == inked.begin()) return std::nullopt;
    const int top = static_cast<int>(first - inked.begin());
    const int bottom = static_cast<int>(inked.rend() - std::find(inked.rbegin(), inked.rend(), true)) - 1;
    return PixelRect{s.box.x, rows->top + top, s.box.width, bottom - top + 1};
}

// The stem of a dotted small letter ("і"), the dot shed: the rows inked without a break up from
// the lowest down its box's middle in `gray`, where a gap parts them from ink above. None where
// no dot stands apart, or where the window cuts the stem off.
std::optional<PixelRect> stemUnderDot(const RecognizedSymbol& s, Pix* gray) {
    const auto rows = inkedMiddleRows(s, gray);
    if (!rows) return std::nullopt;
    const std::vector<bool>& inked = rows->inked;
    const auto at = [&](int r) { return r >= 0 && inked[static_cast<std::size_t>(r)]; };
    int bottom = static_cast<int>(inked.size()) - 1;
    while (bottom > 0 && !at(bottom)) --bottom;
    int top = bottom;
    while (top > 0 && at(top - 1)) --top;
    int dot = top - 1;
    while (dot > 0 && !at(dot)) --dot;
    if (bottom == top || !at(dot) || dot == 0) return std::nullopt;
    return PixelRect{s.box.x, rows->top + top, s.box.width, bottom - top + 1};
}

// Letters whose capital's ink runs across its top (an arc or a bar), so that nearly every column
// of the capital reaches its height.
constexpr std::u32string_view toppedLetters = U"cosz";

// The median of the topmost inked rows of a letter's columns, from the window inkDownTheMiddle
// reads: a neighbour's serif or stem the engine's box stretched over ("ch", "sh" in a serif face)
// lifts a few columns, not the middle of them. None where the columns hold no ink.
std::optional<int> medianColumnTop(const RecognizedSymbol& s, Pix* gray) {
    const auto around = windowAround(s, gray);
    if (!around) return std::nullopt;
    const InkWindow& window = *around;
    std::vector<int> tops;
    for (int x = s.box.x; x < s.box.right(); ++x)
        for (int y = window.rect().y; y < s.box.bottom(); ++y)
            if (window.ink(x, y)) {
                tops.push_back(y);
                break;
            }
    if (2 * tops.size() < static_cast<std::size_t>(s.box.width)) return std::nullopt;
    return upperMedian(std::move(tops));
}

// The height and baseline of the label's digits, measured on their own marks, or where the
// detector joined a number into one mark, down their middles; none without digits.
std::optional<std::pair<int, int>> digitsOf(const std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs,
                                            Pix* gray) {
    std::vector<int> heights, bottoms;
    for (const auto& w : label)
        for (const auto& s : w.symbols)
            if (DigitRuns::isDigit(s.text)) {
                auto ink = ownMark(s, glyphs);
                if (!ink) ink = inkDownTheMiddle(s, gray);
                if (ink) heights.push_back(ink->height), bottoms.push_back(ink->bottom());
            }
    if (heights.empty()) return std::nullopt;
    return std::pair{upperMedian(heights), upperMedian(bottoms)};
}

// Capitals of the sizeAlone kind standing short beside digits of the label ("2,4 КМ"): with no
// x-height to measure, the digits, drawn at about the capitals' height, tell a unit's small letters.
// The word's marks are taken together: the detector joins such letters into one mark.
void lowerUnitsBesideDigits(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs,
                            std::optional<ScriptPreference::Script> lineScript, Pix* gray) {
    const auto digits = digitsOf(label, glyphs, gray);
    if (!digits) return;
    const auto [digitHeight, baseline] = *digits;
    for (auto& w : label) {
        if (w.symbols.empty()) continue;
        auto inScript = [&](const std::string& letter) {
            return lineScript ? ScriptPreference::convertWord(letter, *lineScript) : letter;
        };
        const bool capitals = std::all_of(w.symbols.begin(), w.symbols.end(), [&](const RecognizedSymbol& s) {
            const auto c = letterOf(s.text);
            return c && u_isupper(static_cast<UChar32>(*c)) && LetterCase::sizeAlone(inScript(s.text));
        });
        if (!capitals) continue;
        PixelRect ink;
        for (const auto& g : glyphs)
            if (g.centerX() >= w.box.x && g.centerX() < w.box.right() && g.bottom() > w.box.y && g.y < w.box.bottom())
                ink = ink.united(g);
        if (ink.empty() || std::abs(ink.bottom() - baseline) > std::max(1, digitHeight / 10) ||
            ink.height > 0.8 * digitHeight)
            continue;
        for (auto& s : w.symbols)
            s.text = letterText(static_cast<char32_t>(u_tolower(static_cast<UChar32>(*letterOf(inScript(s.text))))));
        w.rejoinText();
    }
}

// The other way round: a unit after a number whose small-looking letter stands as tall as the
// digits ("3,2 kwh" for "kWh") was read small inside its word, where the x-height rule leaves it.
void raiseUnitCapitalsBesideDigits(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, Pix* gray) {
    const auto digits = digitsOf(label, glyphs, gray);
    if (!digits) return;
    const auto [digitHeight, baseline] = *digits;
    for (std::size_t k = 1; k < label.size(); ++k) {
        auto& w = label[k];
        const auto& before = label[k - 1].symbols;
        // Units are short ("kWh", "mAh"); a longer word after a count is a noun ("3 episodios").
        if (w.symbols.size() < 2 || w.symbols.size() > 4 || before.empty() || !DigitRuns::isDigit(before.back().text)) continue;
        // Units are plain letters, where a word with a stop or an accent is a word ("14 déc.").
        const bool plain = std::all_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) {
            return letterOf(s.text) && text::foldDiacritics(s.text) == s.text;
        });
        if (!plain) continue;
        bool changed = false;
        for (std::size_t i = 1; i < w.symbols.size(); ++i) {
            auto& s = w.symbols[i];
            const auto c = letterOf(s.text);
            if (!c || !u_islower(static_cast<UChar32>(*c)) || !LetterCase::sizeAlone(s.text)) continue;
            auto ink = ownMark(s, glyphs);
            if (!ink) ink = inkDownTheMiddle(s, gray);
            if (!ink || std::abs(ink->bottom() - baseline) > std::max(1, digitHeight / 10) || ink->height < 0.9 * digitHeight ||
                s.box.height < 0.9 * digitHeight)
                continue;
            s.text = letterText(static_cast<char32_t>(u_toupper(static_cast<UChar32>(*c))));
            changed = true;
        }
        if (changed) w.rejoinText();
    }
}

// A Cyrillic ordinal's ending after its figures and a hyphen ("1-й", "2-го") read in capitals
// ("1-Й"): letters of one shape in both cases standing short of the digits are small.
void lowerOrdinalEndings(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, Pix* gray) {
    const auto digits = digitsOf(label, glyphs, gray);
    if (!digits) return;
    const auto [digitHeight, baseline] = *digits;
    for (auto& w : label) {
        const auto& symbols = w.symbols;
        std::size_t k = 0;
        while (k < symbols.size() && DigitRuns::isDigit(symbols[k].text)) ++k;
        if (k == 0 || k + 1 >= symbols.size() || symbols[k].text != "-") continue;
        bool changed = false;
        for (std::size_t i = k + 1; i < symbols.size(); ++i) {
            auto& s = w.symbols[i];
            const auto c = letterOf(s.text);
            if (!c || ScriptText::scriptOf(*c) != USCRIPT_CYRILLIC) break;
            const auto small = static_cast<char32_t>(u_tolower(static_cast<UChar32>(*c)));
            // "й" is "и" with a breve, and its own mark leaves the breve out.
            if (!u_isupper(static_cast<UChar32>(*c)) || !(in(sizeAloneLetters, small) || small == U'\u0439')) continue;
            const auto ink = ownMark(s, glyphs);
            if (!ink || std::abs(ink->bottom() - baseline) > std::max(1, digitHeight / 10) || ink->height > 0.8 * digitHeight)
                continue;
            s.text = letterText(small);
            changed = true;
        }
        if (changed) w.rejoinText();
    }
}

// Byte units after a number are written in capitals ("128 ГБ"), whose "Б" the line model reads
// as the small letter of another shape ("Гб"), and whose height alone may lower them both.
void raiseByteUnits(std::vector<RecognizedWord>& label) {
    for (std::size_t k = 1; k < label.size(); ++k) {
        auto& w = label[k];
        const auto& before = label[k - 1].symbols;
        if (before.empty() || !DigitRuns::isDigit(before.back().text) || w.symbols.size() != 2) continue;
        const auto first = letterOf(w.symbols[0].text);
        if (!first || w.symbols[1].text != "\u0431") continue;
        const auto capital = static_cast<char32_t>(u_toupper(static_cast<UChar32>(*first)));
        if (!in(U"\u041A\u041C\u0413\u0422", capital)) continue;
        w.symbols[0].text = letterText(capital);
        w.symbols[1].text = "\u0411";
        w.rejoinText();
    }
}

// The small letter a digit is drawn like ("з" and "3", "о" and "0"), none for the others.
std::optional<char32_t> smallLetterLike(const std::string& digit, std::optional<ScriptPreference::Script> script) {
    using Script = ScriptPreference::Script;
    if (digit == "3" && script == Script::cyrillic) return U'\u0437';
    if (digit == "4" && script == Script::cyrillic) return U'\u0447';
    if (digit != "0") return std::nullopt;
    return script == Script::cyrillic ? U'\u043E' : script == Script::greek ? U'\u03BF' : U'o';
}

// The x-height the label's small letters measure: their baseline, top and the step up from
// their top to the capitals'.
struct XHeight {
    double baseline;
    double top;
    double step;
};

// Alone amid a sentence, "З" standing as tall as a capital is the figure, which the preposition
// never is ("Видалити З епізоди").
void restoreFiguresReadAsZe(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs,
                     std::optional<ScriptPreference::Script> lineScript, Pix* gray, const XHeight& x) {
    if (lineScript != ScriptPreference::Script::cyrillic) return;
    const double xHeight = x.baseline - x.top;
    for (std::size_t i = 1; i < label.size(); ++i) {
        auto& w = label[i];
        const std::u32string before = text::codePoints(label[i - 1].text);
        if (w.text != "\u0417" || w.symbols.size() != 1 || before.empty() || !u_islower(static_cast<UChar32>(before.back())))
            continue;
        auto ink = ownMark(w.symbols[0], glyphs);
        if (!ink) ink = inkDownTheMiddle(w.symbols[0], gray);
        if (ink && std::abs(ink->bottom() - x.baseline) <= std::max(1.0, xHeight / 8) && ink->y <= x.top - 0.6 * x.step) {
            w.symbols[0].text = "3";
            w.rejoinText();
        }
    }
}

// A letter's or a digit's ink: its own mark, or where serifs join it, down its middle.
std::optional<PixelRect> inkOf(const RecognizedSymbol& s, const std::vector<PixelRect>& glyphs, Pix* gray) {
    auto ink = ownMark(s, glyphs);
    return ink ? ink : inkDownTheMiddle(s, gray);
}

// A small letter of a digit's shape set between figures ("Урок 3 з 12") is read into the number
// ("3312"). Beside digits that reach the capitals' height, it stands at the x-height and is parted
// from them by a word's space; it becomes that letter, a word of its own beside the figures. The
// digits also measure a letter read as a digit apart from them where the line's tall letters
// cannot (a look-alike capital read for one: "На 30 хв 3а" as "Ha 30 хв 3a").
void restoreLettersAmidFigures(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs,
                               std::optional<ScriptPreference::Script> lineScript, Pix* gray) {
    const auto digits = digitsOf(label, glyphs, gray);
    if (!digits) return;
    const auto [digitHeight, baseline] = *digits;
    // The x-height from the small letters that stop at it, however the engine boxed their neighbours.
    std::vector<int> tops;
    for (const auto& w : label)
        for (const auto& s : w.symbols)
            if (const auto c = letterOf(s.text); c && u_islower(static_cast<UChar32>(*c)) && in(xHeightLetters, *c))
                if (const auto ink = inkOf(s, glyphs, gray)) tops.push_back(ink->y);
    if (tops.empty()) return;
    const double xTop = upperMedian(tops), xHeight = baseline - xTop;
    const double step = xTop - (baseline - digitHeight);
    if (xHeight < 6 || step < 0.15 * xHeight) return;
    const auto onBaseline = [&](const PixelRect& ink) { return std::abs(ink.bottom() - baseline) <= std::max(1.0, xHeight / 8); };
    for (std::size_t i = 0; i < label.size(); ++i) {
        auto& symbols = label[i].symbols;
        for (std::size_t k = 0; k < symbols.size(); ++k) {
            const auto letter = smallLetterLike(symbols[k].text, lineScript);
            if (!letter) continue;
            // Beside a sign of a number ("3,5") it is the number's.
            const auto signBeside = [&](std::size_t n) {
                return n < symbols.size() && (symbols[n].text == "," || symbols[n].text == "." || symbols[n].text == ":");
            };
            if (signBeside(k - 1) || signBeside(k + 1)) continue;
            const bool digitBefore = k > 0 && DigitRuns::isDigit(symbols[k - 1].text);
            const bool digitAfter = k + 1 < symbols.size() && DigitRuns::isDigit(symbols[k + 1].text);
            const auto ink = inkOf(symbols[k], glyphs, gray);
            if (!ink || !onBaseline(*ink) || std::min(ink->y, symbols[k].box.y) < xTop - 0.25 * step ||
                ink->y > xTop + 0.25 * step)
                continue;
            // Digits of one number stand closer than a word's space.
            const auto parted = [&](std::size_t n) {
                const auto other = inkOf(symbols[n], glyphs, gray);
                const PixelRect& o = other ? *other : symbols[n].box;
                const int gap = n < k ? ink->x - o.right() : o.x - ink->right();
                return gap >= 0.35 * xHeight;
            };
            if ((digitBefore && !parted(k - 1)) || (digitAfter && !parted(k + 1))) continue;
            symbols[k].text = letterText(*letter);
            if (!digitBefore && !digitAfter) continue;
            // The rest of the word is the next one now.
            if (digitAfter) splitWordAt(label, i, k + 1);
            if (digitBefore) splitWordAt(label, i, k);
            break;
        }
    }
    for (auto& w : label) w.rejoinText();
}

} // namespace letterCase
} // namespace

std::optional<PixelRect> LetterCase::ownMark(const RecognizedSymbol& s, const std::vector<PixelRect>& glyphs) {
    return letterCase::ownMark(s, glyphs);
}

std::optional<PixelRect> LetterCase::inkDownTheMiddle(const RecognizedSymbol& s, Pix* gray) {
    return letterCase::inkDownTheMiddle(s, gray);
}

std::optional<PixelRect> LetterCase::inkOf(const RecognizedSymbol& s, const std::vector<PixelRect>& glyphs, Pix* gray) {
    return letterCase::inkOf(s, glyphs, gray);
}

bool LetterCase::sizeAlone(const std::string& letter) {
    using namespace letterCase;
    const auto c = letterOf(letter);
    return c && in(sizeAloneLetters, static_cast<char32_t>(u_tolower(static_cast<UChar32>(*c))));
}

void LetterCase::mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs,
                      std::optional<ScriptPreference::Script> lineScript, Pix* gray) {
    using namespace letterCase;
    struct Measured {
        RecognizedSymbol* symbol;
        char32_t letter;
        PixelRect ink;
        bool opens;        // the word's first letter
        bool laterWord;    // opening a word after one that ends in a letter
        bool afterNumber;  // of a word after one ending in a digit: a unit, whose case the digits tell
        bool stem = false;  // a dotted letter's stem measured without its dot
        bool stretched = false;  // its box runs over its neighbour's: the ink alone measures it
    };
    // A box the engine stretched over its neighbour's ink ("Tu" in one mark) measures neither.
    auto overlapsNeighbour = [](const RecognizedWord& w, std::size_t k) {
        const PixelRect& b = w.symbols[k].box;
        for (std::size_t n : {k - 1, k + 1})
            if (n < w.symbols.size()) {
                const PixelRect& o = w.symbols[n].box;
                if (std::min(b.right(), o.right()) - std::max(b.x, o.x) > 0.25 * std::min(b.width, o.width)) return true;
            }
        return false;
    };
    lowerUnitsBesideDigits(label, glyphs, lineScript, gray);
    raiseUnitCapitalsBesideDigits(label, glyphs, gray);
    restoreLettersAmidFigures(label, glyphs, lineScript, gray);
    if (lineScript == ScriptPreference::Script::cyrillic) lowerOrdinalEndings(label, glyphs, gray);
    std::vector<Measured> letters;
    for (std::size_t i = 0; i < label.size(); ++i) {
        auto& w = label[i];
        const bool afterNumber = i > 0 && !label[i - 1].symbols.empty() && DigitRuns::isDigit(label[i - 1].symbols.back().text);
        // Amid a sentence: after a word ending in a letter or a figure ("B2 на 30"), not after a
        // stop or an opening quote.
        const bool afterLetter = i > 0 && !label[i - 1].symbols.empty() &&
                                 (letterOf(label[i - 1].symbols.back().text) || afterNumber);
        bool first = true;
        for (std::size_t k = 0; k < w.symbols.size(); ++k) {
            const auto c = letterOf(w.symbols[k].text);
            // A Latin "I" shown as a stem under a dot is a small "i" the model read without it
            // ("Anna Is typing"). It boxes one a pixel or two wide, at the stem's left edge or
            // across the next letter's box: the stem is measured on a box a few pixels wide there.
            const bool latinI = c == U'I' && lineScript == ScriptPreference::Script::latin;
            const bool thinI = latinI && w.symbols[k].box.width < 6;
            RecognizedSymbol measured = w.symbols[k];
            if (thinI) measured.box = {measured.box.x - 1, measured.box.y, 6, measured.box.height};
            const auto dottedInk = [&] { return c == dottedStem || latinI ? stemUnderDot(measured, gray) : std::nullopt; };
            // A Latin capital of a small letter's shape opening a word amid a sentence, whose box
            // the engine stretched over the next letter ("Turn Off all"), is measured by the ink
            // down its box's middle: the neighbour's would only make it stand taller. Only where
            // the capital's ink runs across its top does its middle reach its height ("W" dips).
            const bool stretched = c && !thinI && k == 0 && afterLetter && lineScript == ScriptPreference::Script::latin &&
                                   u_isupper(static_cast<UChar32>(*c)) &&
                                   in(toppedLetters, static_cast<char32_t>(u_tolower(static_cast<UChar32>(*c)))) &&
                                   overlapsNeighbour(w, k);
            if (stretched) {
                if (const auto ink = inkDownTheMiddle(w.symbols[k], gray))
                    letters.push_back({&w.symbols[k], *c, *ink, true, true, afterNumber, false, true});
            } else if (c && (thinI ? dottedInk().has_value() : !overlapsNeighbour(w, k))) {
                // A mark may hold a dot with its stem: the screenshot tells the stem alone.
                auto ink = dottedInk();
                const bool stem = ink.has_value();
                if (!ink) ink = ownMark(w.symbols[k], glyphs);
                if (!ink) ink = inkDownTheMiddle(w.symbols[k], gray);
                if (ink) letters.push_back({&w.symbols[k], *c, *ink, first, k == 0 && afterLetter, afterNumber, stem});
            }
            first = first && !c;
        }
    }
    if (letters.size() < 2) return;
    const auto lower = [](char32_t c) { return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c))); };
    std::vector<int> bottoms, allTalls;
    for (const auto& m : letters) {
        if (!in(LetterCase::descenders, lower(m.letter))) bottoms.push_back(m.ink.bottom());
        if (!m.stem && (u_isupper(static_cast<UChar32>(m.letter)) ? !sizeAlone(letterText(m.letter)) : in(ascenders, m.letter)))
            allTalls.push_back(m.ink.y);
    }
    if (bottoms.empty()) return;
    const int baseline = upperMedian(bottoms);
    // A capital of another shape read for a small letter ("Ha" for "на") stands at the x-height
    // and measures no capital's height.
    {
        std::vector<int> smallTops;
        for (const auto& m : letters)
            if (u_islower(static_cast<UChar32>(m.letter)) && in(xHeightLetters, m.letter)) smallTops.push_back(m.ink.y);
        if (smallTops.size() >= 2) {
            const double xTop = upperMedian(smallTops), xHeight = baseline - xTop;
            std::erase_if(allTalls, [&](int top) { return top > xTop - 0.1 * xHeight; });
        }
        // With neither, words' first capitals measure the letters after them ("НД" for "Нд").
        if (smallTops.empty() && allTalls.empty())
            for (const auto& m : letters)
                if (m.opens && u_isupper(static_cast<UChar32>(m.letter))) allTalls.push_back(m.ink.y);
    }
    // Whether every other letter of the Latin label is a capital, two of them at least of flat top
    // (a sign drawn over a letter, as the baht's over a "B", stands taller).
    const auto amongCapitals = [&](const Measured& m) {
        return (!lineScript || *lineScript == ScriptPreference::Script::latin) && allTalls.size() >= 2 &&
               std::all_of(letters.begin(), letters.end(),
                           [&](const Measured& o) { return &o == &m || u_isupper(static_cast<UChar32>(o.letter)); });
    };
    std::vector<const RecognizedSymbol*> lookAlikes;
    for (auto& m : letters) {
        const bool capital = u_isupper(static_cast<UChar32>(m.letter));
        // A Latin look-alike of the line's script ("H" for "Н") is that letter where only its
        // case is asked amid a sentence.
        const std::string inLine = lineScript ? ScriptPreference::convertWord(m.symbol->text, *lineScript) : m.symbol->text;
        const bool amidSentence = capital && m.opens && m.laterWord;
        // So is one inside a word ("xB" for "хв"), where a capital stands only at the x-height.
        const bool lookAlikeInside = capital && !m.opens && inLine != m.symbol->text;
        // A lone Latin word's first letter stands at the x-height or above it whatever its shape:
        // the ink tells a small "m" the model read as "M" as well as a small "s".
        const bool loneLatinOpening = capital && m.opens && label.size() == 1 && lineScript == ScriptPreference::Script::latin &&
                                      lower(m.letter) < 0x80 && in(xHeightLetters, lower(m.letter));
        if (!sizeAlone(m.symbol->text) && !((amidSentence || lookAlikeInside) && sizeAlone(inLine)) && !loneLatinOpening &&
            !(capital && m.stem))
            continue;
        // Such a look-alike was taken for a tall letter: it measures the others, not itself.
        std::vector<int> talls = allTalls;
        if (const auto own = std::find(talls.begin(), talls.end(), m.ink.y); !sizeAlone(m.symbol->text) && own != talls.end())
            talls.erase(own);
        // The x-height from the other small letters that stop at it, or whose stem does under a dot.
        std::vector<int> tops;
        for (const auto& o : letters)
            if (&o != &m && u_islower(static_cast<UChar32>(o.letter)) && (in(xHeightLetters, o.letter) || o.stem))
                tops.push_back(o.ink.y);
        // With no such letter ("Сб"), an ascender or capital gives the x-height: about 0.7 of
        // its height in the faces of screens.
        if (tops.empty() && (talls.empty() || m.afterNumber)) continue;
        const double xTop = tops.empty() ? baseline - 0.7 * (baseline - upperMedian(talls)) : upperMedian(tops);
        const double xHeight = baseline - xTop;
        if (xHeight < 6) continue;
        // Capitals stand about a third taller than the x-height in the faces of screens.
        const double tallTop = talls.empty() ? xTop - 0.35 * xHeight : upperMedian(talls);
        // The engine's box of the letter must agree with its ink.
        const double step = xTop - tallTop;
        const double rise = std::min(xTop - m.ink.y, xTop - m.symbol->box.y);
        // A dotted letter's box holds its dot: the stem alone stands at the x-height.
        const double fall = m.stem || m.stretched ? xTop - m.ink.y : std::max(xTop - m.ink.y, xTop - m.symbol->box.y);
        if (step < 0.15 * xHeight) continue;
        // A capital opens a word; inside one it is a small letter drawn at the x-height. Where
        // the capital's ink runs across its top, the middle of its columns must reach too.
        const auto acrossTop = [&] {
            if (!in(toppedLetters, m.letter)) return true;
            const auto top = medianColumnTop(*m.symbol, gray);
            return !top || xTop - *top >= 0.5 * step;
        };
        // Amid a Cyrillic sentence, where a word seldom opens with a capital, the capitals' height
        // only guessed from the x-height does not raise one ("закінчується о 9:25").
        const bool guessedAmid = lineScript == ScriptPreference::Script::cyrillic && m.laterWord && talls.empty();
        if (!capital && m.opens && rise >= 0.5 * step && acrossTop() && !guessedAmid)
            m.symbol->text = letterText(static_cast<char32_t>(u_toupper(static_cast<UChar32>(m.letter))));
        else if (lookAlikeInside && !sizeAlone(m.symbol->text)) {
            if (!tops.empty() && fall <= 0.2 * step) {
                lookAlikes.push_back(m.symbol);
                m.symbol->text = letterText(lower(*letterOf(inLine)));
            }
        }
        // With the x-height guessed from capitals, a letter well short of them is small ("VoLTE").
        // Among capitals alone, whose flat tops give their height, one of a round top is drawn
        // no shorter than they: a tenth short is small, whatever the face's x-height.
        else if (capital && !m.opens &&
                 (fall <= 0.2 * step ||
                  (tops.empty() && baseline - std::min(m.ink.y, m.symbol->box.y) <=
                                       (amongCapitals(m) ? 0.9 : 0.85) * (baseline - tallTop))))
            m.symbol->text = letterText(lower(m.letter));
        // Opening a word amid a sentence, one at the x-height measured on small letters is small
        // too ("бронь на 12"); a pixel or two above it is nearer it than the capitals' height in
        // small type, where the step is a few pixels. Cyrillic small letters are mostly their
        // capitals drawn short ("в 4K"): there, one no more than halfway up to the capitals is small.
        else if (amidSentence && !tops.empty() &&
                 fall <= (lineScript == ScriptPreference::Script::cyrillic ? 0.5 : 0.35) * step) {
            if (inLine != m.symbol->text) lookAlikes.push_back(m.symbol);
            m.symbol->text = letterText(lower(*letterOf(inLine)));
        }
        // A lone Latin word (a weekday, a month) opening at the x-height of its own small letters,
        // ink and box alike, is small: the model took its first letter for the capital ("Sex",
        // "Sam."). Cyrillic weekdays are capitals of their letters' height ("Сб"), read in Latin
        // look-alikes as often as not.
        else if (capital && m.opens && label.size() == 1 && !tops.empty() && fall <= 0.35 * step &&
                 (!lineScript || *lineScript == ScriptPreference::Script::latin))
            m.symbol->text = letterText(lower(m.letter));
    }
    // The rest of a word read in look-alikes goes to the line's script with the letter lowered.
    for (auto& w : label) {
        const bool holds = std::any_of(w.symbols.begin(), w.symbols.end(), [&](const RecognizedSymbol& s) {
            return std::find(lookAlikes.begin(), lookAlikes.end(), &s) != lookAlikes.end();
        });
        if (!holds) continue;
        for (auto& s : w.symbols) {
            s.text = ScriptPreference::convertWord(s.text, *lineScript);
            // A small k stands taller than the Cyrillic letter and is no look-alike of it, but
            // in a word the model read in Latin look-alikes it is the same letter ("Kak").
            if (s.text == "k" && *lineScript == ScriptPreference::Script::cyrillic) s.text = "\u043A";
        }
    }
    // A digit read for a small letter of its shape ("3 командою" for "з командою") stands at the
    // x-height, where digits reach the capitals' height; one beside other digits is a number's.
    std::vector<int> xTops;
    for (const auto& m : letters)
        if (u_islower(static_cast<UChar32>(m.letter)) && in(xHeightLetters, m.letter)) xTops.push_back(m.ink.y);
    if (!xTops.empty()) {
        const double xTop = upperMedian(xTops), xHeight = baseline - xTop;
        const double step = xTop - (allTalls.empty() ? xTop - 0.35 * xHeight : upperMedian(allTalls));
        const auto isFigure = [](const RecognizedSymbol& s) {
            return DigitRuns::isDigit(s.text) || s.text == "," || s.text == "." || s.text == ":";
        };
        if (xTops.size() >= 2 && xHeight >= 6 && step >= 0.15 * xHeight)
            for (auto& w : label)
                for (std::size_t k = 0; k < w.symbols.size(); ++k) {
                    auto& s = w.symbols[k];
                    const auto letter = smallLetterLike(s.text, lineScript);
                    if (!letter || (k > 0 && isFigure(w.symbols[k - 1])) ||
                        (k + 1 < w.symbols.size() && isFigure(w.symbols[k + 1])))
                        continue;
                    auto ink = ownMark(s, glyphs);
                    if (!ink) ink = inkDownTheMiddle(s, gray);
                    if (ink && std::abs(ink->bottom() - baseline) <= std::max(1.0, xHeight / 8) &&
                        std::min(ink->y, s.box.y) >= xTop - 0.25 * step)
                        s.text = letterText(*letter);
                }
        // A figure standing as tall as the capitals needs but one small letter to measure by.
        if (xHeight >= 6 && step >= 0.15 * xHeight)
            restoreFiguresReadAsZe(label, glyphs, lineScript, gray, {static_cast<double>(baseline), xTop, step});
    }
    for (auto& w : label) w.rejoinText();
    if (lineScript == ScriptPreference::Script::cyrillic) raiseByteUnits(label);
}

} // namespace kelvora
