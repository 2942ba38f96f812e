#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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
        {"boxesStrayOffTheInk", alifHamza, mutaa, 9, {{100, 100}, {202, 38}}, {alamtia}, {alamtia}},
        {"boxesAWordSpaceApart", alifHamza, mutaa, 12, {{100, 100}, {202, 50}}, {alamtia}, {alifHamza, mutaa}},
        {"hamzaOnAnEarlierAlif", "\u0625\u0644\u0627", mutaa, 0, {{100, 140}}, {alamtia}, {alamtia}},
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

} // namespace
} // namespace kelvora
