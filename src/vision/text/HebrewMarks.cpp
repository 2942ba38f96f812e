#include "vision/text/HebrewMarks.h"

#include <leptonica/allheaders.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <optional>
#include <string>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ScriptText.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

const std::string vav = "\u05D5", yod = "\u05D9", lamed = "\u05DC", qof = "\u05E7", geresh = "\u05F3";

// Letters as tall as the line's top line to its baseline: no yod or vav, no ascender (lamed)
// and nothing below the baseline (qof, the final forms).
bool isFullHeightLetter(const std::string& s) {
    static const std::u32string partial = U"\u05D5\u05D9\u05DC\u05E7\u05DA\u05DF\u05E3\u05E5";
    const auto cps = text::codePoints(s);
    return HebrewMarks::isLetter(s) && partial.find(cps[0]) == std::u32string::npos;
}

// The word's marks right to left, as the symbols go; marks much smaller than a stroke (specks
// of anti-aliasing) left out, and so is a neighbour's mark the margin cuts into (a geresh set
// close after the word's last letter).
std::vector<PixelRect> marksOf(const RecognizedWord& w, Pix* gray) {
    const int pad = std::max(3, w.box.height / 8);
    auto out = HebrewMarks::inkPieces(gray, {w.box.x - pad, w.box.y - pad, w.box.width + 2 * pad, w.box.height + 2 * pad},
                                      w.box.height);
    std::erase_if(out, [&](const PixelRect& m) { return m.centerX() < w.box.x || m.centerX() >= w.box.right(); });
    std::reverse(out.begin(), out.end());
    return out;
}

// The one mark whose middle lies under `box`; none when no mark or several do.
std::optional<PixelRect> onlyMarkUnder(const PixelRect& box, const std::vector<PixelRect>& marks) {
    std::optional<PixelRect> out;
    for (const auto& m : marks) {
        if (m.centerX() < box.x || m.centerX() >= box.right()) continue;
        if (out) return std::nullopt;
        out = m;
    }
    return out;
}

// A mark at the top of letters `h` tall whose top line is `top`, ending above their middle.
bool atLettersTop(const PixelRect& m, double h, double top) { return m.y <= top + 0.15 * h && m.bottom() < top + 0.6 * h; }

// A short stroke at the top of letters `h` tall whose top line is `top`.
bool isTopStroke(const PixelRect& m, double h, double top) {
    return std::string(HebrewMarks::yodOrGeresh(m, h)) == geresh && m.height >= 0.2 * h && m.width < 0.4 * h &&
           atLettersTop(m, h, top);
}

// A geresh after a word's last letter, the mark `m` beside it: short, at the top of letters `h`
// tall whose top line is `top`. A lone letter's bold geresh stands half as tall as the letter; the
// region finder parts such a mark from its letter, where it keeps a word's last yod.
bool gereshAfterLetter(const PixelRect& m, bool loneLetter, double h, double top) {
    return ((loneLetter && m.height < 0.55 * h) || std::string(HebrewMarks::yodOrGeresh(m, h)) == geresh) &&
           atLettersTop(m, h, top);
}

// Where a word's marks do not pair one to one with its symbols, each yod after a letter is
// told by the marks under its own box: one short stroke is a geresh, two side by side before the
// word's last letter a gershayim. Whether a symbol changed.
bool marksUnderYods(std::vector<RecognizedSymbol>& symbols, const std::vector<PixelRect>& marks, double h, double top) {
    bool changed = false;
    for (std::size_t i = 1; i < symbols.size(); ++i) {
        auto& s = symbols[i];
        if (s.text != yod || !HebrewMarks::isLetter(symbols[i - 1].text)) continue;
        // Marks under another symbol's box too tell nothing of this one.
        const auto below = [&](const PixelRect& m, const RecognizedSymbol& o) {
            return m.centerX() >= o.box.x && m.centerX() < o.box.right();
        };
        std::vector<PixelRect> under;
        bool shared = false;
        for (const auto& m : marks) {
            if (!below(m, s)) continue;
            under.push_back(m);
            for (std::size_t j = 0; j < symbols.size(); ++j) shared = shared || (j != i && below(m, symbols[j]));
        }
        if (shared) continue;
        if (under.empty() || !std::all_of(under.begin(), under.end(), [&](const PixelRect& m) { return isTopStroke(m, h, top); }))
            continue;
        if (under.size() == 1) {
            s.text = geresh, s.box = under[0], changed = true;
        } else if (under.size() == 2 && i + 1 < symbols.size() && HebrewMarks::isLetter(symbols[i + 1].text) &&
                   under[0].intersected(under[1]).empty() &&
                   std::abs(under[0].height - under[1].height) <= std::max(2.0, 0.25 * std::max(under[0].height, under[1].height))) {
            s.text = "\u05F4", s.box = under[0].united(under[1]), changed = true;
        }
    }
    return changed;
}

} // namespace

const char* HebrewMarks::yodOrGeresh(const PixelRect& mark, double letterHeight) {
    // A small sans geresh comes near a yod's height, but as a hairline beside the yod's head.
    // Small type rounds the hairline to a pixel or two: a quarter of the letters' height wide.
    const bool geresh = mark.height < 0.47 * letterHeight || (mark.height < 0.52 * letterHeight && mark.width < 0.25 * letterHeight);
    return geresh ? "\u05F3" : "\u05D9";
}

namespace {

enum class NumeralInk { letter, geresh, dash };

// The parts of a numeral label's ink right to left, as it reads; none when the ink is not one.
std::vector<std::pair<NumeralInk, PixelRect>> numeralInk(const std::vector<PixelRect>& glyphs) {
    int h = 0, top = std::numeric_limits<int>::max();
    for (const auto& g : glyphs) h = std::max(h, g.height), top = std::min(top, g.y);
    if (h == 0) return {};
    // A letter's detached stroke (the left leg of a he) is part of the letter.
    std::vector<PixelRect> parts;
    for (const auto& g : glyphs) {
        const bool stroke = std::any_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& o) {
            return &o != &g && o.height > g.height && g.x >= o.x - 2 && g.right() <= o.right() + 2;
        });
        if (!stroke) parts.push_back(g);
    }
    std::vector<std::pair<NumeralInk, PixelRect>> out;
    int letters = 0;
    bool markDue = false;  // a letter seen whose geresh has not come yet
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        const PixelRect& g = *it;
        const bool full = g.height >= 0.8 * h && g.y <= top + 0.1 * h;
        // Beside a letter of its own a geresh may stand a little taller than beside a word.
        const bool mark = g.height < 0.5 * h && g.height >= 0.2 * h && g.width < 0.4 * h && g.y <= top + 0.1 * h;
        const bool dash = g.height < 0.2 * h && g.width >= 0.4 * h && g.y > top + 0.3 * h && g.bottom() < top + 0.8 * h;
        if (full && !markDue) {
            out.emplace_back(NumeralInk::letter, g), markDue = true, ++letters;
        } else if (mark && markDue) {
            out.emplace_back(NumeralInk::geresh, g), markDue = false;
        } else if (dash && !markDue && letters > 0 && out.back().first != NumeralInk::dash) {
            out.emplace_back(NumeralInk::dash, g);
        } else {
            return {};
        }
    }
    if (markDue || letters > 4 || out.back().first == NumeralInk::dash) return {};
    return out;
}

} // namespace

bool HebrewMarks::isLetter(const std::string& s) {
    const auto cps = text::codePoints(s);
    return cps.size() == 1 && cps[0] >= 0x05D0 && cps[0] <= 0x05EA;
}

bool HebrewMarks::holdsLetter(const std::vector<RecognizedWord>& label) {
    return std::any_of(label.begin(), label.end(), [](const RecognizedWord& w) {
        return std::any_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) { return isLetter(s.text); });
    });
}

std::optional<TextRegion> HebrewMarks::numberWithUnreadGlyphs(const TextRegion& region,
                                                              const std::vector<RecognizedWord>& words) {
    auto digits = [](const RecognizedWord& w) {
        return !w.text.empty() && w.text.find_first_not_of("0123456789") == std::string::npos;
    };
    auto covered = [&](const PixelRect& g) {
        return std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
            return g.centerX() >= w.box.x && g.centerX() < w.box.right();
        });
    };
    for (const auto& number : words) {
        if (!digits(number)) continue;
        // The glyphs left of the number up to the next word's ink, none of them read.
        int stop = std::numeric_limits<int>::min();
        for (const auto& w : words)
            if (w.box.right() <= number.box.x) stop = std::max(stop, w.box.right());
        TextRegion part;
        bool unread = false;
        for (const auto& g : region.glyphs) {
            const bool inNumber = g.centerX() >= number.box.x && g.centerX() < number.box.right();
            const bool beside = g.centerX() < number.box.x && g.x >= stop && !covered(g);
            if (!inNumber && !beside) continue;
            unread = unread || beside;
            part.glyphs.push_back(g);
            part.box = part.box.united(g);
        }
        if (!unread || part.glyphs.size() < 3) continue;
        part.glyphHeight = region.glyphHeight;
        return part;
    }
    return std::nullopt;
}

std::vector<PixelRect> HebrewMarks::inkPieces(Pix* gray, const PixelRect& area, double letterHeight) {
    std::vector<PixelRect> out;
    if (!gray || pixGetDepth(gray) != 8) return out;
    for (const auto& m : ArabicIndicDigits::marks(gray, area))
        if (m.box.height >= 0.2 * letterHeight || m.box.width >= 0.2 * letterHeight) out.push_back(m.box);
    return out;  // the marks come left to right
}

bool HebrewMarks::looksLikeNumerals(const std::vector<PixelRect>& glyphs) { return !numeralInk(glyphs).empty(); }

std::size_t HebrewMarks::numeralParts(const std::vector<PixelRect>& glyphs) { return numeralInk(glyphs).size(); }

std::vector<PixelRect> HebrewMarks::numeralLetters(const std::vector<PixelRect>& glyphs) {
    std::vector<PixelRect> out;
    for (const auto& [kind, box] : numeralInk(glyphs))
        if (kind == NumeralInk::letter) out.push_back(box);
    return out;
}

std::optional<RecognizedWord> HebrewMarks::numeralsFromInk(const std::vector<PixelRect>& glyphs,
                                                           const std::vector<RecognizedWord>& read) {
    const auto ink = numeralInk(glyphs);
    if (ink.empty()) return std::nullopt;
    RecognizedWord out;
    out.confidence = 1;
    for (const auto& [kind, box] : ink) {
        if (kind != NumeralInk::letter) {
            out.symbols.push_back({kind == NumeralInk::geresh ? geresh : "-", box, 1});
            continue;
        }
        std::vector<const RecognizedSymbol*> on;
        for (const auto& w : read)
            for (const auto& s : w.symbols) {
                const int mid = s.box.x + s.box.width / 2;
                if (HebrewMarks::isLetter(s.text) && mid >= box.x && mid < box.right()) on.push_back(&s);
            }
        if (on.size() != 1) return std::nullopt;
        out.symbols.push_back({on[0]->text, box, on[0]->confidence});
        out.confidence = std::min(out.confidence, on[0]->confidence);
    }
    out.fitToSymbols();
    return out;
}

void HebrewMarks::readFromInk(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray || pixGetDepth(gray) != 8) return;
    if (!HebrewMarks::holdsLetter(label)) return;
    std::vector<std::vector<PixelRect>> marks;
    std::vector<int> heights, tops, vavHeights, vavTops;
    for (const auto& w : label) {
        marks.push_back(marksOf(w, gray));
        if (marks.back().size() != w.symbols.size()) {
            // A qof's or a he's free leg is a mark of its own: the letters that stand alone over
            // their ink still give the line's height.
            for (const auto& s : w.symbols)
                if (const auto m = onlyMarkUnder(s.box, marks.back()); m && isFullHeightLetter(s.text))
                    heights.push_back(m->height), tops.push_back(m->y);
            continue;
        }
        for (std::size_t i = 0; i < w.symbols.size(); ++i) {
            const PixelRect& m = marks.back()[i];
            if (isFullHeightLetter(w.symbols[i].text)) heights.push_back(m.height), tops.push_back(m.y);
            if (w.symbols[i].text == vav) vavHeights.push_back(m.height), vavTops.push_back(m.y);
        }
    }
    // A lone letter boxed with its geresh ("ו׳" read "ו"): two marks under the one symbol, the
    // letter's on the right giving the height the geresh is told against.
    if (label.size() == 1 && label[0].symbols.size() == 1 && marks[0].size() == 2 &&
        HebrewMarks::isLetter(label[0].symbols[0].text)) {
        const PixelRect letter = marks[0][0], mark = marks[0][1];
        if (letter.height > mark.height && mark.right() <= letter.x + 1 &&
            gereshAfterLetter(mark, true, letter.height, letter.y)) {
            auto& symbols = label[0].symbols;
            symbols[0].box = letter;
            symbols.push_back({geresh, mark, symbols[0].confidence});
            label[0].rejoinText();
            return;
        }
    }
    // A vav stands as tall as the letters: a lone one ("ו׳") gives the line's height.
    if (heights.empty()) heights = std::move(vavHeights), tops = std::move(vavTops);
    if (heights.empty()) return;
    const double h = upperMedian(heights), top = upperMedian(tops);
    // The line's yods: a face draws its geresh near a yod's height against the letters (sans
    // type, a little under half of them), but plainly shorter than the yods beside it.
    int yodHeight = 0;
    for (std::size_t k = 0; k < label.size(); ++k)
        if (marks[k].size() == label[k].symbols.size())
            for (std::size_t i = 0; i < marks[k].size(); ++i)
                if (label[k].symbols[i].text == yod && marks[k][i].height < 0.75 * h)
                    yodHeight = std::max(yodHeight, marks[k][i].height);
    const auto shorterThanYods = [&](const PixelRect& m) { return m.height <= 0.85 * yodHeight && m.height < 0.55 * h; };
    for (std::size_t k = 0; k < label.size(); ++k) {
        auto& symbols = label[k].symbols;
        const auto& ink = marks[k];
        bool changed = false;
        if (ink.size() == symbols.size()) {
            // A lamed rises above the letters; a letter as tall that hangs from their top line
            // below the baseline instead is a qof whose leg the type joins to its bowl.
            // A lamed that does not rise above the letters is a yod, the word's first letter too
            // ("לום" for "יום").
            for (std::size_t i = 0; i < symbols.size(); ++i)
                if (symbols[i].text == lamed && ink[i].y >= top - 0.1 * h && ink[i].bottom() > top + 1.25 * h)
                    symbols[i].text = qof, changed = true;
                else if (symbols[i].text == lamed && ink[i].y >= top - 0.1 * h && ink[i].height < 0.75 * h)
                    symbols[i].text = yod, changed = true;
            for (std::size_t i = 1; i < symbols.size(); ++i) {
                auto& s = symbols[i];
                // A mark follows its letter.
                const bool afterLetter = HebrewMarks::isLetter(symbols[i - 1].text) || symbols[i - 1].text == geresh;
                if (s.text == yod && afterLetter && (std::string(yodOrGeresh(ink[i], h)) == geresh || shorterThanYods(ink[i])))
                    s.text = geresh, changed = true;
            }
        } else {
            changed = marksUnderYods(symbols, ink, h, top);
        }
        // A geresh after the word's last letter that the engine did not read: a short mark at
        // the top, just left of the word (Hebrew runs right to left).
        if (!symbols.empty() && HebrewMarks::isLetter(symbols.back().text)) {
            const PixelRect& word = label[k].box;
            const int reach = static_cast<int>(0.6 * h);
            const PixelRect window{word.x - reach, word.y - 3, reach, word.height + 6};
            std::vector<PixelRect> beside;
            for (const auto& m : ArabicIndicDigits::marks(gray, window))
                if (m.box.x > window.x && m.box.right() < word.x && m.box.height >= 0.2 * h) beside.push_back(m.box);
            if (beside.size() == 1) {
                if (gereshAfterLetter(beside[0], symbols.size() == 1, h, top)) {
                    symbols.push_back({geresh, beside[0], symbols.back().confidence});
                    label[k].box = label[k].box.united(beside[0]);
                    changed = true;
                }
            }
        }
        if (changed) label[k].rejoinText();
    }
}

namespace {

// The quote that opens what `closing` closes; none for any other mark. Hebrew faces draw no
// straight quote: one read closing a word is the curly "”" taken for it, and opens with "“".
std::optional<std::string> quoteOpening(const std::string& closing) {
    if (closing == "\u201D" || closing == "\"") return "\u201C";
    return std::nullopt;
}

// What the line model reads for an opening quote it has no glyph for beside Hebrew letters; a
// single quote is one of its two strokes.
bool mayBeOpeningQuote(const std::string& s) {
    return s == "*" || s == "\u05F4" || s == "\"" || s == "'" || s == "\u201D";
}

// What the line model reads for a closing quote after a word's last letter. A geresh is one
// stroke and a straight quote is not drawn here: of two strokes, either is the quote.
bool mayBeClosingQuote(const std::string& s) { return s == "*" || s == "\u05F4" || s == geresh || s == "\""; }

// Letters that join a word as a prefix, before a quoted word too.
bool isPrefixLetter(const std::string& s) {
    static const std::u32string prefixes = U"\u05D1\u05D4\u05D5\u05DB\u05DC\u05DE\u05E9";
    return HebrewMarks::isLetter(s) && prefixes.find(text::codePoints(s)[0]) != std::u32string::npos;
}

struct QuoteLetters {
    double height = 0;
    int baseline = 0;
};

// The height and baseline of a word's letters, from their boxes.
QuoteLetters quoteLetters(const std::vector<RecognizedSymbol>& symbols) {
    std::vector<int> heights, bottoms;
    for (const auto& s : symbols)
        if (HebrewMarks::isLetter(s.text)) heights.push_back(s.box.height), bottoms.push_back(s.box.bottom());
    if (heights.empty()) return {};
    return {static_cast<double>(upperMedian(heights)), upperMedian(bottoms)};
}

} // namespace

std::optional<PixelRect> HebrewMarks::twinStrokes(Pix* gray, int start, int left, int right, int end, int baseline, double height) {
    const int top = static_cast<int>(baseline - 1.4 * height);
    std::vector<PixelRect> strokes;
    const int from = std::min(start, left);
    for (const auto& m : ArabicIndicDigits::marks(gray, {from, top, std::max(end, right) - from, baseline - top + 2})) {
        // The letters beside the mark reach down to the baseline, a yod to mid-height.
        if (m.box.bottom() > baseline - 0.4 * height) continue;
        for (const auto& p : m.pieces) {
            if (p.centerX() < left || p.centerX() >= right || p.height < 0.15 * height) continue;
            if (p.height >= 0.6 * height || p.bottom() > baseline - 0.5 * height) return std::nullopt;
            strokes.push_back(p);
        }
    }
    if (strokes.size() != 2) return std::nullopt;
    const PixelRect& a = strokes[0];
    const PixelRect& b = strokes[1];
    const bool sideBySide = a.intersected(b).empty() && std::abs(a.height - b.height) <= std::max(2.0, 0.4 * a.height);
    return sideBySide ? std::optional<PixelRect>(a.united(b)) : std::nullopt;
}

void HebrewMarks::restoreOpeningQuotes(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray || pixGetDepth(gray) != 8) return;
    for (std::size_t k = 0; k < label.size(); ++k) {
        auto& symbols = label[k].symbols;
        for (std::size_t i = 0; i + 2 < symbols.size() && i < 2; ++i) {
            if (!mayBeOpeningQuote(symbols[i].text) || !isLetter(symbols[i + 1].text) || !isLetter(symbols[i + 2].text))
                continue;
            if (i == 1 && !isPrefixLetter(symbols[0].text)) continue;
            // The quote it opens closes later on: in the word, or in a word left of it.
            std::optional<std::string> opening;
            for (std::size_t j = i + 3; j < symbols.size() && !opening; ++j) opening = quoteOpening(symbols[j].text);
            for (const auto& w : label)
                if (!opening && w.box.centerX() < label[k].box.centerX() && !w.symbols.empty())
                    opening = quoteOpening(w.symbols.back().text);
            // An asterisk, or a gershayim before a word's every letter, is no mark of a word: with
            // the quote's ink it opens one that closes unread or on the next line, as Hebrew copy
            // opens its quotes, with “.
            if (!opening && (symbols[i].text == "*" || (i == 0 && symbols[i].text == "\u05F4"))) opening = "\u201C";
            if (!opening) continue;
            const auto [h, baseline] = quoteLetters(symbols);
            const int right = i > 0 ? symbols[i - 1].box.centerX() : symbols[i].box.right() + static_cast<int>(0.3 * h);
            const int left = symbols[i + 1].box.centerX();
            const int end = i > 0 ? symbols[i - 1].box.right() : right;
            const auto ink = twinStrokes(gray, symbols[i + 1].box.x - 2, left, right, end, baseline, h);
            if (!ink) continue;
            symbols[i].text = *opening;
            symbols[i].box = *ink;
            label[k].rejoinText();
        }
    }
}

void HebrewMarks::restoreClosingQuotes(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray || pixGetDepth(gray) != 8) return;
    std::vector<std::size_t> order(label.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return label[a].box.centerX() > label[b].box.centerX(); });
    bool open = false;
    for (const std::size_t k : order) {
        auto& symbols = label[k].symbols;
        const bool wasOpen = open;
        for (const auto& s : symbols)
            if (s.text == "\u201C") open = true;
            else if (s.text == "\u201D") open = false;
        if (!open || symbols.empty()) continue;
        // The quote may close the word it opens, but not before its letters.
        if (!wasOpen && symbols.size() < 3) continue;
        const bool misread = mayBeClosingQuote(symbols.back().text);
        if (misread && symbols.size() < 2) continue;
        const RecognizedSymbol& letter = symbols[symbols.size() - (misread ? 2 : 1)];
        if (!isLetter(letter.text)) continue;
        const auto [h, baseline] = quoteLetters(symbols);
        const int right = letter.box.centerX();
        const int reach = static_cast<int>(0.6 * h);
        const int left = misread ? std::min(symbols.back().box.x, letter.box.x - reach) : letter.box.x - reach;
        const auto ink = twinStrokes(gray, left, left, right, letter.box.right() + 2, baseline, h);
        if (!ink) continue;
        if (misread) symbols.back() = RecognizedSymbol("\u201D", *ink, symbols.back().confidence);
        else symbols.emplace_back("\u201D", *ink, letter.confidence);
        label[k].box = label[k].box.united(*ink);
        label[k].rejoinText();
        open = false;
    }
}

bool HebrewMarks::mayBeReadAsLatin(const std::string& word) {
    const auto cps = text::codePoints(word);
    const bool latin = std::all_of(cps.begin(), cps.end(), [](char32_t c) {
        return u_isalpha(static_cast<UChar32>(c)) && ScriptText::scriptOf(c) == USCRIPT_LATIN;
    });
    return latin && cps.size() >= 2 &&
           std::any_of(cps.begin(), cps.end(), [](char32_t c) { return u_islower(static_cast<UChar32>(c)) != 0; });
}

} // namespace kelvora
