#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/ArabicLooseAlif.h"

namespace kelvora {
namespace {

const std::string looseAlifLetter = "\u0627";
const std::string lShuhna = "\u0644\u0634\u062D\u0646\u0629";  // the word without its alif
const std::string alShuhna = looseAlifLetter + lShuhna;
const std::string tatabbu = "\u062A\u062A\u0628\u0639";

struct LooseAlifCase {
    const char* name;
    std::string loose;
    PixelRect looseBox;
    std::vector<std::string> known;
    std::vector<std::string> expected;  // the label's words, left to right
};

// The word sits at x 100 to 200, rows 40 to 70, glyphs 30 px tall; a word before it on its right.
TEST(ArabicLooseAlif, AnAlifStandingApartOpensTheWordOnItsLeftWhereThatIsAKnownWord) {
    const std::vector<LooseAlifCase> cases{
        {"arabicAlif", looseAlifLetter, {204, 40, 6, 30}, {alShuhna}, {alShuhna, tatabbu}},
        {"latinCapitalI", "I", {206, 42, 5, 28}, {alShuhna}, {alShuhna, tatabbu}},
        {"bar", "|", {203, 38, 4, 34}, {alShuhna}, {alShuhna, tatabbu}},
        {"unknownThen", looseAlifLetter, {204, 40, 6, 30}, {}, {lShuhna, looseAlifLetter, tatabbu}},
        {"aSpaceApart", "I", {215, 40, 6, 30}, {alShuhna}, {lShuhna, "I", tatabbu}},
        {"otherRow", looseAlifLetter, {204, 80, 6, 30}, {alShuhna}, {lShuhna, looseAlifLetter, tatabbu}},
        {"latinLetter", "k", {204, 40, 6, 30}, {"\u0627" + lShuhna}, {lShuhna, "k", tatabbu}},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label{testing::engineWord({{lShuhna, {100, 40, 100, 30}}}, 0.9f),
                                          testing::engineWord({{c.loose, c.looseBox}}, 0.6f),
                                          testing::engineWord({{tatabbu, {240, 40, 60, 30}}}, 0.9f)};
        ArabicLooseAlif::join(label, 30, testing::knowing({c.known.begin(), c.known.end()}));
        std::vector<std::string> texts;
        for (const auto& w : label) texts.push_back(w.text);
        EXPECT_EQ(texts, c.expected) << c.name;
    }
}

// An looseAlifLetter on the word's left closes no word, and a word of Latin letters takes none.
TEST(ArabicLooseAlif, LeavesAnAlifBesideNoArabicWordOpening) {
    std::vector<RecognizedWord> label{testing::engineWord({{looseAlifLetter, {90, 40, 6, 30}}}, 0.6f),
                                      testing::engineWord({{lShuhna, {100, 40, 100, 30}}}, 0.9f),
                                      testing::engineWord({{"ab", {220, 40, 40, 30}}}, 0.9f),
                                      testing::engineWord({{"I", {262, 40, 5, 30}}}, 0.6f)};
    ArabicLooseAlif::join(label, 30, testing::knowing({alShuhna, looseAlifLetter + "ab", "Iab"}));
    ASSERT_EQ(label.size(), 4u);
    EXPECT_EQ(label[0].text, looseAlifLetter);
    EXPECT_EQ(label[1].text, lShuhna);
    EXPECT_EQ(label[3].text, "I");
}

} // namespace
} // namespace kelvora
