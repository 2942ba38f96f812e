#include "vision/text/CurrencySigns.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/HanLineSigns.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ThaiGlyphShapes.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {

namespace {

struct CurrencySignRule {
    const char* language;  // the engine's first language
    const char* sign;
    bool leading;          // before the amount ("¥350") or after it ("350 ₽")
    std::vector<std::string> lookalikes;
    // A leading sign put back after a caption too ("합계 ₩8,900"). Not the baht's: a Thai line's
    // sign is put back on its text, after the Thai word mends.
    bool afterCaption = false;
    // The sign is its letter look-alike crossed by bars ("₩" and "W"): where the ink shows them,
    // the letter is the sign in any line.
    bool barredLetter = false;
    // An amount amid words keeps its sign, whose ink is then read again where the line drops it:
    // Korean runs its sentences through sums ("₩92,000을 환불").
    bool amidWords = false;
};

const std::vector<CurrencySignRule>& currencySignRules() {
    static const std::vector<CurrencySignRule> rules = {
        {"rus", "\u20BD", false, {"\u0420", "P", "\u0440", "p"}},
        // "г" is read for the hryvnia sign too, but it is also the gram: that is told from the ink.
        {"ukr", "\u20B4", false, {"\u0454", "\u0404", "e", "\u0435", "@", "]"}},
        {"jpn", "\u00A5", true, {"\\", "Y", "\uFFE5"}, true, true},
        {"chi_sim", "\u00A5", true, {"\\", "Y", "\uFFE5"}, true, true},
        {"kor", "\u20A9", true, {"W", "w", "\\", "\uFFE6"}, true, true, true},
        {"tha", "\u0E3F", true, {"B", "\u0E27"}},
        // The shekel's two hooks read as a "W", or as "™" in a serif face.
        {"heb", "\u20AA", true, {"W", "\u2122"}},
    };
    return rules;
}

// The currency of the screen's locale: its sign, which side of the amount it stands on and
// whether a space parts them ("350 €", "R$ 35,00", "$35.00").
struct LocaleCurrency {
    const char* language;  // the engine's first language
    const char* sign;
    bool leading;
    bool spaced;
    // Set after the amount too, a space off it ("64.90 ₪").
    bool eitherSide = false;
    // Wider than any figure (the shekel's two hooks side by side).
    bool wide = false;
};

const LocaleCurrency* localeCurrencyOf(const std::string& languages) {
    static const LocaleCurrency table[] = {
        {"eng", "$", true, false},         {"deu", "\u20AC", false, true},  {"fra", "\u20AC", false, true},
        {"spa", "\u20AC", false, true},    {"ita", "\u20AC", false, true},  {"ell", "\u20AC", false, true},
        {"rus", "\u20BD", false, true},    {"ukr", "\u20B4", false, true},  {"jpn", "\u00A5", true, false},
        {"chi_sim", "\u00A5", true, false}, {"kor", "\u20A9", true, false}, {"tha", "\u0E3F", true, false},
        {"heb", "\u20AA", true, false, true, true},
    };
    const std::string first = languages.substr(0, languages.find('+'));
    for (const auto& c : table)
        if (first == c.language) return &c;
    return nullptr;
}

bool isAmountDigit(const std::string& s) { return s.size() == 1 && s[0] >= '0' && s[0] <= '9'; }

// Digits, their separators and signs: what an amount holds besides its currency sign.
bool isAmountPart(const std::string& s) {
    return isAmountDigit(s) || s == "." || s == "," || s == " " || s == "-" || s == "+" || s == "\u2212" || s == "%" ||
           s == "\u2013" || s == "\u2014";
}

// A word of digits, their separators and signs only.
bool isFigure(const RecognizedWord& w) {
    return std::all_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) { return isAmountPart(s.text); });
}

// A sign that follows an amount: a currency sign or a percent or per-mille sign.
bool isSignAfterAmount(const std::string& s) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    if (u.length() == 0 || u.countChar32() != 1) return false;
    const UChar32 c = u.char32At(0);
    return u_charType(c) == U_CURRENCY_SYMBOL || c == U'%' || c == 0x2030 || c == 0x066A;
}

bool middleInSymbol(const PixelRect& g, const RecognizedSymbol& s) {
    return s.box.containsPoint(g.centerX(), g.centerY());
}

} // namespace

bool readBySomeSymbol(const PixelRect& g, const std::vector<RecognizedWord>& words) {
    for (const auto& w : words)
        for (const auto& sym : w.symbols)
            if (middleInSymbol(g, sym)) return true;
    return false;
}

std::vector<PixelRect> glyphsUnder(const RecognizedSymbol& s, const std::vector<PixelRect>& glyphs) {
    std::vector<PixelRect> under;
    for (const auto& g : glyphs)
        if (middleInSymbol(g, s)) under.push_back(g);
    return under;
}

PixelRect inkUnder(const RecognizedSymbol& s, const std::vector<PixelRect>& glyphs) {
    PixelRect ink;
    for (const auto& g : glyphsUnder(s, glyphs)) ink = ink.united(g);
    return ink.empty() ? s.box : ink;
}

namespace {

// The rule of the engine's first language, if it has one.
const CurrencySignRule* ruleOf(const std::string& languages) {
    const std::string first = languages.substr(0, languages.find('+'));
    const auto rule = std::find_if(currencySignRules().begin(), currencySignRules().end(),
                                   [&](const CurrencySignRule& r) { return first == r.language; });
    return rule == currencySignRules().end() ? nullptr : &*rule;
}

// A minus sign's bar beside a digit: long and thin, standing across the digit's middle.
bool isMinusBarBeside(const PixelRect& bar, const PixelRect& digit) {
    return bar.width >= 2 * bar.height && bar.height <= 0.3 * digit.height && bar.width <= 1.4 * digit.height &&
           bar.centerY() > digit.y + 0.3 * digit.height && bar.centerY() < digit.y + 0.75 * digit.height &&
           bar.right() <= digit.x + 1 && digit.x - bar.right() <= 0.6 * digit.height;
}

bool isNumberSign(const std::string& s) { return s == "-" || s == "+" || s == "\u2212" || s == "\u2013" || s == "\u2014"; }

// The label's symbols before `edge`, in order.
std::vector<const RecognizedSymbol*> symbolsBefore(const std::vector<RecognizedWord>& words, const RecognizedSymbol& edge) {
    std::vector<const RecognizedSymbol*> before;
    for (const auto& w : words)
        for (const auto& s : w.symbols) {
            if (&s == &edge) return before;
            before.push_back(&s);
        }
    return before;
}

// A currency sign, or a Latin letter or backslash the line model reads for one it has no glyph for.
bool isSignOrLookalike(const std::string& s) {
    if (s.size() == 1 && (std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '\\')) return true;
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    return u.countChar32() == 1 && u_charType(u.char32At(0)) == U_CURRENCY_SYMBOL;
}

// The rouble and hryvnia signs also come back as a "2" a space after the amount, a word of its
// own or run into the digits. A digit alone after a whole amount (three digits after a digit
// group, or a decimal part) is no digit of it: no group holds one digit after a group of three,
// and no digit follows the decimals.
bool isSignReadAsTwo(const std::vector<RecognizedWord>& words, const std::vector<std::pair<std::size_t, std::size_t>>& at,
                     std::size_t amountStart, std::size_t k, const CurrencySignRule& rule) {
    if (rule.leading || k + 1 != at.size() || k <= amountStart) return false;
    const auto& word = words[at[k].first];
    const std::size_t s = at[k].second;
    if (word.symbols[s].text != "2") return false;
    // Run into the digits, it stands a space off them: a quarter of its height, and half as
    // wide again as any gap between the word's other symbols.
    if (s > 0) {
        int widest = 0;
        for (std::size_t j = 1; j < s; ++j) widest = std::max(widest, word.symbols[j].box.x - word.symbols[j - 1].box.right());
        const int gap = word.symbols[s].box.x - word.symbols[s - 1].box.right();
        if (s < 2 || gap < 0.25 * word.symbols[s].box.height || gap < 1.5 * widest) return false;
    }
    std::string amount;
    for (std::size_t j = amountStart; j < k; ++j) {
        if (j > amountStart && at[j].first != at[j - 1].first) amount += ' ';
        amount += words[at[j].first].symbols[at[j].second].text;
    }
    auto digitsAt = [&](std::size_t end) {
        std::size_t n = 0;
        while (n < end && std::isdigit(static_cast<unsigned char>(amount[end - 1 - n]))) ++n;
        return n;
    };
    const std::size_t last = digitsAt(amount.size());
    if (last == 0 || last == amount.size()) return false;
    const char before = amount[amount.size() - last - 1];
    if (before == ',' || before == '.') return last == 2 && digitsAt(amount.size() - last - 1) > 0;
    return before == ' ' && last == 3 && digitsAt(amount.size() - last - 1) > 0;
}

struct BarredMark {
    PixelRect ink;
    int bars = 0;  // the bars across its whole width in the middle half of its height
};

// The ink of the mark under `box` where a bar crosses it from side to side across the middle
// of its height: a row there whose longest run of ink spans most of the mark's width. Where the
// box's right edge cuts a mark (a sign run into the digit after it), no ink right of it counts.
std::optional<BarredMark> barredMarkUnder(Pix* gray, const PixelRect& box, bool cutRight = false) {
    const auto mark = largestMarkUnder(gray, box, cutRight, false);
    if (!mark || mark->ink.width < 4) return std::nullopt;
    const PixelRect& ink = mark->ink;
    BarredMark barred{ink, 0};
    bool crossed = false, inBar = false;
    for (int y = ink.height / 4; y < ink.height - ink.height / 4; ++y) {
        const int longest = inkRuns(mark->rows[static_cast<std::size_t>(y)], 0, ink.width).longest;
        const bool across = longest >= 0.75 * ink.width;
        crossed = crossed || (across && y >= static_cast<int>(0.3 * ink.height) && y <= static_cast<int>(0.7 * ink.height));
        // A bar spans the sign's width; an "8"'s crossing strokes fall short of it.
        const bool bar = longest >= 0.9 * ink.width;
        barred.bars += bar && !inBar;
        inBar = bar;
    }
    if (!crossed) return std::nullopt;
    return barred;
}

// Whether the ink under `box` is a euro sign: a C whose back bulges out left in the middle,
// where two bars cross it, open to the right between them. The hryvnia sign's middle is its
// slanting stroke, the rouble sign's stem runs straight down its whole height, and the Cyrillic
// Ye has one bar.
bool isEuroInk(Pix* gray, const PixelRect& box) {
    const int pad = std::max(2, box.height / 4);
    const InkWindow window(gray, {box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad});
    if (window.empty()) return false;
    std::vector<std::pair<int, int>> points;
    for (auto& m : window.marks()) {
        const PixelRect b = smallMarkOf(m).box;
        if (b.centerX() >= box.x && b.centerX() < box.right() && b.height >= box.height / 2) points.insert(points.end(), m.begin(), m.end());
    }
    if (points.empty()) return false;
    const PixelRect ink = smallMarkOf(points).box;
    if (ink.height < 8 || ink.width < 5) return false;
    // Per row of the ink: its leftmost and rightmost pixel and its longest run.
    const auto rows = static_cast<std::size_t>(ink.height);
    const auto on = inkBitmap(points, ink);
    std::vector<int> left(rows, INT_MAX), right(rows, INT_MIN), longest(rows, 0);
    for (std::size_t y = 0; y < rows; ++y) {
        int run = 0;
        for (int x = 0; x < ink.width; ++x) {
            if (!on[y][static_cast<std::size_t>(x)]) {
                run = 0;
                continue;
            }
            left[y] = std::min(left[y], x), right[y] = std::max(right[y], x);
            longest[y] = std::max(longest[y], ++run);
        }
    }
    // The bars: runs of rows across half the width or more, in the middle of the height.
    std::vector<std::pair<std::size_t, std::size_t>> bars;
    for (auto y = static_cast<std::size_t>(0.2 * ink.height); y < static_cast<std::size_t>(0.85 * ink.height); ++y) {
        if (longest[y] < 0.5 * ink.width) continue;
        if (!bars.empty() && bars.back().second == y) ++bars.back().second;
        else bars.emplace_back(y, y + 1);
    }
    if (bars.size() != 2 || bars[1].first <= bars[0].second) return false;
    int back = INT_MAX;
    for (std::size_t y = bars[0].second; y < bars[1].first; ++y) {
        if (left[y] == INT_MAX || right[y] > 0.5 * ink.width) return false;
        back = std::min(back, left[y]);
    }
    int top = INT_MAX, bottom = INT_MAX;
    const auto quarter = std::max<std::size_t>(1, rows / 4);
    for (std::size_t y = 0; y < quarter; ++y) top = std::min(top, left[y]), bottom = std::min(bottom, left[rows - 1 - y]);
    return back < top - 1 && back < bottom - 1;
}

// A leading sign read as its letter look-alike ("W347/kWh" for "₩347/kWh"), which a Korean
// line may hold as a letter of its own ("W2 구역"): the bars across the letter's middle tell the
// sign.
void restoreBarredLetterSigns(std::vector<RecognizedWord>& words, Pix* gray, const CurrencySignRule& rule) {
    for (auto& word : words) {
        auto& symbols = word.symbols;
        bool changed = false;
        for (std::size_t s = 0; s + 1 < symbols.size(); ++s) {
            const std::string& t = symbols[s].text;
            if (t.size() != 1 || !std::isalpha(static_cast<unsigned char>(t[0])) || !isAmountDigit(symbols[s + 1].text) ||
                std::find(rule.lookalikes.begin(), rule.lookalikes.end(), t) == rule.lookalikes.end())
                continue;
            if (s > 0 && text::hasLetterOrDigit(symbols[s - 1].text)) continue;
            if (!barredMarkUnder(gray, symbols[s].box)) continue;
            symbols[s].text = rule.sign;
            changed = true;
        }
        if (changed) word.rejoinText();
    }
}

// A dollar named by its country's capitals comes back with an "S" for its sign ("NTS4,690"):
// the line models have seen the code far less often than the letter. An "S" after such a code
// that opens a word, just before an amount's digits (in the word or the next one), is the sign;
// on a Portuguese screen the real's "R" is such a code ("RS 612,00"). Now and then the engine
// reads the sign both ways ("NTS$30"): an "S" boxed over the sign after it is the same glyph,
// and goes.
void restoreDollarCodes(std::vector<RecognizedWord>& words, bool real) {
    static const char* const codes[] = {"NT", "HK", "US"};
    for (std::size_t w = 0; w < words.size(); ++w) {
        auto& symbols = words[w].symbols;
        for (std::size_t s = 0; s + 1 < symbols.size(); ++s) {
            if (s > 0 && text::hasLetterOrDigit(symbols[s - 1].text)) continue;
            std::size_t length = 0;
            if (s + 2 < symbols.size() && symbols[s + 2].text == "S" &&
                std::any_of(std::begin(codes), std::end(codes), [&](const char* c) { return symbols[s].text + symbols[s + 1].text == c; }))
                length = 2;
            else if (real && symbols[s].text == "R" && symbols[s + 1].text == "S")
                length = 1;
            if (length == 0) continue;
            const std::size_t sign = s + length;
            if (sign + 1 < symbols.size() && symbols[sign + 1].text == "$") {
                const PixelRect& letter = symbols[sign].box;
                const PixelRect& read = symbols[sign + 1].box;
                const int shared = std::min(letter.right(), read.right()) - std::max(letter.x, read.x);
                if (3 * shared >= std::min(letter.width, read.width)) {
                    symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(sign));
                    words[w].rejoinText();
                }
                continue;
            }
            const bool digitAfter = sign + 1 < symbols.size() ? isAmountDigit(symbols[sign + 1].text)
                                                             : w + 1 < words.size() && !words[w + 1].symbols.empty() &&
                                                                   isAmountDigit(words[w + 1].symbols.front().text);
            if (!digitAfter) continue;
            symbols[sign].text = "$";
            words[w].rejoinText();
        }
    }
}

} // namespace

std::string spacedSignAfterAmounts(const std::string& languages) {
    const auto locale = localeCurrencyOf(languages);
    return locale && !locale->leading && locale->spaced ? locale->sign : "";
}

bool standsJustBefore(const PixelRect& mark, const PixelRect& amount) {
    const int gap = amount.x - mark.right();
    return gap >= -0.1 * amount.height && gap <= 0.5 * amount.height && mark.centerY() >= amount.y &&
           mark.centerY() <= amount.bottom();
}

std::optional<MarkInk> largestMarkUnder(Pix* gray, const PixelRect& box, bool cutRight, bool withinRows) {
    const int pad = std::max(2, box.height / 4);
    const InkWindow window(gray, {box.x - pad, box.y - pad, box.width + (cutRight ? 1 : 2) * pad, box.height + 2 * pad});
    if (window.empty()) return std::nullopt;
    std::vector<std::pair<int, int>> mark;
    for (auto& m : window.marks()) {
        const PixelRect b = boxOfPoints(m);
        const bool under = withinRows ? box.containsPoint(b.centerX(), b.centerY()) : b.centerX() >= box.x && b.centerX() < box.right();
        if (under && m.size() > mark.size()) mark = std::move(m);
    }
    if (mark.empty()) return std::nullopt;
    const PixelRect ink = boxOfPoints(mark);
    if (ink.height < 8) return std::nullopt;
    return MarkInk{ink, inkBitmap(mark, ink)};
}

void readEuroSignsFromInk(std::vector<RecognizedWord>& words, Pix* gray) {
    if (!gray) return;
    for (std::size_t w = 0; w < words.size(); ++w)
        for (std::size_t s = 0; s < words[w].symbols.size(); ++s) {
            auto& symbols = words[w].symbols;
            if (symbols[s].text == "\u20AC" || !isSignOrLookalike(symbols[s].text)) continue;
            // Beside the amount's digits: after its last, or before its first.
            const bool after = s > 0 ? isAmountDigit(symbols[s - 1].text)
                                     : w > 0 && !words[w - 1].symbols.empty() && isAmountDigit(words[w - 1].symbols.back().text);
            const bool before = s + 1 < symbols.size() ? isAmountDigit(symbols[s + 1].text)
                                                       : w + 1 < words.size() && !words[w + 1].symbols.empty() &&
                                                             isAmountDigit(words[w + 1].symbols.front().text);
            if ((!after && !before) || !isEuroInk(gray, symbols[s].box)) continue;
            symbols[s].text = "\u20AC";
            words[w].rejoinText();
        }
}

namespace {

// The room on either side of the figure `symbols[at]` that is its own side bearing, not a space:
// a narrow figure ("1" of "71%") stands amid a digit's full advance, any other fills about it.
double figureSideRoom(const std::vector<RecognizedSymbol>& symbols, std::size_t at, const std::vector<PixelRect>& glyphs) {
    if (symbols[at].text != "1") return 0;
    const PixelRect digit = inkUnder(symbols[at], glyphs);
    double advance = 0.55 * digit.height;
    for (std::size_t j = 0; j < symbols.size(); ++j)
        if (j != at && isAmountDigit(symbols[j].text)) {
            const int width = inkUnder(symbols[j], glyphs).width;
            if (width <= 0.8 * digit.height) advance = std::max(advance, static_cast<double>(width));
        }
    return std::max(0.0, (advance - digit.width) / 2);
}

} // namespace

void separateSignsAfterAmounts(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    for (std::size_t k = 0; k < words.size(); ++k) {
        auto& symbols = words[k].symbols;
        const std::size_t n = symbols.size();
        if (n < 2 || !isSignAfterAmount(symbols[n - 1].text) || !isAmountDigit(symbols[n - 2].text)) continue;
        const PixelRect digit = inkUnder(symbols[n - 2], glyphs), sign = inkUnder(symbols[n - 1], glyphs);
        const int gap = sign.x - digit.right();
        if (digit == sign || gap - figureSideRoom(symbols, n - 2, glyphs) < 0.25 * digit.height) continue;
        splitWordAt(words, k, n - 1);
        ++k;
    }
}

void separateSignsBeforeAmounts(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    for (std::size_t k = 0; k < words.size(); ++k) {
        const auto& symbols = words[k].symbols;
        for (std::size_t j = 0; j + 1 < symbols.size(); ++j) {
            if (!text::isOneCurrencySign(symbols[j].text) || !isAmountDigit(symbols[j + 1].text)) continue;
            const PixelRect sign = inkUnder(symbols[j], glyphs), digit = inkUnder(symbols[j + 1], glyphs);
            const int gap = digit.x - sign.right();
            if (digit == sign || gap - figureSideRoom(symbols, j + 1, glyphs) < 0.25 * digit.height) break;
            splitWordAt(words, k, j + 1);
            break;
        }
    }
}

void dropStopsInsideSigns(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    for (std::size_t k = 0; k < words.size(); ++k) {
        auto& symbols = words[k].symbols;
        const std::size_t n = symbols.size();
        if (n < 2 || symbols[n - 1].text != "." || !isSignAfterAmount(symbols[n - 2].text)) continue;
        const bool afterDigits = n >= 3 ? isAmountDigit(symbols[n - 3].text)
                                        : k > 0 && !words[k - 1].symbols.empty() && isAmountDigit(words[k - 1].symbols.back().text);
        if (!afterDigits || !glyphsUnder(symbols[n - 1], glyphs).empty()) continue;
        symbols.pop_back();
        words[k].fitToSymbols();
    }
}

void keepLineOpeningSigns(const std::vector<RecognizedWord>& all, std::vector<RecognizedWord>& kept) {
    const auto closes = [](const RecognizedSymbol& s) { return s.text == "?" || s.text == "!" || s.text == "." || s.text == "\u2026"; };
    if (all.empty() || all.front().symbols.empty()) return;
    const RecognizedWord& sign = all.front();
    if (sign.confidence < 0.8f || !text::isOneCurrencySign(sign.symbols.front().text) ||
        !std::all_of(sign.symbols.begin() + 1, sign.symbols.end(), closes))
        return;
    const auto isKept = [&](const RecognizedWord& w) { return holdsSameWord(kept, w); };
    if (isKept(sign)) return;
    const auto rest = all.begin() + 1;
    const bool marksOnly = std::all_of(rest, all.end(), [&](const RecognizedWord& w) {
        return !w.symbols.empty() && std::all_of(w.symbols.begin(), w.symbols.end(), closes);
    });
    if (marksOnly && kept.empty() && (sign.symbols.size() > 1 || rest != all.end())) {
        kept = all;
        return;
    }
    if (rest != all.end() && std::all_of(rest, all.end(), isKept)) kept.insert(kept.begin(), sign);
}

void joinLoneCurrencySigns(std::vector<std::vector<RecognizedWord>>& labels, const std::string& languages) {
    const auto rule = ruleOf(languages);
    if (!rule || !rule->leading) return;
    auto isSignLike = [&](const std::string& s) {
        return s == rule->sign || std::find(rule->lookalikes.begin(), rule->lookalikes.end(), s) != rule->lookalikes.end();
    };
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (labels[i].size() != 1 || labels[i][0].symbols.size() != 1 || !isSignLike(labels[i][0].text)) continue;
        const PixelRect sign = labels[i][0].box;
        for (std::size_t j = 0; j < labels.size(); ++j) {
            if (j == i || labels[j].empty() || labels[j][0].symbols.empty()) continue;
            auto& first = labels[j][0];
            const bool figure = std::all_of(labels[j].begin(), labels[j].end(), isFigure);
            if (!figure || !isAmountDigit(first.symbols.front().text) || !standsJustBefore(sign, first.box)) continue;
            RecognizedSymbol s = labels[i][0].symbols.front();
            s.text = rule->sign;
            first.symbols.insert(first.symbols.begin(), std::move(s));
            first.fitToSymbols();
            labels[i].clear();
            break;
        }
    }
    std::erase_if(labels, [](const std::vector<RecognizedWord>& l) { return l.empty(); });
}

void restoreCurrencySigns(std::vector<RecognizedWord>& words, const std::string& languages) {
    restoreDollarCodes(words, languages.starts_with("por"));
    const auto rule = ruleOf(languages);
    if (!rule || words.empty()) return;
    // The label's symbols in order, each with its word.
    std::vector<std::pair<std::size_t, std::size_t>> at;
    for (std::size_t w = 0; w < words.size(); ++w)
        for (std::size_t s = 0; s < words[w].symbols.size(); ++s) at.emplace_back(w, s);
    auto text = [&](std::size_t k) -> std::string& { return words[at[k].first].symbols[at[k].second].text; };
    auto isLookalike = [&](std::size_t k) {
        return std::find(rule->lookalikes.begin(), rule->lookalikes.end(), text(k)) != rule->lookalikes.end();
    };
    // A look-alike opening an amount's digits is the sign wherever the amount stands, also amid
    // words ("\2,000에 B2 구역", "（\300）"), unless it is part of a word or code: after a
    // letter or digit ("3\2", "AY3"; a Han or kana glyph is a word of its own) or with a Latin
    // letter after the digits ("Y2K"). A Latin letter may also be a word's own ("W2 구역"): only
    // in a line of Han or kana, which has no Latin words, is it the sign.
    if (rule->leading) {
        const bool hanLine = std::any_of(words.begin(), words.end(), [](const RecognizedWord& w) {
            return std::any_of(w.symbols.begin(), w.symbols.end(),
                               [](const RecognizedSymbol& s) { return HanLineSigns::isHanOrKana(s.text); });
        });
        auto isLetter = [](const std::string& t) { return t.size() == 1 && std::isalpha(static_cast<unsigned char>(t[0])); };
        auto isWordPart = [](const std::string& t) {
            const auto cps = text::codePoints(t);
            return cps.size() == 1 && u_isalnum(static_cast<UChar32>(cps[0])) && !HanLineSigns::isHanOrKana(t);
        };
        for (auto& word : words) {
            auto& symbols = word.symbols;
            bool changed = false;
            for (std::size_t s = 0; s + 1 < symbols.size(); ++s) {
                const std::string& t = symbols[s].text;
                if ((isLetter(t) && !hanLine) ||
                    std::find(rule->lookalikes.begin(), rule->lookalikes.end(), t) == rule->lookalikes.end() ||
                    !isAmountDigit(symbols[s + 1].text) ||
                    (s > 0 && isWordPart(symbols[s - 1].text)))
                    continue;
                std::size_t end = s + 1;
                while (end < symbols.size() && (isAmountDigit(symbols[end].text) || symbols[end].text == "." || symbols[end].text == ","))
                    ++end;
                if (end < symbols.size() && isLetter(symbols[end].text)) continue;
                symbols[s].text = rule->sign;
                changed = true;
            }
            if (changed) word.rejoinText();
        }
    }
    // A sign after the amount closes the label; words before the amount are its caption
    // ("от 3 000 ₽"), so the amount is the figure words that end the label.
    std::size_t amountStart = 0;
    if (!rule->leading) {
        std::size_t w = words.size() - 1;
        while (w > 0 && isFigure(words[w - 1])) --w;
        while (amountStart < at.size() && at[amountStart].first < w) ++amountStart;
    } else if (rule->afterCaption) {
        // A sign before the amount may follow a caption too ("합계 ₩8,900"): the amount is then
        // the figure words that end the label, the first opening with the sign.
        auto opensWithSign = [&](const RecognizedWord& word) {
            const auto& symbols = word.symbols;
            const std::size_t sign = !symbols.empty() && isNumberSign(symbols[0].text) ? 1 : 0;
            if (symbols.size() < sign + 2 ||
                std::find(rule->lookalikes.begin(), rule->lookalikes.end(), symbols[sign].text) == rule->lookalikes.end())
                return false;
            return std::all_of(symbols.begin() + static_cast<std::ptrdiff_t>(sign) + 1, symbols.end(),
                               [](const RecognizedSymbol& x) { return isAmountPart(x.text); });
        };
        std::size_t w = words.size();
        while (w > 0 && isFigure(words[w - 1])) --w;
        if (w > 1 && opensWithSign(words[w - 1]))
            while (amountStart < at.size() && at[amountStart].first < w - 1) ++amountStart;
    }
    for (std::size_t k = amountStart; k < at.size(); ++k) {
        if (!isLookalike(k) && !isSignReadAsTwo(words, at, amountStart, k, *rule)) continue;
        // A B no taller than the digits after it is a Latin letter ("B4", a seat), not the baht's.
        if (text(k) == "B" && ThaiGlyphShapes::standsInDigitsBand(words[at[k].first].symbols, at[k].second)) return;
        // Only one amount: every other symbol a digit, separator or sign, at least one digit.
        bool figure = true, digit = false;
        for (std::size_t j = amountStart; j < at.size(); ++j) {
            if (j == k) continue;
            figure = figure && isAmountPart(text(j));
            digit = digit || isAmountDigit(text(j));
        }
        if (!figure || !digit) return;
        // The sign stands at the amount's own end: first (after a sign of the number) or last.
        bool placed = false;
        if (rule->leading) {
            placed = k + 1 < at.size() && isAmountDigit(text(k + 1));
            for (std::size_t j = amountStart; j < k; ++j) placed = placed && !isAmountDigit(text(j));
        } else {
            placed = k > amountStart && k + 1 == at.size();
        }
        if (!placed) return;
        text(k) = rule->sign;
        // A sign after the amount that the engine ran into it ("350Р") keeps the space the
        // screen leaves before it.
        auto& word = words[at[k].first];
        const std::size_t s = at[k].second;
        if (!rule->leading && s > 0 &&
            word.symbols[s].box.x - word.symbols[s - 1].box.right() >= 0.2 * word.symbols[s].box.height) {
            splitWordAt(words, at[k].first, s);
            return;
        }
        word.rejoinText();
        return;
    }
}

void restoreBarredSignsReadAsTwo(std::vector<RecognizedWord>& words, Pix* gray, const std::string& languages) {
    const auto rule = ruleOf(languages);
    if (rule && rule->barredLetter && gray) restoreBarredLetterSigns(words, gray, *rule);
    if (!rule || rule->leading || !gray) return;
    for (std::size_t w = 0; w < words.size(); ++w) {
        auto& symbols = words[w].symbols;
        for (std::size_t s = 0; s < symbols.size(); ++s) {
            // "г" is also the gram ("350 г"): only its bars make it the sign.
            const bool letter = symbols[s].text == "\u0433" || symbols[s].text == "\u0413";
            if (symbols[s].text != "2" && symbols[s].text != "8" && !(letter && rule->sign == std::string("\u20B4"))) continue;
            // Beside the amount: after its last digit, or opening a word of digits.
            const bool after = s > 0 ? isAmountDigit(symbols[s - 1].text)
                                     : w > 0 && !words[w - 1].symbols.empty() && isAmountDigit(words[w - 1].symbols.back().text);
            const bool before = s == 0 && s + 1 < symbols.size() && isAmountDigit(symbols[s + 1].text);
            const bool closes = s + 1 == symbols.size() || !isAmountDigit(symbols[s + 1].text);
            if (!(after && closes) && !(before && !letter)) continue;
            // An "8" has a waist across its middle, the sign two bars.
            const auto barred = barredMarkUnder(gray, symbols[s].box);
            if (!barred || (symbols[s].text == "8" && barred->bars < 2)) continue;
            symbols[s].text = rule->sign;
            // Run into the digits, it keeps the space the screen leaves before it.
            if (s > 0 && symbols[s].box.x - symbols[s - 1].box.right() >= 0.2 * symbols[s].box.height) {
                splitWordAt(words, w, s);
                break;
            }
            words[w].rejoinText();
        }
    }
}

void separateLeadingMinus(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    if (words.empty() || words.front().symbols.empty()) return;
    auto& word = words.front();
    auto& first = word.symbols.front();
    if (!isAmountDigit(first.text)) return;
    const auto under = glyphsUnder(first, glyphs);
    if (under.size() < 2 || !isMinusBarBeside(under.front(), under.back())) return;
    PixelRect digit;
    for (std::size_t k = 1; k < under.size(); ++k) digit = digit.united(under[k]);
    if (digit.x < under.front().right()) return;
    RecognizedSymbol minus = first;
    minus.text = "-";
    minus.box = under.front();
    first.box = digit;
    word.symbols.insert(word.symbols.begin(), std::move(minus));
    word.fitToSymbols();
}

void separateDecimalMarks(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    for (auto& w : words) {
        if (!isFigure(w)) continue;
        for (std::size_t k = 1; k < w.symbols.size(); ++k) {
            auto& s = w.symbols[k];
            if (!isAmountDigit(s.text) || !isAmountDigit(w.symbols[k - 1].text)) continue;
            auto under = glyphsUnder(s, glyphs);
            if (under.size() < 2) continue;
            std::sort(under.begin(), under.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
            PixelRect digit;
            for (std::size_t j = 1; j < under.size(); ++j) digit = digit.united(under[j]);
            const PixelRect& mark = under.front();
            // A stop or comma: small, low in the digits' band, clear of the digit after it.
            if (mark.height > 0.5 * digit.height || mark.width > 0.5 * digit.width || mark.y < digit.y + 0.5 * digit.height ||
                mark.right() > digit.x + 1)
                continue;
            RecognizedSymbol stop = s;
            stop.text = ".";
            stop.box = mark;
            s.box = digit;
            w.symbols.insert(w.symbols.begin() + static_cast<std::ptrdiff_t>(k), std::move(stop));
            ++k;
        }
        w.rejoinText();
    }
}

DigitsBand digitsBand(const RecognizedWord& w, const std::vector<PixelRect>& glyphs, bool combined) {
    DigitsBand band;
    const auto widen = [&band](const PixelRect& ink) {
        band.bottom = std::max(band.bottom, ink.bottom());
        band.height = std::max(band.height, ink.height);
    };
    for (const auto& s : w.symbols) {
        if (!DigitRuns::isDigit(s.text)) continue;
        if (combined)
            widen(inkUnder(s, glyphs));
        else
            for (const auto& g : glyphsUnder(s, glyphs)) widen(g);
    }
    return band;
}

void mendCommasInAmounts(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    // Any word: an amount may carry the word after it ("₩2,000에").
    for (auto& w : words) {
        const auto [digitBottom, digitHeight] = digitsBand(w, glyphs, true);
        if (digitHeight == 0) continue;
        bool mended = false;
        for (std::size_t k = 2; k + 1 < w.symbols.size(); ++k)
            if (w.symbols[k].text == "." && w.symbols[k - 1].text == "," && isAmountDigit(w.symbols[k - 2].text) &&
                isAmountDigit(w.symbols[k + 1].text) && glyphsUnder(w.symbols[k], glyphs).empty())
                w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(k)), mended = true;
        for (std::size_t k = 1; k + 1 < w.symbols.size(); ++k) {
            auto& s = w.symbols[k];
            if (s.text != "." || !isAmountDigit(w.symbols[k - 1].text) || !isAmountDigit(w.symbols[k + 1].text)) continue;
            const auto under = glyphsUnder(s, glyphs);
            if (under.size() != 1) continue;
            const PixelRect& mark = under.front();
            // A comma's tail reaches below the digits' baseline; a full stop sits on it.
            if (mark.height >= 1.15 * mark.width && mark.bottom() - digitBottom >= 0.1 * digitHeight)
                s.text = ",", mended = true;
        }
        if (mended || isFigure(w)) w.rejoinText();
    }
}

bool joinSignMarkToAmount(std::vector<RecognizedWord>& amount, const PixelRect& mark, const std::string& sign) {
    const bool figure = !amount.empty() && std::all_of(amount.begin(), amount.end(), [](const RecognizedWord& w) {
        return !w.symbols.empty() && isFigure(w);
    });
    if (!figure || !isAmountDigit(amount.front().symbols.front().text)) return false;
    const PixelRect digit = amount.front().symbols.front().box;
    if (!standsJustBefore(mark, digit) || mark.height < 0.6 * digit.height || mark.height > 1.5 * digit.height)
        return false;
    auto& first = amount.front();
    first.symbols.insert(first.symbols.begin(), RecognizedSymbol(sign, mark, first.confidence));
    first.fitToSymbols();
    return true;
}

namespace {

// The unread sign put in on `locale`'s side of the amount; whether one was.
bool restoreUnreadSignOnSide(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                             const LocaleCurrency& locale) {
    // One amount with no sign read: digits, their separators and signs only. A sign after the
    // amount closes the label, whose words before the amount are its caption ("от 3 000").
    std::size_t first = 0;
    if (!locale.leading) {
        first = words.size() - 1;
        while (first > 0 && isFigure(words[first - 1]) && !words[first - 1].symbols.empty()) --first;
    }
    std::vector<RecognizedSymbol*> digits;
    for (std::size_t i = first; i < words.size(); ++i) {
        auto& w = words[i];
        if (w.symbols.empty() || !isFigure(w)) return false;
        for (auto& s : w.symbols)
            if (isAmountDigit(s.text)) digits.push_back(&s);
    }
    if (digits.size() < 3) return false;
    RecognizedSymbol& edge = locale.leading ? *digits.front() : *digits.back();
    // The sign's place is the amount's end: only the number's own sign before the first digit,
    // nothing after the last ("12,5 %" is no sum of money).
    if (locale.leading)
        for (const auto* s : symbolsBefore(words, edge))
            if (!isNumberSign(s->text)) return false;
    if (!locale.leading && &edge != &words.back().symbols.back()) return false;
    // The digits' band, the edge digit left out.
    std::vector<int> heights, widths, inkWidths;
    int top = INT_MAX, bottom = INT_MIN;
    for (const auto* d : digits) {
        if (d == &edge) continue;
        const PixelRect ink = inkUnder(*d, glyphs);
        heights.push_back(ink.height), widths.push_back(d->box.width);
        top = std::min(top, ink.y), bottom = std::max(bottom, ink.bottom());
        inkWidths.push_back(ink.width);
    }
    const double h = upperMedian(heights), width = upperMedian(widths);
    if (h < 6) return false;
    // A leading sign whose stroke runs through it ("$", "฿") reads as a digit, but its ink reaches
    // past the digits' band both above and below, which no digit's does.
    auto under = glyphsUnder(edge, glyphs);
    std::sort(under.begin(), under.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    // A sign wider than the figures reads as one too ("₪1,049" as "71,049"), its hooks one mark or
    // two side by side: that mark is far wider than the other digits' and about as tall. One wider
    // still holds the figure run into the sign.
    PixelRect joined = under.empty() ? PixelRect{} : under.front();
    for (const auto& g : under) joined = g.x < joined.right() ? joined.united(g) : PixelRect{};
    const bool wideMark = locale.leading && locale.wide && !joined.empty() && joined.width >= 0.8 * h && joined.width <= 1.2 * h &&
                          joined.width >= 1.4 * upperMedian(inkWidths) && joined.height >= 0.7 * h && joined.height <= 1.3 * h;
    // Run into the figure after it, the sign and the figure are one mark as wide as both, and
    // the edge digit's box stretched over it reads the figure alone ("₪1,049" as "1,049").
    if (locale.leading && locale.wide && under.size() == 1 && joined.height >= 0.7 * h && joined.height <= 1.3 * h &&
        joined.width >= 1.4 * h && joined.width <= 2.4 * h && edge.box.width >= 1.8 * width) {
        const int own = static_cast<int>(std::lround(width));
        RecognizedSymbol sign(locale.sign, {joined.x, joined.y, joined.width - own, joined.height}, edge.confidence);
        edge.box = {joined.right() - own, edge.box.y, own, edge.box.height};
        for (auto& w : words) {
            const auto at = std::find_if(w.symbols.begin(), w.symbols.end(), [&](const RecognizedSymbol& x) { return &x == &edge; });
            if (at == w.symbols.end()) continue;
            w.symbols.insert(at, std::move(sign));
            w.rejoinText();
            break;
        }
        return true;
    }
    if (locale.leading && (under.size() == 1 || wideMark)) {
        const double reach = std::max(2.0, h / 20);
        const PixelRect& m = joined;
        if ((top - m.y >= reach && m.bottom() - bottom >= reach) || wideMark) {
            edge.text = locale.sign;
            for (auto& w : words) w.rejoinText();
            return true;
        }
    }
    // Ink no symbol covers on the sign's side of the digits, next to them; a digit box stretched
    // over the sign's ink as well ("₪3" read as "3") keeps only the digit's own mark.
    PixelRect digitInk = inkUnder(edge, glyphs);
    std::vector<PixelRect> free;
    if (under.size() >= 2 && edge.box.width > 1.5 * width) {
        PixelRect own = locale.leading ? under.back() : under.front();
        for (const auto& g : under)
            if (g.x < own.right() && g.right() > own.x) own = own.united(g);
        for (const auto& g : under)
            if (locale.leading ? g.right() <= own.x + 1 : g.x >= own.right() - 1) free.push_back(g);
        if (!free.empty()) digitInk = own;
    }
    for (const auto& g : glyphs)
        if (!readBySomeSymbol(g, words)) free.push_back(g);
    PixelRect mark;
    for (const auto& g : free) {
        if (g.centerY() < top - 0.2 * h || g.centerY() > bottom + 0.2 * h) continue;
        const double gap = locale.leading ? digitInk.x - g.right() : g.x - digitInk.right();
        if (gap >= -0.1 * h && gap <= (locale.spaced ? 1.0 : 0.5) * h) mark = mark.united(g);
    }
    if (mark.empty() || mark.height < 0.6 * h || mark.height > 1.5 * h || mark.width > 1.2 * h || mark.width < 0.3 * h)
        return false;
    edge.box = digitInk;
    const double gap = locale.leading ? digitInk.x - mark.right() : mark.x - digitInk.right();
    // A sign set apart by a space stands as a word of its own, one set close joins the digits.
    RecognizedSymbol sign(locale.sign, mark, words.front().confidence);
    if (gap < 0.2 * h) {
        auto& w = locale.leading ? words.front() : words.back();
        if (locale.leading) {
            const auto at = std::find_if(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& x) { return isAmountDigit(x.text); });
            w.symbols.insert(at, std::move(sign));
        } else {
            w.symbols.push_back(std::move(sign));
        }
        w.fitToSymbols();
        return true;
    }
    RecognizedWord word = locale.leading ? words.front() : words.back();
    word.symbols = {std::move(sign)};
    word.fitToSymbols();
    words.insert(locale.leading ? words.begin() : words.end(), std::move(word));
    return true;
}

} // namespace

void restoreUnreadCurrencySign(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                               const std::string& languages) {
    const auto locale = localeCurrencyOf(languages);
    if (!locale || words.empty()) return;
    if (restoreUnreadSignOnSide(words, glyphs, *locale) || !locale->eitherSide) return;
    LocaleCurrency after = *locale;
    after.leading = !locale->leading, after.spaced = true;
    restoreUnreadSignOnSide(words, glyphs, after);
}

// How much of the ink of `cell` matches that of `digit` (a box of the same size), at the best of
// a few pixels' shift either way: the ink both share over the ink either holds.
double digitCellLikeness(const InkWindow& window, const PixelRect& cell, const PixelRect& digit) {
    double best = 0;
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            int both = 0, either = 0;
            for (int y = 0; y < cell.height; ++y)
                for (int x = 0; x < cell.width; ++x) {
                    const bool a = window.ink(cell.x + x + dx, cell.y + y + dy), b = window.ink(digit.x + x, digit.y + y);
                    both += a && b, either += a || b;
                }
            if (either > 0) best = std::max(best, static_cast<double>(both) / either);
        }
    return best;
}

// An amount's last digit run into the particle after it ("₩92,000을" read as "₩92,00을"): its
// group is one digit short, and a digit's pitch on from the last one read lies ink no symbol
// reads, before the particle's box. That ink is the digit of the amount whose ink it matches.
void readLastGroupDigitFromInk(std::vector<RecognizedWord>& words, Pix* gray) {
    for (std::size_t w = 0; w + 1 < words.size(); ++w) {
        auto& symbols = words[w].symbols;
        const auto& after = words[w + 1].symbols;
        // The particle: a syllable, no Latin letter or figure.
        if (symbols.size() < 5 || after.empty() || !text::hasLetterOrDigit(after.front().text) || after.front().text.size() == 1)
            continue;
        std::vector<const RecognizedSymbol*> digits;
        std::size_t group = 0, commas = 0;
        bool amount = true;
        for (std::size_t k = 0; k < symbols.size() && amount; ++k) {
            const std::string& t = symbols[k].text;
            if (isAmountDigit(t)) {
                digits.push_back(&symbols[k]);
                ++group;
            } else if (t == ",") {
                amount = group > 0 && (commas == 0 ? group <= 3 : group == 3);
                ++commas, group = 0;
            } else {
                amount = k == 0 && text::isOneCurrencySign(t);
            }
        }
        if (!amount || commas == 0 || group != 2 || digits.size() < 4) continue;
        std::vector<int> widths, heights, pitches;
        int top = INT_MAX, bottom = INT_MIN;
        for (std::size_t k = 0; k < digits.size(); ++k) {
            widths.push_back(digits[k]->box.width), heights.push_back(digits[k]->box.height);
            top = std::min(top, digits[k]->box.y), bottom = std::max(bottom, digits[k]->box.bottom());
            if (k > 0 && digits[k] == digits[k - 1] + 1) pitches.push_back(digits[k]->box.x - digits[k - 1]->box.x);
        }
        if (pitches.empty()) continue;
        const int width = static_cast<int>(upperMedian(widths)), height = static_cast<int>(upperMedian(heights));
        const int pitch = static_cast<int>(upperMedian(pitches));
        const RecognizedSymbol& last = *digits.back();
        if (height < 8 || pitch < width) continue;
        const PixelRect cell{last.box.x + pitch, last.box.y, width, height};
        if (cell.right() > after.front().box.x + std::max(2, width / 6) || cell.x < last.box.right()) continue;
        const int pad = std::max(3, height / 3);
        const int left = digits.front()->box.x - pad;
        const InkWindow window(gray, {left, top - pad, cell.right() + pad - left, bottom - top + 2 * pad});
        if (window.empty()) continue;
        const RecognizedSymbol* match = nullptr;
        double best = 0;
        for (const auto* d : digits) {
            const double likeness = digitCellLikeness(window, cell, {d->box.x, d->box.y, width, height});
            if (likeness > best) best = likeness, match = d;
        }
        if (!match || best < 0.7) continue;
        symbols.emplace_back(match->text, cell, words[w].confidence);
        words[w].rejoinText();
    }
}

void restoreBarredSignsAmidWords(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, Pix* gray,
                                 const std::string& languages) {
    const auto rule = ruleOf(languages);
    if (!rule || !rule->amidWords || !gray || words.empty()) return;
    readLastGroupDigitFromInk(words, gray);
    // A label of one amount is restoreUnreadCurrencySign's.
    if (std::all_of(words.begin(), words.end(), [](const RecognizedWord& w) { return isFigure(w); })) return;
    for (std::size_t w = 0; w < words.size(); ++w) {
        auto& symbols = words[w].symbols;
        // The sign's two bars across its strokes also make a "#", read for it or beside it.
        if (symbols.size() >= 2 && symbols[0].text == "#" && symbols[1].text == rule->sign) {
            symbols[1].box = symbols[1].box.united(symbols[0].box);
            symbols.erase(symbols.begin());
            words[w].rejoinText();
            continue;
        }
        const std::size_t opening = !symbols.empty() && symbols[0].text == "#" ? 1 : 0;
        if (symbols.size() <= opening || !isAmountDigit(symbols[opening].text)) continue;
        // Digits in groups of three after a separator ("92,000"), then the particle or nothing.
        std::size_t end = opening, group = 0;
        bool grouped = false;
        while (end < symbols.size() && (isAmountDigit(symbols[end].text) || symbols[end].text == ",")) {
            if (symbols[end].text == ",") {
                if (end == opening || (grouped && group != 3)) break;
                grouped = true, group = 0;
            } else {
                ++group;
            }
            ++end;
        }
        if (!grouped || group != 3) continue;
        if (std::any_of(symbols.begin() + static_cast<std::ptrdiff_t>(end), symbols.end(),
                        [](const RecognizedSymbol& s) { return text::hasLetterOrDigit(s.text) && s.text.size() == 1; }))
            continue;
        // A sign or a dash read before it is the amount's own.
        if (w > 0 && !words[w - 1].symbols.empty() && isAmountPart(words[w - 1].symbols.back().text)) continue;
        if (opening == 1) {
            if (barredMarkUnder(gray, symbols[0].box)) {
                symbols[0].text = rule->sign;
                words[w].rejoinText();
            }
            continue;
        }
        // The digits' band, the first digit left out: it may hold the sign.
        std::vector<int> heights, widths;
        int top = INT_MAX, bottom = INT_MIN;
        for (std::size_t k = 1; k < end; ++k) {
            if (!isAmountDigit(symbols[k].text)) continue;
            const PixelRect ink = inkUnder(symbols[k], glyphs);
            heights.push_back(ink.height), widths.push_back(symbols[k].box.width);
            top = std::min(top, ink.y), bottom = std::max(bottom, ink.bottom());
        }
        if (heights.size() < 3) continue;
        const double h = upperMedian(heights), width = upperMedian(widths);
        if (h < 6) continue;
        RecognizedSymbol& firstDigit = symbols[0];
        // Read as a "1" ("192,000"), the sign's ink is a wide mark that bars cross.
        if (const auto barred = firstDigit.text == "1" ? barredMarkUnder(gray, firstDigit.box) : std::nullopt;
            barred && barred->ink.width >= width) {
            firstDigit.text = rule->sign;
            words[w].rejoinText();
            continue;
        }
        // Set tight, the sign and the first digit make one mark under one digit's box, twice as
        // wide as a digit: the sign's share is its left part, bars cross it.
        const PixelRect first = inkUnder(firstDigit, glyphs);
        if (firstDigit.box.width >= 1.6 * width) {
            const int own = static_cast<int>(width);
            const PixelRect sign{first.x, first.y, first.width - own, first.height};
            const auto barred = sign.width >= 0.5 * width ? barredMarkUnder(gray, sign, true) : std::nullopt;
            if (!barred || barred->ink.width < 0.5 * width) continue;
            firstDigit.box = {sign.right(), firstDigit.box.y, firstDigit.box.right() - sign.right(), firstDigit.box.height};
            symbols.insert(symbols.begin(), RecognizedSymbol(rule->sign, sign, words[w].confidence));
            words[w].fitToSymbols();
            continue;
        }
        PixelRect mark;
        for (const auto& g : glyphs) {
            if (readBySomeSymbol(g, words) || g.centerY() < top - 0.2 * h || g.centerY() > bottom + 0.2 * h) continue;
            const double gap = first.x - g.right();
            if (gap >= -0.1 * h && gap <= 0.5 * h) mark = mark.united(g);
        }
        // As wide as a digit at least: no bracket or quote mark.
        if (mark.empty() || mark.height < 0.7 * h || mark.height > 1.3 * h || mark.width < width || mark.width > 1.5 * h) continue;
        if (!barredMarkUnder(gray, mark)) continue;
        symbols.insert(symbols.begin(), RecognizedSymbol(rule->sign, mark, words[w].confidence));
        words[w].fitToSymbols();
    }
}

void spaceDigitGroups(std::vector<RecognizedWord>& words) {
    // Digits are set on one pitch; a space between two of them widens it by half or more. Two
    // digits whose boxes overlap are one glyph read twice ("%" as "96"), which sets no pitch.
    std::vector<double> pitches;
    for (const auto& w : words)
        for (std::size_t k = 1; k < w.symbols.size(); ++k) {
            const auto &a = w.symbols[k - 1].box, &b = w.symbols[k].box;
            const bool overlap = b.x < a.right() - 0.05 * std::max(a.height, b.height);
            if (isAmountDigit(w.symbols[k - 1].text) && isAmountDigit(w.symbols[k].text) && !overlap)
                pitches.push_back(b.centerX() - a.centerX());
        }
    if (pitches.size() < 3) return;
    const double pitch = upperMedian(pitches);
    if (pitch <= 0) return;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!isFigure(words[i])) continue;
        auto& symbols = words[i].symbols;
        for (std::size_t k = 1; k < symbols.size(); ++k) {
            const auto& a = symbols[k - 1];
            const auto& b = symbols[k];
            if (!isAmountDigit(a.text) || !isAmountDigit(b.text)) continue;
            // A box stretched over the glyphs after its own ("9" boxed across "9 h 40") has its
            // middle off the digit's.
            if (std::max(a.box.width, b.box.width) > 1.5 * pitch) continue;
            if (b.box.centerX() - a.box.centerX() < 1.35 * pitch || b.box.x - a.box.right() < 0.2 * b.box.height) continue;
            splitWordAt(words, i, k);
            break;
        }
    }
}

void joinCommaGroups(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    for (std::size_t i = 0; i + 1 < words.size();) {
        auto& head = words[i].symbols;
        const auto& tail = words[i + 1].symbols;
        const bool amount = head.size() >= 2 && std::all_of(head.begin(), head.end(), [&](const RecognizedSymbol& s) {
            return isAmountPart(s.text) || text::isOneCurrencySign(s.text);
        });
        std::size_t group = 0;
        while (group < tail.size() && isAmountDigit(tail[group].text)) ++group;
        if (!amount || head.back().text != "," || !isAmountDigit(head[head.size() - 2].text) || group != 3 ||
            !isFigure(words[i + 1])) {
            ++i;
            continue;
        }
        int height = 0;
        for (std::size_t k = 0; k < group; ++k) height = std::max(height, inkUnder(tail[k], glyphs).height);
        // A word space after a comma is a third of a digit's height at least; the group's own
        // digit stands closer, however narrow it is.
        if (inkUnder(tail.front(), glyphs).x - inkUnder(head.back(), glyphs).right() >= 0.3 * height) {
            ++i;
            continue;
        }
        head.insert(head.end(), tail.begin(), tail.end());
        words[i].fitToSymbols();
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
}

void joinCloseMinus(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    if (words.size() < 2 || words[0].symbols.size() != 1 || words[1].symbols.empty()) return;
    const std::string& dash = words[0].symbols.front().text;
    if (dash != "-" && dash != "\u2212" && dash != "\u2013" && dash != "\u2014") return;
    // The amount may open with its currency sign ("−$64.99"), or end in it, set apart.
    const auto& opening = words[1].symbols;
    const bool signFirst = opening.size() >= 2 && text::isOneCurrencySign(opening.front().text) && isAmountDigit(opening[1].text);
    const bool figure = std::all_of(words.begin() + 1, words.end(), [&](const RecognizedWord& w) {
        if (&w == &words[1] && signFirst)
            return std::all_of(w.symbols.begin() + 1, w.symbols.end(), [](const RecognizedSymbol& s) { return isAmountPart(s.text); });
        return isFigure(w) || (&w == &words.back() && w.symbols.size() == 1 && isSignAfterAmount(w.text));
    });
    if (!figure || (!signFirst && !isAmountDigit(opening.front().text))) return;
    // The gap to the first mark, weighed by a digit's height (a dollar's stroke runs taller).
    const PixelRect bar = inkUnder(words[0].symbols.front(), glyphs), first = inkUnder(opening.front(), glyphs);
    const PixelRect digit = inkUnder(opening[signFirst ? 1 : 0], glyphs);
    // A narrow first figure ("1" of "−15%") keeps its side bearing: no space.
    const double room = signFirst ? 0 : figureSideRoom(opening, 0, glyphs);
    if (first.x - bar.right() - room >= 0.25 * digit.height) return;
    auto& amount = words[1];
    amount.symbols.insert(amount.symbols.begin(), words[0].symbols.front());
    amount.fitToSymbols();
    words.erase(words.begin());
}

bool opensWithMinusBar(const std::vector<PixelRect>& glyphs) {
    return glyphs.size() >= 3 && isMinusBarBeside(glyphs[0], glyphs[1]);
}

bool joinMinusBarToAmount(std::vector<RecognizedWord>& amount, const PixelRect& bar) {
    std::vector<const RecognizedSymbol*> symbols;
    for (const auto& w : amount)
        for (const auto& s : w.symbols) symbols.push_back(&s);
    if (symbols.empty()) return false;
    std::size_t digits = 0;
    for (std::size_t k = 0; k < symbols.size(); ++k) {
        const std::string& t = symbols[k]->text;
        digits += isAmountDigit(t);
        const bool end = k == 0 || k + 1 == symbols.size();
        if (!isAmountPart(t) && !(end && isSignOrLookalike(t))) return false;
    }
    const RecognizedSymbol& first = *symbols.front();
    if (digits < 2 || first.text == "-" || first.text == "\u2212" || !isMinusBarBeside(bar, first.box)) return false;
    auto& word = amount.front();
    word.symbols.insert(word.symbols.begin(), RecognizedSymbol("-", bar, word.confidence));
    word.fitToSymbols();
    return true;
}

} // namespace kelvora
