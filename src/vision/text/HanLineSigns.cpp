#include "vision/text/HanLineSigns.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <utility>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ScriptText.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {

bool HanLineSigns::isHanOrKana(const std::string& s) {
    const auto cps = text::codePoints(s);
    return !cps.empty() && std::all_of(cps.begin(), cps.end(), [](char32_t c) {
        const UScriptCode script = ScriptText::scriptOf(c);
        // The kana bar "ー" is shared by both kana scripts.
        return c == U'\u30FC' || (!u_ispunct(static_cast<UChar32>(c)) &&
                                   (script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA));
    });
}

namespace {

bool isLatinLetterSymbol(const std::string& s) {
    const auto cps = text::codePoints(s);
    return cps.size() == 1 && u_isalpha(static_cast<UChar32>(cps[0])) && ScriptText::scriptOf(cps[0]) == USCRIPT_LATIN;
}

bool charTypeIs(const std::string& s, int type) {
    const auto cps = text::codePoints(s);
    return cps.size() == 1 && u_charType(static_cast<UChar32>(cps[0])) == type;
}

bool isDashSign(const std::string& s) { return s == "-" || s == "\u2212" || s == "\u2013" || s == "\u2014"; }

// The symbols of a label in order: (word, symbol).
std::vector<std::pair<std::size_t, std::size_t>> symbolsOf(const std::vector<RecognizedWord>& words) {
    std::vector<std::pair<std::size_t, std::size_t>> at;
    for (std::size_t w = 0; w < words.size(); ++w)
        for (std::size_t s = 0; s < words[w].symbols.size(); ++s) at.emplace_back(w, s);
    return at;
}

bool isYenLookalike(const std::string& s) { return s == "\\" || s == "Y" || s == "\uFFE5"; }

void restoreMinus(std::vector<RecognizedWord>& words) {
    const auto at = symbolsOf(words);
    if (at.size() < 3 || at[0] != std::make_pair<std::size_t, std::size_t>(0, 0)) return;
    auto& bar = words[0].symbols[0];
    if (bar.text != "\u4E00" && bar.text != "\u30FC") return;
    const std::string& next = words[at[1].first].symbols[at[1].second].text;
    const bool opensAmount =
        DigitRuns::isDigit(next) || charTypeIs(next, U_CURRENCY_SYMBOL) || isYenLookalike(next) || isLatinLetterSymbol(next);
    bool digit = false, glyphs = false;
    for (std::size_t k = 1; k < at.size(); ++k) {
        const std::string& t = words[at[k].first].symbols[at[k].second].text;
        digit = digit || DigitRuns::isDigit(t);
        glyphs = glyphs || HanLineSigns::isHanOrKana(t);
    }
    if (!opensAmount || !digit || glyphs) return;
    bar.text = "-";
    words[0].rejoinText();
    // Read as a glyph, the bar came with a glyph's spacing: set close, it joins the amount.
    if (words[0].symbols.size() == 1 && words.size() > 1 && words[1].box.x - bar.box.right() < 0.4 * words[1].box.height) {
        words[1].symbols.insert(words[1].symbols.begin(), bar);
        words[1].fitToSymbols();
        if (words[0].inkRight > words[0].inkLeft && words[1].inkRight > words[1].inkLeft) words[1].inkLeft = words[0].inkLeft;
        words[1].confidence = std::min(words[1].confidence, words[0].confidence);
        words.erase(words.begin());
    }
}

// The partner of an opening bracket or quote, or empty.
std::string closingOf(const std::string& s) {
    static const std::pair<const char*, const char*> pairs[] = {
        {"\uFF08", "\uFF09"}, {"\u300C", "\u300D"}, {"\u300E", "\u300F"}, {"\u201C", "\u201D"}, {"\u2018", "\u2019"},
        {"\u3008", "\u3009"}, {"\u300A", "\u300B"}, {"\u3010", "\u3011"}, {"(", ")"}, {"[", "]"},
    };
    for (const auto& [open, close] : pairs)
        if (s == open) return close;
    return {};
}

std::string openingOf(const std::string& s) {
    static const char* const openers[] = {"\uFF08", "\u300C", "\u300E", "\u201C", "\u2018", "\u3008", "\u300A", "\u3010", "(", "["};
    for (const char* open : openers)
        if (closingOf(open) == s) return open;
    return {};
}

bool isBarReading(const std::string& s) {
    static const char* const bars[] = {"\u4E00", "\u30FC", "-", "\u2212", "\u2013", "\u2014", "~", "\u301C", "\uFF5E"};
    return std::any_of(std::begin(bars), std::end(bars), [&](const char* b) { return s == b; });
}

// Kana the line model reads for a wave dash between figures ("7て8", and in Japanese the
// katakana "14:00ン16:00"): its ink tells.
bool isWaveReading(const std::string& s, bool japanese) {
    return s == "\u3066" || s == "\u3078" || (japanese && s == "\u30F3");
}

// A wave's middle stands high in one half of its length and low in the other.
bool isWave(const std::vector<std::pair<int, int>>& points, const PixelRect& box) {
    auto middleAt = [&](int x) {
        double sum = 0;
        int n = 0;
        for (const auto& [px, py] : points)
            if (px == x) sum += py, ++n;
        return n > 0 ? sum / n : 0.0;
    };
    const double rise = middleAt(box.x + box.width / 4) - middleAt(box.x + 3 * box.width / 4);
    return box.height >= 4 && std::abs(rise) >= 0.3 * box.height;
}

struct BarInk {
    PixelRect box;
    bool wave = false;
    int before = 0, after = 0;  // the free room beside it, up to an em
};

// The one flat mark about a symbol read as a bar, alone in its column (a stroke of a glyph
// has the glyph's other strokes over or under it), `tallest` of an em at most; none where the
// ink shows no such mark.
std::optional<BarInk> barInkUnder(Pix* gray, const PixelRect& box, const PixelRect& band, double em, double tallest) {
    const int reach = static_cast<int>(em), pad = std::max(2, static_cast<int>(0.1 * em));
    const InkWindow window(gray, {box.x - reach, band.y - pad, box.width + 2 * reach, band.height + 2 * pad});
    if (window.empty()) return std::nullopt;
    const auto marks = window.marks();
    std::vector<PixelRect> boxes;
    for (const auto& points : marks) boxes.push_back(smallMarkOf(points).box);
    std::optional<std::size_t> best;
    for (std::size_t m = 0; m < marks.size(); ++m) {
        const PixelRect& r = boxes[m];
        if (r.x <= window.rect().x || r.right() >= window.rect().right() || r.height > tallest * em || r.width < 2 * r.height)
            continue;
        // The engine's boxes stray some way off thin signs.
        if (r.right() < box.x - pad || r.x > box.right() + pad) continue;
        if (!best || std::abs(r.centerX() - box.centerX()) < std::abs(boxes[*best].centerX() - box.centerX())) best = m;
    }
    if (!best) return std::nullopt;
    BarInk ink{boxes[*best], false, reach, reach};
    const PixelRect& bar = ink.box;
    for (std::size_t m = 0; m < marks.size(); ++m) {
        if (m == *best || marks[m].size() <= 3) continue;
        const PixelRect& r = boxes[m];
        if (std::min(r.right(), bar.right()) - std::max(r.x, bar.x) > 0.3 * bar.width) return std::nullopt;
        if (r.right() <= bar.x) ink.before = std::min(ink.before, bar.x - r.right());
        if (r.x >= bar.right()) ink.after = std::min(ink.after, r.x - bar.right());
    }
    ink.wave = isWave(marks[*best], bar);
    return ink;
}

// An ideograph read over a flat mark is some other ink's reading: "一" alone is a bar.
bool isIdeographOffFlatInk(const std::string& s) {
    return ScriptText::isOneHanGlyph(s) && !isBarReading(s);
}

// A wave dash the line model drops with the figures about it ("12日14日"): a flat wavy mark alone
// in its column, about the line's middle, that no symbol was read for, between a figure or a
// glyph and the figure it runs to. It joins the word before it, set close.
void restoreDroppedWaves(std::vector<RecognizedWord>& words, Pix* gray, const PixelRect& band, double em, bool japanese) {
    auto at = symbolsOf(words);
    const auto textAt = [&](std::size_t j) -> const std::string& { return words[at[j].first].symbols[at[j].second].text; };
    const auto boxAt = [&](std::size_t j) -> const PixelRect& { return words[at[j].first].symbols[at[j].second].box; };
    bool figures = false;
    for (std::size_t j = 1; j < at.size(); ++j) figures = figures || DigitRuns::isDigit(textAt(j));
    if (!figures) return;
    const int pad = std::max(2, static_cast<int>(0.1 * em));
    const InkWindow window(gray, {band.x - pad, band.y - pad, band.width + 2 * pad, band.height + 2 * pad});
    if (window.empty()) return;
    const auto marks = window.marks();
    std::vector<PixelRect> boxes;
    for (const auto& points : marks) boxes.push_back(boxOfPoints(points));
    const int middle = band.y + band.height / 2;
    for (std::size_t m = 0; m < marks.size(); ++m) {
        const PixelRect& r = boxes[m];
        if (r.height > 0.4 * em || r.width < 0.4 * em || r.width > 1.1 * em || r.width < 2 * r.height) continue;
        if (std::abs(r.centerY() - middle) > 0.25 * em || !isWave(marks[m], r)) continue;
        const bool alone = std::none_of(boxes.begin(), boxes.end(), [&](const PixelRect& o) {
            return &o != &r && std::min(o.right(), r.right()) - std::max(o.x, r.x) > 0.3 * r.width;
        });
        if (!alone) continue;
        // The symbols on either side of its middle, and none read for it: a symbol whose box
        // reaches over it stands for it unless other ink under its box is its own glyph (the
        // engine's box of the glyph before the wave takes the wave in too) or it is an
        // ideograph, never a flat mark (the boxes before the wave drifted a glyph on, "日"'s
        // onto the wave).
        std::optional<std::size_t> before;
        bool covered = false;
        for (std::size_t j = 0; j < at.size(); ++j) {
            const PixelRect& b = boxAt(j);
            if (b.centerX() < r.centerX()) before = j;
            if (std::min(b.right(), r.right()) <= std::max(b.x, r.x)) continue;
            const bool ownGlyph = std::any_of(boxes.begin(), boxes.end(), [&](const PixelRect& o) {
                return &o != &r && o.area() > 3 && o.centerX() >= b.x && o.centerX() < b.right();
            });
            if (ownGlyph) continue;
            if (!isIdeographOffFlatInk(textAt(j))) covered = true;
            else if (b.centerX() <= r.centerX()) before = j;  // its glyph stands before the wave
        }
        if (covered || !before || *before + 1 >= at.size()) continue;
        const std::string& left = textAt(*before);
        if (!DigitRuns::isDigit(textAt(*before + 1)) || (!DigitRuns::isDigit(left) && !HanLineSigns::isHanOrKana(left))) continue;
        auto& word = words[at[*before].first];
        const auto i = static_cast<std::ptrdiff_t>(at[*before].second) + 1;
        word.symbols.insert(word.symbols.begin() + i, RecognizedSymbol(japanese ? "\u301C" : "\uFF5E", r, word.confidence));
        word.rejoinText();
        word.box = word.box.united(r);
        at = symbolsOf(words);
    }
}

// The em of a line: its Han and kana glyphs' height, else its digits' over their share of one.
double emOf(const std::vector<RecognizedWord>& words) {
    std::vector<int> glyphs, digits;
    for (const auto& w : words)
        for (const auto& s : w.symbols) {
            if (HanLineSigns::isHanOrKana(s.text) && !isBarReading(s.text)) glyphs.push_back(s.box.height);
            if (DigitRuns::isDigit(s.text)) digits.push_back(s.box.height);
        }
    if (!glyphs.empty()) return upperMedian(std::move(glyphs));
    return digits.empty() ? 0.0 : upperMedian(std::move(digits)) / 0.72;
}

// A minus set a space apart from the glyph before it starts a word with that space (a minus
// beside Han is otherwise set close); one standing alone joins the number it opens.
void placeMinus(std::vector<RecognizedWord>& words, std::size_t& k, std::size_t& i, const BarInk& ink, double em) {
    const RecognizedSymbol minus = words[k].symbols[i];
    const RecognizedSymbol* before = i > 0                                     ? &words[k].symbols[i - 1]
                                     : k > 0 && !words[k - 1].symbols.empty() ? &words[k - 1].symbols.back()
                                                                              : nullptr;
    if (before && before->text != " " && ink.before >= 0.26 * em) {
        const int from = minus.box.x - ink.before;
        if (i > 0) splitWordAt(words, k, i), ++k, i = 0;
        const PixelRect space{from, minus.box.y, minus.box.x - from, minus.box.height};
        words[k].symbols.insert(words[k].symbols.begin(), RecognizedSymbol(" ", space, minus.confidence));
        words[k].fitToSymbols();
        ++i;
    }
    if (i + 1 == words[k].symbols.size() && k + 1 < words.size() && !words[k + 1].symbols.empty() && ink.after < 0.3 * em) {
        auto& word = words[k];
        word.symbols.insert(word.symbols.end(), words[k + 1].symbols.begin(), words[k + 1].symbols.end());
        word.fitToSymbols();
        word.inkLeft = word.inkRight = 0;
        word.confidence = std::min(word.confidence, words[k + 1].confidence);
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(k) + 1);
    }
}

// An em dash after a closing bracket hugs it: the bracket's em leaves the room.
void placeDash(std::vector<RecognizedWord>& words, std::size_t& k, std::size_t& i) {
    if (i != 0 || k == 0 || words[k - 1].symbols.empty() || !charTypeIs(words[k - 1].symbols.back().text, U_END_PUNCTUATION))
        return;
    words[k - 1].symbols.push_back(words[k].symbols.front());
    words[k - 1].fitToSymbols();
    words[k - 1].inkLeft = words[k - 1].inkRight = 0;
    words[k].symbols.erase(words[k].symbols.begin());
    if (words[k].symbols.empty()) {
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(k));
        --k, i = words[k].symbols.size() - 1;
        return;
    }
    words[k].fitToSymbols();
    --k, i = words[k].symbols.size() - 1;
}

}  // namespace

void HanLineSigns::readBars(std::vector<RecognizedWord>& words, Pix* gray, bool japanese) {
    if (!gray) return;
    const double em = emOf(words);
    if (em < 8) return;
    PixelRect band;
    for (const auto& w : words) band = band.united(w.box);
    restoreDroppedWaves(words, gray, band, em, japanese);
    for (std::size_t k = 0; k < words.size(); ++k) {
        for (std::size_t i = 0; i < words[k].symbols.size(); ++i) {
            auto at = symbolsOf(words);
            const auto here = std::find(at.begin(), at.end(), std::make_pair(k, i)) - at.begin();
            const auto textAt = [&](std::ptrdiff_t j) -> std::string {
                return j >= 0 && j < static_cast<std::ptrdiff_t>(at.size()) ? words[at[j].first].symbols[at[j].second].text : "";
            };
            auto& s = words[k].symbols[i];
            const bool kanaRead = isWaveReading(s.text, japanese);
            if (!isBarReading(s.text) && !kanaRead) continue;
            // A wave read as kana stands taller than a bar: a third of an em in sans faces.
            const auto ink = barInkUnder(gray, s.box, band, em, kanaRead ? 0.4 : 0.3);
            if (!ink || (kanaRead && !ink->wave)) continue;
            const double length = ink->box.width / em;
            const std::string before = textAt(here - 1);
            const bool spaced = i == 0;  // a word space before the bar
            // What follows opens a number: a digit, or a currency sign or code before one.
            std::ptrdiff_t j = here + 1;
            while (j - here <= 2 && isLatinLetterSymbol(textAt(j))) ++j;
            if (j > here + 1 && textAt(j) != "$") j = here + 1;
            if (charTypeIs(textAt(j), U_CURRENCY_SYMBOL) || isYenLookalike(textAt(j))) ++j;
            const bool number = DigitRuns::isDigit(textAt(j));
            const bool afterFigure = !spaced && (DigitRuns::isDigit(before) || isLatinLetterSymbol(before));
            const bool afterKana =
                !spaced && isHanOrKana(before) && ScriptText::scriptOf(text::codePoints(before).front()) != USCRIPT_HAN;
            // A dash after a count's unit ("3日–7日") is a range's.
            const bool afterCount = isHanOrKana(before) && DigitRuns::isDigit(textAt(here - 2));
            std::string sign;
            if (ink->wave) {
                if (number && (DigitRuns::isDigit(before) || isHanOrKana(before))) sign = japanese ? "\u301C" : "\uFF5E";
            } else if (number && !afterFigure && !afterCount && length < 0.75 && !(s.text == "\u30FC" && afterKana)) {
                sign = "\u2212";
            } else if (number && DigitRuns::isDigit(before) && (s.text == "\u4E00" || s.text == "\u30FC")) {
                sign = "\u2013";  // a range's
            } else if (!number && (s.text == "\u4E00" || s.text == "\u30FC") && !before.empty() && !isHanOrKana(before) &&
                       closingOf(before).empty() && !isBarReading(before) && length >= 0.6) {
                sign = "\u2014";
            }
            if (sign.empty()) continue;
            s.text = sign;
            s.box = ink->box;
            words[k].rejoinText();
            if (sign == "\u2212") placeMinus(words, k, i, *ink, em);
            else if (sign == "\u2014") placeDash(words, k, i);
        }
    }
}

void HanLineSigns::restore(std::vector<RecognizedWord>& words) {
    const bool han = std::any_of(words.begin(), words.end(), [](const RecognizedWord& w) {
        return std::any_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) { return isHanOrKana(s.text); });
    });
    if (!han) return;
    restoreMinus(words);
}

bool HanLineSigns::mayOpenWithMisreadBracket(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    if (glyphs.size() < 3 || words.empty() || words.front().symbols.empty()) return false;
    const std::string& first = words.front().symbols.front().text;
    if (!closingOf(first).empty() || !openingOf(first).empty()) return false;
    const bool misread = std::any_of(words.front().symbols.begin(), words.front().symbols.end(), [](const RecognizedSymbol& s) {
        const auto cps = text::codePoints(s.text);
        return cps.size() == 1 && (u_isdigit(static_cast<UChar32>(cps[0])) || isLatinLetterSymbol(s.text));
    });
    if (!misread || hanAndKanaCount(words) == 0) return false;
    PixelRect line;
    for (const auto& g : glyphs) line = line.united(g);
    const PixelRect& mark = glyphs.front();
    // The bracket's bar stands at the em's top and its stem ends well above the line's bottom.
    return mark.width <= 0.5 * line.height && mark.y <= line.y + 0.1 * line.height &&
           mark.bottom() <= line.bottom() - 0.15 * line.height && mark.height >= 0.4 * line.height;
}

bool HanLineSigns::mayBeMisreadFigure(const std::vector<RecognizedWord>& words) {
    std::vector<std::string> symbols;
    std::vector<PixelRect> boxes;
    for (const auto& w : words)
        for (const auto& s : w.symbols) symbols.push_back(s.text), boxes.push_back(s.box);
    std::vector<std::size_t> digits;
    for (std::size_t k = 0; k < symbols.size(); ++k)
        if (DigitRuns::isDigit(symbols[k])) digits.push_back(k);
    if (digits.size() < 2) return false;
    bool misread = false;
    std::size_t glyphs = 0;
    for (std::size_t k = 0; k < symbols.size(); ++k) {
        if (isHanOrKana(symbols[k])) {
            // A sign stands close to what follows it (the engine's boxes stray some way off
            // thin signs); a word before the amount ("合计 ¥35") stands apart.
            if (k > digits.front() || ++glyphs > 1 ||
                boxes[k + 1].x - boxes[k].right() > 0.6 * std::max(boxes[k].height, boxes[k + 1].height))
                return false;
            misread = true;
        } else if (isLatinLetterSymbol(symbols[k])) {
            if (k < digits.front() || k > digits.back()) return false;
            misread = true;
        } else if (symbols[k] == "/") {
            // A fraction's or a date's slash stands between digits; one after a sign is a digit.
            misread = misread || k == 0 || k + 1 == symbols.size() || !DigitRuns::isDigit(symbols[k - 1]) ||
                      !DigitRuns::isDigit(symbols[k + 1]);
        } else if (!DigitRuns::isDigit(symbols[k]) && text::hasLetterOrDigit(symbols[k])) {
            return false;
        }
    }
    return misread;
}

std::size_t HanLineSigns::hanAndKanaCount(const std::vector<RecognizedWord>& words) {
    std::size_t n = 0;
    for (const auto& w : words)
        for (const auto& s : w.symbols) n += isHanOrKana(s.text) ? 1 : 0;
    return n;
}

void HanLineSigns::pairBrackets(std::vector<RecognizedWord>& words) {
    const auto at = symbolsOf(words);
    auto symbol = [&](std::size_t k) -> RecognizedSymbol& { return words[at[k].first].symbols[at[k].second]; };
    // Parentheses after Han or kana are full-width, read as ASCII or not.
    for (std::size_t k = 1; k < at.size(); ++k) {
        if (symbol(k).text != "(" || !HanLineSigns::isHanOrKana(symbol(k - 1).text)) continue;
        for (std::size_t j = k + 1; j < at.size() && symbol(j).text != "("; ++j)
            if (symbol(j).text == ")") {
                symbol(k).text = "\uFF08", symbol(j).text = "\uFF09";
                break;
            }
    }
    std::vector<std::size_t> open;  // the opening brackets not closed yet
    for (std::size_t k = 0; k < at.size(); ++k) {
        const std::string t = symbol(k).text;
        if (!closingOf(t).empty()) {
            open.push_back(k);
            continue;
        }
        const std::string opener = openingOf(t);
        if (opener.empty() || k == 0 || !HanLineSigns::isHanOrKana(symbol(k - 1).text)) continue;
        if (!open.empty()) {
            // A Han line's brackets are full-width: an ASCII closer after a full-width opener is
            // read off its form.
            auto& first = symbol(open.back());
            if (t == ")" && first.text == "\uFF08") symbol(k).text = "\uFF09";
            else first.text = opener;
            open.pop_back();
            continue;
        }
        // Unpaired: the dash that opens the glyphs it closes.
        std::size_t j = k;
        while (j > 0 && HanLineSigns::isHanOrKana(symbol(j - 1).text)) --j;
        if (j > 0 && isDashSign(symbol(j - 1).text) && (j == 1 || at[j - 1].second == 0)) symbol(j - 1).text = opener;
    }
    // A corner bracket still open at the label's end: its closer's stroke and foot read as a
    // stroke after the last glyph ("「盧卡披薩1"), a word of its own where the ink keeps to the
    // far side of its em.
    const std::size_t last = at.size() - 1;
    if (!open.empty() && last > open.back() + 1 && HanLineSigns::isHanOrKana(symbol(last - 1).text) &&
        (at[last].first == at[last - 1].first || words[at[last].first].symbols.size() == 1)) {
        const std::string& opener = symbol(open.back()).text;
        const std::string& t = symbol(last).text;
        if ((opener == "\u300C" || opener == "\u300E") && (t == "1" || t == "l" || t == "I" || t == "|" || t == "J" || t == "]"))
            symbol(last).text = closingOf(opener);
    }
    for (auto& w : words) w.rejoinText();
}

}  // namespace kelvora
