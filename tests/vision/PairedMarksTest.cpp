#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/PairedMarks.h"
#include "vision/text/PixPtr.h"

namespace kelvora {
namespace {

// Glyphs drawn as blocks on a line whose syllables stand 24 px tall from y = 22: a bracket
// reaches above and below them, a quote hangs at their top. Each shape's twin is it turned
// half round.
std::vector<PixelRect> pairedMarkGlyph(const std::string& glyph, int x) {
    if (glyph == "(") return {{x + 5, 18, 4, 4}, {x + 3, 22, 4, 6}, {x, 28, 4, 14}, {x + 3, 42, 4, 6}, {x + 5, 48, 4, 4}};
    if (glyph == ")") return {{x, 18, 4, 4}, {x + 2, 22, 4, 6}, {x + 5, 28, 4, 14}, {x + 2, 42, 4, 6}, {x, 48, 4, 4}};
    if (glyph == "\u2018") return {{x + 3, 18, 3, 3}, {x + 1, 21, 3, 3}, {x, 24, 5, 5}};
    if (glyph == "\u2019") return {{x + 1, 18, 5, 5}, {x + 3, 23, 3, 3}, {x + 1, 26, 3, 3}};
    if (glyph == "|") return {{x + 3, 18, 4, 34}};
    // Corner brackets in an em cell, the opening one in its upper part, the closing one its half
    // turn about the middle of the line; an exclamation mark's bar and dot.
    if (glyph == "\u300C") return {{x + 1, 18, 3, 16}, {x + 4, 18, 4, 3}};
    if (glyph == "\u300D") return {{x + 4, 26, 3, 16}, {x, 39, 4, 3}};
    if (glyph == "\uFF01") return {{x + 2, 18, 3, 22}, {x + 2, 44, 3, 3}};
    // A guillemet's two chevrons, each a mark of its own at the middle of the syllables' height.
    if (glyph == "\u00AB" || glyph == "\u00BB") {
        const bool opening = glyph == "\u00AB";
        std::vector<PixelRect> m;
        for (const int left : {x, x + 7})
            for (int k = 0; k < 5; ++k) {
                const int in = 2 * std::abs(k - 2);  // the arm's step off the chevron's point
                m.push_back({left + (opening ? in : 4 - in), 27 + 3 * k, 3, 4});
            }
        return m;
    }
    if (glyph == "\u201C" || glyph == "\u201D") {
        const std::string half = glyph == "\u201C" ? "\u2018" : "\u2019";
        auto m = pairedMarkGlyph(half, x);
        for (const auto& h : pairedMarkGlyph(half, x + 8)) m.push_back(h);
        return m;
    }
    return {{x, 22, 20, 4}, {x, 22, 4, 24}, {x + 16, 22, 4, 24}, {x, 42, 20, 4}};  // a syllable or a figure
}

int pairedMarkWidth(const std::string& glyph) {
    if (glyph == "(" || glyph == ")" || glyph == "|") return 10;
    if (glyph == "\u300C" || glyph == "\u300D" || glyph == "\uFF01") return 8;
    if (glyph == "\u2018" || glyph == "\u2019") return 6;
    if (glyph == "\u00AB" || glyph == "\u00BB") return 14;
    return glyph == "\u201C" || glyph == "\u201D" ? 14 : 20;
}

struct Drawn {
    std::string glyph;
    std::string read;  // as the engine read it; empty where it left the ink out
};

TEST(PairedMarksTest, AnUnreadTwinOfALoneBracketOrQuoteIsPutBack) {
    struct Case {
        const char* name;
        std::vector<std::vector<Drawn>> words;
        const char* expected;
    };
    const Drawn ri{"\uB9AC", "\uB9AC"}, eight{"8", "8"}, six{"6", "6"}, percent{"%", "%"};
    const Drawn ru{"\uB8E8", "\uB8E8"}, ka{"\uCE74", "\uCE74"}, e{"\uC5D0", "\uC5D0"};
    const Case cases[] = {
        {"an opening bracket tight after a syllable", {{ri, {"(", ""}, eight, six, percent, {")", ")"}}}, "\uB9AC(86%)"},
        {"in a word of its own", {{ri, {"(", ""}}, {eight, six, {")", ")"}}}, "\uB9AC (86)"},
        {"a closing bracket", {{ri, {"(", "("}, eight, six, {")", ""}}}, "\uB9AC(86)"},
        {"an opening quote opening the label", {{{"\u2018", ""}, ru, ka, {"\u2019", "\u2019"}, e}}, "\u2018\uB8E8\uCE74\u2019\uC5D0"},
        {"a closing guillemet", {{{"\u00AB", "\u00AB"}, {"L", "L"}, {"\u00BB", ""}}}, "\u00ABL\u00BB"},
        {"an opening guillemet", {{{"\u00AB", ""}, {"L", "L"}, {"\u00BB", "\u00BB"}}}, "\u00ABL\u00BB"},
        {"a guillemet's shape inside a word", {{{"L", "L"}, {"\u00AB", ""}, {"L", "L"}, {"\u00BB", "\u00BB"}}}, "LL\u00BB"},
        // No twin's shape, ink read as a letter, a pair already whole: left as read.
        {"a stroke of another shape", {{ri, {"|", ""}, eight, six, {")", ")"}}}, "\uB9AC86)"},
        {"ink read as a figure", {{ri, {"(", "1"}, eight, six, {")", ")"}}}, "\uB9AC186)"},
        {"a whole pair", {{ri, {"(", "("}, eight, six, {")", ")"}}}, "\uB9AC(86)"},
        {"nothing between the twins", {{{"(", ""}, {")", ")"}}}, ")"},
        // A quote's mark inside a word is an apostrophe; each half of a double quote is read.
        {"an apostrophe", {{{"\u2018", ""}, {"L", "L"}, {"\u2019", "\u2019"}, {"s", "s"}}}, "L\u2019s"},
        {"half of a double quote",
         {{{"\u201C", "\u201C"}, {"L", "L"}, {"\u2019", "\u2019"}, {"\u201D", "\u201D"}}},
         "\u201CL\u2019\u201D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PixelRect> marks;
        std::vector<RecognizedWord> words;
        int x = 10;
        for (const auto& drawnWord : c.words) {
            RecognizedWord w;
            for (const auto& d : drawnWord) {
                const auto m = pairedMarkGlyph(d.glyph, x);
                marks.insert(marks.end(), m.begin(), m.end());
                const int width = pairedMarkWidth(d.glyph);
                if (!d.read.empty()) w.symbols.push_back({d.read, {x, 18, width, 34}, 0.9f});
                x += width + 3;
            }
            w.fitToSymbols();
            words.push_back(std::move(w));
            x += 12;
        }
        const PixPtr pix = testing::inkBlocks(x + 10, 70, marks);
        PairedMarks::restoreTwins(words, pix.get());
        std::string reading;
        for (const auto& w : words) reading += (reading.empty() ? "" : " ") + w.text;
        EXPECT_EQ(reading, c.expected);
    }
}

TEST(PairedMarksTest, InEmCellsATwinReadAsAnotherSignOrSetLowerIsPutBack) {
    struct Case {
        const char* name;
        std::vector<Drawn> word;
        const char* expected;
        bool emCells = true;
        std::vector<PixelRect> extra;  // more ink on the line
    };
    const Drawn xing{"\u884C", "\u884C"}, li{"\u674E", "\u674E"};
    const Case cases[] = {
        {"a closing corner bracket set low", {{"\u300C", "\u300C"}, xing, li, {"\u300D", ""}}, "\u300C\u884C\u674E\u300D", true, {}},
        {"an opening one read as an exclamation mark",
         {{"\u300C", "\uFF01"}, xing, li, {"\u300D", "\u300D"}},
         "\u300C\u884C\u674E\u300D", true, {}},
        {"a closing one read as a figure after one read as a bracket", {{"\u300C", "["}, xing, li, {"\u300D", "1"}}, "[\u884C\u674E]", true, {}},
        // A button's edge under the opening quote is none of its ink.
        {"an opening quote over an edge",
         {xing, {"\u201C", "\u201C"}, li, xing, {"\u201D", ""}},
         "\u884C\u201C\u674E\u884C\u201D",
         true,
         {{2, 56, 76, 3}}},
        // Ink of another shape, read as a letter, or a corner bracket set low outside em cells:
        // left as read.
        {"an exclamation mark's own ink", {{"\uFF01", "\uFF01"}, xing, li, {"\u300D", "\u300D"}}, "\uFF01\u884C\u674E\u300D", true, {}},
        {"a twin read as a letter", {{"\u300C", "\u300C"}, xing, li, {"\u300D", "L"}}, "\u300C\u884C\u674EL", true, {}},
        {"outside em cells", {{"\u300C", "\u300C"}, xing, li, {"\u300D", ""}}, "\u300C\u884C\u674E", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PixelRect> marks = c.extra;
        std::vector<RecognizedWord> words(1);
        int x = 10;
        for (const auto& d : c.word) {
            const auto m = pairedMarkGlyph(d.glyph, x);
            marks.insert(marks.end(), m.begin(), m.end());
            const int width = pairedMarkWidth(d.glyph);
            if (!d.read.empty()) words[0].symbols.push_back({d.read, {x, 18, width, 34}, 0.9f});
            x += width + 3;
        }
        words[0].fitToSymbols();
        const PixPtr pix = testing::inkBlocks(x + 10, 70, marks);
        PairedMarks::restoreTwins(words, pix.get(), c.emCells);
        EXPECT_EQ(words[0].text, c.expected);
    }
}

TEST(PairedMarksTest, InEmCellsABoxSlippedACellPastItsInkStillPlacesTheTwin) {
    struct Case {
        const char* name;
        std::vector<Drawn> word;
        std::size_t slipped;  // the symbol whose box the engine put on the next cell, past its ink
        const char* expected;
    };
    const Drawn xing{"\u884C", "\u884C"}, li{"\u674E", "\u674E"};
    const Case cases[] = {
        // The opening quote stands further before the first box than the label's own margin.
        {"a closing quote", {{"\u201C", ""}, xing, li, {"\u201D", "\u201D"}, xing}, 3, "\u201C\u884C\u674E\u201D\u884C"},
        {"a closing corner bracket", {{"\u300C", ""}, xing, li, {"\u300D", "\u300D"}, xing}, 3, "\u300C\u884C\u674E\u300D\u884C"},
        // The last glyph boxed on the unread closing quote still comes before it.
        {"the glyph before a closing quote", {{"\u201C", "\u201C"}, xing, li, {"\u201D", ""}}, 2, "\u201C\u884C\u674E\u201D"},
        // No twin's ink before the glyphs: left as read.
        {"no opening quote", {xing, li, {"\u201D", "\u201D"}, xing}, 2, "\u884C\u674E\u201D\u884C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PixelRect> marks;
        std::vector<RecognizedWord> words(1);
        int x = 10;
        for (std::size_t k = 0; k < c.word.size(); ++k) {
            const Drawn& d = c.word[k];
            const int width = pairedMarkWidth(d.glyph);
            const auto m = pairedMarkGlyph(d.glyph, x);
            marks.insert(marks.end(), m.begin(), m.end());
            // A slipped box starts where the next glyph does and ends halfway across it.
            const PixelRect box = k == c.slipped ? PixelRect{x + width + 3, 18, 10, 34} : PixelRect{x, 18, width, 34};
            if (!d.read.empty()) words[0].symbols.push_back({d.read, box, 0.9f});
            x += width + 3;
        }
        words[0].fitToSymbols();
        const PixPtr pix = testing::inkBlocks(x + 10, 70, marks);
        PairedMarks::restoreTwins(words, pix.get(), true);
        EXPECT_EQ(words[0].text, c.expected);
    }
}

TEST(PairedMarksTest, AQuoteReadAsAWordOfItsOwnJoinsTheWordItHugs) {
    // Symbols 30 px tall, their boxes their ink on the screenshot; words 16 px apart.
    struct Case {
        const char* name;
        std::vector<std::vector<testing::SymbolAt>> words;
        const char* expected;
        bool guillemets = false;
    };
    const Case cases[] = {
        {"an opening quote close to its word",
         {{{"a", 0, 14}, {"b", 16, 14}}, {{"\u201C", 46, 12}}, {{"c", 62, 14}, {"d", 78, 14}}, {{"e", 108, 14}, {"\u201D", 124, 12}}},
         "ab|\u201Ccd|e\u201D"},
        {"a closing quote close to the word before",
         {{{"a", 0, 14}, {"b", 16, 14}}, {{"c", 46, 14}, {"d", 62, 14}}, {{"\u201C", 79, 12}}, {{"e", 107, 14}}}, "ab|cd\u201C|e"},
        {"a quote opening the label, one word after it", {{{"\u201C", 0, 12}}, {{"c", 16, 14}, {"d", 32, 14}}}, "\u201Ccd"},
        // A word space on both sides, or the gap to the word not plainly narrower: left as read.
        {"a word space on both sides", {{{"a", 0, 14}, {"b", 16, 14}}, {{"\u201C", 46, 12}}, {{"c", 74, 14}}}, "ab|\u201C|c"},
        {"a gap over half the other side's", {{{"a", 0, 14}, {"b", 16, 14}}, {{"\u201C", 46, 12}}, {{"c", 68, 14}}}, "ab|\u201C|c"},
        {"a quote opening the label a space off its word", {{{"\u201C", 0, 12}}, {{"c", 28, 14}, {"d", 44, 14}}}, "\u201C|cd"},
        {"a guillemet, set with a space in French", {{{"a", 0, 14}, {"b", 16, 14}}, {{"\u00AB", 46, 12}}, {{"c", 62, 14}}}, "ab|\u00AB|c"},
        // Greek and Cyrillic set guillemets tight.
        {"a guillemet where they are set tight", {{{"a", 0, 14}, {"b", 16, 14}}, {{"\u00AB", 46, 12}}, {{"c", 62, 14}}}, "ab|\u00ABc", true},
        {"a closing guillemet there", {{{"a", 0, 14}, {"b", 16, 14}}, {{"\u00BB", 33, 12}}, {{"c", 61, 14}}}, "ab\u00BB|c", true},
        {"a guillemet there a space off both words", {{{"a", 0, 14}, {"b", 16, 14}}, {{"\u00AB", 46, 12}}, {{"c", 74, 14}}}, "ab|\u00AB|c",
         true},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words;
        std::vector<PixelRect> glyphs;
        for (const auto& symbols : c.words) {
            words.push_back(testing::engineWord(symbols));
            for (const auto& s : words.back().symbols) glyphs.push_back(s.box);
        }
        const PixPtr pix = testing::inkBlocks(200, 60, glyphs);
        PairedMarks::joinLoneQuotes(words, pix.get(), c.guillemets);
        EXPECT_EQ(testing::labelText(words, "|"), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace kelvora
