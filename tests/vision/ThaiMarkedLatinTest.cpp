#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/PixPtr.h"
#include "vision/text/ThaiMarkedLatin.h"

namespace kelvora {
namespace {
namespace markedlatin {

// Two letters 20 px tall from y = 40, read as Latin.
const PixelRect first{10, 40, 12, 20}, second{26, 40, 12, 20};

RecognizedWord thaiWord(const std::string& text, float confidence) {
    RecognizedWord w;
    w.text = text;
    w.box = {10, 30, 28, 34};
    w.confidence = confidence;
    w.symbols.push_back({text, w.box, confidence});
    return w;
}

// Mends `words` on `gray` where the line reads with Latin barred as `thai`; whether it was read so.
bool readWithLatinBarred(std::vector<RecognizedWord>& words, Pix* gray, const std::string& thai, float confidence) {
    bool read = false;
    ThaiMarkedLatin::readInto(words, gray, [&] {
        read = true;
        return std::vector<RecognizedWord>{thaiWord(thai, confidence)};
    });
    return read;
}

TEST(ThaiMarkedLatinTest, ReadsLatinLettersAsTheThaiReadWithLatinBarred) {
    struct Case {
        const char* name;
        bool figureBeside;  // a figure after the word: it is not the line's only one
        std::string latin;
        std::vector<PixelRect> marks;  // ink beside the two letters
        std::string thai;              // read with Latin barred
        float thaiConfidence;
        std::string expected;
        bool readAgain;
    };
    const PixelRect above{28, 31, 6, 6}, below{14, 63, 6, 5};
    const std::vector<Case> cases = {
        {"a mark above", true, "ta", {above}, "ได้", 0.9f, "ได้", true},
        {"a mark below", true, "Ing", {below}, "ได้", 0.9f, "ได้", true},
        {"unsure", true, "ta", {above}, "ได้", 0.5f, "ta", true},
        // The dot of an i is Latin's own.
        {"an i's dot", true, "ti", {above}, "ได้", 0.9f, "ti", false},
        // Over an i, a vowel wider than tall or a mark a good part of the letters' height is no dot.
        {"a flat vowel over an i", true, "ti", {{26, 33, 12, 4}}, "ได้", 0.9f, "ได้", true},
        {"a tall mark over an i", true, "ti", {{28, 28, 9, 9}}, "ได้", 0.9f, "ได้", true},
        {"no mark", true, "ta", {}, "ได้", 0.9f, "ta", false},
        // A leading vowel's tall stroke read as an opening bracket.
        {"a bracket before a small letter", true, "[a", {above}, "ได้", 0.9f, "ได้", true},
        {"a bracket, no mark", true, "[a", {}, "ได้", 0.9f, "[a", false},
        {"a mark over the word beside it", true, "ta", {{50, 31, 6, 6}}, "ได้", 0.9f, "ta", false},
        // A short word alone on the line, no mark apart: the word's marks ran into its letters,
        // and the Thai read holds one over them.
        {"two letters alone", false, "Ja", {}, "ปิด", 0.9f, "ปิด", true},
        {"small letters alone", false, "da", {}, "ปิด", 0.9f, "ปิด", true},
        {"unsure alone", false, "da", {}, "ปิด", 0.5f, "da", true},
        {"no mark read over the letters", false, "bpm", {}, "วอทา", 0.9f, "bpm", true},
        {"capitals alone", false, "OK", {}, "ปิด", 0.9f, "OK", false},
        {"a longer word alone", false, "Wifi", {}, "ปิด", 0.9f, "Wifi", false},
    };
    for (const auto& c : cases) {
        std::vector<PixelRect> ink{first, second};
        ink.insert(ink.end(), c.marks.begin(), c.marks.end());
        const PixPtr gray = testing::inkBlocks(80, 90, ink);
        std::vector<RecognizedWord> words{testing::engineWord({{c.latin, {10, 40, 28, 20}}}, 0.95f)};
        if (c.figureBeside) words.push_back(testing::engineWord({{"4", {60, 40, 10, 20}}}, 0.95f));
        const std::size_t count = words.size();
        const bool read = readWithLatinBarred(words, gray.get(), c.thai, c.thaiConfidence);
        ASSERT_EQ(words.size(), count) << c.name;
        EXPECT_EQ(words[0].text, c.expected) << c.name;
        EXPECT_EQ(read, c.readAgain) << c.name;
    }
}

// Read with Latin barred, the line model may read one tone mark's ink twice, the second time as
// another tone and unsure; a letter carries one tone at most.
TEST(ThaiMarkedLatinTest, DropsTheLessSureOfTwoTonesReadInARow) {
    const std::string noNu = "\u0E42\u0E19", maiTho = "\u0E49", maiTri = "\u0E4A", toTao = "\u0E15";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, float>> thai;  // read with Latin barred, a word each
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"the doubted one first", {{noNu, 0.9f}, {maiTri, 0.4f}, {maiTho, 0.75f}, {toTao, 0.8f}}, noNu + maiTho + toTao},
        {"the doubted one second", {{noNu, 0.9f}, {maiTho, 0.75f}, {maiTri, 0.4f}, {toTao, 0.8f}}, noNu + maiTho + toTao},
        // A single tone read unsure leaves the reading unsure.
        {"one doubted tone", {{noNu, 0.9f}, {maiTri, 0.4f}, {toTao, 0.8f}}, "lua"},
    };
    for (const auto& c : cases) {
        const PixPtr gray = testing::inkBlocks(80, 90, {first, second, {28, 31, 6, 6}});
        std::vector<RecognizedWord> words{testing::engineWord({{"lua", {10, 40, 28, 20}}}, 0.95f)};
        ThaiMarkedLatin::readInto(words, gray.get(), [&] {
            std::vector<RecognizedWord> read;
            int x = 10;
            for (const auto& [text, confidence] : c.thai) read.push_back(testing::engineWord({{text, {x, 40, 6, 20}}}, confidence)), x += 7;
            return read;
        });
        ASSERT_EQ(words.size(), 1u) << c.name;
        EXPECT_EQ(words[0].text, c.expected) << c.name;
    }
}

// Latin barred, the line model doubts Thai after a Latin code ("4K HDR ได้"): a word over marks
// apart that the line so read does not tell is read alone, and only then.
TEST(ThaiMarkedLatinTest, ReadsTheWordAloneWhereTheLineReadWithLatinBarredDoesNotTellIt) {
    struct Case {
        const char* name;
        std::vector<PixelRect> marks;  // ink beside the two letters
        float lineConfidence;          // of "ได้" read over the word with the line, 0 for nothing read
        float aloneConfidence;         // of "ได้" read alone
        std::string expected;
        bool readAlone;
    };
    const PixelRect above{28, 31, 6, 6};
    const std::vector<Case> cases = {
        {"nothing read over it", {above}, 0.0f, 0.9f, "ได้", true},
        {"read unsure over it", {above}, 0.5f, 0.9f, "ได้", true},
        {"unsure alone too", {above}, 0.5f, 0.5f, "ta", true},
        {"read surely over it", {above}, 0.9f, 0.5f, "ได้", false},
        {"no mark apart", {}, 0.0f, 0.9f, "ta", false},
    };
    for (const auto& c : cases) {
        std::vector<PixelRect> ink{first, second};
        ink.insert(ink.end(), c.marks.begin(), c.marks.end());
        const PixPtr gray = testing::inkBlocks(80, 90, ink);
        std::vector<RecognizedWord> words{testing::engineWord({{"4", {60, 40, 10, 20}}}, 0.95f),
                                          testing::engineWord({{"ta", {10, 40, 28, 20}}}, 0.95f)};
        bool readAlone = false;
        ThaiMarkedLatin::readInto(
            words, gray.get(),
            [&] {
                std::vector<RecognizedWord> read{testing::engineWord({{"4", {60, 40, 10, 20}}}, 0.9f)};
                if (c.lineConfidence > 0) read.push_back(thaiWord("ได้", c.lineConfidence));
                return read;
            },
            {},
            [&](const RecognizedWord&) {
                readAlone = true;
                return std::vector<RecognizedWord>{thaiWord("ได้", c.aloneConfidence)};
            });
        ASSERT_EQ(words.size(), 2u) << c.name;
        EXPECT_EQ(words[1].text, c.expected) << c.name;
        EXPECT_EQ(readAlone, c.readAlone) << c.name;
    }
}

TEST(ThaiMarkedLatinTest, KeepsAFigureAfterTheThaiLettersAWordApartEachBoxedOnItsInk) {
    // A vowel and a tone mark over the second letter: more marks than the i's dot.
    const PixelRect figure{50, 38, 8, 22}, vowel{28, 31, 6, 6}, tone{28, 24, 6, 5};
    const PixPtr gray = testing::inkBlocks(80, 90, {first, second, figure, vowel, tone});
    // The Latin reading's box strays past the ink at both ends.
    std::vector<RecognizedWord> words{testing::engineWord({{"fit", {6, 36, 58, 26}}}, 0.9f)};
    ThaiMarkedLatin::readInto(words, gray.get(), [&] {
        RecognizedWord one = thaiWord("1", 0.9f);
        one.box = one.symbols[0].box = {44, 30, 20, 34};
        return std::vector<RecognizedWord>{thaiWord("ที่", 0.9f), one};
    });
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].text, "ที่");
    EXPECT_EQ(words[1].text, "1");
    EXPECT_EQ(words[0].box.x, first.x);
    EXPECT_EQ(words[0].box.right(), second.right());
    EXPECT_EQ(words[1].box.x, figure.x);
    EXPECT_EQ(words[1].box.right(), figure.right());
}

TEST(ThaiMarkedLatinTest, TakesThaiLettersAndFiguresReadSurely) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, float>> read;
        std::set<std::string> words;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"a Thai word and a figure", {{"ที่", 0.9f}, {"1", 0.8f}}, {}, true},
        // A letter read as a Thai digit, which the digits' own mend tells later ("โน้ต" as "โน๊๓").
        {"a Thai digit among the letters", {{"โน๊๓", 0.9f}}, {}, true},
        {"a figure alone", {{"1", 0.9f}}, {}, false},
        {"a stop among them", {{"ได้.", 0.9f}}, {}, false},
        {"unsure on the whole", {{"ที่", 0.9f}, {"1", 0.4f}}, {}, false},
        {"a known word less sure", {{"ได", 0.7f}, {"้", 0.6f}}, {"ได้"}, true},
        {"an unknown word less sure", {{"ได้", 0.65f}}, {"ไป"}, false},
        {"a known word unsure", {{"ได้", 0.5f}}, {"ได้"}, false},
        {"nothing read", {}, {}, false},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> read;
        for (const auto& [t, confidence] : c.read) read.push_back(thaiWord(t, confidence));
        EXPECT_EQ(ThaiMarkedLatin::takes(read, testing::knowing(c.words)), c.taken) << c.name;
    }
}

} // namespace markedlatin
} // namespace
} // namespace kelvora
