/*
 * Checks three repairs of Latin text read beside Thai, each of which edits a list of words in
 * place. The first asks a callback to read short figures or doubted letters again as letters:
 * mayBeLetters picks the words, takes judges the answer, and readInto joins the two. The others
 * ask no reader and look at the ink in a gray image: readOpenCapitals at the first figure of a
 * code, restoreDescenders at an "o" with a stroke under the baseline. Their ink is painted from
 * rectangles, so whether a shape is closed follows from the coordinates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/InkBlocks.h"
#include "vision/text/PixPtr.h"
#include "vision/text/ThaiLatinWords.h"

namespace kelvora {
namespace {
namespace latinwords {

// A word of one-byte symbols (or one Thai symbol), each 14 px wide, from x.
RecognizedWord wordOf(const std::string& text, float confidence, int x = 0) {
    RecognizedWord w;
    // The cast matters where char is signed: the first byte of a Thai letter in UTF-8 would be
    // negative there and fail the comparison. Such text becomes one symbol, however many letters
    // it holds.
    if (static_cast<unsigned char>(text[0]) >= 0x80) {
        w.symbols.push_back({text, {x, 10, 30, 20}, confidence});
    } else {
        for (char c : text) {
            w.symbols.push_back({std::string(1, c), {x, 10, 12, 20}, confidence});
            x += 14;
        }
    }
    w.confidence = confidence;
    // Gives the word its text and box from the symbols, so it has to follow the last of them.
    w.fitToSymbols();
    return w;
}

TEST(ThaiLatinWordsTest, FewFiguresAndDoubtedLettersMayBeLetters) {
    struct Case {
        const char* name;
        RecognizedWord word;
        bool again;
    };
    // For figures the length decides: two and four are read again even at 0.95, one and six are
    // not. For letters the confidence decides, 0.83 against 0.96. A mix such as B2 is left alone
    // even at 0.6.
    const std::vector<Case> cases = {
        {"two figures", wordOf("68", 0.92f), true},
        {"four figures", wordOf("2026", 0.95f), true},
        {"a long number", wordOf("048217", 0.93f), false},
        {"one figure", wordOf("5", 0.6f), false},
        {"letters doubted", wordOf("bom", 0.83f), true},
        {"letters sure", wordOf("HDR", 0.96f), false},
        {"a code of both", wordOf("B2", 0.6f), false},
        {"a time", wordOf("12:07", 0.9f), false},
        {"Thai", wordOf("\u0E08\u0E32\u0E01", 0.5f), false},
    };
    for (const auto& c : cases) EXPECT_EQ(ThaiLatinWords::mayBeLetters(c.word), c.again) << c.name;
}

TEST(ThaiLatinWordsTest, TakesASureReadingOfAsManyLetters) {
    const RecognizedWord before = wordOf("68", 0.92f);
    struct Case {
        const char* name;
        std::vector<RecognizedWord> read;
        bool taken;
    };
    // The answer must be one word of two letters, as 68 has two figures, and surer than its 0.92.
    // GB at 0.91 falls just short of that, and G8 has the length and the confidence but still
    // holds a figure.
    const std::vector<Case> cases = {
        {"letters, sure", {wordOf("GB", 0.967f)}, true},
        {"letters, doubted", {wordOf("GB", 0.85f)}, false},
        {"no surer than the figures", {wordOf("GB", 0.91f)}, false},
        {"a letter fewer", {wordOf("G", 0.97f)}, false},
        {"a letter more", {wordOf("GBE", 0.97f)}, false},
        {"two words", {wordOf("G", 0.97f), wordOf("B", 0.97f)}, false},
        {"a figure in it", {wordOf("G8", 0.97f)}, false},
        {"nothing", {}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ThaiLatinWords::takes(c.read, before), c.taken) << c.name;
}

TEST(ThaiLatinWordsTest, ReadsTheWordsOnTheirInkAndKeepsTheFigures) {
    // "ใช้ไป 112 GB" read as "ใช้ไป 112 68": the letters-only reading of figures is nothing sure.
    std::vector<RecognizedWord> words = {wordOf("\u0E43\u0E0A\u0E49\u0E44\u0E1B", 0.9f), wordOf("112", 0.93f, 40),
                                         wordOf("68", 0.924f, 90)};
    for (auto& w : words) w.line = 3;
    std::vector<std::string> asked;
    ThaiLatinWords::readInto(words, [&](const RecognizedWord& w) {
        asked.push_back(w.text);
        if (w.text == "112") return std::vector<RecognizedWord>{wordOf("Ill", 0.4f, 40)};
        // Placed at x 70 on purpose, while the word it replaces starts at 90. The text is taken
        // over, but the box and the line number must stay those of the old word.
        return std::vector<RecognizedWord>{wordOf("GB", 0.967f, 70)};
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"112", "68"}));
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[1].text, "112");
    EXPECT_EQ(words[2].text, "GB");
    EXPECT_EQ(words[2].line, 3);
    EXPECT_EQ(words[2].box, (PixelRect{90, 10, 26, 20})) << "its own box, not the ink cut out for it";
}

// Figures and capitals 30 px tall from y 20, strokes 4 px, 16 px wide from x.
std::vector<PixelRect> openC(int x) { return {{x, 20, 16, 4}, {x, 20, 4, 30}, {x, 46, 16, 4}}; }
// The spur's stroke starts at y 36 and the top bar ends at 24, so the right side stays open for 12
// rows and no counter is closed. In loopSix the bar at 33 meets the right stroke and closes one.
std::vector<PixelRect> spurG(int x) { return {{x, 20, 16, 4}, {x, 20, 4, 30}, {x, 46, 16, 4}, {x + 12, 36, 4, 14}, {x + 8, 36, 8, 4}}; }
std::vector<PixelRect> ringZero(int x) { return {{x, 20, 16, 4}, {x, 46, 16, 4}, {x, 20, 4, 30}, {x + 12, 20, 4, 30}}; }
std::vector<PixelRect> loopSix(int x) { return {{x, 20, 16, 4}, {x, 20, 4, 30}, {x, 33, 16, 4}, {x, 46, 16, 4}, {x + 12, 33, 4, 17}}; }
std::vector<PixelRect> barSeven(int x) { return {{x, 20, 16, 4}, {x + 12, 20, 4, 30}}; }

TEST(ThaiLatinWordsTest, AFirstFigureWithNoCounterIsACapital) {
    // "ประตู C7": the code after the Thai word, its figures 20 px apart from x 100.
    auto figures = [](const std::string& text) {
        RecognizedWord w;
        for (std::size_t i = 0; i < text.size(); ++i)
            w.symbols.push_back({text.substr(i, 1), {100 + 20 * static_cast<int>(i), 20, 16, 30}, 0.9f});
        w.confidence = 0.9f;
        w.fitToSymbols();
        return w;
    };
    struct Case {
        const char* name;
        std::vector<PixelRect> ink;
        std::string read, after;
    };
    // An open first shape is not enough: the figure read must be a six or a zero, so 77 stays over
    // the same ink that turns 67 into C7. The spur alone decides between C and G. Five figures or
    // a letter after them rule the change out, but a closing colon or quote does not.
    const std::vector<Case> cases = {
        {"C read as a six", openC(100), "67", "C7"},
        {"C read as a zero", openC(100), "07", "C7"},
        {"G read as a six", spurG(100), "67", "G7"},
        {"a six has its counter", loopSix(100), "67", "67"},
        {"a zero has its counter", ringZero(100), "07", "07"},
        {"a seven first", openC(100), "77", "77"},
        {"a long number", openC(100), "07777", "07777"},
        // The middle dot after the code read onto its end, as a colon or a quote.
        {"a dot read as a colon", openC(100), "07:", "C7:"},
        {"a dot read as a quote", openC(100), "67'", "C7'"},
        {"a letter after the figures", openC(100), "07A", "07A"},
    };
    for (const auto& c : cases) {
        auto ink = c.ink;
        for (std::size_t i = 1; i < c.read.size(); ++i) {
            // A colon, quote or letter gets no ink, so the cases that end in one rest on the text
            // that was read.
            if (c.read[i] < '0' || c.read[i] > '9') continue;
            const auto seven = barSeven(100 + 20 * static_cast<int>(i));
            ink.insert(ink.end(), seven.begin(), seven.end());
        }
        const PixPtr gray = testing::inkBlocks(220, 70, ink);
        RecognizedWord thai;
        thai.symbols.push_back({"\u0E1B\u0E23\u0E30\u0E15\u0E39", {10, 20, 70, 30}, 0.9f});
        thai.fitToSymbols();
        std::vector<RecognizedWord> words = {thai, figures(c.read)};
        ThaiLatinWords::readOpenCapitals(words, gray.get());
        ASSERT_EQ(words.size(), 2u) << c.name;
        EXPECT_EQ(words[1].text, c.after) << c.name;
        EXPECT_EQ(words[0].text, thai.text) << c.name;
    }
}

// Small letters with their baseline at y 50 and the x-height at y 30, strokes 4 px.
std::vector<PixelRect> bowlAt(int x) { return {{x, 30, 16, 4}, {x, 46, 16, 4}, {x, 30, 4, 20}, {x + 12, 30, 4, 20}}; }
std::vector<PixelRect> withStem(std::vector<PixelRect> bowl, int x) {
    // Runs from y 30 to 62, 12 px under the baseline at 50. An x of 122 lays it over the bowl's
    // left stroke and 134 over its right one, which is what decides between p and q.
    bowl.push_back({x, 30, 4, 32});
    return bowl;
}

TEST(ThaiLatinWordsTest, ALetterReadAsOReachingUnderTheBaselineIsAPOrAQ) {
    // "142 bpm" read as "bom": "b" at x 100, the bowl at 122, "m" at 144.
    const std::vector<PixelRect> b = {{100, 10, 4, 40}, {100, 30, 16, 4}, {100, 46, 16, 4}, {112, 30, 4, 20}};
    const std::vector<PixelRect> m = {{144, 30, 4, 20}, {152, 30, 4, 20}, {160, 30, 4, 20}, {144, 30, 20, 4}};
    struct Case {
        const char* name;
        std::vector<PixelRect> bowl;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"stem on the left", withStem(bowlAt(122), 122), "bpm"},
        {"stem on the right", withStem(bowlAt(122), 134), "bqm"},
        {"a round letter", bowlAt(122), "bom"},
        {"a tail across the foot", [] {
             auto g = bowlAt(122);
             // The right stroke goes down to 58, the bar crosses at 54 and the last piece comes
             // back up on the left. With ink under both sides of the bowl, neither p nor q fits
             // and the "o" has to stay.
             g.push_back({134, 30, 4, 28});
             g.push_back({122, 54, 16, 4});
             g.push_back({122, 50, 4, 8});
             return g;
         }(), "bom"},
    };
    for (const auto& c : cases) {
        std::vector<PixelRect> ink = b;
        ink.insert(ink.end(), c.bowl.begin(), c.bowl.end());
        ink.insert(ink.end(), m.begin(), m.end());
        const PixPtr gray = testing::inkBlocks(200, 100, ink);
        RecognizedWord w;
        // The box of the "o" ends at the baseline, y 50, even where a stem is drawn to 62, so the
        // descender can be found in the image but not in the symbols.
        w.symbols = {{"b", {100, 10, 16, 40}, 0.9f}, {"o", {122, 30, 16, 20}, 0.8f}, {"m", {144, 30, 20, 20}, 0.9f}};
        w.fitToSymbols();
        std::vector<RecognizedWord> label = {w};
        ThaiLatinWords::restoreDescenders(label, gray.get());
        EXPECT_EQ(label[0].text, c.after) << c.name;
    }
}

} // namespace latinwords
} // namespace
} // namespace kelvora
