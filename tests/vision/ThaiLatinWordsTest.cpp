#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/text/ThaiLatinWords.h"

namespace kelvora {
namespace {
namespace latinwords {

// A word of one-byte symbols (or one Thai symbol), each 14 px wide, from x.
RecognizedWord wordOf(const std::string& text, float confidence, int x = 0) {
    RecognizedWord w;
    if (static_cast<unsigned char>(text[0]) >= 0x80) {
        w.symbols.push_back({text, {x, 10, 30, 20}, confidence});
    } else {
        for (char c : text) {
            w.symbols.push_back({std::string(1, c), {x, 10, 12, 20}, confidence});
            x += 14;
        }
    }
    w.confidence = confidence;
    w.fitToSymbols();
    return w;
}

TEST(ThaiLatinWordsTest, FewFiguresAndDoubtedLettersMayBeLetters) {
    struct Case {
        const char* name;
        RecognizedWord word;
        bool again;
    };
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
        return std::vector<RecognizedWord>{wordOf("GB", 0.967f, 70)};
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"112", "68"}));
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[1].text, "112");
    EXPECT_EQ(words[2].text, "GB");
    EXPECT_EQ(words[2].line, 3);
    EXPECT_EQ(words[2].box, (PixelRect{90, 10, 26, 20})) << "its own box, not the ink cut out for it";
}

} // namespace latinwords
} // namespace
} // namespace kelvora
