#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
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

struct UnreadLamCase {
    const char* name;
    std::string word;             // read at x 100 to 200, rows 40 to 70
    PixelRect looseBox;
    std::vector<PixelRect> stem;  // ink in the gap
    std::vector<std::string> expected;
};

// Further apart than an alif stands, the gap may hold the article's lam the engine left unread
// ("I شحنة"): its stem, nearly as tall as the alif, tells it; a word that opens with its lam
// already, a gap with no such stroke or wider than a glyph takes none.
TEST(ArabicLooseAlif, AnAlifFurtherApartOpensTheWordWithTheLamUnreadBetween) {
    const std::string shuhna = "\u0634\u062D\u0646\u0629";
    const std::vector<UnreadLamCase> cases{
        {"stemInTheGap", shuhna, {230, 40, 5, 30}, {{214, 41, 5, 28}}, {alShuhna, tatabbu}},
        {"barInTheGap", shuhna, {228, 38, 4, 34}, {{212, 40, 4, 30}}, {alShuhna, tatabbu}},
        {"dotInTheGap", shuhna, {230, 40, 5, 30}, {{212, 62, 6, 6}}, {shuhna, "I", tatabbu}},
        {"emptyGap", shuhna, {230, 40, 5, 30}, {}, {shuhna, "I", tatabbu}},
        {"wordOpensWithLam", lShuhna, {230, 40, 5, 30}, {{214, 41, 5, 28}}, {lShuhna, "I", tatabbu}},
        {"gapWiderThanAGlyph", shuhna, {240, 40, 5, 30}, {{220, 41, 5, 28}}, {shuhna, "I", tatabbu}},
    };
    for (const auto& c : cases) {
        auto marks = c.stem;
        marks.push_back({100, 40, 100, 30});
        marks.push_back(c.looseBox);
        const auto gray = testing::inkBlocks(320, 120, marks);
        std::vector<RecognizedWord> label{testing::engineWord({{c.word, {100, 40, 100, 30}}}, 0.9f),
                                          testing::engineWord({{"I", c.looseBox}}, 0.6f),
                                          testing::engineWord({{tatabbu, {260, 40, 60, 30}}}, 0.9f)};
        ArabicLooseAlif::join(label, 30, testing::knowing({alShuhna, looseAlifLetter + "\u0644" + lShuhna}), gray.get());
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
