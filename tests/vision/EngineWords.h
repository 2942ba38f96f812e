#pragma once

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/Text.h"
#include "testing/VisionFixtures.h"
#include "vision/InkBlocks.h"
#include "vision/text/MarkedScriptWords.h"
#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora::testing {

// A dictionary that knows `words` and nothing else.
inline MarkedScriptWords::Dictionary knowing(std::set<std::string> words) {
    return [words = std::move(words)](const std::string& w) { return words.count(w) > 0; };
}

// Ink of a line: one glyph per left edge and width, 30 px tall at y = 10.
inline std::vector<PixelRect> glyphRow(const std::vector<std::pair<int, int>>& pieces) {
    std::vector<PixelRect> glyphs;
    for (const auto& [x, width] : pieces) glyphs.push_back({x, 10, width, 30});
    return glyphs;
}

// A case of the stages that drop figures the ink of a one-word label has no room for: the word
// read, its glyphs (left edge and width, as `glyphRow`) and the text left.
struct FigureInkCase {
    const char* name;
    RecognizedWord read;
    std::vector<std::pair<int, int>> ink;
    std::string expected;
};

template <typename Drop>
void expectFigureDrops(const std::vector<FigureInkCase>& cases, Drop drop) {
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label = {c.read};
        drop(label, glyphRow(c.ink));
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

// A word of `symbols`, each in a box 20 px wide and 30 px tall at y = 40, 22 px apart from `x`.
inline RecognizedWord cellWord(const std::vector<std::string>& symbols, int x = 10) {
    std::vector<std::pair<std::string, PixelRect>> boxed;
    for (const auto& s : symbols) boxed.emplace_back(s, PixelRect{x, 40, 20, 30}), x += 22;
    return engineWord(boxed, 0.9f);
}

// A case of the mends that swap a letter or mark where the label then reads known words: the
// symbols read, one cell each, the words known, and the text the mend leaves.
struct CellMendCase {
    const char* name;
    std::vector<std::string> read;
    std::set<std::string> words;
    std::string expected;
};

template <typename Mend>
void expectCellMends(const std::vector<CellMendCase>& cases, Mend mend) {
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label{cellWord(c.read)};
        mend(label, knowing(c.words));
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

// How a region's glyph height is taken: as tall as its glyphs stand together, or the median of
// their heights, as the region finder gives one.
enum class GlyphHeight { box, median };

// A region of the region finder holding `glyphs`.
inline TextRegion regionOfGlyphs(const std::vector<PixelRect>& glyphs, GlyphHeight height = GlyphHeight::box) {
    TextRegion r;
    r.glyphs = glyphs;
    std::vector<int> heights;
    for (const auto& g : glyphs) r.box = r.box.united(g), heights.push_back(g.height);
    if (height == GlyphHeight::box) {
        r.glyphHeight = r.box.height;
    } else if (!heights.empty()) {
        std::sort(heights.begin(), heights.end());
        r.glyphHeight = heights[heights.size() / 2];
    }
    return r;
}

// A region of `glyphs` glyphs `height` px tall on the baseline y = 50 + `lower`, 16 px wide and
// 20 px apart, from `x` on.
inline TextRegion wordOfGlyphs(int x, int glyphs, int height = 30, int lower = 0) {
    std::vector<PixelRect> boxes;
    for (int k = 0; k < glyphs; ++k) boxes.push_back({x + 20 * k, 50 + lower - height, 16, height});
    return regionOfGlyphs(boxes);
}

// A case of the stages that join rows the region finder found apart: the regions found and the
// boxes of the regions after.
struct RowJoinCase {
    const char* name;
    std::vector<TextRegion> found;
    std::vector<PixelRect> boxes;
};

// Checks each case's boxes after `join`, and that no glyph was lost or added on the way.
template <typename Join>
void expectRowJoins(const std::vector<RowJoinCase>& cases, Join join) {
    for (const auto& c : cases) {
        const auto joined = join(c.found);
        std::vector<PixelRect> boxes;
        std::size_t glyphs = 0, found = 0;
        for (const auto& r : joined) boxes.push_back(r.box), glyphs += r.glyphs.size();
        for (const auto& r : c.found) found += r.glyphs.size();
        EXPECT_EQ(boxes, c.boxes) << c.name;
        EXPECT_EQ(glyphs, found) << c.name;
    }
}

// A symbol as the engine placed it on a line: its text, its box's left edge and width.
struct SymbolAt {
    const char* text;
    int x;
    int width;
};

// A word of the engine, its symbols' boxes 30 px tall at y = 10.
inline RecognizedWord engineWord(const std::vector<SymbolAt>& symbols) {
    RecognizedWord w;
    w.confidence = 0.9f;
    for (const auto& s : symbols) w.symbols.emplace_back(s.text, PixelRect{s.x, 10, s.width, 30}, 0.9f);
    w.fitToSymbols();
    return w;
}

// A word of one symbol per code point of `text`, each 14 px wide, 16 apart from `x`.
inline RecognizedWord spelledWord(const std::string& text, int x, float confidence = 0.8f, float glyphConfidence = 0.95f) {
    RecognizedWord w;
    for (char32_t c : text::codePoints(text)) {
        w.symbols.push_back({text::fromCodePoints(std::u32string(1, c)), {x, 10, 14, 20}, glyphConfidence});
        x += 16;
    }
    w.fitToSymbols();
    w.confidence = confidence;
    return w;
}

// A word of one symbol per code point of `text`, spread evenly over [x, x + width), 30 px tall at
// y = 40, on line `line`.
inline RecognizedWord spreadWord(const std::string& text, int x, int width, float confidence, int line) {
    RecognizedWord w;
    const auto cps = text::codePoints(text);
    const int step = std::max<int>(1, width / static_cast<int>(cps.size()));
    for (std::size_t i = 0; i < cps.size(); ++i)
        w.symbols.push_back({text::fromCodePoints(std::u32string(1, cps[i])), {x + static_cast<int>(i) * step, 40, step, 30}, confidence});
    w.confidence = confidence;
    w.line = line;
    w.fitToSymbols();
    return w;
}

// A symbol as the engine read it in a box of its own.
struct BoxedSymbol {
    const char* text;
    PixelRect box;
};

// A word of `symbols`, it and each symbol read at 0.9.
inline RecognizedWord boxedWord(const std::vector<BoxedSymbol>& symbols) {
    RecognizedWord w;
    w.confidence = 0.9f;
    for (const auto& s : symbols) w.symbols.emplace_back(s.text, s.box, 0.9f);
    w.fitToSymbols();
    return w;
}

// A word as the engine reads it: `symbols` in logical order, each on its own ink, read at
// `confidence`.
inline RecognizedWord wordOnInk(const std::vector<std::pair<std::string, PixelRect>>& symbols,
                                float confidence = 0.9f) {
    RecognizedWord w;
    for (const auto& [text, box] : symbols) {
        w.symbols.push_back({text, box, confidence});
        w.box = w.box.united(box);
    }
    w.rejoinText();
    return w;
}

// A word of glyphs drawn as blocks, each shape's blocks placed from its top left corner, set
// side by side `gap` px apart from x = 10 at y = 10, each read as one symbol over its ink; and
// the blocks drawn.
struct ShapedWord {
    RecognizedWord word;
    std::vector<PixelRect> blocks;
};

inline ShapedWord shapedWord(const std::vector<std::pair<std::string, const std::vector<PixelRect>*>>& glyphs, int gap) {
    ShapedWord shaped;
    int x = 10;
    for (const auto& [text, shape] : glyphs) {
        PixelRect box;
        for (PixelRect b : *shape) {
            b.x += x, b.y += 10;
            shaped.blocks.push_back(b);
            box = box.united(b);
        }
        shaped.word.symbols.push_back({text, box, 0.9f});
        x = box.right() + gap;
    }
    shaped.word.fitToSymbols();
    return shaped;
}

// A letter as read, with its own mark from row `top` to row `bottom`.
struct InkedLetter {
    const char* text;
    int top;
    int bottom;
};

// Words of such letters 16 px wide, 20 px apart and a space between words, and their marks.
struct InkedLine {
    std::vector<RecognizedWord> words;
    std::vector<PixelRect> glyphs;
};

inline InkedLine inkedLine(const std::vector<std::vector<InkedLetter>>& words) {
    InkedLine line;
    int x = 0;
    for (const auto& letters : words) {
        RecognizedWord w;
        for (const auto& letter : letters) {
            const PixelRect ink{x, letter.top, 16, letter.bottom - letter.top};
            w.symbols.push_back({letter.text, ink, 0.9f});
            line.glyphs.push_back(ink);
            x += 20;
        }
        w.fitToSymbols();
        line.words.push_back(std::move(w));
        x += 12;
    }
    return line;
}

// A label of the engine's words, 28 px high at y = 10: a symbol per code point, 14 px wide,
// `space` px between words.
inline std::vector<RecognizedWord> spacedLabel(const std::vector<std::string>& words, int space = 8) {
    std::vector<RecognizedWord> label;
    int x = 100;
    for (const auto& text : words) {
        RecognizedWord w;
        for (char32_t c : text::codePoints(text)) {
            w.symbols.push_back({text::fromCodePoints(std::u32string(1, c)), {x, 10, 14, 28}, 0.9f});
            x += 15;
        }
        w.fitToSymbols();
        label.push_back(w);
        x += space;
    }
    return label;
}

// A label's words' texts, `separator` between them.
inline std::string labelText(const std::vector<RecognizedWord>& label, const char* separator = " ") {
    std::string s;
    for (const auto& w : label) s += (s.empty() ? "" : separator) + w.text;
    return s;
}

// A case of the stages that keep words of the engine's reading it dropped as junk: the words
// read (as `spacedLabel` sets them), those kept as sure, and the text kept after the stage.
struct KeptWordsCase {
    const char* name;
    std::vector<std::string> read;
    std::vector<std::size_t> kept;  // words of `read` kept as sure
    const char* after;
};

template <typename Keep>
void expectKeptWords(const std::vector<KeptWordsCase>& cases, Keep keep) {
    for (const auto& c : cases) {
        const auto all = spacedLabel(c.read);
        std::vector<RecognizedWord> kept;
        for (std::size_t k : c.kept) kept.push_back(all[k]);
        keep(all, kept);
        EXPECT_EQ(labelText(kept), c.after) << c.name;
    }
}

// Thai lines: letters 30 px tall standing on the line at y 70.
namespace thai {

inline constexpr int kHeight = 30, kBaseline = 70;

inline PixelRect letterAt(int x, int width) { return {x, kBaseline - kHeight, width, kHeight}; }

// A word of one symbol per character over [x, x + width).
inline RecognizedWord wordOf(const std::string& text, int x, int width, float confidence = 0.9f, int line = 3) {
    return spreadWord(text, x, width, confidence, line);
}

inline const std::string kRun = "\u0E27\u0E34\u0E48\u0E07";  // วิ่ง

} // namespace thai

// A case of the mends that read a label's marks from ink drawn as blocks: the words read, the
// blocks, and the label's text after the mend.
struct InkedLabelCase {
    const char* name;
    std::vector<RecognizedWord> read;
    std::vector<PixelRect> ink;
    std::string expected;
};

// Each case's label mended over its ink on a `width` x `height` screenshot.
template <typename Mend>
void expectInkedLabels(const std::vector<InkedLabelCase>& cases, int width, int height, Mend mend) {
    for (const auto& c : cases) {
        auto label = c.read;
        const auto gray = inkBlocks(width, height, c.ink);
        mend(label, gray.get());
        EXPECT_EQ(labelText(label), c.expected) << c.name;
    }
}

// Each label's text, a space between its words.
inline std::vector<std::string> labelTexts(const std::vector<std::vector<RecognizedWord>>& labels) {
    std::vector<std::string> out;
    for (const auto& label : labels) out.push_back(labelText(label));
    return out;
}

// A word of symbols 20 px wide from each `x` on, left to right as drawn; its text in the order
// given.
inline RecognizedWord drawnWord(const std::vector<std::pair<std::string, int>>& symbols) {
    RecognizedWord w;
    for (const auto& [text, x] : symbols) {
        w.symbols.push_back({text, {x, 10, 20, 30}, 0.95f});
        w.box = w.box.united(w.symbols.back().box);
    }
    w.rejoinText();
    return w;
}

// A word of one symbol per byte of `text`, 20 x 30 px at a 24 px pitch from `x`, each read at
// `confidence`.
inline RecognizedWord pitchedWord(const std::string& text, int x, float confidence) {
    RecognizedWord w;
    w.confidence = confidence;
    for (char c : text) w.symbols.emplace_back(std::string(1, c), PixelRect{x, 10, 20, 30}, confidence), x += 24;
    w.fitToSymbols();
    return w;
}

// A word read right to left as the engine gives it: a symbol per code point of `text`, spread
// evenly across `box` from its right edge.
inline RecognizedWord lettersAcross(const std::string& text, const PixelRect& box, float confidence = 0.8f) {
    const auto cps = text::codePoints(text);
    if (cps.empty()) return RecognizedWord{};
    std::vector<std::pair<std::string, PixelRect>> symbols;
    const int each = box.width / static_cast<int>(cps.size());
    for (std::size_t i = 0; i < cps.size(); ++i)
        symbols.emplace_back(text::fromCodePoints(std::u32string(1, cps[i])),
                             PixelRect{box.right() - (static_cast<int>(i) + 1) * each, box.y, each, box.height});
    return engineWord(symbols, confidence);
}

// Each word's text.
inline std::vector<std::string> wordTexts(const std::vector<RecognizedWord>& words) {
    std::vector<std::string> out;
    for (const auto& w : words) out.push_back(w.text);
    return out;
}

// A case of the mends that change a lone syllable's letters from its ink: the ink drawn into the
// syllable over the marks every case shares, the syllable read and the one the mend leaves.
struct DrawnSyllableCase {
    const char* name;
    std::vector<PixelRect> extra;
    const char* read;
    const char* expected;
};

// Each case's syllable read over x = 18 to 50 (`engineWord`'s rows) on an 80 x 50 screenshot of
// `marks` and the case's ink, and mended by `mend(label, gray)`.
template <typename Mend>
void expectDrawnSyllableMends(const std::vector<PixelRect>& marks, const std::vector<DrawnSyllableCase>& cases, Mend mend) {
    for (const auto& c : cases) {
        auto ink = marks;
        ink.insert(ink.end(), c.extra.begin(), c.extra.end());
        const auto gray = inkBlocks(80, 50, ink);
        std::vector<RecognizedWord> label{engineWord({{c.read, 18, 32}})};
        mend(label, gray.get());
        EXPECT_EQ(wordTexts(label), (std::vector<std::string>{c.expected})) << c.name;
    }
}

// A case of a word's marks as drawn and its symbols as the engine read them.
struct ReadOverInk {
    const char* name;
    std::vector<PixelRect> drawn;
    std::vector<std::pair<std::string, PixelRect>> read;
    std::string expected;
};

} // namespace kelvora::testing
