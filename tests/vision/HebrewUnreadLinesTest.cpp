#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/HebrewUnreadLines.h"
#include "vision/text/PixPtr.h"

namespace kelvora {
namespace unread_lines {
namespace {

// A word read over the ink, the engine this sure of it.
RecognizedWord readOnInk(const std::vector<std::pair<std::string, PixelRect>>& symbols, float confidence) {
    auto w = testing::wordOnInk(symbols, confidence);
    w.confidence = confidence;
    return w;
}

// כיבוי: letters 40 px tall from y = 20 on a line at y = 60, its vav a stem that stops there.
const PixelRect kaf{150, 20, 28, 40}, firstYod{135, 20, 8, 24}, bet{100, 20, 28, 40}, stem{85, 20, 8, 40},
    lastYod{70, 20, 8, 24};
const std::string k = "\u05DB", y = "\u05D9", b = "\u05D1", nun = "\u05DF", vav = "\u05D5", lamed = "\u05DC";
const std::string offWord = k + y + b + vav + y;

RecognizedWord hebrewOnly(const std::string& last, float confidence) {
    return readOnInk({{k, kaf}, {y, firstYod}, {b, bet}, {nun, stem}, {last, lastYod}}, confidence);
}

// `read` with the word as spelled doubted to `word`, its letters as sure as they were.
RecognizedWord spelled(RecognizedWord read, float word) {
    read.confidence = word;
    return read;
}

RecognizedWord figures(float confidence) { return readOnInk({{"\u201C", lastYod}, {"2", stem}, {"7", bet}, {"3", kaf}}, confidence); }

TEST(HebrewUnreadLinesTest, ALineReadAsNothingOrDoubtedFiguresTakesTheKnownHebrewWord) {
    const PixPtr gray = testing::inkBlocks(200, 100, {kaf, firstYod, bet, stem, lastYod});
    const auto isWord = testing::knowing({offWord});
    struct Case {
        const char* name;
        std::vector<RecognizedWord> first;
        std::vector<RecognizedWord> again;
        const char* taken;  // nullptr: none
    };
    const std::vector<Case> cases = {
        // The vav taken for a final nun is mended by its ink before the dictionary judges.
        {"read as nothing", {}, {hebrewOnly(y, 0.46f)}, "\u05DB\u05D9\u05D1\u05D5\u05D9"},
        {"doubted figures", {figures(0.61f)}, {hebrewOnly(y, 0.42f)}, "\u05DB\u05D9\u05D1\u05D5\u05D9"},
        {"sure figures", {figures(0.9f)}, {hebrewOnly(y, 0.46f)}, nullptr},
        {"a Hebrew letter read already", {readOnInk({{k, kaf}}, 0.5f)}, {hebrewOnly(y, 0.46f)}, nullptr},
        // So is the last yod read as a lamed, which does not rise over the letters.
        {"a yod read as a lamed", {}, {hebrewOnly(lamed, 0.46f)}, "\u05DB\u05D9\u05D1\u05D5\u05D9"},
        {"an unknown word", {}, {hebrewOnly("\u05E8", 0.46f)}, nullptr},
        {"too doubted", {}, {hebrewOnly(y, 0.3f)}, nullptr},
        // Each letter sure, the word doubted only as spelled: the ink's mends answer that doubt,
        // where they change a letter; a word too doubted for its letters stays out all the same.
        {"sure letters of a misspelled word", {}, {spelled(hebrewOnly(lamed, 0.95f), 0.3f)}, "\u05DB\u05D9\u05D1\u05D5\u05D9"},
        {"sure letters, nothing mended", {}, {spelled(readOnInk({{k, kaf}, {y, firstYod}, {b, bet}, {vav, stem}, {y, lastYod}}, 0.95f), 0.3f)}, nullptr},
        {"sure letters of a word far too doubted", {}, {spelled(hebrewOnly(lamed, 0.95f), 0.1f)}, nullptr},
        {"two words", {}, {readOnInk({{k, kaf}, {y, firstYod}}, 0.9f), readOnInk({{b, bet}, {vav, stem}, {y, lastYod}}, 0.9f)}, nullptr},
        {"nothing", {}, {}, nullptr},
    };
    for (const auto& c : cases) {
        const auto w = HebrewUnreadLines::read(c.first, gray.get(), [&] { return c.again; }, isWord);
        ASSERT_EQ(w.has_value(), c.taken != nullptr) << c.name;
        if (!w) continue;
        EXPECT_EQ(w->text, c.taken) << c.name;
    }
}

TEST(HebrewUnreadLinesTest, ASurelyReadLineIsNotReadAgain) {
    bool asked = false;
    const auto w = HebrewUnreadLines::read({figures(0.9f)}, nullptr, [&] {
        asked = true;
        return std::vector<RecognizedWord>{};
    }, testing::knowing({offWord}));
    EXPECT_FALSE(w.has_value());
    EXPECT_FALSE(asked);
}

} // namespace
} // namespace unread_lines
} // namespace kelvora
