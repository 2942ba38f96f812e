#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/ArabicLoneWords.h"

namespace kelvora {
namespace {

const std::string lamAlif = "\u0644\u0627";

struct LoneWordCase {
    const char* name;
    std::map<double, std::vector<std::string>> read;  // by factor; a word each, read at `confidence`
    float confidence;
    std::string expected;  // empty: none
};

// The first size that reads one known Arabic word of two letters surely gives it; a lone letter,
// an unknown or doubted word, or two words give none.
TEST(ArabicLoneWords, TakesTheKnownWordOfTheFirstSizeThatReadsIt) {
    const std::vector<LoneWordCase> cases{
        {"atItsOwnSize", {{1.0, {lamAlif}}}, 0.8f, lamAlif},
        {"onlyLarger", {{0.8, {"\u0639"}}, {1.25, {lamAlif}}}, 0.85f, lamAlif},
        {"loneLetter", {{1.0, {"\u0644"}}, {0.6, {"\u0627"}}}, 0.9f, ""},
        {"unknown", {{1.0, {"\u0645\u0646"}}}, 0.9f, ""},
        {"doubted", {{1.0, {lamAlif}}}, 0.4f, ""},
        {"twoWords", {{1.0, {lamAlif, lamAlif}}}, 0.9f, ""},
        {"nothing", {}, 0.9f, ""},
    };
    for (const auto& c : cases) {
        std::vector<double> asked;
        const auto known = ArabicLoneWords::knownAtSizes(
            [&](double factor) {
                asked.push_back(factor);
                std::vector<RecognizedWord> words;
                if (auto it = c.read.find(factor); it != c.read.end())
                    for (const auto& text : it->second) {
                        words.push_back(testing::cellWord({text}));
                        words.back().confidence = c.confidence;
                    }
                return words;
            },
            testing::knowing({lamAlif}));
        EXPECT_EQ(known ? testing::labelText(*known) : "", c.expected) << c.name;
        EXPECT_EQ(asked.front(), 1.0) << c.name;
    }
}

struct OneBodyCase {
    const char* name;
    std::vector<std::string> read;
    std::vector<PixelRect> ink;  // besides the word's body
    bool worth;
};

// A word of joined letters, one body 52 px tall and its dots, read in pieces is worth reading again;
// read as one word, as a code, or over two bodies it is not.
TEST(ArabicLoneWords, TellsAWordOfOneBodyReadInPieces) {
    const std::string jimHa = "\u062C\u0647", jimMim = "\u062C\u0645", ainTa = "\u0639\u0629";
    const std::vector<PixelRect> dots{{69, 10, 28, 13}};
    const std::vector<OneBodyCase> cases{
        {"dotsReadAsLatin", {jimHa, "d"}, dots, true},
        {"twoArabicPieces", {jimMim, ainTa}, dots, true},
        {"latinInTheWord", {jimMim + "as"}, dots, true},
        {"oneWord", {jimMim + ainTa}, dots, false},
        {"code", {"4G"}, {}, false},
        {"twoBodies", {jimHa, "d"}, {{20, 10, 30, 40}}, false},
    };
    for (const auto& c : cases) {
        TextRegion region;
        region.glyphs = {{61, 10, 187, 52}};
        region.glyphs.insert(region.glyphs.end(), c.ink.begin(), c.ink.end());
        region.glyphHeight = 52;
        std::vector<RecognizedWord> words;
        for (const auto& t : c.read) words.push_back(testing::cellWord({t}));
        EXPECT_EQ(ArabicLoneWords::oneBodyMisread(region, words), c.worth) << c.name;
    }
}

struct OneBodyWordCase {
    const char* name;
    std::vector<std::string> read;
    std::vector<PixelRect> ink;  // besides the word's body and its dots
    std::string expected;        // empty: none
};

// Read again, the line is its one word of letters, over the line's ink; marks before or after
// them with no ink of their own beyond the body on that side are its dots.
TEST(ArabicLoneWords, TakesTheOneWordOfABodyReadAgain) {
    const std::string word = "\u062C\u0645\u0639\u0629";  // "جمعة"
    const std::vector<OneBodyWordCase> cases{
        {"word", {word}, {}, word},
        {"stopWithoutInk", {word + "."}, {}, word},
        {"stopWithInk", {word + "."}, {{40, 50, 6, 6}}, ""},
        {"slashWithoutInk", {word + "/"}, {}, word},
        {"marksAtBothEnds", {"'" + word + "."}, {}, word},
        {"leadingMarkWithInk", {"'" + word}, {{252, 12, 6, 10}}, ""},
        {"slashBetweenLetters", {"\u062C\u0645/\u0639\u0629"}, {}, ""},
        {"twoWords", {word, word}, {}, ""},
        {"oneLetter", {"\u062C"}, {}, ""},
        {"latin", {"as"}, {}, ""},
    };
    for (const auto& c : cases) {
        TextRegion region;
        region.glyphs = {{61, 10, 187, 52}, {69, 10, 28, 13}};
        region.glyphs.insert(region.glyphs.end(), c.ink.begin(), c.ink.end());
        region.glyphHeight = 52;
        region.box = {61, 10, 187, 52};
        std::vector<RecognizedWord> read;
        // Read doubtfully, the word is placed over the crop's margins.
        for (const auto& t : c.read) read.push_back(testing::lettersAcross(t, {20, 0, 270, 90}));
        const auto found = ArabicLoneWords::oneBodyWord(region, read);
        EXPECT_EQ(found ? found->text : "", c.expected) << c.name;
        if (found) {
            EXPECT_EQ(found->text, symbolsText(found->symbols, 0, found->symbols.size())) << c.name;
            EXPECT_EQ(found->box, region.box) << c.name;
        }
    }
}

} // namespace
} // namespace kelvora
