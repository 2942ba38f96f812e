#include "vision/text/GreekCapitalInk.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/InkWindow.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {
namespace greekCapitalInk {

struct Mark {
    PixelRect box;
    std::vector<std::pair<int, int>> points;
};

// The marks of the ink whose middle lies within the box's columns and that reach into its rows.
// The engine's box may stop short of its glyph's ink: the window looked at grows till no such
// mark runs off it; none where one still does, its shape clipped.
std::vector<Mark> marksUnder(Pix* gray, const PixelRect& box) {
    for (int pad = std::max(2, box.height / 4); pad <= 2 * box.height; pad *= 2) {
        const InkWindow window(gray, {box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad});
        if (window.empty()) return {};
        const PixelRect& r = window.rect();
        std::vector<Mark> found;
        bool clipped = false;
        for (auto& points : window.marks()) {
            const PixelRect b = boxOfPoints(points);
            if (b.area() <= 4) continue;  // a speck of the type's smoothing
            if (b.centerX() < box.x || b.centerX() >= box.right() || b.bottom() <= box.y || b.y >= box.bottom()) continue;
            clipped = clipped || b.x == r.x || b.y == r.y || b.right() == r.right() || b.bottom() == r.bottom();
            found.push_back({b, std::move(points)});
        }
        if (!clipped) return found;
    }
    return {};
}

// One mark with a bar across its top and none across its foot, where only its stem and any
// serif beside it stand: an F, which Greek lacks, where the model reads its nearest capital,
// an Epsilon.
bool footlessBars(const std::vector<Mark>& marks) {
    if (marks.size() != 1 || marks[0].box.height < 10 || marks[0].box.width < 6) return false;
    const PixelRect& b = marks[0].box;
    std::vector<int> top, foot;
    for (const auto& [x, y] : marks[0].points) {
        if (y < b.y + b.height / 8) top.push_back(x);
        else if (y >= b.bottom() - b.height / 8) foot.push_back(x);
    }
    if (top.empty() || foot.empty()) return false;
    const auto span = [](const std::vector<int>& xs) { return *std::max_element(xs.begin(), xs.end()) - *std::min_element(xs.begin(), xs.end()) + 1; };
    return 5 * span(top) >= 4 * b.width && 5 * span(foot) <= 3 * b.width;
}

bool isGreekLetter(const std::string& s) {
    const std::u32string c = text::codePoints(s);
    return c.size() == 1 && ((c[0] >= 0x0370 && c[0] <= 0x03FF) || (c[0] >= 0x1F00 && c[0] <= 0x1FFF));
}

// Three bars apart, one over the other, the outer two as wide as the glyph, the middle one
// centred: a Xi, with or without serifs at the bars' ends.
bool barredXi(const std::vector<Mark>& marks) {
    if (marks.size() != 3) return false;
    std::vector<PixelRect> bars;
    PixelRect all;
    for (const auto& m : marks) bars.push_back(m.box), all = all.united(m.box);
    std::sort(bars.begin(), bars.end(), [](const PixelRect& a, const PixelRect& b) { return a.y < b.y; });
    const PixelRect &top = bars[0], &middle = bars[1], &bottom = bars[2];
    if (all.height < 10 || all.width < 0.5 * all.height || all.width > 1.5 * all.height) return false;
    if (std::any_of(bars.begin(), bars.end(), [](const PixelRect& b) { return b.width <= b.height; })) return false;
    if (top.bottom() > middle.centerY() || middle.bottom() > bottom.centerY()) return false;
    return top.width >= 0.85 * all.width && bottom.width >= 0.85 * all.width && middle.width >= 0.35 * all.width &&
           std::abs(middle.centerX() - all.centerX()) <= 0.12 * all.width &&
           std::abs(middle.centerY() - all.centerY()) <= 0.15 * all.height;
}

// One narrow mark: a stem down its height with a flag off its top to the left and nothing to
// the right, where a Tau's bar reaches both ways and an Iota's top has neither or both serifs.
bool flaggedOne(const std::vector<Mark>& marks) {
    if (marks.size() != 1) return false;
    const PixelRect& b = marks[0].box;
    if (b.height < 10 || b.width > 0.8 * b.height) return false;
    std::vector<int> column(static_cast<std::size_t>(b.width), 0);
    for (const auto& [x, y] : marks[0].points) ++column[static_cast<std::size_t>(x - b.x)];
    int stemLeft = INT_MAX, stemRight = INT_MIN;
    for (int c = 0; c < b.width; ++c)
        if (column[static_cast<std::size_t>(c)] >= 0.7 * b.height) stemLeft = std::min(stemLeft, c), stemRight = c;
    if (stemLeft == INT_MAX) return false;
    for (int c = stemLeft; c <= stemRight; ++c)
        if (column[static_cast<std::size_t>(c)] < 0.7 * b.height) return false;
    const int stem = stemRight - stemLeft + 1;
    int left = INT_MAX, right = INT_MIN;
    const int band = b.y + std::max(2, b.height * 3 / 10);
    for (const auto& [x, y] : marks[0].points)
        if (y < band) left = std::min(left, x), right = std::max(right, x);
    const int leftReach = b.x + stemLeft - left, rightReach = right - (b.x + stemRight);
    return leftReach >= std::max(2.0, 0.6 * stem) && rightReach <= std::max(1.0, 0.25 * stem);
}

// One mark with two closed bowls whose left side pinches in between them: an eight. A Beta's
// bowls hang off a stem that runs straight down its left.
bool waistedEight(const std::vector<Mark>& marks) {
    if (marks.size() != 1) return false;
    const Mark& m = marks[0];
    const PixelRect& b = m.box;
    if (b.height < 10 || b.width < 5) return false;
    std::vector<int> lefts(static_cast<std::size_t>(b.height), INT_MAX);
    for (const auto& [x, y] : m.points) {
        int& l = lefts[static_cast<std::size_t>(y - b.y)];
        l = std::min(l, x);
    }
    auto leftOf = [&](double from, double to) {
        std::vector<int> band;
        for (int r = static_cast<int>(from * b.height); r < static_cast<int>(to * b.height); ++r)
            if (lefts[static_cast<std::size_t>(r)] != INT_MAX) band.push_back(lefts[static_cast<std::size_t>(r)]);
        return band.empty() ? INT_MAX : upperMedian(band);
    };
    const int upper = leftOf(0.2, 0.35), waist = leftOf(0.42, 0.58), lower = leftOf(0.65, 0.8);
    if (upper == INT_MAX || waist == INT_MAX || lower == INT_MAX) return false;
    if (enclosedGround(inkBitmap(m.points, m.box)).pieces != 2) return false;
    return waist - std::max(upper, lower) >= std::max(2.0, 0.1 * b.width);
}

// A Delta stands on a bar across its foot, a Lambda on two legs apart: whether the ink of one
// mark fills the middle of its width in its bottom rows, or parts there in each of them; none
// for another shape.
std::optional<bool> standsOnBar(const std::vector<Mark>& marks) {
    if (marks.size() != 1) return std::nullopt;
    const PixelRect& b = marks[0].box;
    // Wider, the mark holds a neighbour too.
    if (b.height < 10 || b.width < 8 || b.width > 1.2 * b.height) return std::nullopt;
    const int band = std::max(2, b.height * 15 / 100);
    const int from = b.x + b.width * 2 / 5, to = b.x + (b.width * 3 + 4) / 5;  // the middle fifth
    std::vector<std::vector<char>> rows(static_cast<std::size_t>(band), std::vector<char>(static_cast<std::size_t>(b.width), 0));
    for (const auto& [x, y] : marks[0].points)
        if (y >= b.bottom() - band) rows[static_cast<std::size_t>(y - (b.bottom() - band))][static_cast<std::size_t>(x - b.x)] = 1;
    // The legs part in every row of the foot, though a serif face's feet reach near each other
    // and a thin leg beside a thick one leaves the gap off the centre.
    auto legsApart = [&](const std::vector<char>& row) {
        int run = 0, start = -1;
        for (int c = 0; c < b.width; ++c) {
            if (!row[static_cast<std::size_t>(c)]) continue;
            if (start >= 0 && c - start - 1 > run && (start + c) / 2.0 >= 0.3 * b.width && (start + c) / 2.0 <= 0.7 * b.width)
                run = c - start - 1;
            start = c;
        }
        return run >= std::max(2, b.width / 12);
    };
    if (std::all_of(rows.begin(), rows.end(), legsApart)) return false;
    auto barAcross = [&](const std::vector<char>& row) {
        return std::all_of(row.begin() + (from - b.x), row.begin() + (to - b.x), [](char c) { return c != 0; });
    };
    if (std::any_of(rows.begin(), rows.end(), barAcross)) return true;
    return std::nullopt;
}

bool readAsOneOf(const std::string& s, std::initializer_list<const char*> texts) {
    return std::any_of(texts.begin(), texts.end(), [&](const char* t) { return s == t; });
}

// The endings of Greek ordinals written after their figure ("1η", "2ος", "3ου").
bool ordinalEnding(const RecognizedWord& w) {
    std::string rest;
    for (std::size_t k = 1; k < w.symbols.size(); ++k) rest += w.symbols[k].text;
    return readAsOneOf(rest, {"", "η", "ης", "ο", "ος", "ου", "α", "ας", "οι", "ες", "ων"});
}

// The letters after a word's first glyph, where the word is one glyph and three Greek letters or more.
std::optional<std::string> lettersAfterFirst(const std::vector<RecognizedWord>& reading) {
    if (reading.size() != 1 || reading[0].symbols.size() < 4) return std::nullopt;
    std::string rest;
    for (std::size_t k = 1; k < reading[0].symbols.size(); ++k) {
        if (!isGreekLetter(reading[0].symbols[k].text)) return std::nullopt;
        rest += reading[0].symbols[k].text;
    }
    return rest;
}

// The top and foot of `s`'s ink in the columns of its box clear of its neighbours' boxes, in
// rows `top` to `bottom`; none where those columns hold too little.
std::optional<std::pair<int, int>> clearColumnsInk(Pix* gray, const std::vector<RecognizedSymbol>& symbols, std::size_t k,
                                                   int top, int bottom) {
    int from = symbols[k].box.x, to = symbols[k].box.right();
    if (k > 0) from = std::max(from, symbols[k - 1].box.right());
    if (k + 1 < symbols.size()) to = std::min(to, symbols[k + 1].box.x);
    if (to - from < 3) return std::nullopt;
    const InkWindow ink(gray, {from - 1, top, to - from + 2, bottom - top});
    if (ink.empty()) return std::nullopt;
    const PixelRect box = ink.inkBox(from, to);
    if (box.height < 2) return std::nullopt;
    return std::make_pair(box.y, box.bottom());
}

// Small Greek letters whose top stands at the x-height, no tonos over them, and of those the ones
// whose foot stands on the baseline.
bool topsAtXHeight(const std::string& s) {
    return readAsOneOf(s, {"α", "ε", "ι", "κ", "ν", "ο", "π", "σ", "τ", "υ", "ω", "ς", "γ", "η", "μ", "ρ", "χ"});
}
bool standsOnBaseline(const std::string& s) {
    return readAsOneOf(s, {"α", "ε", "ι", "κ", "ν", "ο", "π", "σ", "τ", "υ", "ω"});
}

} // namespace greekCapitalInk
} // namespace

std::optional<RecognizedWord> GreekCapitalInk::doubtedXiTitle(Pix* gray, const PixelRect& line, const std::vector<double>& sizes,
                                                              const std::function<std::vector<RecognizedWord>(double)>& readAt) {
    using namespace greekCapitalInk;
    if (!gray) return std::nullopt;
    std::vector<std::pair<std::string, RecognizedWord>> readings;
    for (const double factor : sizes) {
        auto reading = readAt(factor);
        const auto rest = lettersAfterFirst(reading);
        if (!rest) continue;
        const auto same = std::find_if(readings.begin(), readings.end(), [&](const auto& r) { return r.first == *rest; });
        if (same == readings.end()) {
            readings.emplace_back(*rest, std::move(reading[0]));
            continue;
        }
        RecognizedWord word = same->second;
        // The first glyph's box may hold a bar of the Xi alone: its ink is looked for over the
        // line's rows, left of the letters after it.
        const int left = std::min(word.box.x, line.x), right = word.symbols[1].box.x;
        if (right - left < 4) return std::nullopt;
        const auto marks = marksUnder(gray, {left, line.y, right - left, line.height});
        if (!barredXi(marks)) return std::nullopt;
        word.symbols[0].text = "Ξ";
        word.symbols[0].box = {};
        for (const auto& m : marks) word.symbols[0].box = word.symbols[0].box.united(m.box);
        word.fitToSymbols();
        word.confidence = std::max(word.confidence, reading[0].confidence);
        return word;
    }
    return std::nullopt;
}

void GreekCapitalInk::mend(std::vector<RecognizedWord>& label, Pix* gray) {
    using namespace greekCapitalInk;
    if (!gray) return;
    for (std::size_t i = 0; i < label.size(); ++i) {
        auto& w = label[i];
        if (w.symbols.empty()) continue;
        bool changed = false;
        for (auto& s : w.symbols)
            if (readAsOneOf(s.text, {"Μ", "Β", "Ε", "Ζ", "Σ", "Ι", "Η", "Π", "Ω", "Ὠ", "π", "M", "B", "E", "Z", "I", "H", "≡"}) &&
                barredXi(marksUnder(gray, s.box)))
                s.text = "Ξ", changed = true;
        // A Xi opening a word read as a dash is boxed on its middle bar only: its bars are
        // looked for over the height of the letters after it and a capital's rise above them.
        if (w.symbols.size() >= 3 && readAsOneOf(w.symbols[0].text, {"-", "–", "—", "=", "~"})) {
            PixelRect letters;
            for (std::size_t k = 1; k < w.symbols.size(); ++k) letters = letters.united(w.symbols[k].box);
            auto& dash = w.symbols[0];
            const PixelRect tall{dash.box.x, letters.y - letters.height / 2, dash.box.width, letters.height + letters.height / 2};
            if (isGreekLetter(w.symbols[1].text) && dash.box.height < 0.5 * letters.height && barredXi(marksUnder(gray, tall))) {
                dash.text = "Ξ", dash.box = dash.box.united(tall), changed = true;
            }
        }
        // A capital read alone, a code's letter ("Σειρά F").
        if (readAsOneOf(w.symbols[0].text, {"Ε", "E"}) &&
            std::all_of(w.symbols.begin() + 1, w.symbols.end(), [](const RecognizedSymbol& p) { return readAsOneOf(p.text, {",", ".", ":"}); }) &&
            footlessBars(marksUnder(gray, w.symbols[0].box)))
            w.symbols[0].text = "F", changed = true;
        for (auto& s : w.symbols)
            if (readAsOneOf(s.text, {"Λ", "Δ"}))
                if (const auto bar = standsOnBar(marksUnder(gray, s.box)); bar && s.text != (*bar ? "Δ" : "Λ"))
                    s.text = *bar ? "Δ" : "Λ", changed = true;
        auto& first = w.symbols.front();
        // The small letters the line model takes a lone figure's two bowls for, an omicron with
        // a tonos or a delta, have one counter each and a tonos apart.
        if (readAsOneOf(first.text, {"Β", "B", "ό", "δ"})) {
            const auto marks = marksUnder(gray, first.box);
            if (waistedEight(marks)) {
                first.text = "8", changed = true;
                // A space the engine missed: the ink after the figure parts as wide as words do.
                if (w.symbols.size() > 1 && w.symbols[1].box.x - marks[0].box.right() >= 0.3 * marks[0].box.height) {
                    w.rejoinText();
                    splitWordAt(label, i, 1);
                    continue;
                }
            }
        } else if (readAsOneOf(first.text, {"Τ", "τ", "Ι", "ι", "Ί", "T", "I"}) && ordinalEnding(w) &&
                   flaggedOne(marksUnder(gray, first.box))) {
            first.text = "1", changed = true;
        }
        if (changed) w.rejoinText();
    }
    raiseOpeningCapital(label, gray);
}

void GreekCapitalInk::raiseOpeningCapital(std::vector<RecognizedWord>& label, Pix* gray) {
    using namespace greekCapitalInk;
    if (!gray || label.empty() || label[0].symbols.size() < 2 || !readAsOneOf(label[0].symbols[0].text, {"τ", "ι", "γ"})) return;
    // The label's rows, its boxes a little short of its tallest ink at most: no higher, where the
    // descenders of a line above may reach down.
    PixelRect line;
    for (const auto& w : label) line = line.united(w.box);
    const int top = line.y - line.height / 8 - 1, bottom = line.bottom() + 2;
    std::vector<int> xTops, feet, figureTops, figureFeet;
    for (std::size_t i = 0; i < label.size(); ++i)
        for (std::size_t k = i == 0 ? 1 : 0; k < label[i].symbols.size(); ++k) {
            const auto& t = label[i].symbols[k].text;
            const bool figure = DigitRuns::isDigit(t);
            if (!figure && !topsAtXHeight(t)) continue;
            const auto ink = clearColumnsInk(gray, label[i].symbols, k, top, bottom);
            if (!ink) continue;
            if (figure) figureTops.push_back(ink->first), figureFeet.push_back(ink->second);
            else xTops.push_back(ink->first);
            if (standsOnBaseline(t)) feet.push_back(ink->second);
        }
    const auto first = clearColumnsInk(gray, label[0].symbols, 0, top, bottom);
    if (!first) return;
    bool capital = false;
    if (xTops.size() >= 2 && !feet.empty()) {
        // Above the other small letters' x-height, by a quarter of it or more.
        const int xTop = upperMedian(xTops), baseline = upperMedian(feet);
        const double xHeight = baseline - xTop;
        capital = xHeight >= 6 && std::abs(first->second - baseline) <= std::max(2.0, 0.15 * xHeight) &&
                  xTop - first->first >= 0.25 * xHeight;
    } else if (figureTops.size() >= 2) {
        // Or, with too few of them to measure, as tall as the label's figures.
        const int figureTop = upperMedian(figureTops), baseline = upperMedian(figureFeet);
        const double height = baseline - figureTop;
        capital = height >= 8 && std::abs(first->second - baseline) <= std::max(2.0, 0.1 * height) &&
                  first->first - figureTop <= 0.1 * height;
    }
    if (!capital) return;
    auto& s = label[0].symbols[0];
    // A gamma so tall, its foot on the line where a gamma's tail hangs below it, is the Upsilon
    // its arms draw.
    s.text = s.text == "γ" ? "Υ"
                           : text::fromCodePoints(std::u32string(
                                 1, static_cast<char32_t>(u_toupper(static_cast<UChar32>(text::codePoints(s.text)[0])))));
    label[0].rejoinText();
}

} // namespace kelvora
