#include "vision/text/AccentMarks.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <utility>

#include "support/Text.h"
#include "vision/text/AlphabetWordSpaces.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ScriptText.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

// A stress accent: an acute, a grave or a circumflex (a breathing is none).
bool isStressMark(UChar c) { return c == 0x0300 || c == 0x0301 || c == 0x0342 || c == 0x0343; }

// Whether a letter bears a stress accent.
bool isStressed(const std::string& symbol) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return false;
    const icu::UnicodeString decomposed = nfd->normalize(icu::UnicodeString::fromUTF8(symbol), status);
    for (int32_t i = 0; U_SUCCESS(status) && i < decomposed.length(); ++i)
        if (isStressMark(decomposed[i])) return true;
    return false;
}

// Modern Greek has one accent, the tonos; the line model now and then reads it as a mark of
// the old polytonic script ("ὀ" with a breathing for "ό"), which screens never draw. A word
// bears one tonos: a breathing alone on a letter of a word stressed elsewhere ("Ἱστορικό") is
// the old script's mark of an opening vowel, drawn nowhere, and goes.
std::string monotonicGreek(const std::string& symbol, bool stressedElsewhere) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(symbol);
    bool polytonic = false;
    for (int32_t i = 0; i < u.length(); ++i) polytonic = polytonic || (u[i] >= 0x1F00 && u[i] <= 0x1FFF);
    if (!polytonic) return symbol;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return symbol;
    const icu::UnicodeString decomposed = nfd->normalize(u, status);
    if (U_FAILURE(status)) return symbol;
    icu::UnicodeString out;
    bool accent = false, breathing = false;
    auto flush = [&] {
        if (accent || (breathing && !stressedElsewhere)) out.append(static_cast<UChar>(0x0301));
        accent = breathing = false;
    };
    for (int32_t i = 0; i < decomposed.length(); ++i) {
        const UChar c = decomposed[i];
        if (c == 0x0313 || c == 0x0314) {
            breathing = true;
        } else if (isStressMark(c)) {
            accent = true;  // grave, circumflex: the tonos drawn
        } else if (c == 0x0345) {
            continue;  // the iota subscript has no place in the monotonic script
        } else if (c == 0x0308) {
            out.append(c);  // the diaeresis stays, the tonos goes after it
        } else {
            flush();
            out.append(c);
        }
    }
    flush();
    const icu::UnicodeString composed = nfc->normalize(out, status);
    if (U_FAILURE(status)) return symbol;
    std::string result;
    composed.toUTF8String(result);
    return result;
}

// The letter under a symbol's marks and whether a breathing is among them.
std::pair<UChar32, bool> baseAndBreathing(const std::string& symbol) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return {0, false};
    const icu::UnicodeString decomposed = nfd->normalize(icu::UnicodeString::fromUTF8(symbol), status);
    if (U_FAILURE(status) || decomposed.length() == 0) return {0, false};
    bool breathing = false;
    for (int32_t i = 1; i < decomposed.length(); ++i) breathing = breathing || decomposed[i] == 0x0313 || decomposed[i] == 0x0314;
    return {decomposed.char32At(0), breathing};
}

// A breathing stands only on a word's first vowel: one on the vowel after the same vowel is
// that letter read a second time over its accent ("είἰ…" for "εί…"), and goes; the accent
// read on either stays.
void dropVowelsReadTwice(RecognizedWord& word) {
    for (std::size_t i = 1; i < word.symbols.size(); ++i) {
        const auto [base, breathing] = baseAndBreathing(word.symbols[i].text);
        if (!breathing || base == 0 || baseAndBreathing(word.symbols[i - 1].text).first != base) continue;
        auto& kept = word.symbols[i - 1];
        if (!isStressed(kept.text) && isStressed(word.symbols[i].text)) kept.text = word.symbols[i].text;
        kept.box = kept.box.united(word.symbols[i].box);
        word.symbols.erase(word.symbols.begin() + static_cast<std::ptrdiff_t>(i));
        --i;
    }
}

// Greek capitals with a tonos and their plain letters.
constexpr std::pair<char32_t, char32_t> tonosCapitals[] = {{0x0386, 0x0391}, {0x0388, 0x0395}, {0x0389, 0x0397},
                                                           {0x038A, 0x0399}, {0x038C, 0x039F}, {0x038E, 0x03A5},
                                                           {0x038F, 0x03A9}};

std::optional<char32_t> plainCapital(const std::string& symbol) {
    const std::u32string c = text::codePoints(symbol);
    if (c.size() != 1) return std::nullopt;
    for (const auto& [marked, plain] : tonosCapitals)
        if (c[0] == marked) return plain;
    return std::nullopt;
}

// The letter's body: the largest mark whose middle lies in the symbol's box across.
std::optional<PixelRect> bodyOf(const RecognizedSymbol& s, const std::vector<PixelRect>& glyphs) {
    std::optional<PixelRect> best;
    for (const auto& g : glyphs)
        if (g.centerX() >= s.box.x && g.centerX() < s.box.right() && g.bottom() > s.box.y && g.y < s.box.bottom() &&
            (!best || g.area() > best->area()))
            best = g;
    return best;
}

// The letter with `mark` (a combining code point) put on it, composed.
std::string withMark(const std::string& letter, char32_t mark) {
    return text::nfc(letter + text::fromCodePoints(std::u32string(1, mark)));
}

bool oneOf(const std::string& s, std::initializer_list<const char*> letters) {
    return std::any_of(letters.begin(), letters.end(), [&](const char* l) { return s == l; });
}

// The baseline and x-height from the letters that stand on the line at the x-height; none
// where too few or too small to measure.
std::optional<std::pair<int, int>> baselineAndXHeight(
    const std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs,
    std::initializer_list<const char*> xHeightLetters = {"a", "c", "e", "m", "n", "o", "r", "s", "u", "v", "w", "x", "z"}) {
    std::vector<int> bottoms, tops;
    for (const auto& w : label)
        for (const auto& s : w.symbols)
            if (oneOf(s.text, xHeightLetters))
                if (const auto body = bodyOf(s, glyphs)) bottoms.push_back(body->bottom()), tops.push_back(body->y);
    if (bottoms.size() < 2) return std::nullopt;
    const int baseline = upperMedian(bottoms), xHeight = baseline - upperMedian(tops);
    if (xHeight < 6) return std::nullopt;
    return std::pair{baseline, xHeight};
}

// The slant of a lone straight stroke drawn in `window` of `gray`: +1 where it rises to the right
// (an acute), -1 to the left (a grave); none for a mark of another shape, whose rows part in two
// (a circumflex's legs, a tilde's wave, a ring) or which stands upright (a dot). The window's
// own contrast sets the ink, so a faint accent keeps its width beside a darker letter.
std::optional<int> strokeSlant(Pix* gray, const PixelRect& window) {
    const InkWindow ink(gray, window);
    std::vector<std::pair<int, int>> stroke;
    for (auto& m : ink.marks())
        if (m.size() > stroke.size()) stroke = std::move(m);
    const SmallMark m = smallMarkOf(stroke);
    if (m.box.height < 3 || m.box.width > 2 * m.box.height || !isOneStroke(stroke, m.box)) return std::nullopt;
    // A stroke a few rows tall in small type moves a pixel across.
    const double least = m.box.height <= 4 ? 1.0 : 1.5;
    if (leans(m, 1, least, 0.2)) return 1;
    if (leans(m, -1, least, 0.2)) return -1;
    return std::nullopt;
}

// The largest mark drawn in `window` of `gray`, its box and its rows of ink, where it is 3 pixels
// tall or more and `widthOverHeight` times as wide as tall: nothing otherwise.
std::optional<std::pair<PixelRect, std::vector<std::vector<bool>>>> wideMarkInk(Pix* gray, const PixelRect& window,
                                                                                 double widthOverHeight) {
    const auto mark = largestMark(InkWindow(gray, window), [](const PixelRect&) { return true; });
    if (mark.empty()) return std::nullopt;
    const PixelRect box = boxOfPoints(mark);
    if (box.height < 3 || box.width < widthOverHeight * box.height) return std::nullopt;
    return std::pair{box, inkBitmap(mark, box)};
}

// Whether the largest mark drawn in `window` of `gray` is a circumflex: wider than tall, one
// run of ink at its peak about its middle, and two legs apart at its foot (a dot is one run in
// every row, an acute one slanted stroke).
bool isCaretMark(Pix* gray, const PixelRect& window) {
    const auto ink = wideMarkInk(gray, window, 1.3);
    if (!ink) return false;
    const auto& [box, rows] = *ink;
    int peakFrom = box.width, peakTo = -1;
    for (int x = 0; x < box.width; ++x)
        if (rows.front()[static_cast<std::size_t>(x)]) peakFrom = std::min(peakFrom, x), peakTo = x;
    const double peak = (peakFrom + peakTo) / 2.0;
    return inkRuns(rows.front(), 0, box.width).count == 1 && std::abs(peak - (box.width - 1) / 2.0) <= box.width / 5.0 &&
           inkRuns(rows.back(), 0, box.width).count == 2;
}

// Whether the largest mark drawn in `window` of `gray` is a tilde: wider than tall by half, its
// top edge rising to a hump in its left part, falling by a third of its height or more, and
// rising again into its right end (a grave's top falls to its right end, an acute's rises to it,
// a circumflex peaks at its middle, a macron is level).
bool isTildeMark(Pix* gray, const PixelRect& window) {
    const auto ink = wideMarkInk(gray, window, 1.5);
    if (!ink) return false;
    const auto& [box, rows] = *ink;
    // The first ink row of each column.
    std::vector<int> top(static_cast<std::size_t>(box.width), box.height);
    for (int y = box.height - 1; y >= 0; --y)
        for (int x = 0; x < box.width; ++x)
            if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) top[static_cast<std::size_t>(x)] = y;
    const auto hump = std::min_element(top.begin(), top.end());
    if (hump - top.begin() >= 0.4 * box.width) return false;
    const auto trough = std::max_element(hump, top.end());
    const double fall = 0.35 * box.height;
    return trough - top.begin() < box.width - 2 && *trough - *hump >= fall && *trough - top.back() >= 0.5 * fall;
}

// Whether a letter of `w` carries a tilde; its symbols are read, not its text, which a mend
// amid the word has not rejoined yet.
bool holdsTilde(const RecognizedWord& w) {
    const std::u32string tilded = U"\u00E3\u00F5\u00F1\u00C3\u00D5\u00D1\u0303";
    for (const auto& s : w.symbols)
        for (const char32_t c : text::codePoints(s.text))
            if (tilded.find(c) != std::u32string::npos) return true;
    return false;
}

// Whether a bracket closes in a word after the label's word `w`.
bool closedAfter(const std::vector<RecognizedWord>& label, std::size_t w) {
    for (std::size_t i = w + 1; i < label.size(); ++i)
        if (label[i].text.find_first_of(")]") != std::string::npos) return true;
    return false;
}

// How far a small mark may stand from a stem's top and still be its own, in pixels.
struct OverStem {
    int slack;        // how far its foot may reach down past the top
    double depth;     // how far over the top its foot may end
    double tallest;   // its height at most
    double reach;     // how far its middle may stand past either side
};

// The one small mark of `boxes` standing just over the top of `stem`, about its middle, none where
// there are none or several.
std::optional<PixelRect> markOverStemTop(const PixelRect& stem, const std::vector<PixelRect>& boxes, const OverStem& limits) {
    std::optional<PixelRect> over;
    for (const auto& g : boxes) {
        if (g == stem || g.bottom() > stem.y + limits.slack || g.bottom() < stem.y - limits.depth || g.height > limits.tallest ||
            g.centerX() < stem.x - limits.reach || g.centerX() > stem.right() + limits.reach)
            continue;
        if (over) return std::nullopt;
        over = g;
    }
    return over;
}

// Whether the word's last glyph of a letter's height, past which only dots stand, is an iota
// under a tonos: a narrow stem on the baseline at the x-height, one small stroke over it rising
// to the right. A bracket's ink reaches above and below the small letters. The engine's boxes
// of the letters before may stand a glyph off ("ε[…" over "εί…"), so the ink is taken whole.
bool stressedIotaEnds(const RecognizedWord& w, Pix* gray, const std::vector<PixelRect>& glyphs, int baseline, int xHeight) {
    const PixelRect* stem = nullptr;
    for (const auto& g : glyphs)
        if (g.centerX() >= w.box.x && g.x < w.box.right() + xHeight && g.height >= 0.6 * xHeight &&
            g.bottom() > baseline - xHeight && (!stem || g.x > stem->x))
            stem = &g;
    if (!stem || stem->width > 0.6 * xHeight || stem->height > 1.2 * xHeight || stem->height < 0.8 * xHeight ||
        std::abs(stem->bottom() - baseline) > std::max(2, xHeight / 6))
        return false;
    const auto tonos = markOverStemTop(*stem, glyphs, {2, static_cast<double>(xHeight / 2), 0.6 * xHeight, static_cast<double>(xHeight / 2)});
    if (!tonos) return false;
    const auto slant = strokeSlant(gray, {tonos->x - 2, tonos->y - 2, tonos->width + 4, tonos->height + 4});
    return slant && *slant > 0;
}

// The window around the one small mark standing clear over the middle of letter `s` (an accent),
// found whole in the ink over and beside it (`xHeight` the line's), down to the letter's top:
// none where there are none or several. A mark nearer another of `word`'s letters is theirs (the
// accent of the one before), and one inside a glyph (of the line's `glyphs`) that holds other
// letters but not this one is a piece of their thin strokes. The letter is the largest mark
// whose middle lies in its box; with `anyLetter`, each such mark in turn, largest first: the
// engine's box of a narrow letter ending a word ("ί…") may take in the letter before.
std::optional<PixelRect> markOverLetter(Pix* gray, const RecognizedWord& word, const RecognizedSymbol& s,
                                        const std::vector<PixelRect>& glyphs, int xHeight, bool anyLetter = false) {
    const PixelRect& box = s.box;
    const int top = box.y - static_cast<int>(0.8 * xHeight) - 2;
    // Clear of the baseline, so the window's edge shows the ground.
    const InkWindow ink(gray, {box.x - xHeight, top, box.width + 2 * xHeight, box.bottom() + 2 - top});
    const auto marks = ink.marks();
    const PixelRect r = ink.rect();
    std::vector<const std::vector<std::pair<int, int>>*> letters;
    for (const auto& m : marks)
        if (const int x = boxOfPoints(m).centerX(); x >= box.x && x < box.right()) letters.push_back(&m);
    std::stable_sort(letters.begin(), letters.end(), [](const auto* a, const auto* b) { return a->size() > b->size(); });
    if (!anyLetter && letters.size() > 1) letters.erase(letters.begin() + 1, letters.end());
    for (const auto* letter : letters) {
        // Faint thin strokes may part at the ink's threshold: the letter must stand whole.
        const PixelRect body = boxOfPoints(*letter);
        if (body.height < 0.8 * xHeight) continue;
        std::optional<PixelRect> over;
        bool several = false;
        for (const auto& m : marks) {
            const PixelRect b = boxOfPoints(m);
            const double x = b.centerX(), y = b.centerY();
            if (&m == letter || b.bottom() > body.y || b.x <= r.x || b.right() >= r.right() || b.y <= r.y ||
                b.height > 0.6 * xHeight || b.width > 0.9 * xHeight || std::abs(x - body.centerX()) > 0.3 * body.width ||
                std::any_of(word.symbols.begin(), word.symbols.end(), [&](const RecognizedSymbol& o) {
                    return &o != &s && std::abs(x - o.box.centerX()) < std::abs(x - body.centerX());
                }) ||
                std::any_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& g) {
                    return g.height > 0.6 * xHeight && g.containsPoint(x, y) && !g.containsPoint(body.centerX(), body.centerY());
                }))
                continue;
            if (over) several = true;
            over = PixelRect{b.x - 2, b.y - 2, b.width + 4, body.y - b.y + 2};
        }
        if (several) return std::nullopt;
        if (over) return over;
    }
    return std::nullopt;
}

// The window around the one small mark over the stem of an "i" read as `s`, found in the ink
// (the engine's box of a short item's last letter may take in the letter before): the narrowest
// mark of a stem's shape with its middle in the box, and one mark of its own just over its top.
// None where there is none or several.
std::optional<PixelRect> markOverStem(Pix* gray, const RecognizedSymbol& s) {
    const PixelRect& box = s.box;
    const int reach = std::max(4, box.height / 2);
    const InkWindow ink(gray, {box.x - reach, box.y - reach, box.width + 2 * reach, box.height + 2 * reach});
    if (ink.empty()) return std::nullopt;
    const PixelRect r = ink.rect();
    // Marks the window's top cuts are none of the stem's or its mark's.
    auto marks = ink.markBoxes();
    std::erase_if(marks, [&](const PixelRect& m) { return m.y <= r.y; });
    std::optional<PixelRect> stem;
    for (const auto& m : marks)
        if (m.centerX() >= box.x && m.centerX() < box.right() && m.height >= 6 && m.width <= 0.75 * m.height &&
            m.bottom() < r.bottom() && (!stem || m.width < stem->width))
            stem = m;
    if (!stem) return std::nullopt;
    const auto over = markOverStemTop(*stem, marks, {1, 0.5 * stem->height, 0.6 * stem->height, 0.3 * stem->height});
    if (!over) return std::nullopt;
    const int top = over->y - 2, bottom = std::min(over->bottom() + 2, stem->y);
    return PixelRect{over->x - 2, top, over->width + 4, bottom - top};
}

} // namespace

std::size_t AccentMarks::markedGlyphs(const std::vector<PixelRect>& glyphs) {
    std::size_t marked = 0;
    for (const auto& g : glyphs) {
        if (g.width <= 0.6 * g.height) continue;
        // The two dots of an umlaut stand apart, centred together.
        PixelRect over;
        for (const auto& m : glyphs)
            if (&m != &g && m.height <= 0.5 * g.height && m.width <= 1.2 * g.width && m.bottom() <= g.y + 0.15 * g.height &&
                m.bottom() >= g.y - 0.5 * g.height && m.centerX() >= g.x && m.centerX() <= g.right())
                over = over.united(m);
        if (!over.empty() && std::abs(over.centerX() - g.centerX()) <= 0.2 * g.width) ++marked;
    }
    return marked;
}

std::size_t AccentMarks::accentedLetters(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return 0;
    const icu::UnicodeString decomposed = nfd->normalize(icu::UnicodeString::fromUTF8(text), status);
    if (U_FAILURE(status)) return 0;
    std::size_t n = 0;
    bool marked = false;  // the current letter counted already
    for (int32_t i = 0; i < decomposed.length(); i += U16_LENGTH(decomposed.char32At(i))) {
        const UChar32 c = decomposed.char32At(i);
        if (u_getCombiningClass(c) == 0) {
            marked = false;
        } else if (!marked) {
            ++n;
            marked = true;
        }
    }
    return n;
}

bool AccentMarks::sameLetters(const std::string& a, const std::string& b) {
    return text::foldDiacritics(a) == text::foldDiacritics(b);
}

void AccentMarks::restoreFromInk(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    const auto line = baselineAndXHeight(label, glyphs);
    if (!line) return;
    const int baseline = line->first, xHeight = line->second;
    for (auto& w : label) {
        bool changed = false;
        for (auto& s : w.symbols) {
            const bool umlaut = oneOf(s.text, {"a", "o", "u", "A", "O", "U"});
            if (!umlaut && s.text != "c" && s.text != "C") continue;
            auto body = bodyOf(s, glyphs);
            // A serif face runs a small letter into the next ("är"), the run's middle outside the
            // letter's box: the letter is then its box's columns at the line's x-height, and the
            // one glyph whose middle falls there may be a dot of its umlaut.
            const bool small = umlaut && (s.text == "a" || s.text == "o" || s.text == "u");
            if (small && (!body || body->bottom() < baseline - xHeight / 2))
                body = PixelRect{s.box.x, baseline - xHeight, s.box.width, xHeight};
            if (!body) continue;
            if (!umlaut) {
                // A cedilla joined to its letter, or a mark of its own just under its middle. A
                // comma run into the letter ("°C,") makes the mark wider than a "c".
                const bool joined = body->bottom() >= baseline + 0.2 * xHeight && body->bottom() <= baseline + 0.6 * xHeight &&
                                    body->width <= 0.95 * xHeight;
                const bool under = std::any_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& g) {
                    return g != *body && std::abs(g.centerX() - body->centerX()) <= 0.25 * body->width && g.y >= baseline - 2 &&
                           g.y <= baseline + 0.2 * xHeight && g.height <= 0.5 * xHeight;
                });
                if (joined || under) s.text = withMark(s.text, U'\u0327'), changed = true;
                continue;
            }
            std::vector<PixelRect> dots;
            for (const auto& g : glyphs)
                if (g != *body && g.centerX() >= body->x && g.centerX() < body->right() && g.bottom() <= body->y + 2 &&
                    g.bottom() >= body->y - 0.6 * xHeight && g.height <= 0.4 * xHeight && g.width <= 0.4 * xHeight)
                    dots.push_back(g);
            if (dots.size() != 2) continue;
            const PixelRect& l = dots[0].x < dots[1].x ? dots[0] : dots[1];
            const PixelRect& r = dots[0].x < dots[1].x ? dots[1] : dots[0];
            const PixelRect both = l.united(r);
            if (r.x < l.right() || std::abs(l.height - r.height) > std::max(2.0, 0.35 * l.height) ||
                std::abs(l.centerY() - r.centerY()) > std::max(2.0, 0.3 * l.height) ||
                std::abs(both.centerX() - body->centerX()) > 0.2 * body->width)
                continue;
            s.text = withMark(s.text, U'\u0308');
            changed = true;
        }
        if (changed) w.rejoinText();
    }
}

void AccentMarks::restoreSlantedAccents(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, Pix* gray) {
    if (!gray) return;
    // No "i" measures the line: it is taken once, before any "i" takes its accent.
    const auto line = baselineAndXHeight(label, glyphs);
    for (auto& w : label) {
        bool changed = false;
        for (auto& s : w.symbols) {
            std::optional<PixelRect> accent;
            if (s.text == "i") {
                // An "i" keeps its own mark, in place of the dot: its stem measures it, on a line
                // of a letter or two too ("Sí").
                accent = markOverStem(gray, s);
                // A circumflex there ("î") is read as the dot.
                if (accent && isCaretMark(gray, *accent)) {
                    s.text = "\u00EE";
                    changed = true;
                    continue;
                }
            } else if (line && oneOf(s.text, {"a", "e", "o", "u", "n", "A", "E", "O", "U"}))
                // The detector may box an accent with its letter: the ink itself is parted.
                accent = markOverLetter(gray, w, s, glyphs, line->second);
            else
                continue;
            const auto slant = accent ? strokeSlant(gray, *accent) : std::nullopt;
            if (!slant) {
                // A tilde the line model left off ("Nao" for "Não", "reuniao"), in a word that holds
                // none yet: the tilde of the letter before may reach over the next ("nãõ").
                if (accent && oneOf(s.text, {"a", "o", "n"}) && !holdsTilde(w) && isTildeMark(gray, *accent))
                    s.text = withMark(s.text, U'\u0303'), changed = true;
                continue;
            }
            if (s.text == "n") continue;
            s.text = withMark(s.text, *slant > 0 ? U'\u0301' : U'\u0300');
            changed = true;
        }
        if (changed) w.rejoinText();
    }
}

void AccentMarks::restoreTonos(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, Pix* gray) {
    if (!gray) return;
    const auto line = baselineAndXHeight(label, glyphs, {"α", "ε", "κ", "ν", "ο", "π", "σ", "τ", "υ", "ω"});
    if (!line) return;
    for (std::size_t i = 0; i < label.size(); ++i) {
        auto& w = label[i];
        // A stressed iota ending a word may read as an opening bracket ("πληκτρολογε(…"),
        // closed by none.
        for (std::size_t k = 1; k < w.symbols.size(); ++k) {
            auto& s = w.symbols[k];
            if ((s.text != "(" && s.text != "[") || !ScriptText::isLetterOf(w.symbols[k - 1].text, USCRIPT_GREEK) ||
                !std::all_of(w.symbols.begin() + static_cast<std::ptrdiff_t>(k) + 1, w.symbols.end(),
                             [](const RecognizedSymbol& x) { return x.text == "\u2026" || x.text == "."; }) ||
                closedAfter(label, i))
                continue;
            if (stressedIotaEnds(w, gray, glyphs, line->first, line->second)) s.text = "\u03AF", w.rejoinText();
            break;
        }
        // One tonos a word: a word holding one already, or a single letter, takes none.
        if (w.symbols.size() < 2 ||
            std::any_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) { return isStressed(s.text); }))
            continue;
        for (auto& s : w.symbols) {
            if (!oneOf(s.text, {"α", "ε", "η", "ι", "ο", "υ", "ω"})) continue;
            const auto accent = markOverLetter(gray, w, s, glyphs, line->second, true);
            const auto slant = accent ? strokeSlant(gray, *accent) : std::nullopt;
            if (!slant || *slant < 0) continue;
            s.text = withMark(s.text, U'\u0301');
            w.rejoinText();
            break;
        }
    }
}

void AccentMarks::toMonotonicGreek(RecognizedWord& word) {
    if (word.symbols.empty()) return;
    dropVowelsReadTwice(word);
    std::vector<bool> stressed;
    for (const auto& s : word.symbols) stressed.push_back(isStressed(s.text));
    auto count = std::count(stressed.begin(), stressed.end(), true);
    // Left to right: a letter already given its tonos counts as stressed for those after it.
    for (std::size_t i = 0; i < word.symbols.size(); ++i) {
        auto& text = word.symbols[i].text;
        count -= stressed[i];
        text = monotonicGreek(text, count > 0);
        stressed[i] = isStressed(text);
        count += stressed[i];
    }
    word.rejoinText();
}

void AccentMarks::dropUnseenTonos(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, Pix* gray) {
    if (!gray) return;
    for (auto& w : label) {
        bool changed = false;
        for (auto& s : w.symbols) {
            const auto plain = plainCapital(s.text);
            if (!plain) continue;
            const PixelRect* body = nullptr;
            for (const auto& g : glyphs)
                if (g.centerX() >= s.box.x && g.centerX() <= s.box.right() && g.bottom() > s.box.y && g.y < s.box.bottom() &&
                    g.height >= 0.5 * s.box.height && (!body || g.height > body->height))
                    body = &g;
            if (!body) continue;
            // The detector may join the tonos to its letter's box: the ink itself is parted.
            const int h = body->height, pad = std::max(2, h / 2);
            const InkWindow window(gray, {body->x - pad, body->y - pad / 2, body->width + pad, h + pad / 2});
            if (window.empty()) continue;
            const double middle = body->y + 0.5 * h;
            bool tonos = false;
            for (const auto& mark : window.marks()) {
                const PixelRect box = boxOfPoints(mark);
                if (box.height <= 0.45 * h && box.bottom() <= middle && box.right() <= body->centerX()) tonos = true;
                if (box.height < 0.5 * h) continue;
                // A tonos run into its letter reaches past the letter's left edge at its top
                // only; a capital's own serifs or strokes reach as far at its foot.
                int upper = INT_MAX, lower = INT_MAX;
                for (const auto& [x, y] : mark) {
                    if (3 * (y - box.y) < box.height) upper = std::min(upper, x);
                    if (3 * (box.bottom() - 1 - y) < box.height) lower = std::min(lower, x);
                }
                if (upper < lower - std::max(2.0, 0.12 * box.height)) tonos = true;
            }
            if (tonos) continue;
            s.text = text::fromCodePoints(std::u32string(1, *plain));
            changed = true;
        }
        if (changed) w.rejoinText();
    }
}

void AccentMarks::dropSecondTonos(std::vector<RecognizedWord>& label, const Dictionary& isWord) {
    for (auto& w : label) {
        if (w.symbols.size() < 2) continue;
        const auto plain = plainCapital(w.symbols.front().text);
        const std::string rest = symbolsText(w.symbols, 1, w.symbols.size());
        if (!plain || accentedLetters(rest) == 0 || AlphabetWordSpaces::isKnown(w.text, isWord) ||
            !AlphabetWordSpaces::isKnown(text::fromCodePoints(std::u32string(1, *plain)) + rest, isWord))
            continue;
        w.symbols.front().text = text::fromCodePoints(std::u32string(1, *plain));
        w.rejoinText();
    }
}

} // namespace kelvora
