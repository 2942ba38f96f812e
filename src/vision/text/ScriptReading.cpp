#include "vision/text/ScriptReading.h"

#include <leptonica/allheaders.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/HanWordSpaces.h"
#include "vision/text/HangulSyllables.h"
#include "vision/text/InkGaps.h"
#include "vision/text/PixPtr.h"
#include "vision/text/ReadingRefinement.h"
#include "vision/text/ScriptText.h"
#include "vision/text/SquareCellWords.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

int overlap(int a0, int a1, int b0, int b1) { return std::max(0, std::min(a1, b1) - std::max(a0, b0)); }

// The columns of `word` before its last, each that holds the middles of two or more of its
// symbols cut into as many equal columns: serif figures set tight touch ("11" one mark).
std::vector<PixelRect> columnsPerFigure(const std::vector<PixelRect>& columns, const RecognizedWord& word) {
    std::vector<PixelRect> cut;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const PixelRect& c = columns[k];
        const auto held = k + 1 == columns.size()
                              ? 1
                              : std::count_if(word.symbols.begin(), word.symbols.end(), [&](const RecognizedSymbol& s) {
                                    return s.box.centerX() >= c.x && s.box.centerX() < c.right();
                                });
        const int parts = static_cast<int>(std::max<std::ptrdiff_t>(held, 1));
        for (int p = 0; p < parts; ++p) {
            PixelRect part = c;
            part.x = c.x + c.width * p / parts;
            part.width = c.x + c.width * (p + 1) / parts - part.x;
            cut.push_back(part);
        }
    }
    return cut;
}

// Whether a wide cell closing a run of digits (`digits`, their ink) holds two more figures set
// tight ("42" boxed as one cell, or touching): it stands on the digits' own top and foot, where a
// Han glyph or syllable reaches past them, as upright marks side by side each the digits' height,
// or as one mark plainly wider than tall.
bool figuresInCell(const PixelRect& cell, const PixelRect& digits, const std::vector<PixelRect>& glyphs) {
    const double h = digits.height;
    if (h <= 0 || std::abs(cell.y - digits.y) > 0.07 * h || std::abs(cell.bottom() - digits.bottom()) > 0.07 * h) return false;
    std::vector<PixelRect> marks;
    for (const auto& g : glyphs)
        if (g.centerX() >= cell.x && g.centerX() < cell.right()) marks.push_back(g);
    if (marks.size() == 1) return 20 * cell.width >= 23 * cell.height;
    return marks.size() == 2 && std::all_of(marks.begin(), marks.end(), [&](const PixelRect& m) { return m.height >= 0.85 * h; });
}

using text::codePoints;

bool isHanOrKana(UChar32 c) {
    const auto s = ScriptText::scriptOf(c);
    return s == USCRIPT_HAN || s == USCRIPT_HIRAGANA || s == USCRIPT_KATAKANA || s == USCRIPT_KATAKANA_OR_HIRAGANA;
}

bool isCompound(UChar32 c) { return isHanOrKana(c) || ScriptText::scriptOf(c) == USCRIPT_HANGUL; }

bool isLatinOrDigit(UChar32 c) { return (c < 0x80 && u_isalnum(c)) || (u_isalpha(c) && ScriptText::scriptOf(c) == USCRIPT_LATIN); }

// Text of one script (`test`), with punctuation or without.
template <typename Test>
bool ofScript(const std::string& text, Test test) {
    const auto cps = codePoints(text);
    return std::any_of(cps.begin(), cps.end(), test) &&
           std::all_of(cps.begin(), cps.end(), [&](UChar32 c) { return test(c) || u_ispunct(c); });
}

// The line's words' texts run together.
std::string unspaced(const std::vector<RecognizedWord>& words) {
    std::string all;
    for (const auto& w : words) all += w.text;
    return all;
}

bool isHangulSyllable(const std::string& text) {
    const auto cps = codePoints(text);
    return cps.size() == 1 && ScriptText::scriptOf(cps.front()) == USCRIPT_HANGUL;
}

// The height of the tallest mark within a column of ink.
int columnHeight(const std::pair<int, int>& column, const std::vector<PixelRect>& glyphs) {
    int h = 0;
    for (const auto& g : glyphs)
        if (g.x >= column.first && g.right() <= column.second) h = std::max(h, g.height);
    return h;
}

// The glyphs under a symbol's box: the middle of either lies in the other (the engine's boxes
// stray by a few pixels).
std::vector<PixelRect> glyphsUnder(const PixelRect& box, const std::vector<PixelRect>& glyphs) {
    std::vector<PixelRect> under;
    for (const auto& g : glyphs)
        if ((g.centerX() >= box.x && g.centerX() < box.right()) || (box.centerX() >= g.x && box.centerX() < g.right()))
            under.push_back(g);
    return under;
}

// The square cells of Han or kana the ink under `box` fills: a cell narrower than half its
// line's height is a bracket's or a stop's.
std::size_t squareCellsUnder(const PixelRect& box, const std::vector<PixelRect>& glyphs) {
    std::vector<PixelRect> under;
    for (const auto& g : glyphs)
        if (g.centerX() >= box.x && g.centerX() < box.right()) under.push_back(g);
    int height = 0;
    for (const auto& g : under) height = std::max(height, g.height);
    std::size_t n = 0;
    for (const auto& cell : SquareCellWords::cells(under))
        if (2 * SquareCellWords::cellBox(cell).width >= height) ++n;
    return n;
}

void rebuild(RecognizedWord& w) {
    w.rejoinText();
    PixelRect box;
    for (const auto& s : w.symbols) box = box.united(s.box);
    if (!box.empty()) w.box = {box.x, w.box.y, box.width, w.box.height};
}

} // namespace

void ScriptReading::dropPhantomSymbols(std::vector<RecognizedWord>& words) {
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        auto& w = words[i];
        const RecognizedWord& next = words[i + 1];
        if (next.symbols.empty() || next.line != w.line) continue;
        int end = next.box.right();
        for (std::size_t k = i + 1; k < words.size() && words[k].line == w.line; ++k) end = std::max(end, words[k].box.right());
        const int start = next.symbols.front().box.x;
        bool dropped = false;
        while (w.symbols.size() > 1 && !text::hasLetterOrDigit(w.symbols.back().text)) {
            const PixelRect& s = w.symbols.back().box;
            if (overlap(s.x, s.right(), start, end) <= s.width / 2) break;
            w.symbols.pop_back();
            dropped = true;
        }
        if (dropped) rebuild(w);
    }
}

bool ScriptReading::dropPartsReadBeforeHan(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    const auto columns = InkGaps::columns(glyphs);
    // The column of ink under the middle of `box`, if it is one glyph wide.
    auto cellOf = [&](const PixelRect& box) -> std::optional<std::pair<int, int>> {
        for (const auto& c : columns)
            if (box.centerX() >= c.first && box.centerX() < c.second && 4 * (c.second - c.first) <= 5 * columnHeight(c, glyphs))
                return c;
        return std::nullopt;
    };
    auto single = [](const RecognizedSymbol& s, auto test) {
        const auto cps = codePoints(s.text);
        return cps.size() == 1 && test(cps.front());
    };
    // A glyph of two side-by-side parts whose left part stands as a column of its own
    // ("扌" of "排"): the glyph's box takes in the middle of its right part, a column too narrow
    // for a whole glyph set a glyph's inner gap after `left`, and the two span no more than an em.
    // (The engine's box of such a glyph strays: it may reach over the glyphs after it.)
    auto splitGlyph = [&](const std::pair<int, int>& left, const PixelRect& glyph) {
        for (std::size_t c = 0; c + 1 < columns.size(); ++c) {
            if (columns[c] != left) continue;
            const auto& right = columns[c + 1];
            const int height = std::max(columnHeight(left, glyphs), columnHeight(right, glyphs));
            const int middle = (right.first + right.second) / 2;
            return glyph.x <= middle && glyph.right() > middle &&
                   4 * (right.second - right.first) < 3 * height && 10 * (right.first - left.second) <= height &&
                   20 * (right.second - left.first) <= 21 * height;
        }
        return false;
    };
    bool any = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        auto& w = words[i];
        for (std::size_t k = 0; k < w.symbols.size();) {
            const bool last = k + 1 == w.symbols.size();
            const bool nextWord = last && i + 1 < words.size() && words[i + 1].line == w.line && !words[i + 1].symbols.empty();
            const RecognizedSymbol* next = !last ? &w.symbols[k + 1] : nextWord ? &words[i + 1].symbols.front() : nullptr;
            const bool part = next && w.symbols.size() >= 2 && single(w.symbols[k], isLatinOrDigit) &&
                              ScriptText::isOneHanGlyph(next->text);
            const auto cell = part ? cellOf(w.symbols[k].box) : std::nullopt;
            // The figure's box lies inside the glyph's column: a box the engine stretched over
            // the glyph ("0" of "980円") belongs to a figure of its own.
            const PixelRect& box = w.symbols[k].box;
            const auto glyphCell = part ? cellOf(next->box) : std::nullopt;
            const bool split = cell && cell != glyphCell && splitGlyph(*cell, next->box);
            if (!cell || (cell != glyphCell && !split) || box.x < cell->first - 2 || box.right() > cell->second + 2) {
                ++k;
                continue;
            }
            // The glyph takes back the ink of its part.
            if (split) {
                RecognizedSymbol& glyph = last ? words[i + 1].symbols.front() : w.symbols[k + 1];
                const int right = glyph.box.right();
                glyph.box.x = std::min(glyph.box.x, cell->first);
                glyph.box.width = right - glyph.box.x;
                if (last) rebuild(words[i + 1]);
            }
            w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(k));
            rebuild(w);
            any = true;
        }
    }
    return any;
}

bool ScriptReading::dropDoubledGlyphs(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                      const std::vector<std::vector<RecognizedWord>>& others) {
    const auto columns = InkGaps::columns(glyphs);
    auto heightOf = [&](const std::pair<int, int>& c) { return columnHeight(c, glyphs); };
    // The ink under both boxes is one glyph: a single column about as wide as tall.
    auto oneGlyph = [&](const PixelRect& part, const PixelRect& whole) {
        const int from = std::min(part.x, whole.x), to = std::max(part.right(), whole.right());
        std::vector<std::pair<int, int>> under;
        for (const auto& c : columns)
            if (2 * overlap(c.first, c.second, from, to) > c.second - c.first) under.push_back(c);
        return under.size() == 1 && 4 * (under.front().second - under.front().first) <= 5 * heightOf(under.front());
    };
    // Every column of ink within a glyph of the pair lies under a symbol's box, one no wider than
    // two glyphs: the part stands for no glyph whose ink the engine ran into a stretched box.
    auto allInkRead = [&](const PixelRect& part, const PixelRect& whole) {
        const int from = std::min(part.x, whole.x) - whole.width;
        const int to = std::max(part.right(), whole.right()) + whole.width;
        return std::all_of(columns.begin(), columns.end(), [&](const std::pair<int, int>& c) {
            const int centre = (c.first + c.second) / 2;
            if (centre < from || centre >= to) return true;
            return std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
                return std::any_of(w.symbols.begin(), w.symbols.end(), [&](const RecognizedSymbol& s) {
                    return centre >= s.box.x && centre < s.box.right() && s.box.width <= 2 * s.box.height;
                });
            });
        });
    };
    auto single = [](const RecognizedSymbol& s) {
        const auto cps = codePoints(s.text);
        return cps.size() == 1 && isCompound(cps.front());
    };
    // Another reading of the line that reads the whole glyph where the part stands and not the part.
    auto readOnce = [&](const RecognizedSymbol& part, const RecognizedSymbol& whole) {
        const PixelRect& p = part.box;
        return std::any_of(others.begin(), others.end(), [&](const std::vector<RecognizedWord>& reading) {
            bool wholeThere = false, partThere = false;
            for (const auto& w : reading)
                for (const auto& s : w.symbols) {
                    const int shared = overlap(s.box.x, s.box.right(), p.x, p.right());
                    wholeThere = wholeThere || (s.text == whole.text && 2 * shared >= p.width);
                    partThere = partThere || (s.text == part.text && shared > 0);
                }
            return wholeThere && !partThere;
        });
    };
    struct At {
        std::size_t word, symbol;
    };
    std::vector<At> order;
    for (std::size_t i = 0; i < words.size(); ++i)
        for (std::size_t k = 0; k < words[i].symbols.size(); ++k) order.push_back({i, k});
    std::vector<std::vector<bool>> dropped(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) dropped[i].assign(words[i].symbols.size(), false);
    bool any = false;
    for (std::size_t k = 0; k + 1 < order.size(); ++k) {
        const At a = order[k], b = order[k + 1];
        if (words[a.word].line != words[b.word].line || dropped[a.word][a.symbol]) continue;
        const RecognizedSymbol& s = words[a.word].symbols[a.symbol];
        const RecognizedSymbol& t = words[b.word].symbols[b.symbol];
        if (!single(s) || !single(t)) continue;
        const bool firstNarrower = s.box.width < t.box.width;
        const RecognizedSymbol& part = firstNarrower ? s : t;
        const RecognizedSymbol& whole = firstNarrower ? t : s;
        if (10 * overlap(part.box.x, part.box.right(), whole.box.x, whole.box.right()) < 7 * part.box.width ||
            !oneGlyph(part.box, whole.box) || !readOnce(part, whole))
            continue;
        // A neighbour stretched over the next glyph's ink pushed that glyph's box into the one
        // after it ("擇" over "方", whose box then lies in "案").
        auto stretched = [&](std::size_t at) {
            const RecognizedSymbol& n = words[order[at].word].symbols[order[at].symbol];
            return words[order[at].word].line == words[a.word].line && 2 * n.box.width > 3 * whole.box.width;
        };
        if ((k > 0 && stretched(k - 1)) || (k + 2 < order.size() && stretched(k + 2)) ||
            !allInkRead(part.box, whole.box))
            continue;
        const At gone = firstNarrower ? a : b;
        dropped[gone.word][gone.symbol] = true;
        any = true;
    }
    if (!any) return false;
    std::vector<RecognizedWord> kept;
    for (std::size_t i = 0; i < words.size(); ++i) {
        RecognizedWord& w = words[i];
        if (std::none_of(dropped[i].begin(), dropped[i].end(), [](bool d) { return d; })) {
            kept.push_back(std::move(w));
            continue;
        }
        std::vector<RecognizedSymbol> symbols;
        for (std::size_t k = 0; k < w.symbols.size(); ++k)
            if (!dropped[i][k]) symbols.push_back(std::move(w.symbols[k]));
        if (symbols.empty()) continue;
        w.symbols = std::move(symbols);
        rebuild(w);
        kept.push_back(std::move(w));
    }
    words = std::move(kept);
    return true;
}

bool ScriptReading::readsEveryCell(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    if (glyphs.empty() || words.empty()) return false;
    int height = 0;
    for (const auto& g : glyphs) height = std::max(height, g.height);
    if (height <= 0) return false;
    auto small = [&](int h) { return 20 * h < 9 * height; };
    std::size_t marks = 0;
    const auto columns = InkGaps::columns(glyphs);
    for (const auto& c : columns)
        if (small(columnHeight(c, glyphs))) ++marks;
    const int pitch = SquareCellWords::pitch(glyphs);
    if (pitch <= 0) return false;
    std::size_t symbols = 0, commas = 0;
    for (const auto& w : words)
        for (const auto& s : w.symbols) {
            const auto cps = codePoints(s.text);
            if (cps.size() != 1) return false;
            const UChar32 c = cps.front();
            if (!isHanOrKana(c) && !u_ispunct(c)) return false;
            ++symbols;
            if (std::u32string_view(U"、。，．,.").find(static_cast<char32_t>(c)) != std::u32string_view::npos) ++commas;
        }
    const long cells = SquareCellWords::cellsFromLefts(columns, pitch);
    return cells > 1 && static_cast<long>(symbols) == cells && commas == marks;
}

void ScriptReading::trustSureSymbols(std::vector<RecognizedWord>& words) {
    constexpr float sure = 0.75f, trusted = 0.5f;
    std::vector<float> original;
    for (const auto& w : words) original.push_back(w.confidence);
    auto touchesSure = [&](std::size_t i, std::size_t j) {
        const PixelRect& a = words[i].box;
        const PixelRect& b = words[j].box;
        const int gap = std::max(b.x - a.right(), a.x - b.right());
        return original[j] >= trusted && words[j].line == words[i].line && gap <= std::max(a.height, b.height) / 2;
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        auto& w = words[i];
        if (w.confidence >= trusted || w.symbols.empty() || !text::hasLetterOrDigit(w.text)) continue;
        const float least = leastSymbolConfidence(w);
        if (least < sure) continue;
        if ((i > 0 && touchesSure(i, i - 1)) || (i + 1 < words.size() && touchesSure(i, i + 1))) w.confidence = least;
    }
}

float ScriptReading::leastSymbolConfidence(const RecognizedWord& w) {
    float least = 1;
    for (const auto& s : w.symbols) least = std::min(least, s.confidence);
    return least;
}

double ScriptReading::coverage(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    double total = 0, covered = 0;
    for (const auto& g : glyphs) {
        total += g.width;
        double best = 0;
        for (const auto& w : words)
            if (g.centerX() >= w.box.x && g.centerX() < w.box.right())
                best = std::max(best, w.confidence >= 0.7f ? 1.0 : static_cast<double>(w.confidence));
        covered += best * g.width;
    }
    return total > 0 ? covered / total : 0.0;
}

namespace {

// The text regions the detector finds in `area` of `gray` alone, in screenshot pixels.
std::vector<TextRegion> regionsWithin(Pix* gray, const PixelRect& area, const TextRegionDetector::Options& options) {
    BOX* clip = boxCreate(area.x, area.y, area.width, area.height);
    PixPtr part(pixClipRectangle(gray, clip, nullptr));
    boxDestroy(&clip);
    if (!part) return {};
    auto found = TextRegionDetector(options).detect(part.get());
    for (auto& r : found) {
        auto shift = [&](PixelRect& g) { g.x += area.x, g.y += area.y; };
        shift(r.box);
        for (auto& g : r.glyphs) shift(g);
    }
    return found;
}

} // namespace

std::vector<TextRegion> ScriptReading::insideFrame(Pix* gray, const TextRegion& region,
                                                  const TextRegionDetector::Options& options, bool squareKeys) {
    const PixelRect& b = region.box;
    // A pill around a line, or a filled square key around a glyph or two ("목").
    const bool pill = b.width >= 3 * b.height;
    const bool key = squareKeys && !pill && b.height >= 40 && 5 * b.width >= 4 * b.height && 2 * b.width <= 3 * b.height;
    if (region.glyphs.size() != 1 || (!pill && !key)) return {};
    // Past the outline and the rounded ends.
    const int insetY = std::max(6, b.height / 10), insetX = pill ? b.height / 2 : insetY;
    const PixelRect inner{b.x + insetX, b.y + insetY, b.width - 2 * insetX, b.height - 2 * insetY};
    if (inner.width < 10 || inner.height < 10) return {};
    auto found = regionsWithin(gray, inner, options);
    // Only text much lower than the frame (a frame around a line of its own size is a glyph),
    // and nothing the clip cut through (an icon at the field's end).
    std::erase_if(found, [&](const TextRegion& r) {
        return r.box.height * 2 > b.height || r.box.x <= inner.x || r.box.right() >= inner.right() ||
               r.box.y <= inner.y || r.box.bottom() >= inner.bottom();
    });
    return found;
}

std::vector<TextRegion> ScriptReading::withTextInsideFrames(Pix* gray, std::vector<TextRegion> regions,
                                                           const TextRegionDetector::Options& options,
                                                           bool squareKeys) {
    std::vector<TextRegion> found;
    for (auto& region : regions) {
        auto inside = insideFrame(gray, region, options, squareKeys);
        if (inside.empty()) found.push_back(std::move(region));
        else std::move(inside.begin(), inside.end(), std::back_inserter(found));
    }
    return found;
}

std::vector<TextRegion> ScriptReading::withItemsOverKeysApart(Pix* gray, std::vector<TextRegion> regions,
                                                              const TextRegionDetector::Options& options) {
    std::vector<TextRegion> found;
    for (auto& region : regions) {
        auto parts = itemOverKeyApart(gray, region, options);
        if (parts.empty()) found.push_back(std::move(region));
        else std::move(parts.begin(), parts.end(), std::back_inserter(found));
    }
    return found;
}

std::vector<TextRegion> ScriptReading::itemOverKeyApart(Pix* gray, const TextRegion& region,
                                                        const TextRegionDetector::Options& options) {
    if (region.glyphs.size() < 2) return {};
    const auto tallest = std::max_element(region.glyphs.begin(), region.glyphs.end(),
                                          [](const PixelRect& a, const PixelRect& b) { return a.height < b.height; });
    TextRegion key;
    key.box = *tallest, key.glyphs = {*tallest}, key.glyphHeight = tallest->height;
    const PixelRect& k = key.box;
    // The item stands wholly over the key, or wholly to one side of it.
    PixelRect item;
    bool over = true, left = true, right = true;
    for (auto g = region.glyphs.begin(); g != region.glyphs.end(); ++g) {
        if (g == tallest) continue;
        over = over && g->bottom() <= k.y;
        left = left && g->right() <= k.x;
        right = right && g->x >= k.right();
        item = item.united(*g);
    }
    if (!over && !left && !right) return {};
    auto inside = insideFrame(gray, key, options, true);
    if (inside.empty()) return {};
    // The item found again at its own size, in the rows over the key or the columns beside it.
    const int pad = std::max(4, item.height / 3);
    PixelRect area{item.x - pad, item.y - pad, item.width + 2 * pad, item.height + 2 * pad};
    if (over) area.height = k.y - area.y;
    else if (left) area.width = k.x - area.x;
    else area.width = area.right() - k.right(), area.x = k.right();
    area = area.intersected({0, 0, static_cast<int>(pixGetWidth(gray)), static_cast<int>(pixGetHeight(gray))});
    if (area.empty()) return {};
    auto parts = regionsWithin(gray, area, options);
    const PixelRect within{item.x - 2, item.y - 2, item.width + 4, item.height + 4};
    std::erase_if(parts, [&](const TextRegion& r) { return !within.contains(r.box); });
    if (parts.empty()) return {};
    std::move(inside.begin(), inside.end(), std::back_inserter(parts));
    return parts;
}

void ScriptReading::fitScriptChanges(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    const auto columns = InkGaps::columns(glyphs);
    std::vector<PixelRect> heights(glyphs);
    const double h = heights.empty() ? 0 : [&] {
        std::sort(heights.begin(), heights.end(), [](const PixelRect& p, const PixelRect& q) { return p.height < q.height; });
        return static_cast<double>(heights[heights.size() / 2].height);
    }();
    const auto n = static_cast<std::ptrdiff_t>(columns.size());
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        RecognizedWord& a = words[i];
        RecognizedWord& b = words[i + 1];
        const auto left = codePoints(a.text), right = codePoints(b.text);
        if (a.line != b.line || left.empty() || right.empty()) continue;
        const bool latinFirst = isHanOrKana(right.front()) && isLatinOrDigit(left.back());
        if (!latinFirst && !(isHanOrKana(left.back()) && isLatinOrDigit(right.front()))) continue;
        // The engine's boxes stray most where the scripts meet: the Latin word is found on the
        // ink from its far end, one column per character.
        const RecognizedWord& latin = latinFirst ? a : b;
        const auto count = static_cast<std::ptrdiff_t>(text::graphemeCount(latin.text));
        const int far = latinFirst ? latin.box.x : latin.box.right();
        std::ptrdiff_t k = -1;
        for (std::ptrdiff_t c = 0; c < n; ++c) {
            const int at = latinFirst ? columns[c].first : columns[c].second;
            if (k < 0 || std::abs(at - far) < std::abs((latinFirst ? columns[k].first : columns[k].second) - far)) k = c;
        }
        const std::ptrdiff_t inner = latinFirst ? k + count - 1 : k - (count - 1);
        if (k < 0 || inner < 0 || inner >= n) continue;
        const int span = latinFirst ? columns[inner].second - columns[k].first : columns[k].second - columns[inner].first;
        const std::ptrdiff_t outer = latinFirst ? inner + 1 : inner - 1;
        std::pair<int, int> gap;
        if (span > 0.9 * h * static_cast<double>(count)) {
            // Wider than its letters can be: the word's last letter touches the Han glyph beside it.
            const int edge = latinFirst ? a.box.right() : b.box.x;
            gap = {edge, edge};
        } else if (outer >= 0 && outer < n) {
            gap = latinFirst ? std::make_pair(columns[inner].second, columns[outer].first)
                             : std::make_pair(columns[outer].second, columns[inner].first);
        } else {
            continue;
        }
        if (a.box.x >= gap.first || b.box.right() <= gap.second) continue;
        a.box.width = gap.first - a.box.x;
        b.box.width = b.box.right() - gap.second;
        b.box.x = gap.second;
        a.inkRight = gap.first;
        a.inkLeft = a.inkLeft < a.inkRight && a.inkLeft > 0 ? a.inkLeft : a.box.x;
        b.inkLeft = gap.second;
        b.inkRight = std::max(b.box.right(), gap.second + 1);
    }
}

void ScriptReading::joinHangulWords(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                   bool pitchAlone) {
    struct Place {
        std::size_t word;
        RecognizedSymbol* symbol;
        bool syllable;
        PixelRect box;
        PixelRect ink;
    };
    std::vector<Place> places;
    for (std::size_t i = 0; i < words.size(); ++i)
        for (auto& s : words[i].symbols) places.push_back({i, &s, isHangulSyllable(s.text), s.box, {}});
    if (places.size() < 3) return;
    // The engine stretches a syllable's box rightwards over the next one's ink ("는" of "는 중"
    // spanning both); its left edge stays on its own ink, so such a box is taken a syllable wide.
    std::vector<int> widths;
    for (const auto& p : places)
        if (p.syllable) widths.push_back(p.box.width);
    const int typical = widths.empty() ? 0 : upperMedian(std::move(widths));
    for (auto& p : places)
        if (p.syllable && 2 * p.box.width > 3 * typical) p.box.width = typical;
    // Each mark of ink goes to the symbol nearest to it; a mark two syllables wide under the
    // middles of two syllables is those syllables run together ("하여" in faint small type),
    // halved between them.
    std::vector<bool> placed(glyphs.size(), false);
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        const PixelRect& mark = glyphs[g];
        std::vector<Place*> under;
        for (auto& p : places)
            if (p.box.centerX() >= mark.x && p.box.centerX() < mark.right()) under.push_back(&p);
        if (under.size() == 2 && under[0]->syllable && under[1]->syllable && mark.width >= 1.5 * mark.height) {
            const int half = mark.width / 2;
            under[0]->ink = under[0]->ink.united({mark.x, mark.y, half, mark.height});
            under[1]->ink = under[1]->ink.united({mark.x + half, mark.y, mark.width - half, mark.height});
            placed[g] = true;
            continue;
        }
        Place* nearest = nullptr;
        const double x = mark.centerX();
        for (auto& p : places)
            if (!nearest || std::abs(p.box.centerX() - x) < std::abs(nearest->box.centerX() - x)) nearest = &p;
        if (std::abs(nearest->box.centerX() - x) <= nearest->box.width)
            nearest->ink = nearest->ink.united(mark), placed[g] = true;
    }
    // A syllable the engine squeezed to a sliver beside the next ("니" of "니다") is the ink left
    // over between its neighbours.
    for (std::size_t k = 0; k < places.size(); ++k) {
        Place& p = places[k];
        if (!p.syllable || !p.ink.empty()) continue;
        auto edge = [](const Place& q) { return q.ink.empty() ? q.box : q.ink; };
        const int from = k > 0 ? edge(places[k - 1]).right() : std::numeric_limits<int>::min();
        const int to = k + 1 < places.size() ? edge(places[k + 1]).x : std::numeric_limits<int>::max();
        PixelRect left;
        for (std::size_t g = 0; g < glyphs.size(); ++g)
            if (!placed[g] && glyphs[g].x >= from && glyphs[g].right() <= to) left = left.united(glyphs[g]);
        if (left.empty()) continue;
        p.ink = left;
        p.symbol->box = left;
        words[p.word].box = words[p.word].box.united(left);
    }
    // A syllable boxed on a sliver of its ink ("배" on its vowel alone, its lead left to the box
    // before) reaches no further than the sliver: a mark left over tight beside it is its own.
    auto held = [&](const PixelRect& mark) {
        return std::any_of(places.begin(), places.end(), [&](const Place& p) { return p.ink.contains(mark); });
    };
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        const PixelRect& mark = glyphs[g];
        if (placed[g] || held(mark)) continue;
        for (auto& p : places) {
            const int apart = std::max(mark.x - p.box.right(), p.box.x - mark.right());
            if (!p.syllable || p.ink.empty() || 2 * p.box.width >= typical || apart < 0 || 8 * apart > std::max(16, typical) ||
                std::abs(p.box.centerX() - mark.centerX()) > typical)
                continue;
            p.ink = p.ink.united(mark), placed[g] = true;
            break;
        }
    }
    auto centre = [](const Place& p) { return (p.ink.empty() ? p.box : p.ink).centerX(); };
    std::vector<double> pitches;
    for (std::size_t k = 0; k + 1 < places.size(); ++k)
        if (places[k].syllable && places[k + 1].syllable) pitches.push_back(centre(places[k + 1]) - centre(places[k]));
    if (pitches.size() < 2) return;
    // Hangul is set about one syllable's height apart: the distances near that tell the pitch,
    // so that word spaces in a line of one-syllable words ("허용 안 함") and the engine's
    // misplaced boxes do not; a face set wider falls back on all of them.
    std::vector<double> heights;
    for (const auto& p : places)
        if (p.syllable) heights.push_back((p.ink.empty() ? p.box : p.ink).height);
    std::sort(heights.begin(), heights.end());
    const double height = heights[heights.size() / 2];
    std::vector<double> near;
    std::copy_if(pitches.begin(), pitches.end(), std::back_inserter(near),
                 [&](double d) { return d >= 0.85 * height && d <= 1.12 * height; });
    std::vector<double>& told = near.empty() ? pitches : near;
    std::sort(told.begin(), told.end());
    const double pitch = told[(told.size() - 1) / 2];
    if (pitch <= 0) return;
    // A word space adds a fifth of the pitch or more between syllables; wide syllables narrow it
    // ("만 허"), but then their ink stands apart.
    // On the screen's own ink a space within that reach still shows in the gap: a step a little
    // over the pitch and an ink gap near a third of it together stand beyond two syllables of one
    // word. Not after a syllable that ends in its vowel's upright stroke ("시", "취"): the face
    // leaves it a wide margin, and its neighbour stands as far off without a space. Marks much
    // narrower than a syllable (a middle dot read "ㆍ", a syllable's cut-off stroke) tell neither.
    // The vowel of a syllable that ends in it (no tail); -1 for anything else.
    auto endingVowel = [](const Place& p) {
        const auto cps = text::codePoints(p.symbol->text);
        if (cps.size() != 1 || !HangulSyllables::isSyllable(cps.front())) return -1;
        const auto letters = HangulSyllables::lettersOf(cps.front());
        return letters.tail == 0 ? letters.vowel : -1;
    };
    auto endsInUprightStroke = [&](const Place& p) {
        const int vowel = endingVowel(p);
        return vowel >= 0 && !HangulSyllables::isFlatVowel(vowel);
    };
    auto endsInBareStroke = [&](const Place& p) { return endingVowel(p) == HangulSyllables::vowelI; };
    auto spacedByInk = [&](const Place& a, const Place& b, double step) {
        if (a.ink.empty() || b.ink.empty() || step < 1.06 * pitch || endsInUprightStroke(a)) return false;
        if (3 * a.ink.width < pitch || 3 * b.ink.width < pitch) return false;
        return step + (b.ink.x - a.ink.right()) >= 1.37 * pitch;
    };
    // A tall mark between two syllables' inks that neither was given, after ink wider than a
    // syllable, is a stroke of the next one the engine's boxes missed ("터" boxed on "리", its
    // lead given to "배" and its "ㅓ" left between): their centres are off and the gap is no space.
    // After ink narrower it is the syllable's own vowel ("카" boxed on its "ㅋ").
    auto strokeBetween = [&](const Place& a, const Place& b) {
        return a.ink.width >= 1.25 * pitch && std::any_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& mark) {
            return mark.centerX() > a.ink.right() && mark.centerX() < b.ink.x && 3 * mark.height >= 2 * height &&
                   !held(mark);
        });
    };
    // A whole syllable's ink left between them puts the boxes a syllable off: the space, if any,
    // is before that ink.
    auto syllableBetween = [&](const Place& a, const Place& b) -> const PixelRect* {
        const auto found = std::find_if(glyphs.begin(), glyphs.end(), [&](const PixelRect& mark) {
            return mark.centerX() > a.ink.right() && mark.centerX() < b.ink.x && 3 * mark.height >= 2 * height &&
                   mark.width >= 0.6 * pitch && !held(mark);
        });
        return found == glyphs.end() ? nullptr : &*found;
    };
    auto spaced = [&](const Place& a, const Place& b) {
        const double step = centre(b) - centre(a);
        if (pitchAlone && !a.ink.empty() && !b.ink.empty()) {
            if (strokeBetween(a, b)) return false;
            if (const PixelRect* unread = syllableBetween(a, b))
                return unread->centerX() - centre(a) >= 1.12 * pitch && unread->x - a.ink.right() >= 0.25 * pitch;
            // Nor where this syllable was given two syllables' whole ink (its own and the next's):
            // its middle is off its own.
            if (std::count_if(glyphs.begin(), glyphs.end(), [&](const PixelRect& mark) {
                    return a.ink.contains(mark) && mark.width >= 0.6 * pitch && 3 * mark.height >= 2 * height;
                }) >= 2)
                return false;
            // A step somewhat over the pitch from wide syllables ("인분" in small type) is no space
            // while their inks all but touch: a space shows in the gap.
            if (step < 1.3 * pitch && b.ink.x - a.ink.right() < 0.2 * pitch) return false;
        }
        // After a bare "ㅣ" with no tick beside it the margin the face leaves pushes the step past
        // that bound ("시만" set as one word): short of a fifth over the pitch, the gap between
        // the inks has to show a third of it.
        if (pitchAlone && step >= 1.12 * pitch && step < 1.2 * pitch && endsInBareStroke(a) && !a.ink.empty() &&
            !b.ink.empty())
            return b.ink.x - a.ink.right() >= 0.35 * pitch;
        if (step >= 1.12 * pitch) return true;
        if (pitchAlone) return spacedByInk(a, b, step);
        return step >= 1.08 * pitch && !a.ink.empty() && !b.ink.empty() && b.ink.x - a.ink.right() >= 0.2 * pitch;
    };
    // Where two words meet: joined when their syllables stand at the line's pitch.
    std::vector<bool> joinNext(words.size(), false);
    for (std::size_t k = 0; k + 1 < places.size(); ++k) {
        const Place &a = places[k], &b = places[k + 1];
        if (a.word != b.word && a.syllable && b.syllable && words[a.word].line == words[b.word].line && !spaced(a, b))
            joinNext[a.word] = true;
    }
    // Within one of the engine's words, syllables whose ink stands a space apart are two words
    // ("안함" where the screen sets "안 함").
    std::vector<RecognizedWord> cut;
    std::vector<bool> cutJoinNext;
    for (std::size_t i = 0, first = 0, end = 0; i < words.size(); ++i, first = end) {
        end = first + words[i].symbols.size();
        std::vector<std::size_t> starts{first};
        for (std::size_t m = first + 1; m < end; ++m)
            if (places[m - 1].syllable && places[m].syllable && !places[m - 1].ink.empty() && !places[m].ink.empty() &&
                spaced(places[m - 1], places[m]))
                starts.push_back(m);
        if (starts.size() == 1) {
            cut.push_back(std::move(words[i]));
            cutJoinNext.push_back(joinNext[i]);
            continue;
        }
        starts.push_back(end);
        for (std::size_t p = 0; p + 1 < starts.size(); ++p) {
            RecognizedWord piece;
            piece.line = words[i].line;
            piece.confidence = words[i].confidence;
            piece.symbols.assign(words[i].symbols.begin() + static_cast<std::ptrdiff_t>(starts[p] - first),
                                 words[i].symbols.begin() + static_cast<std::ptrdiff_t>(starts[p + 1] - first));
            piece.fitToSymbols();
            cut.push_back(std::move(piece));
            cutJoinNext.push_back(p + 2 == starts.size() && joinNext[i]);
        }
    }
    std::vector<RecognizedWord> joined;
    for (std::size_t i = 0; i < cut.size(); ++i) {
        if (i > 0 && cutJoinNext[i - 1]) {
            RecognizedWord& w = joined.back();
            w.symbols.insert(w.symbols.end(), cut[i].symbols.begin(), cut[i].symbols.end());
            w.text += cut[i].text;
            w.box = w.box.united(cut[i].box);
            w.confidence = std::min(w.confidence, cut[i].confidence);
        } else {
            joined.push_back(std::move(cut[i]));
        }
    }
    words = std::move(joined);
}

std::vector<std::size_t> ScriptReading::latinBesideCompound(const std::vector<RecognizedWord>& words) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!isLatinWord(words[i].text)) continue;
        const PixelRect& box = words[i].box;
        auto close = [&](std::size_t j, bool before) {
            const auto other = codePoints(words[j].text);
            if (other.empty() || words[j].line != words[i].line || !isCompound(before ? other.back() : other.front()))
                return false;
            const int gap = before ? box.x - words[j].box.right() : words[j].box.x - box.right();
            return gap < box.height;
        };
        if ((i > 0 && close(i - 1, true)) || (i + 1 < words.size() && close(i + 1, false))) found.push_back(i);
    }
    return found;
}

bool ScriptReading::dropsFullWidthMark(const RecognizedWord& word, const RecognizedWord& again) {
    const auto fullWidth = [](char32_t c) {
        return u_ispunct(static_cast<UChar32>(c)) && ((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF65));
    };
    // A mark or sign read in another form ("," for "，", "¥" for a backslash) is still there: the
    // signs' mends set its form.
    const auto signs = [](char32_t c) { return !u_isalnum(static_cast<UChar32>(c)) && !u_isspace(static_cast<UChar32>(c)); };
    const auto line = codePoints(word.text), read = codePoints(again.text);
    return std::any_of(line.begin(), line.end(), fullWidth) &&
           std::count_if(read.begin(), read.end(), signs) < std::count_if(line.begin(), line.end(), signs);
}

std::vector<std::pair<std::size_t, std::size_t>> ScriptReading::latinInkOfHanHeight(
    const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    // The heights of the ink under the symbols that pass `test`.
    auto heightsUnder = [&](std::size_t from, std::size_t to, auto test) {
        std::vector<int> heights;
        for (std::size_t i = from; i < to; ++i)
            for (const auto& s : words[i].symbols) {
                const auto cps = codePoints(s.text);
                if (cps.size() != 1 || !test(cps.front())) continue;
                for (const auto& g : glyphsUnder(s.box, glyphs)) heights.push_back(g.height);
            }
        return heights;
    };
    const int han = upperMedian(heightsUnder(0, words.size(), [](UChar32 c) {
        return ScriptText::scriptOf(c) == USCRIPT_HAN && !u_ispunct(c);
    }));
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    if (han <= 0) return runs;
    auto hanTall = [&](std::size_t i) {
        if (!isLatinWord(words[i].text) || !std::any_of(words[i].text.begin(), words[i].text.end(), [](char c) {
                return std::isalpha(static_cast<unsigned char>(c)) != 0;
            }))
            return false;
        // A word set larger than the line's Han (a name beside its caption) stands taller still.
        const int h = upperMedian(heightsUnder(i, i + 1, isLatinOrDigit));
        return h >= 0.9 * han && h <= 1.15 * han;
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!hanTall(i)) continue;
        std::size_t last = i;
        while (last + 1 < words.size() && words[last + 1].line == words[i].line && hanTall(last + 1)) ++last;
        runs.emplace_back(i, last);
        i = last;
    }
    return runs;
}

void ScriptReading::takeSureCompoundGlyphs(std::vector<RecognizedWord>& words,
                                           const std::vector<std::pair<std::size_t, std::size_t>>& runs,
                                           const std::vector<RecognizedWord>& barred, const std::vector<PixelRect>& ink) {
    auto isText = [](const RecognizedSymbol& s) { return text::hasLetterOrDigit(s.text); };
    std::vector<const RecognizedSymbol*> order;
    for (const auto& b : barred)
        for (const auto& s : b.symbols) order.push_back(&s);
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        const auto [i, j] = *run;
        const int from = i > 0 ? words[i - 1].box.right() : std::numeric_limits<int>::min();
        const int to = j + 1 < words.size() ? words[j + 1].box.x : std::numeric_limits<int>::max();
        std::vector<RecognizedSymbol> glyphs;
        std::size_t next = 0;
        for (std::size_t k = 0; k < order.size(); ++k)
            if (order[k]->box.centerX() > from && order[k]->box.centerX() < to && isCompoundWord(order[k]->text))
                glyphs.push_back(*order[k]), next = k + 1;
        // The barred reading may box its glyphs a cell off their ink ("要以" as "要" over both
        // cells, "以" on the sign after them): its next glyphs in order make up the cells the
        // run's ink holds, where the first reading read no glyph of these scripts under them.
        PixelRect span;
        for (std::size_t k = i; k <= j; ++k) span = span.united(words[k].box);
        const std::size_t cells = glyphs.empty() ? 0 : squareCellsUnder(span, ink);
        for (std::size_t more = cells - std::min(cells, glyphs.size()); more > 0 && next < order.size(); --more, ++next) {
            const RecognizedSymbol& s = *order[next];
            const bool overOurs = std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
                return std::any_of(w.symbols.begin(), w.symbols.end(), [&](const RecognizedSymbol& o) {
                    return isCompoundWord(o.text) && s.box.centerX() >= o.box.x && s.box.centerX() < o.box.right();
                });
            });
            if (overOurs || !isCompoundWord(s.text) || !isText(s) || s.confidence < 0.8f) break;
            glyphs.push_back(s);
            // In the run's last cell, where the later mends place it on its ink.
            const int x = std::max(span.x, span.right() - span.height);
            glyphs.back().box = {x, span.y, span.right() - x, span.height};
        }
        if (glyphs.empty() ||
            std::any_of(glyphs.begin(), glyphs.end(), [](const RecognizedSymbol& g) { return g.confidence < 0.8f; }))
            continue;
        RecognizedWord mended = words[i];
        mended.symbols = glyphs;
        for (std::size_t k = i; k <= j; ++k) {
            for (const auto& s : words[k].symbols)
                if (!isText(s)) mended.symbols.push_back(s);
            mended.box = mended.box.united(words[k].box);
        }
        std::stable_sort(mended.symbols.begin(), mended.symbols.end(), [](const RecognizedSymbol& a, const RecognizedSymbol& b) {
            return a.box.centerX() < b.box.centerX();
        });
        mended.rejoinText();
        for (const auto& g : glyphs) mended.confidence = std::min(mended.confidence, g.confidence);
        // Its ink is found again on the new symbols.
        mended.inkLeft = mended.inkRight = 0;
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(i + 1), words.begin() + static_cast<std::ptrdiff_t>(j + 1));
        words[i] = std::move(mended);
    }
}

bool ScriptReading::isLatinWord(const std::string& text) { return ofScript(text, isLatinOrDigit); }

bool ScriptReading::isCompoundWord(const std::string& text) { return ofScript(text, isCompound); }

bool ScriptReading::holdsCompoundGlyphs(const std::vector<RecognizedWord>& words) {
    const auto cps = codePoints(unspaced(words));
    return std::any_of(cps.begin(), cps.end(), isCompound);
}

bool ScriptReading::latinWithoutHan(const std::vector<RecognizedWord>& words) {
    const auto cps = codePoints(unspaced(words));
    return std::any_of(cps.begin(), cps.end(), ScriptText::isLatinLetter) && std::none_of(cps.begin(), cps.end(), isCompound);
}

bool ScriptReading::compoundWithoutLatin(const std::vector<RecognizedWord>& words) {
    const auto cps = codePoints(unspaced(words));
    return std::any_of(cps.begin(), cps.end(), isCompound) && std::none_of(cps.begin(), cps.end(), ScriptText::isLatinLetter);
}

bool ScriptReading::mayBeMisreadHan(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    const auto cps = codePoints(unspaced(words));
    if (cps.empty() || cps.size() > 2 || std::any_of(cps.begin(), cps.end(), isCompound)) return false;
    bool letters = false;
    for (const auto& w : words)
        for (const auto& s : w.symbols) {
            if (!text::hasLetterOrDigit(s.text)) continue;
            // The glyph under the symbol's middle.
            PixelRect ink;
            for (const auto& g : glyphs)
                if (s.box.centerX() >= g.x && s.box.centerX() < g.right()) ink = g;
            // Latin capitals and figures stand narrower than tall, but for the widest few.
            if (ink.empty() || 10 * ink.width < 9 * ink.height) return false;
            // A Han glyph fills a square cell, whatever parts the mark finder cut it into ("六"):
            // that glyph with the ink stacked over and under it far wider than tall is Latin run
            // together ("4G" in small bold type).
            PixelRect column = ink;
            for (const auto& g : glyphs)
                if (g.x < ink.right() && g.right() > ink.x) column = column.united(g);
            if (10 * column.width > 13 * column.height) return false;
            letters = true;
        }
    return letters;
}

bool ScriptReading::mayBeMisreadHebrew(const std::vector<RecognizedWord>& words) {
    const auto cps = codePoints(unspaced(words));
    if (cps.empty() || cps.size() > 4 || readsAsFigure(unspaced(words))) return false;
    const bool hebrew = std::any_of(cps.begin(), cps.end(), [](UChar32 c) { return ScriptText::scriptOf(c) == USCRIPT_HEBREW; });
    const bool latinWord = std::all_of(cps.begin(), cps.end(), [](UChar32 c) {
        return u_isalpha(c) && ScriptText::scriptOf(c) == USCRIPT_LATIN;
    });
    return !hebrew && !latinWord;
}

std::optional<TextRegion> ScriptReading::peeledPart(const TextRegion& region, const std::vector<TextRegion>& peeled) {
    for (const auto& p : peeled)
        if (p.glyphs.size() < region.glyphs.size() && region.box.contains(p.box)) return p;
    return std::nullopt;
}

std::optional<PixelRect> ScriptReading::markAfterNumber(const TextRegion& region, const std::vector<RecognizedWord>& words) {
    if (region.peeledIcons.empty() || words.empty() || words.back().text.empty()) return std::nullopt;
    const char last = words.back().text.back();
    if (last < '0' || last > '9') return std::nullopt;
    const PixelRect& mark = region.peeledIcons.back();
    if (mark.x < region.box.right()) return std::nullopt;
    return mark;
}

std::vector<PixelRect> ScriptReading::inkColumns(const RecognizedWord& word, const std::vector<PixelRect>& glyphs) {
    PixelRect span;
    for (const auto& s : word.symbols) span = span.united(s.box);
    std::vector<PixelRect> columns;
    for (const auto& g : glyphs) {
        if (g.centerX() < span.x || g.centerX() >= span.right()) continue;
        if (!columns.empty() && g.x < columns.back().right()) columns.back() = columns.back().united(g);
        else columns.push_back(g);
    }
    return columns;
}

ScriptReading::ColumnsBefore ScriptReading::columnsBeforeLast(const std::vector<PixelRect>& columns) {
    ColumnsBefore before;
    for (std::size_t k = 0; k + 1 < columns.size(); ++k) {
        before.narrow = before.narrow && 5 * columns[k].width <= 4 * columns[k].height;
        before.widest = std::max(before.widest, columns[k].width);
        before.ink = before.ink.united(columns[k]);
    }
    return before;
}

bool ScriptReading::inkReadByAnotherWord(const std::vector<RecognizedWord>& words, std::size_t word, const PixelRect& ink) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i == word) continue;
        for (const auto& s : words[i].symbols)
            if (s.box.centerX() >= ink.x && s.box.centerX() < ink.right()) return true;
    }
    return false;
}

std::vector<ScriptReading::GlyphAfterDigits> ScriptReading::squareGlyphsAfterDigits(const std::vector<RecognizedWord>& words,
                                                                                   const std::vector<PixelRect>& glyphs) {
    std::vector<GlyphAfterDigits> found;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto& symbols = words[i].symbols;
        const bool digits = symbols.size() >= 2 && std::all_of(symbols.begin(), symbols.end(), [](const RecognizedSymbol& s) {
            return DigitRuns::isDigit(s.text);
        });
        // A Latin word whose syllable after it came back as a sign ("HDR로" as "HDR&").
        auto isSign = [](const RecognizedSymbol& s) { return !text::hasLetterOrDigit(s.text); };
        const auto signs = static_cast<std::size_t>(std::find_if_not(symbols.rbegin(), symbols.rend(), isSign) - symbols.rbegin());
        // A letter among them: a percent sign after digits is one ("50%").
        const auto firstSign = symbols.end() - static_cast<std::ptrdiff_t>(signs);
        const bool latin = !digits && signs > 0 && signs < symbols.size() &&
                           std::all_of(symbols.begin(), firstSign, [](const RecognizedSymbol& s) { return isLatinWord(s.text); }) &&
                           std::any_of(symbols.begin(), firstSign, [](const RecognizedSymbol& s) {
                               const auto cps = codePoints(s.text);
                               return std::any_of(cps.begin(), cps.end(), [](UChar32 c) { return u_isalpha(c) != 0; });
                           });
        if (!digits && !latin) continue;
        const auto columns = inkColumns(words[i], glyphs);
        if (columns.size() < 2) continue;
        PixelRect last = columns.back();
        // Small type runs a letter into the syllable after it ("R로" one mark): the sign read
        // there begins the syllable's ink.
        if (latin && std::prev(firstSign)->box.centerX() >= last.x && firstSign->box.x > last.x &&
            firstSign->box.x < last.right())
            last.width = last.right() - firstSign->box.x, last.x = firstSign->box.x;
        // The digits before it: each narrower than tall.
        const auto figures = digits ? columnsPerFigure(columns, words[i]) : columns;
        const auto [before, widest, narrow] = columnsBeforeLast(figures);
        // Two more figures set tight stand level with those: after figures that touch, only a
        // glyph reaching past their top or foot is taken.
        if (figures.size() > columns.size() && 10 * last.height < 11 * before.height) continue;
        // Capitals stand as wide as a syllable ("MB를"): after them the sign read there tells it.
        if (!narrow && !latin) continue;
        if (20 * last.width < 17 * last.height || (!latin && 10 * last.width < 14 * widest) ||
            10 * last.height < 9 * before.height)
            continue;
        if (digits && figuresInCell(last, before, glyphs)) continue;
        std::size_t first = symbols.size();
        while (first > 0 && symbols[first - 1].box.centerX() >= last.x) --first;
        if (first == 0 || first == symbols.size() || (latin && symbols.size() - first > signs)) continue;
        // Ink another word reads is no part of this one.
        if (inkReadByAnotherWord(words, i, last)) continue;
        found.push_back({i, first, last});
    }
    return found;
}

bool ScriptReading::opensNextWord(const std::vector<RecognizedWord>& words, std::size_t word, const std::string& glyph) {
    return word + 1 < words.size() && !words[word + 1].symbols.empty() && words[word + 1].symbols.front().text == glyph;
}

bool ScriptReading::joinsAcrossBracket(const TextRegion& left, const std::vector<RecognizedWord>& leftWords,
                                       const TextRegion& right, const std::vector<RecognizedWord>& rightWords) {
    if (left.glyphs.empty() || right.glyphs.empty()) return false;
    const PixelRect &a = left.box, &b = right.box;
    const int height = std::max(left.glyphHeight, right.glyphHeight);
    const int shared = overlap(a.y, a.bottom(), b.y, b.bottom());
    // Half an em of the bracket's own beside the widest gap inside a label.
    const int gap = b.x - a.right();
    if (height <= 0 || 2 * shared < std::min(a.height, b.height) || gap < 0 || gap > 1.4 * height) return false;
    // A bracket's ink is narrow. One that touches the glyph it encloses ("（周") makes one mark
    // with it, that stands taller than the other region's glyphs: a bracket reaches above and
    // below Han.
    auto bracketInk = [&](const PixelRect& g, int besideHeight) {
        return 2 * g.width <= height || (g.width <= 2 * height && 10 * g.height >= 11 * besideHeight);
    };
    const bool closes = HanWordSpaces::fullWidthBracketAtEnd(unspaced(leftWords), true) &&
                        bracketInk(left.glyphs.back(), right.glyphHeight);
    const bool opens = HanWordSpaces::fullWidthBracketAtEnd(unspaced(rightWords), false) &&
                       bracketInk(right.glyphs.front(), left.glyphHeight);
    return closes || opens;
}

bool ScriptReading::isCountUnit(const std::string& text) {
    static const std::u32string units =
        U"元円圓件个個次人天年月日号號分秒时時周週张張台项項条條点點位名本枚回岁歳歲页頁篇首部间間家杯份组組期章话話课課层層站倍度万萬亿億";
    const auto cps = codePoints(text);
    return cps.size() == 1 && units.find(static_cast<char32_t>(cps[0])) != std::u32string::npos;
}

} // namespace kelvora
