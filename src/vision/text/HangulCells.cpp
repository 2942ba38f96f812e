#include "vision/text/HangulCells.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <utility>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/HangulSyllables.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ScriptText.h"
#include "vision/text/SymbolWords.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

std::optional<char32_t> onlyCodePointOf(const std::string& s) {
    const auto cps = text::codePoints(s);
    if (cps.size() != 1) return std::nullopt;
    return cps.front();
}

bool isLatinLetterOrFigure(const std::string& s) {
    const auto c = onlyCodePointOf(s);
    if (!c) return false;
    if (*c >= '0' && *c <= '9') return true;
    return u_isalpha(static_cast<UChar32>(*c)) && ScriptText::scriptOf(*c) == USCRIPT_LATIN;
}

bool isLatinLetter(const RecognizedSymbol& s) {
    const auto c = onlyCodePointOf(s.text);
    return c && *c > '9' && isLatinLetterOrFigure(s.text);
}

// The ink of the glyphs whose middle lies in columns `left` to `right` (exclusive).
PixelRect inkAcross(int left, int right, const std::vector<PixelRect>& glyphs) {
    PixelRect ink;
    for (const auto& g : glyphs)
        if (g.centerX() >= left && g.centerX() < right) ink = ink.united(g);
    return ink;
}

// The ink of the glyphs whose middle lies across `box`.
PixelRect inkAcrossBox(const PixelRect& box, const std::vector<PixelRect>& glyphs) { return inkAcross(box.x, box.right(), glyphs); }

// Whether the ink of `g` in `gray` outside `box`'s columns stands a capital's height, from six
// to nine tenths of `syllable`: a letter of its own touching the syllable the box holds ("F열"),
// not the rest of that syllable ("약" read as "CF", the short strokes of its "ㅑ" as the "F").
bool capitalBesideBox(const PixelRect& g, const PixelRect& box, int syllable, Pix* gray) {
    const InkWindow ink(gray, {g.x - 2, g.y - 2, g.width + 4, g.height + 4});
    int top = INT_MAX, bottom = INT_MIN;
    for (int x = g.x; x < g.right(); ++x) {
        if (x >= box.x && x < box.right()) continue;
        for (int y = g.y; y < g.bottom(); ++y)
            if (ink.ink(x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
    }
    if (bottom < top) return false;
    // The detector's marks are the ink grown by a pixel on each side.
    const int height = bottom - top + 3;
    return 10 * height >= 6 * syllable && 10 * height < 9 * syllable;
}

// The ink under `box`, where a glyph at least `wide` counts by the part the box cuts of it: two
// syllables whose strokes touch are one glyph, read as two Latin letters ("목록" as "as"). So
// does one two symbols of `words` but no syllable share, where the rest of it is a capital's
// ink of its own in `gray` ("F열" read as "FS"), which sets `touching`.
PixelRect inkCutByBox(const PixelRect& box, const std::vector<PixelRect>& glyphs, int wide,
                      const std::vector<RecognizedWord>& words, int syllable, Pix* gray, bool& touching) {
    PixelRect ink;
    for (const auto& g : glyphs) {
        const int left = std::max(g.x, box.x), right = std::min(g.right(), box.right());
        const auto over = HangulCells::symbolsOver(g, words);
        const bool capital = gray && right > left && over.symbols >= 2 && !over.syllable && capitalBesideBox(g, box, syllable, gray);
        touching = touching || capital;
        if (g.width < wide && !capital) {
            if (g.centerX() >= box.x && g.centerX() < box.right()) ink = ink.united(g);
        } else if (right > left) {
            ink = ink.united({left, g.y, right - left, g.height});
        }
    }
    return ink;
}

// The height of the line's syllables' ink; 0 on a line of fewer than two, but where `lone` is
// given, one whose ink is a single cell, about as wide as tall (syllables run together stand
// wider), which sets `*lone`. Touching syllables make one mark, its middle under the first of
// them ("사용"): the others stand on that mark too, which sets `*touchingTop` (where given) to
// the top of the syllables' ink.
int syllableHeight(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, bool* lone = nullptr,
                   int* touchingTop = nullptr) {
    std::vector<PixelRect> inks;
    bool touching = false;
    for (const auto& w : words)
        for (const auto& s : w.symbols)
            if (HangulSyllables::isSyllableSymbol(s.text)) {
                auto ink = inkAcrossBox(s.box, glyphs);
                if (ink.empty())
                    for (const auto& g : glyphs)
                        if (g.x <= s.box.centerX() && s.box.centerX() < g.right()) ink = ink.united(g), touching = true;
                if (!ink.empty()) inks.push_back(ink);
            }
    if (touchingTop && touching)
        *touchingTop = std::min_element(inks.begin(), inks.end(), [](const PixelRect& a, const PixelRect& b) { return a.y < b.y; })->y;
    if (lone) *lone = inks.size() < 2;
    if (lone && inks.size() == 1 && 10 * inks[0].width <= 13 * inks[0].height) return inks[0].height;
    if (inks.size() < 2) return 0;
    std::vector<int> heights;
    for (const auto& ink : inks) heights.push_back(ink.height);
    return upperMedian(std::move(heights));
}

// The ink height of a Latin letter or figure of the line, by its word and symbol.
struct LatinInk {
    std::size_t word, symbol;
    int height;
};

std::vector<LatinInk> latinInks(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    std::vector<LatinInk> inks;
    for (std::size_t k = 0; k < words.size(); ++k)
        for (std::size_t i = 0; i < words[k].symbols.size(); ++i) {
            const auto& s = words[k].symbols[i];
            if (isLatinLetterOrFigure(s.text))
                if (const auto ink = inkAcrossBox(s.box, glyphs); !ink.empty()) inks.push_back({k, i, ink.height});
        }
    return inks;
}

// The median height of `inks` but those `skip` names; 0 where fewer than `least` remain.
template <typename Skip>
int latinInkHeight(const std::vector<LatinInk>& inks, Skip skip, std::size_t least) {
    std::vector<int> heights;
    for (const auto& ink : inks)
        if (!skip(ink)) heights.push_back(ink.height);
    return heights.size() < least ? 0 : upperMedian(std::move(heights));
}

// A single Latin letter, figure or ASCII sign ("현관문" read as "A=").
bool isLatinOrSign(const std::string& s) {
    const auto c = onlyCodePointOf(s);
    return isLatinLetterOrFigure(s) || (c && *c > ' ' && *c < 0x7F);
}

// `glyphs` but the small marks (under half a syllable's height, `syllable` px) standing in columns
// of their own: a quote set tight before a syllable is no part of the letter read over both.
std::vector<PixelRect> withoutLoneSmallMarks(const std::vector<PixelRect>& glyphs, int syllable) {
    std::vector<PixelRect> kept;
    for (const auto& g : glyphs) {
        const bool lone = 2 * g.height <= syllable && std::none_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& o) {
                              return &o != &g && o.x < g.right() && g.x < o.right();
                          });
        if (!lone) kept.push_back(g);
    }
    return kept;
}

// A mark as tall as the line's syllables (`syllable` px) and about as wide.
bool ofSyllableSize(const PixelRect& ink, int syllable) {
    return 10 * ink.height >= 9 * syllable && 20 * ink.width >= 13 * syllable && 10 * ink.width <= 13 * syllable;
}

// `mark` cut into the cells of the syllables it holds where it is as tall as one (`syllable` px)
// and some whole number of them wide: syllables set tight touch ("목록"), and a letter's box may
// take in the first of them alone. Else the mark itself.
std::vector<PixelRect> syllableCellsOf(const PixelRect& mark, int syllable) {
    const int count = syllable > 0 ? (mark.width + syllable / 2) / syllable : 0;
    if (count < 2 || 10 * mark.height < 9 * syllable) return {mark};
    std::vector<PixelRect> cells;
    for (int k = 0; k < count; ++k) {
        const int x = mark.x + k * mark.width / count;
        cells.push_back({x, mark.y, mark.x + (k + 1) * mark.width / count - x, mark.height});
    }
    if (!std::all_of(cells.begin(), cells.end(), [&](const PixelRect& c) { return ofSyllableSize(c, syllable); })) return {mark};
    return cells;
}

// Where letters from symbol `i` of word `k` of `words` on, after a syllable (of the word, or
// ending the word before) and before another or the word's end, stand on marks (among `marks`)
// that together make one syllable's cell: the line model reads a syllable of several marks as
// as many letters ("삭제하고" as "삭제 St고"), where a code's capitals stand a fifth lower. The
// cell; none where no such letters do.
std::optional<PixelRect> cellOfLettersAfterSyllable(const std::vector<RecognizedWord>& words, std::size_t k, std::size_t i,
                                                    const std::vector<PixelRect>& marks, int syllable) {
    const RecognizedWord& w = words[k];
    // The word may close with a quote or bracket after them ("피자’").
    const auto closesOrSyllable = [&](std::size_t at) {
        if (at == w.symbols.size() || HangulSyllables::isSyllableSymbol(w.symbols[at].text)) return true;
        const auto c = onlyCodePointOf(w.symbols[at].text);
        const auto type = c ? u_charType(static_cast<UChar32>(*c)) : 0;
        return type == U_END_PUNCTUATION || type == U_FINAL_PUNCTUATION;
    };
    const RecognizedSymbol* before = i > 0 ? &w.symbols[i - 1]
                                     : k > 0 && words[k - 1].line == w.line && !words[k - 1].symbols.empty() ? &words[k - 1].symbols.back()
                                                                                                           : nullptr;
    if (!before || !HangulSyllables::isSyllableSymbol(before->text)) return std::nullopt;
    const PixelRect syllableInk = inkAcrossBox(before->box, marks);
    if (syllableInk.empty()) return std::nullopt;
    for (std::size_t end = i + 1; end <= std::min(w.symbols.size(), i + 3) && isLatinLetter(w.symbols[end - 1]); ++end) {
        if (!closesOrSyllable(end)) continue;
        const PixelRect cell = inkAcross(w.symbols[i].box.x, w.symbols[end - 1].box.right(), marks);
        // Standing as the syllable before does, and a small letter among them: a code's capitals
        // in a serif face stand near a syllable's height ("CJ"), but no small letter does.
        const bool small = std::any_of(w.symbols.begin() + static_cast<std::ptrdiff_t>(i), w.symbols.begin() + static_cast<std::ptrdiff_t>(end),
                                       [](const RecognizedSymbol& t) { return u_islower(static_cast<UChar32>(*onlyCodePointOf(t.text))); });
        if (end > i + 1 && small && !cell.empty() && ofSyllableSize(cell, syllable) && 10 * std::abs(cell.y - syllableInk.y) <= syllable &&
            10 * std::abs(cell.bottom() - syllableInk.bottom()) <= syllable)
            return cell;
    }
    return std::nullopt;
}

// Whether a symbol of `words` laps a quarter of `g`: the engine's boxes are loose.
bool readByASymbol(const std::vector<RecognizedWord>& words, const PixelRect& g) {
    return std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
        return std::any_of(w.symbols.begin(), w.symbols.end(), [&](const RecognizedSymbol& s) {
            return 4 * (std::min(g.right(), s.box.right()) - std::max(g.x, s.box.x)) >= g.width;
        });
    });
}

// The marks ahead of the line's first symbol that no symbol reads, where together they make one
// cell of a syllable's size close before it: the line model now and then drops a first syllable
// whose lead and vowel stand apart ("저장한" read as "장한"). A mark further off may be an icon.
std::optional<PixelRect> unreadLeadingCell(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                           int syllable) {
    const RecognizedSymbol* first = nullptr;
    for (const auto& w : words)
        for (const auto& s : w.symbols)
            if (!first || s.box.centerX() < first->box.centerX()) first = &s;
    if (!first) return std::nullopt;
    PixelRect cell;
    for (const auto& g : glyphs)
        if (g.centerX() < first->box.x && !readByASymbol(words, g)) cell = cell.united(g);
    if (cell.empty() || !ofSyllableSize(cell, syllable) || first->box.x - cell.right() > syllable) return std::nullopt;
    // Every mark under the cell's columns is one of its own, not a taller neighbour's part.
    for (const auto& g : glyphs)
        if (g.x < cell.right() && cell.x < g.right() && !cell.contains(g)) return std::nullopt;
    return cell;
}

} // namespace

HangulCells::Over HangulCells::symbolsOver(const PixelRect& mark, const std::vector<RecognizedWord>& words) {
    Over over;
    for (const auto& w : words)
        for (const auto& s : w.symbols)
            if (s.box.centerX() >= mark.x && s.box.centerX() < mark.right())
                ++over.symbols, over.syllable = over.syllable || HangulSyllables::isSyllableSymbol(s.text);
    return over;
}

std::vector<HangulCells::At> HangulCells::latinOfSyllableSize(const std::vector<RecognizedWord>& words,
                                                             const std::vector<PixelRect>& glyphs, Pix* gray) {
    std::vector<At> found;
    // A lone syllable measures only a letter cut from a capital it touches ("F열 7–8번" read as
    // "FS 7-8번"): a label of one syllable beside a code is common, and its capitals vary.
    bool lone = false;
    int touchingTop = INT_MIN;
    const int syllable = syllableHeight(words, glyphs, &lone, &touchingTop);
    if (syllable == 0) return found;
    const auto marks = withoutLoneSmallMarks(glyphs, syllable);
    // On a line of one syllable, the heights of the other Latin letters and figures that stand
    // on ink of their own, narrower than a syllable.
    std::vector<LatinInk> inks;
    for (std::size_t k = 0; lone && k < words.size(); ++k)
        for (std::size_t i = 0; i < words[k].symbols.size(); ++i) {
            const auto& s = words[k].symbols[i];
            bool touching = false;
            const auto cut = isLatinLetterOrFigure(s.text) ? inkCutByBox(s.box, marks, 3 * syllable / 2, words, syllable, gray, touching)
                                                           : PixelRect{};
            if (!cut.empty() && 20 * cut.width < 13 * syllable) inks.push_back({k, i, cut.height});
        }
    for (std::size_t k = 0; k < words.size(); ++k)
        for (std::size_t i = 0; i < words[k].symbols.size(); ++i) {
            const auto& s = words[k].symbols[i];
            if (!isLatinOrSign(s.text)) continue;
            const bool sign = !isLatinLetterOrFigure(s.text);
            bool touching = false;
            auto cut = inkCutByBox(s.box, marks, 3 * syllable / 2, words, syllable, gray, touching);
            if (!sign && !ofSyllableSize(cut, syllable))
                if (const auto cell = cellOfLettersAfterSyllable(words, k, i, marks, syllable)) cut = *cell;
            // It measures too a letter or figure whose ink stands a tenth taller than the line's
            // other Latin and figures, where a code's stand alike ("12강 중 3강" read "12강 334").
            const int others = lone && !touching && !sign ? latinInkHeight(inks, [&](const LatinInk& ink) {
                return ink.word == k && ink.symbol == i;
            }, 2) : 0;
            if (lone && !touching && (others == 0 || 10 * cut.height < 11 * others)) continue;
            if (cut.empty() || 10 * cut.height < 9 * syllable || 20 * cut.width < 13 * syllable) continue;
            // A mark of touching syllables stands as tall as the tallest of them: measured on it,
            // the cell reaches its top too, where a serif code's capitals stand lower ("CJ").
            if (touchingTop != INT_MIN && 12 * (cut.y - touchingTop) > syllable) continue;
            // A sign read on a part of a wider mark ("/" inside "kWh") is the letters' stand-in.
            if (sign && cut != inkAcrossBox(s.box, marks)) continue;
            // Capitals and figures reach about four fifths of a syllable's height; a tall narrow
            // letter ("l", "j") stays far under its width. A letter as wide as two or more
            // syllables ("현관" read as "A") stands over as many marks of a syllable's size.
            std::vector<PixelRect> cells;
            auto ink = cut;
            if (10 * ink.width <= 13 * syllable) {
                cells = {ink};
            } else {
                bool others = false;
                ink = {};
                for (const auto& mark : marks)
                    for (const auto& g : syllableCellsOf(mark, syllable))
                        if (g.centerX() >= s.box.x && g.centerX() < s.box.right()) {
                            if (ofSyllableSize(g, syllable)) cells.push_back(g), ink = ink.united(g);
                            else others = true;
                        }
                if (others || cells.size() < 2) continue;
            }
            // A box stretched over the syllable beside it ("8" of "48화" over "화") finds that
            // syllable's ink, not its own.
            const bool overSyllable = std::any_of(words.begin(), words.end(), [&](const RecognizedWord& o) {
                return std::any_of(o.symbols.begin(), o.symbols.end(), [&](const RecognizedSymbol& t) {
                    return &t != &s && HangulSyllables::isSyllableSymbol(t.text) && t.box.centerX() >= ink.x &&
                           t.box.centerX() < ink.right();
                });
            });
            if (overSyllable) continue;
            found.push_back({k, i, ink, std::move(cells), sign});
        }
    return found;
}

std::vector<PixelRect> HangulCells::unreadCells(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    std::vector<PixelRect> found;
    const int syllable = syllableHeight(words, glyphs);
    if (syllable == 0) return found;
    double left = INT_MAX, right = INT_MIN;
    for (const auto& w : words)
        for (const auto& s : w.symbols) left = std::min(left, s.box.centerX()), right = std::max(right, s.box.centerX());
    for (const auto& g : glyphs) {
        // Only between the line's symbols: a mark beyond them may be an icon beside the line.
        if (g.centerX() <= left || g.centerX() >= right || !ofSyllableSize(g, syllable)) continue;
        if (!readByASymbol(words, g)) found.push_back(g);
    }
    // A quote set before the line's first syllable stands apart from the cell the line model skipped.
    if (const auto lead = unreadLeadingCell(words, withoutLoneSmallMarks(glyphs, syllable), syllable))
        found.insert(found.begin(), *lead);
    return found;
}

std::vector<std::size_t> HangulCells::latinOverSyllableCells(const std::vector<RecognizedWord>& words,
                                                             const std::vector<PixelRect>& glyphs) {
    std::vector<std::size_t> found;
    const auto inks = latinInks(words, glyphs);
    for (std::size_t k = 0; k < words.size(); ++k) {
        const auto& w = words[k];
        if (w.symbols.size() < 2 || !std::all_of(w.symbols.begin(), w.symbols.end(), isLatinLetter)) continue;
        // Measured on the other words' letters and figures.
        const int latin = latinInkHeight(inks, [&](const LatinInk& ink) { return ink.word == k; }, 2);
        if (latin == 0) continue;
        std::size_t cells = 0;
        bool square = true;
        for (const auto& g : glyphs)
            if (g.centerX() >= w.box.x && g.centerX() < w.box.right())
                ++cells, square = square && 10 * g.height >= 11 * latin && 5 * g.width >= 4 * g.height;
        if (square && cells > 0) found.push_back(k);
    }
    return found;
}

bool HangulCells::readsSurelyAsSyllables(const RecognizedWord& read, const std::vector<RecognizedWord>& words,
                                         const std::vector<PixelRect>& glyphs) {
    const int syllable = syllableHeight(words, glyphs);
    if (syllable == 0) return false;
    const auto& symbols = read.symbols;
    const auto isSyllable = [](const RecognizedSymbol& s) { return HangulSyllables::isSyllableSymbol(s.text); };
    const auto first = std::find_if(symbols.begin(), symbols.end(), isSyllable);
    if (first == symbols.end()) return false;
    const auto last = std::find_if(symbols.rbegin(), symbols.rend(), isSyllable).base();
    const auto isSign = [](const RecognizedSymbol& s) { return !text::hasLetterOrDigit(s.text); };
    if (!std::all_of(symbols.begin(), first, isSign) || !std::all_of(last, symbols.end(), isSign)) return false;
    return std::all_of(first, last, [&](const RecognizedSymbol& s) {
        if (!isSyllable(s) || s.confidence < 0.9f) return false;
        const auto ink = inkAcrossBox(s.box, glyphs);
        return !ink.empty() && 20 * ink.height >= 17 * syllable;
    });
}

int HangulCells::inkLeftOfFirstSyllable(const RecognizedWord& word, const std::vector<PixelRect>& glyphs, int glyphHeight) {
    if (word.symbols.empty()) return INT_MAX;
    const PixelRect& box = word.symbols.front().box;
    if (!HangulSyllables::isSyllableSymbol(word.symbols.front().text)) return box.x;
    const int next = word.symbols.size() > 1 ? std::min(box.right(), word.symbols[1].box.x) : box.right();
    const PixelRect* lead = nullptr;
    PixelRect own;
    for (const auto& g : glyphs) {
        if (g.centerX() < box.x && (!lead || g.right() > lead->right())) lead = &g;
        if (g.centerX() >= box.x && g.centerX() < next) own = own.united(g);
    }
    if (!lead || own.empty() || 2 * own.width >= glyphHeight || lead->right() < own.x - std::max(2, glyphHeight / 10))
        return box.x;
    return own.united(*lead).width <= glyphHeight ? lead->x : box.x;
}

void HangulCells::rereadAsSyllables(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                    const std::function<std::vector<RecognizedWord>()>& readBarred,
                                    const std::function<std::vector<RecognizedWord>(const PixelRect&)>& readCell,
                                    Pix* gray) {
    const auto found = latinOfSyllableSize(words, glyphs, gray);
    const auto unread = unreadCells(words, glyphs);
    if (found.empty() && unread.empty()) return;
    const auto barred = readBarred();
    // A symbol of the line read barred, and the word it reads it in.
    struct Sure {
        RecognizedSymbol syllable;
        std::size_t word = 0;
    };
    std::vector<Sure> flat;
    for (std::size_t k = 0; k < barred.size(); ++k)
        for (const auto& s : barred[k].symbols) flat.push_back({s, k});
    // The only syllable of `flat` whose place in it `holds`, if it is read surely.
    const auto onlySure = [&](const auto& holds) -> std::optional<Sure> {
        std::optional<Sure> only;
        int count = 0;
        for (std::size_t j = 0; j < flat.size(); ++j)
            if (HangulSyllables::isSyllableSymbol(flat[j].syllable.text) && holds(j)) only = flat[j], ++count;
        if (count != 1 || only->syllable.confidence < 0.8f) return std::nullopt;
        return only;
    };
    // The one syllable the line read barred reads surely on `cell`.
    const auto sureOn = [&](const PixelRect& cell) {
        return onlySure([&](std::size_t j) {
            const PixelRect& box = flat[j].syllable.box;
            // The syllable read again fills half the cell or more, not a sliver at its side.
            return box.centerX() >= cell.x && box.centerX() < cell.right() && 2 * box.width >= cell.width;
        });
    };
    // The line read barred may stretch the box of the line's first syllable over the next: it
    // reaches no further than the next symbol's box.
    const auto sureFirst = [&](const PixelRect& cell) -> std::optional<Sure> {
        const RecognizedSymbol* first = nullptr;
        const RecognizedSymbol* second = nullptr;
        std::size_t word = 0;
        for (std::size_t k = 0; k < barred.size(); ++k)
            for (const auto& s : barred[k].symbols) {
                // A quote set before the cell is read as a sign of its likeness, told from its ink later.
                if (s.box.centerX() < cell.x && !text::hasLetterOrDigit(s.text)) continue;
                if (!first || s.box.x < first->box.x) second = first, first = &s, word = k;
                else if (!second || s.box.x < second->box.x) second = &s;
            }
        if (!first || !HangulSyllables::isSyllableSymbol(first->text) || first->confidence < 0.8f) return std::nullopt;
        const int right = second ? std::min(first->box.right(), second->box.x) : first->box.right();
        const PixelRect own{first->box.x, first->box.y, right - first->box.x, first->box.height};
        if (own.centerX() < cell.x || own.centerX() >= cell.right() || 2 * own.width < cell.width) return std::nullopt;
        return Sure{*first, word};
    };
    // Read alone, a capital of small type comes back as a syllable as surely ("H" as "대"): a
    // cell is read alone only where it stands taller than the line's other Latin and figures.
    const int latinHeight = latinInkHeight(latinInks(words, glyphs), [&](const LatinInk& ink) {
        return std::any_of(found.begin(), found.end(), [&](const At& at) { return at.word == ink.word && at.symbol == ink.symbol; });
    }, 1);
    // The line read barred may box its syllables half a cell off ("삭제하고" with "제" boxed over
    // the cell of "하"): where the cell stands between two syllables of the line, the syllable
    // the barred reading sets between those two, once only, is the cell's.
    const auto betweenNeighbours = [&](const At& at) -> std::optional<Sure> {
        std::vector<const RecognizedSymbol*> line;
        std::size_t self = 0;
        for (std::size_t k = 0; k < words.size(); ++k)
            for (std::size_t i = 0; i < words[k].symbols.size(); ++i) {
                if (k == at.word && i == at.symbol) self = line.size();
                line.push_back(&words[k].symbols[i]);
            }
        std::size_t next = self + 1;
        while (next < line.size() && line[next]->box.centerX() < at.ink.right()) ++next;
        if (self == 0 || next >= line.size() || !HangulSyllables::isSyllableSymbol(line[self - 1]->text) ||
            !HangulSyllables::isSyllableSymbol(line[next]->text))
            return std::nullopt;
        return onlySure([&](std::size_t j) {
            return j > 0 && j + 1 < flat.size() && flat[j - 1].syllable.text == line[self - 1]->text &&
                   flat[j + 1].syllable.text == line[next]->text;
        });
    };
    // From the last, so that the symbols a cell takes with it leave the earlier ones in place.
    for (auto at = found.rbegin(); at != found.rend(); ++at) {
        std::vector<Sure> read;
        for (const auto& cell : at->cells)
            if (auto sure = sureOn(cell)) read.push_back(std::move(*sure));
        if (read.size() != at->cells.size()) read.clear();
        if (read.size() == 1)
            if (auto aligned = betweenNeighbours(*at); aligned && aligned->syllable.text != read.front().syllable.text)
                read = {std::move(*aligned)};
        if (read.empty() && at->cells.size() == 1 && !at->sign && readCell && latinHeight > 0 &&
            10 * at->ink.height >= 11 * latinHeight) {
            const auto cell = readCell(at->ink);
            if (cell.size() == 1 && cell[0].symbols.size() == 1 && HangulSyllables::isSyllableSymbol(cell[0].text) &&
                std::min(cell[0].confidence, cell[0].symbols[0].confidence) >= 0.8f)
                read.push_back({cell[0].symbols[0], 0});
        }
        if (read.empty()) continue;
        auto& w = words[at->word];
        // The rest of the cell's ink is the syllable's too, however the symbol was read again.
        for (std::size_t i = w.symbols.size(); i-- > at->symbol + 1;)
            if (const auto& s = w.symbols[i]; !HangulSyllables::isSyllableSymbol(s.text) && s.box.centerX() >= at->ink.x &&
                                              s.box.centerX() < at->ink.right())
                w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(i));
        const auto first = w.symbols.begin() + static_cast<std::ptrdiff_t>(at->symbol);
        w.symbols.erase(first);
        for (std::size_t j = read.size(); j-- > 0;)
            w.symbols.insert(w.symbols.begin() + static_cast<std::ptrdiff_t>(at->symbol),
                             RecognizedSymbol(read[j].syllable.text, at->cells[j], read[j].syllable.confidence));
        w.rejoinText();
        // Syllables the line read barred puts in words of their own keep the space between them.
        for (std::size_t j = read.size(); j-- > 1;)
            if (read[j].word != read[j - 1].word) splitWordAt(words, at->word, at->symbol + j);
        // A syllable read amid figures stands a word space off the figure after it where their ink
        // leaves a fifth of its height between them ("중 3강" read "334"): Korean sets no figure
        // tight after a word. (A letter after it may be a code's the syllable stands in for.)
        if (const std::size_t after = at->symbol + 1;
            read.size() == 1 && after < w.symbols.size() && DigitRuns::isDigit(w.symbols[after].text)) {
            const PixelRect& cell = at->cells.front();
            int next = INT_MAX;
            for (const auto& g : glyphs)
                if (g.x >= cell.right()) next = std::min(next, g.x);
            if (next != INT_MAX && 5 * (next - cell.right()) >= cell.height) splitWordAt(words, at->word, after);
        }
    }
    const int syllable = syllableHeight(words, glyphs);
    // A syllable read for an unread cell: into a word at `at`, or a word of its own at `place`.
    const auto joinInto = [](RecognizedWord& word, std::size_t at, const RecognizedSymbol& symbol) {
        word.symbols.insert(word.symbols.begin() + static_cast<std::ptrdiff_t>(at), symbol);
        word.rejoinText();
        word.box = word.box.united(symbol.box);
        word.confidence = std::min(word.confidence, symbol.confidence);
    };
    const auto standAlone = [&words](std::size_t place, int line, const RecognizedSymbol& symbol) {
        words.insert(words.begin() + static_cast<std::ptrdiff_t>(place), wordOfSymbol(symbol, line));
    };
    for (const auto& cell : unread) {
        // After the last symbol before the cell: in its word where the ink runs on as within a
        // word, else as a word of its own.
        std::size_t k = words.size(), i = 0;
        for (std::size_t a = 0; a < words.size(); ++a)
            for (std::size_t b = 0; b < words[a].symbols.size(); ++b)
                if (words[a].symbols[b].box.centerX() < cell.centerX()) k = a, i = b;
        auto sure = k == words.size() ? sureFirst(cell) : sureOn(cell);
        if (!sure) continue;
        RecognizedSymbol symbol(sure->syllable.text, cell, sure->syllable.confidence);
        if (k == words.size()) {
            // Before the line's first word: in it where the ink runs on as within a word.
            auto& after = words.front();
            int next = INT_MAX;
            for (const auto& g : glyphs)
                if (g.x >= cell.right()) next = std::min(next, g.x);
            if (!after.symbols.empty() && next != INT_MAX && 5 * (next - cell.right()) <= syllable)
                joinInto(after, 0, symbol);
            else
                standAlone(0, after.line, symbol);
            continue;
        }
        auto& before = words[k];
        if (i + 1 < before.symbols.size() || 5 * (cell.x - before.symbols[i].box.right()) <= syllable)
            joinInto(before, i + 1, symbol);
        else
            standAlone(k + 1, before.line, symbol);
    }
}

} // namespace kelvora
