#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/text/ArabicDottedLetters.h"

namespace kelvora::dotted_letters {
namespace {

using testing::engineWord;

const std::string room = "\u063A\u0631\u0641\u0629";                          // غرفة
const std::string roomStem = "\u063A\u0631";                                   // غر
const std::string living = "\u0627\u0644\u0645\u0639\u064A\u0634\u0629";       // المعيشة

struct DotsCase {
    const char* name;
    std::string before;  // the first word as read
    PixelRect dots;      // the ellipsis its end became
    bool followed;       // another word after it, on its left
    std::string expected;
};

void PrintTo(const DotsCase& c, std::ostream* os) { *os << c.name; }

class ArabicDottedLettersTest : public ::testing::TestWithParam<DotsCase> {};

// "غرفة المعيشة" as a sans display title draws it: the dots of "فة", three in a row over the
// letters, taken for an ellipsis ending "غر".
TEST_P(ArabicDottedLettersTest, GivesTheLettersTheirDotsBack) {
    const auto& c = GetParam();
    std::vector<RecognizedWord> read{engineWord({{c.before, {753, 310, 263, 113}}}, 0.92f)};
    std::vector<RecognizedWord> label{engineWord({{roomStem, {910, 330, 106, 80}}, {"\u2026", c.dots}}, 0.92f)};
    if (c.followed) {
        read.push_back(engineWord({{living, {388, 312, 355, 110}}}, 0.92f));
        label.push_back(read.back());
    }
    const std::set<std::string> known{room, living};
    ArabicDottedLetters::keep(read, label, [&](const std::string& w) { return known.count(w) > 0; });
    EXPECT_EQ(label[0].text, c.expected);
    EXPECT_EQ(label.size(), c.followed ? 2u : 1u);
}

const PixelRect highDots{817, 309, 82, 19}, baselineDots{817, 395, 82, 19};

INSTANTIATE_TEST_SUITE_P(
    Titles, ArabicDottedLettersTest,
    ::testing::Values(DotsCase{"followedByAWord", room, baselineDots, true, room},
                      DotsCase{"dotsOverTheLetters", room, highDots, false, room},
                      // On the baseline after the label's last word the dots are an ellipsis.
                      DotsCase{"endingTheLabel", room, baselineDots, false, roomStem + "\u2026"},
                      DotsCase{"unknownBefore", room + "\u0629", highDots, true, roomStem + "\u2026"},
                      // Figures keep the ellipsis a stage of their own read.
                      DotsCase{"digitsBefore", roomStem + "\u0663", highDots, true, roomStem + "\u2026"}),
    [](const auto& info) { return std::string(info.param.name); });

// "تتبع الشحنة" in a Kufi face: the dots of "تتبع" stand in a row and the whole word became
// the ellipsis read over them.
TEST(ArabicDottedLettersWholeWordTest, AWordReadAsAnEllipsisComesBackWhereTheDotsCannotBeOne) {
    const std::string track = "\u062A\u062A\u0628\u0639", shipment = "\u0627\u0644\u0634\u062D\u0646\u0629";
    const PixelRect trackBox{700, 300, 200, 60}, shipmentBox{400, 300, 260, 60};
    struct Case {
        const char* name;
        PixelRect dots;
        bool followed;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"followed by a word", {760, 340, 70, 12}, true, track},
        {"dots over the letters", {760, 300, 70, 12}, false, track},
        {"on the baseline ending the label", {760, 340, 70, 12}, false, "\u2026"},
        {"beside the word read", {660, 300, 60, 12}, true, "\u2026"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> read{engineWord({{track, trackBox}}, 0.9f)};
        std::vector<RecognizedWord> label{engineWord({{"\u2026", c.dots}}, 0.9f)};
        if (c.followed) {
            read.push_back(engineWord({{shipment, shipmentBox}}, 0.9f));
            label.push_back(read.back());
        }
        ArabicDottedLetters::keep(read, label, [&](const std::string& w) { return w == track || w == shipment; });
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
    // Unknown as read, a whole word comes back for the dots' mend, if it is more than a scrap.
    for (const auto& [before, expected] : std::vector<std::pair<std::string, std::string>>{
             {"\u062A\u062A\u064A\u0639", "\u062A\u062A\u064A\u0639"}, {"\u062A\u064A", "\u2026"}}) {
        std::vector<RecognizedWord> read{engineWord({{before, trackBox}}, 0.9f), engineWord({{shipment, shipmentBox}}, 0.9f)};
        std::vector<RecognizedWord> label{engineWord({{"\u2026", {760, 340, 70, 12}}}, 0.9f), read.back()};
        ArabicDottedLetters::keep(read, label, [&](const std::string& w) { return w == track || w == shipment; });
        EXPECT_EQ(label[0].text, expected) << before;
    }
    // A word the label still holds is not taken twice.
    std::vector<RecognizedWord> read{engineWord({{track, trackBox}}, 0.9f)};
    std::vector<RecognizedWord> label{engineWord({{"\u2026", {760, 300, 70, 12}}}, 0.9f), read.front()};
    ArabicDottedLetters::keep(read, label, [&](const std::string& w) { return w == track; });
    EXPECT_EQ(label[0].text, "\u2026");
}

} // namespace
} // namespace kelvora::dotted_letters
