#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vision/DrawnScreens.h"
#include "vision/EngineWords.h"
#include "vision/text/ArabicSplitWords.h"

namespace kelvora {
namespace {

struct SplitCase {
    const char* name;
    std::string right, left;  // the right word is read first
    int gap;                  // between the words' boxes, glyphs 30 px tall
    std::vector<std::pair<int, int>> ink;
    std::vector<std::string> known;
    std::vector<std::string> expected;
};

// The left word spans x 100 to 200, the right one starts `gap` after it and is 40 wide.
TEST(ArabicSplitWords, AWordCutAfterALetterThatJoinsNoNextIsJoinedWhereTheInkShowsNoSpace) {
    const std::string alifHamza = "\u0627\u0644\u0623", alifMadda = "\u0627\u0644\u0622";  // the article and an alif
    const std::string mutaa = "\u0645\u062A\u0639\u0629";
    const std::string alamtia = "\u0627\u0644\u0623\u0645\u062A\u0639\u0629";
    const std::string alm = "\u0627\u0644\u0645", taa = "\u062A\u0639\u0629";  // cut after a letter that joins on
    const std::string waw = "\u0648", huwa = "\u0647\u0648";
    const std::vector<SplitCase> cases{
        {"joined", alifHamza, mutaa, 0, {{100, 140}}, {alamtia}, {alamtia}},
        {"guillemetsKept", "\u00AB" + alifHamza, mutaa + "\u00BB", 0, {{100, 140}}, {alamtia},
         {"\u00AB" + alamtia + "\u00BB"}},
        {"maddaForHamza", alifMadda, mutaa, 3, {{100, 100}, {203, 40}}, {alamtia}, {alamtia}},
        // The hamza read under the article's alif, the alif it sits on read bare.
        {"hamzaOnTheArticle", "\u0625\u0644\u0627", mutaa, 3, {{100, 100}, {203, 40}}, {alamtia}, {alamtia}},
        // The boxes stop short of the letters' ink, which runs on between them.
        {"boxesShortOfInk", alifHamza, mutaa, 8, {{100, 148}}, {alamtia}, {alamtia}},
        {"wordSpace", alifHamza, mutaa, 12, {{100, 100}, {212, 40}}, {alamtia}, {alifHamza, mutaa}},
        {"inkParts", alifHamza, mutaa, 0, {{100, 92}, {200, 40}}, {alamtia}, {alifHamza, mutaa}},
        {"unknownJoined", alifHamza, mutaa, 0, {{100, 140}}, {}, {alifHamza, mutaa}},
        {"joiningLetter", alm, taa, 0, {{100, 140}}, {alm + taa}, {alm, taa}},
        {"loneLetter", waw, huwa, 0, {{100, 140}}, {waw + huwa}, {waw, huwa}},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label{testing::engineWord({{c.right.c_str(), 200 + c.gap, 40}}),
                                          testing::engineWord({{c.left.c_str(), 100, 100}})};
        ArabicSplitWords::join(label, testing::glyphRow(c.ink), 30, testing::knowing({c.known.begin(), c.known.end()}));
        std::vector<std::string> texts;
        for (const auto& w : label) texts.push_back(w.text);
        EXPECT_EQ(texts, c.expected) << c.name;
    }
}

struct DottedSplitCase {
    const char* name;
    const char* face;
    int size;
    std::string drawn;
    bool inkParts;  // a column of no ink between the pieces
    std::vector<std::string> known;
    std::vector<std::string> expected;
};

// Read apart after the reh with the jeem's dot left out ("ير حى"): the pieces become the known
// word whose dots the ink shows, only where the ink runs on between them.
TEST(ArabicSplitWords, APieceReadApartWithOtherDotsJoinsAsTheWordTheInksDotsShow) {
    const std::string yurja = "\u064A\u0631\u062C\u0649", yarha = "\u064A\u0631\u062D\u0649";
    const std::string yar = "\u064A\u0631", ha = "\u062D\u0649", ja = "\u062C\u0649";
    const std::vector<std::string> all{yurja, yar, ha, ja};
    const std::vector<DottedSplitCase> cases{
        {"kufi", "noto-kufi-arabic", 40, yurja, false, all, {yurja}},
        {"naskh", "noto-naskh-arabic", 48, yurja, false, all, {yurja}},
        {"sans", "noto-sans-arabic", 36, yurja, false, all, {yurja}},
        {"inkParts", "noto-kufi-arabic", 40, yurja, true, all, {yar, ha}},
        {"noWordOfTheInksDots", "noto-kufi-arabic", 40, yarha, false, all, {yar, ha}},
        {"joinedUnknown", "noto-kufi-arabic", 40, yurja, false, {yar, ha, ja}, {yar, ha}},
    };
    for (const auto& c : cases) {
        const auto d = testing::drawnArabicLabel("split", c.drawn, c.face, c.size, 400);
        ASSERT_TRUE(d.gray) << c.name;
        const int mid = d.box.x + d.box.width / 2;
        std::vector<RecognizedWord> label{testing::lettersAcross(yar, {mid, d.box.y, d.box.right() - mid, d.box.height}),
                                          testing::lettersAcross(ha, {d.box.x, d.box.y, mid - d.box.x, d.box.height})};
        std::vector<PixelRect> glyphs{d.box};
        if (c.inkParts)
            glyphs = {{d.box.x, d.box.y, mid - d.box.x - 1, d.box.height}, {mid, d.box.y, d.box.right() - mid, d.box.height}};
        ArabicSplitWords::join(label, glyphs, 0.8 * d.box.height, testing::knowing({c.known.begin(), c.known.end()}),
                               d.gray.get());
        EXPECT_EQ(testing::wordTexts(label), c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
