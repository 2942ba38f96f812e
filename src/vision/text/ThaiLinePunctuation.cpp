#include "vision/text/ThaiLinePunctuation.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "support/Text.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ScriptText.h"
#include "vision/text/ThaiGlyphShapes.h"
#include "vision/text/ThaiLetters.h"

namespace kelvora {
namespace {

bool hasThaiLetter(const std::string& s) {
    const auto cps = text::codePoints(s);
    return std::any_of(cps.begin(), cps.end(), [](char32_t c) { return ScriptText::scriptOf(c) == USCRIPT_THAI; });
}

bool endsThai(const std::string& s) {
    const auto cps = text::codePoints(s);
    return !cps.empty() && ScriptText::scriptOf(cps.back()) == USCRIPT_THAI;
}

bool acrossOf(const PixelRect& a, const PixelRect& b) { return a.x < b.right() && b.x < a.right(); }

// Roughly as wide as tall: a dot, not a stroke.
bool roundish(const PixelRect& r) { return r.width <= 1.8 * r.height && r.height <= 1.8 * r.width; }

// The separator the piece `g` at the middle of letters `h` px tall is drawn as: a middle dot,
// a hyphen, an en or an em dash by its length; empty for any other piece.
std::string separatorDrawn(const PixelRect& g, double h) {
    const double length = g.width / h;
    if (g.height <= 0.4 * h && g.height >= 0.1 * h && g.width <= 0.4 * h && roundish(g)) return "·";
    if (g.height <= 0.22 * h && g.width >= 2.5 * g.height && length >= 0.35 && length <= 2.6)
        return length < 0.65 ? "-" : length <= 1.35 ? "–" : "—";
    return {};
}

// The box around the dot `g` a reading of it may be boxed in, on letters `h` px tall.
PixelRect nearDot(const PixelRect& g, double h) {
    const int margin = static_cast<int>(0.25 * h);
    return {g.x - margin, g.y - margin, g.width + 2 * margin, g.height + 2 * margin};
}

// The last of `pieces` where it is a stop on letters `h` px tall standing on `baseline`: small,
// round, its foot on the line and alone in its column (no sara a, no colon). Null otherwise.
const PixelRect* trailingStopPiece(const std::vector<PixelRect>& pieces, double h, int baseline) {
    if (pieces.empty()) return nullptr;
    const auto dot =
        std::max_element(pieces.begin(), pieces.end(), [](const PixelRect& a, const PixelRect& b) { return a.right() < b.right(); });
    if (dot->width > 0.4 * h || dot->height > 0.4 * h || !roundish(*dot) || std::abs(dot->bottom() - baseline) > 0.15 * h)
        return nullptr;
    if (std::any_of(pieces.begin(), pieces.end(), [&](const PixelRect& o) { return &o != &*dot && acrossOf(o, *dot); })) return nullptr;
    return &*dot;
}

// Signs the line model reads a middle dot as: an asterisk, a quote, a comma over it; over a dot
// whose ink is `solid`, a plus sign or an exclamation mark too.
bool dotLookalike(char32_t c, bool solid) {
    return c == '*' || c == '"' || c == '\'' || c == ',' || c == 0x2018 || c == 0x2019 || c == 0x201C || c == 0x201D ||
           (solid && (c == '+' || c == '!'));
}

bool looksLikeDot(const std::string& s, bool solid) {
    const auto cps = text::codePoints(s);
    return !cps.empty() && std::all_of(cps.begin(), cps.end(), [&](char32_t c) { return dotLookalike(c, solid); });
}

// A word of its own over the dot, it may be such signs with the dot itself or a stop beside
// them, each seen on the one mark ("." and "*" both on it).
bool readsAsDot(const std::string& s, bool solid) {
    const auto cps = text::codePoints(s);
    return std::any_of(cps.begin(), cps.end(), [](char32_t c) { return c != '.'; }) &&
           std::all_of(cps.begin(), cps.end(), [&](char32_t c) {
               return c == '.' || c == 0x00B7 || dotLookalike(c, solid);
           });
}

// Read as part of a word beside the dot, it is a colon or a quote too: a colon's two dots, or a
// quote's strokes over a dot on the letters' middle, would stand in one column.
bool looksLikeDotBeside(const std::string& s, bool solid) { return s == ":" || looksLikeDot(s, solid); }

// Whether the ink of `gray` in `g` is one solid round mark: most of its box inked, the middles of
// its four quarters too, which a plus sign's arms leave bare.
bool solidDot(Pix* gray, const PixelRect& g) {
    const InkWindow window(gray, {g.x - 2, g.y - 2, g.width + 4, g.height + 4});
    const auto marks = window.marks();
    if (marks.size() != 1) return false;
    const PixelRect box = boxOfPoints(marks.front());
    if (box.width < 3 || box.height < 3 || static_cast<double>(marks.front().size()) < 0.6 * box.area()) return false;
    for (const int x : {box.x + box.width / 4, box.x + (3 * box.width) / 4})
        for (const int y : {box.y + box.height / 4, box.y + (3 * box.height) / 4})
            if (!window.ink(x, y)) return false;
    return true;
}

// A word of such signs over the dot `g` alone, between two words, becomes the dot; such a sign
// over no ink of `glyphs` but the dot, at the end or the head of a word, becomes a word of its
// own, the dot.
void readAsDot(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, const PixelRect& g, double h, bool solid) {
    const PixelRect near = nearDot(g, h);
    bool before = false, after = false;
    for (const auto& w : label)
        for (const auto& s : w.symbols) {
            before = before || s.box.right() <= g.x;
            after = after || s.box.x >= g.right();
        }
    if (!before || !after) return;
    const auto overDotAlone = [&](const RecognizedSymbol& s) {
        if (!looksLikeDotBeside(s.text, solid) || !acrossOf(s.box, g)) return false;
        return std::none_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& o) {
            return o != g && o.centerX() >= s.box.x && o.centerX() < s.box.right();
        });
    };
    for (std::size_t k = 0; k < label.size(); ++k) {
        auto& w = label[k];
        if (w.symbols.empty()) continue;
        const bool alone = w.symbols.size() == 1 && overDotAlone(w.symbols.front());
        // A stop read with the dot may be boxed anywhere in its column.
        const auto onDot = [&](const RecognizedSymbol& s) {
            return near.contains(s.box) || (s.text == "." && acrossOf(s.box, g) && s.box.width <= g.width);
        };
        if (alone || (readsAsDot(w.text, solid) && std::all_of(w.symbols.begin(), w.symbols.end(), onDot))) {
            w.symbols = {{"·", g, w.confidence}};
            w.fitToSymbols();
            continue;
        }
        if (w.symbols.size() < 2) continue;
        const bool last = overDotAlone(w.symbols.back());
        if (!last && !overDotAlone(w.symbols.front())) continue;
        // The rest of the word stands clear of the dot.
        const auto rest = last ? w.symbols.begin() : w.symbols.begin() + 1;
        const auto restEnd = last ? w.symbols.end() - 1 : w.symbols.end();
        if (std::any_of(rest, restEnd, [&](const RecognizedSymbol& s) { return acrossOf(s.box, g) || looksLikeDotBeside(s.text, solid); }))
            continue;
        RecognizedWord dot;
        dot.symbols.push_back({"·", g, w.confidence});
        dot.confidence = w.confidence;
        dot.line = w.line;
        dot.fitToSymbols();
        if (last) w.symbols.pop_back();
        else w.symbols.erase(w.symbols.begin());
        w.fitToSymbols();
        label.insert(label.begin() + static_cast<std::ptrdiff_t>(last ? k + 1 : k), std::move(dot));
        return;
    }
}

// The line model may put the first letter of the word after a middle dot on the dot itself, the
// dot unread and each box after it a glyph behind ("C7 · ที่" read as "C7 ที่"). A consonant
// opening a word, its box no taller than the dot `g` allows, is the letter of the next full-size
// piece of `glyphs`, and the dot a word of its own before it.
bool readLetterOffDot(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, const PixelRect& g, double h) {
    const PixelRect near = nearDot(g, h);
    const bool wordBefore = std::any_of(label.begin(), label.end(), [&](const RecognizedWord& o) {
        return !o.symbols.empty() && o.box.right() <= g.x;
    });
    const PixelRect* letter = nullptr;
    for (const auto& o : glyphs)
        if (o.x >= g.right() && o.height >= 0.5 * h && (!letter || o.x < letter->x)) letter = &o;
    for (std::size_t k = 1; k < label.size(); ++k) {
        auto& w = label[k];
        if (w.symbols.empty()) continue;
        auto& first = w.symbols.front();
        const auto cps = text::codePoints(first.text);
        if (cps.size() != 1 || !thai::isConsonant(cps[0]) || !acrossOf(first.box, g) || !near.contains(first.box) ||
            first.box.height > 0.4 * h)
            continue;
        if (!wordBefore || !letter || letter->x - g.right() > h) return false;
        first.box = *letter;
        w.fitToSymbols();
        RecognizedWord dot;
        dot.symbols.push_back({"\u00B7", g, w.confidence});
        dot.confidence = w.confidence;
        dot.line = w.line;
        dot.fitToSymbols();
        label.insert(label.begin() + static_cast<std::ptrdiff_t>(k), std::move(dot));
        return true;
    }
    return false;
}

bool isThaiMark(const std::string& s) {
    const auto cps = text::codePoints(s);
    return cps.size() == 1 && (thai::isMarkAbove(cps[0]) || thai::isMarkBelow(cps[0]));
}

// A mark whose box the line model put on the dot `g` is the mark of the letter before it in its
// word: it takes that letter's box, so the word ends before the dot.
void placeMarksOffDot(std::vector<RecognizedWord>& label, const PixelRect& g, double h) {
    const PixelRect near = nearDot(g, h);
    for (auto& w : label) {
        bool moved = false;
        for (std::size_t i = 1; i < w.symbols.size(); ++i)
            if (isThaiMark(w.symbols[i].text) && near.contains(w.symbols[i].box) && acrossOf(w.symbols[i].box, g))
                w.symbols[i].box = w.symbols[i - 1].box, moved = true;
        if (moved) w.fitToSymbols();
    }
}

bool isLoneFigure(const std::string& s) {
    const auto cps = text::codePoints(s);
    return cps.size() == 1 && ((cps[0] >= '0' && cps[0] <= '9') || thai::isDigit(cps[0]));
}

// A dash set apart after a figure ("บทที่ 4 – อดีตกาล") is read as a hyphen ending the figure's
// word, the figure's box and the hyphen's both on the dash's ink; the dash `g` (drawn as
// `sign`) in such a word's box becomes a word of its own, and the figure takes the ink before
// it that nothing read covers.
bool splitDashFromFigure(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, const PixelRect& g,
                         const std::string& sign) {
    const auto covered = [&](const PixelRect& ink) {
        return std::any_of(label.begin(), label.end(), [&](const RecognizedWord& w) {
            return std::any_of(w.symbols.begin(), w.symbols.end(), [&](const RecognizedSymbol& s) {
                return 3 * (std::min(s.box.right(), ink.right()) - std::max(s.box.x, ink.x)) > ink.width;
            });
        });
    };
    for (std::size_t k = 0; k < label.size(); ++k) {
        auto& w = label[k];
        const std::size_t n = w.symbols.size();
        if (n < 2 || !isLoneFigure(w.symbols[n - 2].text)) continue;
        const std::string& last = w.symbols[n - 1].text;
        if (last != "-" && last != "\u2013" && last != "\u2014") continue;
        if (w.box.right() <= g.x || w.box.x >= g.right()) continue;
        PixelRect figure = w.symbols[n - 2].box;
        if (figure.centerX() >= g.x) {
            // The figure's own ink: the nearest piece before the dash as tall as a figure.
            const PixelRect* before = nullptr;
            for (const auto& o : glyphs)
                if (o.right() <= g.x + 1 && o.height >= 2 * g.height && o.height >= g.width / 2 &&
                    (!before || o.right() > before->right()))
                    before = &o;
            if (!before || covered(*before)) return false;
            figure = *before;
        }
        RecognizedWord dash;
        dash.symbols.push_back({sign, g, w.symbols[n - 1].confidence});
        dash.confidence = w.confidence;
        dash.line = w.line;
        dash.fitToSymbols();
        w.symbols.pop_back();
        w.symbols.back().box = figure;
        w.fitToSymbols();
        label.insert(label.begin() + static_cast<std::ptrdiff_t>(k) + 1, std::move(dash));
        return true;
    }
    return false;
}

// The word before the separator `dot` where it ends in a colon or a straight quote that stands
// for no ink: the ink nearest before the separator in `glyphs` lies under another of the word's
// symbols (the sign's own box strays past the separator). `label.size()` for none.
std::size_t signEndingWordBefore(const std::vector<RecognizedWord>& label, const RecognizedSymbol& dot,
                                 const std::vector<PixelRect>& glyphs) {
    std::size_t found = label.size();
    int foundRight = INT_MIN;
    for (std::size_t k = 0; k < label.size(); ++k) {
        const auto& symbols = label[k].symbols;
        if (symbols.size() < 2 || std::string_view(":\"").find(symbols.back().text) == std::string_view::npos ||
            symbols.back().text.size() != 1)
            continue;
        int right = INT_MIN;
        for (auto s = symbols.begin(); s + 1 != symbols.end(); ++s) {
            if (s->box.centerX() >= dot.box.x) right = INT_MAX;
            if (right != INT_MAX) right = std::max(right, s->box.right());
        }
        if (right != INT_MAX && right > foundRight) found = k, foundRight = right;
    }
    if (found == label.size()) return found;
    const PixelRect* before = nullptr;
    for (const auto& g : glyphs)
        if (g.right() <= dot.box.x && (!before || g.right() > before->right())) before = &g;
    const auto& symbols = label[found].symbols;
    const bool underLetters = before && std::any_of(symbols.begin(), symbols.end() - 1, [&](const RecognizedSymbol& s) {
        return before->centerX() >= s.box.x && before->centerX() < s.box.right();
    });
    return underLetters ? found : label.size();
}

constexpr const char* kStraightQuote = "\"";
constexpr const char* kOpeningQuote = "\u201C";
constexpr const char* kClosingQuote = "\u201D";
constexpr const char* kLowQuote = "\u201E";
constexpr const char* kOpeningSingleQuote = "\u2018";
constexpr const char* kClosingSingleQuote = "\u2019";

struct QuoteAt {
    std::size_t word, symbol;
};

} // namespace

void ThaiLinePunctuation::restoreClosingStop(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray || label.empty()) return;
    auto last = std::max_element(label.begin(), label.end(),
                                 [](const RecognizedWord& a, const RecognizedWord& b) { return a.box.right() < b.box.right(); });
    if (last->symbols.empty() || !endsThai(last->text)) return;
    PixelRect area = ThaiGlyphShapes::lineArea(label);
    area.width += last->box.height;  // room for the stop after the last letter
    const InkWindow window(gray, area);
    if (window.empty()) return;
    const std::vector<PixelRect> pieces = window.markBoxes();
    const auto above = ThaiGlyphShapes::marksAbove(pieces);
    const double h = above.letterHeight;
    if (h < 8) return;
    // The line the letters stand on: where those starting at the letters' top end highest, as
    // a letter reaching below it (ฤ, ญ) is rarer than one that does not. A sign's upper part
    // (the ring of "%") starts there too, but ends well above the line.
    int baseline = INT_MAX;
    for (const auto& p : pieces)
        if (std::abs(p.y - above.topLine) <= 0.2 * h && p.height >= 0.75 * h) baseline = std::min(baseline, p.bottom());
    if (baseline == INT_MAX) return;
    const double body = baseline - above.topLine;
    if (body < 8) return;
    // The engine's box of the last letter may run on over the dot; a symbol boxed on the dot
    // itself is the dot read.
    const auto lastRead = std::max_element(last->symbols.begin(), last->symbols.end(),
                                           [](const RecognizedSymbol& a, const RecognizedSymbol& b) { return a.box.right() < b.box.right(); });
    const PixelRect* dot = trailingStopPiece(pieces, body, baseline);
    if (!dot || dot->height < 0.08 * body || (dot->centerX() <= lastRead->box.right() && lastRead->box.centerX() >= dot->x)) return;
    // Close after the letters.
    int before = INT_MIN;
    for (const auto& p : pieces)
        if (&p != dot) before = std::max(before, p.right());
    if (before == INT_MIN || dot->x - before > 0.6 * body) return;
    last->symbols.push_back({".", *dot, last->symbols.back().confidence});
    last->fitToSymbols();
}

void ThaiLinePunctuation::readTrailingStop(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    if (label.empty() || glyphs.empty() || label.back().symbols.empty()) return;
    auto& symbols = label.back().symbols;
    std::size_t signs = 0;
    bool comma = false;
    while (signs < symbols.size() && (symbols[symbols.size() - 1 - signs].text == "," || symbols[symbols.size() - 1 - signs].text == ".")) {
        comma = comma || symbols[symbols.size() - 1 - signs].text == ",";
        ++signs;
    }
    if (!comma || signs > 2) return;
    // After a Thai letter, in the word or ending the one before.
    const std::string& before = signs < symbols.size() ? symbols[symbols.size() - 1 - signs].text
                                : label.size() > 1 ? label[label.size() - 2].text : std::string();
    if (!endsThai(before)) return;
    const double h = ThaiGlyphShapes::marksAbove(glyphs).letterHeight;
    std::vector<PixelRect> letters;
    for (const auto& g : glyphs)
        if (g.height >= 0.6 * h) letters.push_back(g);
    const auto line = ThaiGlyphShapes::letterLine(letters);
    if (h < 8 || !line) return;
    const PixelRect* dot = trailingStopPiece(glyphs, h, line->baseline);
    PixelRect read;
    for (auto s = symbols.end() - static_cast<std::ptrdiff_t>(signs); s != symbols.end(); ++s) read = read.united(s->box);
    if (!dot || dot->centerX() < read.x - 2 || dot->centerX() > read.right() + 2) return;
    const float confidence = symbols.back().confidence;
    symbols.erase(symbols.end() - static_cast<std::ptrdiff_t>(signs), symbols.end());
    symbols.push_back({".", *dot, confidence});
    label.back().fitToSymbols();
}

void ThaiLinePunctuation::restoreSeparators(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, Pix* gray) {
    if (label.size() < 2 || glyphs.empty()) return;
    if (std::none_of(label.begin(), label.end(), [](const RecognizedWord& w) { return hasThaiLetter(w.text); })) return;
    const auto above = ThaiGlyphShapes::marksAbove(glyphs);
    const double h = above.letterHeight;
    const auto middle = ThaiGlyphShapes::lettersMiddle(glyphs, h);
    if (h < 8 || !middle) return;
    for (const auto& g : glyphs) {
        if (std::abs(g.centerY() - *middle) > 0.15 * h) continue;
        const double length = g.width / h;
        // Thicker in a looped face than a dash between words is taken for.
        if (g.height <= 0.3 * h && g.width >= 2.5 * g.height && length >= 0.65 && length <= 2.6 &&
            splitDashFromFigure(label, glyphs, g, length <= 1.35 ? "\u2013" : "\u2014"))
            continue;
        const std::string sign = separatorDrawn(g, h);
        if (sign.empty()) continue;
        const bool stacked = std::any_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& o) { return &o != &g && acrossOf(o, g); });
        // A mark over or under a letter never stands alone at the letters' middle: one whose box
        // the line model put there is not the dot's reading.
        const bool dot = sign == "·" && !stacked;
        if (dot) placeMarksOffDot(label, g, h);
        // Nothing read over it, and nothing else of the line's ink in its column.
        const bool read = std::any_of(label.begin(), label.end(), [&](const RecognizedWord& w) {
            return std::any_of(w.symbols.begin(), w.symbols.end(), [&](const RecognizedSymbol& s) {
                return (!dot || !isThaiMark(s.text)) && 3 * (std::min(s.box.right(), g.right()) - std::max(s.box.x, g.x)) > g.width;
            });
        });
        if (read && !stacked && sign == "·" && !readLetterOffDot(label, glyphs, g, h)) readAsDot(label, glyphs, g, h, gray && solidDot(gray, g));
        if (read || stacked) continue;
        // Between two words: the word after it is put after the nearest word before it.
        std::size_t left = label.size();
        bool right = false;
        for (std::size_t k = 0; k < label.size(); ++k) {
            if (label[k].box.right() <= g.centerX() && (left == label.size() || label[k].box.right() > label[left].box.right()))
                left = k;
            right = right || label[k].box.x >= g.centerX();
        }
        if (left == label.size() || !right) continue;
        RecognizedWord w;
        w.symbols.push_back({sign, g, label[left].confidence});
        w.confidence = label[left].confidence;
        w.line = label[left].line;
        w.fitToSymbols();
        label.insert(label.begin() + static_cast<std::ptrdiff_t>(left) + 1, std::move(w));
    }
}

std::size_t ThaiLinePunctuation::leadingSeparators(const std::vector<PixelRect>& run, const std::vector<PixelRect>& glyphs) {
    const double h = ThaiGlyphShapes::marksAbove(glyphs).letterHeight;
    const auto middle = ThaiGlyphShapes::lettersMiddle(glyphs, h);
    if (h < 8 || !middle) return 0;
    std::size_t n = 0;
    for (; n < run.size(); ++n) {
        const PixelRect& g = run[n];
        const bool stacked = std::any_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& o) { return o != g && acrossOf(o, g); });
        if (std::abs(g.centerY() - *middle) > 0.15 * h || stacked || separatorDrawn(g, h).empty()) break;
    }
    return n;
}

void ThaiLinePunctuation::dropSeparatorsReadTwice(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    if (glyphs.empty() || std::none_of(label.begin(), label.end(), [](const RecognizedWord& w) { return hasThaiLetter(w.text); }))
        return;
    const auto isSign = [](const std::string& s) {
        const auto cps = text::codePoints(s);
        return cps.size() == 1 && (std::u32string_view(U":;!'\"`*,-.").find(cps[0]) != std::u32string_view::npos ||
                                   (cps[0] >= 0x2013 && cps[0] <= 0x201D));
    };
    const auto within = [](const PixelRect& g, const PixelRect& box) { return g.centerX() >= box.x && g.centerX() <= box.right(); };
    for (const auto& dotWord : label)
        for (const auto& dot : dotWord.symbols) {
            if (dot.text != "\u00B7" && dot.text != "-" && dot.text != "\u2013" && dot.text != "\u2014") continue;
            // The symbol next to the right of it.
            std::size_t nextWord = label.size(), nextSymbol = 0;
            for (std::size_t k = 0; k < label.size(); ++k)
                for (std::size_t i = 0; i < label[k].symbols.size(); ++i) {
                    const PixelRect& b = label[k].symbols[i].box;
                    if (&label[k].symbols[i] == &dot || b.centerX() <= dot.box.centerX()) continue;
                    if (nextWord == label.size() || b.x < label[nextWord].symbols[nextSymbol].box.x) nextWord = k, nextSymbol = i;
                }
            const bool readTwice = nextWord < label.size() && isSign(label[nextWord].symbols[nextSymbol].text) &&
                                   std::none_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& g) {
                                       const PixelRect& sign = label[nextWord].symbols[nextSymbol].box;
                                       return within(g, sign) && !within(g, dot.box) && g.intersected(dot.box).empty();
                                   });
            // Else a colon or a quote ending the word before it.
            if (!readTwice) nextWord = signEndingWordBefore(label, dot, glyphs);
            if (nextWord == label.size()) continue;
            if (!readTwice) nextSymbol = label[nextWord].symbols.size() - 1;
            auto& symbols = label[nextWord].symbols;
            symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(nextSymbol));
            if (symbols.empty())
                label.erase(label.begin() + static_cast<std::ptrdiff_t>(nextWord));
            else
                label[nextWord].fitToSymbols();
            return;  // one separator's second reading; the label's words have moved
        }
}

void ThaiLinePunctuation::pairStraightQuotes(std::vector<RecognizedWord>& label) {
    std::vector<QuoteAt> order;
    for (std::size_t w = 0; w < label.size(); ++w)
        for (std::size_t s = 0; s < label[w].symbols.size(); ++s) order.push_back({w, s});
    const auto textAt = [&](std::size_t k) -> std::string& { return label[order[k].word].symbols[order[k].symbol].text; };
    // The curly quote (or, with `straight`, a straight one too) nearest `k` that way, "" for none.
    const auto nearestQuote = [&](std::size_t k, bool after, bool straight) -> std::string {
        for (std::size_t j = k; after ? j + 1 < order.size() : j > 0;) {
            j = after ? j + 1 : j - 1;
            if (textAt(j) == kOpeningQuote || textAt(j) == kClosingQuote || (straight && textAt(j) == kStraightQuote))
                return textAt(j);
        }
        return {};
    };
    bool changed = false;
    // Thai sets no low quote: the marks of a closing one stand low in a band that the marks over
    // the letters raise. One that closes a Thai word after an opening quote, straight or curly,
    // with no closing one between, is the closing quote.
    for (std::size_t k = 1; k < order.size(); ++k) {
        if (textAt(k) != kLowQuote || !hasThaiLetter(textAt(k - 1))) continue;
        const std::string before = nearestQuote(k, false, true);
        if (!before.empty() && before != kClosingQuote) textAt(k) = kClosingQuote, changed = true;
    }
    for (std::size_t k = 0; k < order.size(); ++k) {
        // A single curly quote is the double one of that side read with one of its two marks.
        if (textAt(k) != kStraightQuote && textAt(k) != kOpeningSingleQuote && textAt(k) != kClosingSingleQuote) continue;
        const bool opensThai = textAt(k) != kClosingSingleQuote && k + 1 < order.size() && hasThaiLetter(textAt(k + 1));
        const bool closesThai = textAt(k) != kOpeningSingleQuote && k > 0 && hasThaiLetter(textAt(k - 1));
        // Where it stands between two Thai letters its side is the curly quotes' to tell.
        if (opensThai && nearestQuote(k, true, false) == kClosingQuote && nearestQuote(k, false, false) != kOpeningQuote)
            textAt(k) = kOpeningQuote, changed = true;
        else if (closesThai && nearestQuote(k, false, false) == kOpeningQuote && nearestQuote(k, true, false) != kClosingQuote)
            textAt(k) = kClosingQuote, changed = true;
    }
    if (changed)
        for (auto& w : label) w.rejoinText();
}

} // namespace kelvora
