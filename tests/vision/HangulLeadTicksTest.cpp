#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "InkBlocks.h"
#include "vision/text/HangulLeadTicks.h"

namespace kelvora {
namespace {

using testing::engineWord;
using testing::operator+;
using testing::wordTexts;

// A syllable 28 px wide and 30 px tall at x = 20, y = 10, its lead on top: a bar, the body of
// "ㅈ" under it (a stroke from the bar's middle, then two legs), then a vowel's bar and a
// final's ring.
std::vector<PixelRect> leadOnTop() {
    return {{24, 14, 20, 3}, {32, 17, 4, 5}, {26, 22, 16, 5}, {20, 29, 28, 3}, {26, 33, 16, 7}};
}

TEST(HangulLeadTicksTest, ReadsTheTickOverALeadsBar) {
    struct Case {
        const char* name;
        std::vector<PixelRect> extra;  // ink beside the syllable's drawn above
        const char* read;
        const char* expected;
    };
    const Case cases[] = {
        // "충" read as "중": a tick over the middle of the bar.
        {"tickOverTheBar", {{32, 10, 4, 4}}, "\uC911", "\uCDA9"},
        {"noTick", {}, "\uC911", "\uC911"},
        // A serif's head at the end of the bar is none.
        {"markAtTheBarsEnd", {{41, 11, 3, 3}}, "\uC911", "\uC911"},
        // A mark as wide as half the bar is no tick but a second bar.
        {"wideMark", {{28, 10, 12, 3}}, "\uC911", "\uC911"},
        // A "ㅅ" read under a bar: "조" as "소", and "초" with the tick too.
        {"barOverASiot", {}, "\uC18C", "\uC870"},
        {"barAndTickOverASiot", {{32, 10, 4, 4}}, "\uC18C", "\uCD08"},
        // Only a lead read "ㅈ" or "ㅅ" takes a bar and a tick: "구" stays.
        {"otherLead", {{32, 10, 4, 4}}, "\uAD6C", "\uAD6C"},
    };
    for (const auto& c : cases) {
        auto marks = leadOnTop();
        marks.insert(marks.end(), c.extra.begin(), c.extra.end());
        marks.push_back({62, 14, 24, 24});  // the second syllable's ink
        const auto gray = testing::inkBlocks(120, 50, marks);
        std::vector<RecognizedWord> label{engineWord({{"\uC8FC", 60, 28}, {c.read, 20, 28}})};
        std::swap(label[0].symbols[0], label[0].symbols[1]);
        label[0].fitToSymbols();
        HangulLeadTicks::restore(label, gray.get(), {});
        EXPECT_EQ(wordTexts(label), (std::vector<std::string>{std::string(c.expected) + "\uC8FC"})) << c.name;
    }
}

// A "ㅅ" drawn as one, its apex alone at the top over a flat vowel's bar, keeps its lead.
TEST(HangulLeadTicksTest, ASiotWithoutABarOnTopStays) {
    const auto gray = testing::inkBlocks(120, 50, {{32, 14, 4, 5}, {26, 19, 6, 8}, {36, 19, 6, 8}, {20, 29, 28, 3}, {62, 14, 24, 24}});
    std::vector<RecognizedWord> label{engineWord({{"\uC18C", 20, 28}, {"\uC8FC", 60, 28}})};
    HangulLeadTicks::restore(label, gray.get(), {});
    EXPECT_EQ(wordTexts(label), (std::vector<std::string>{"\uC18C\uC8FC"}));
    // The engine's box of the "ㅅ" drifted onto the next syllable's barred lead: its own ink decides.
    std::vector<PixelRect> beside{{32, 14, 4, 5}, {26, 19, 6, 8}, {36, 19, 6, 8}, {20, 29, 28, 3}};
    for (auto m : leadOnTop()) beside.push_back({m.x + 40, m.y, m.width, m.height});
    const auto besideGray = testing::inkBlocks(120, 50, beside);
    std::vector<RecognizedWord> drifted{engineWord({{"\uC18C", 20, 28}, {"\uC8FC", 60, 28}})};
    drifted[0].symbols[0].box.x = 60;
    HangulLeadTicks::restore(drifted, besideGray.get(), {});
    EXPECT_EQ(wordTexts(drifted), (std::vector<std::string>{"\uC18C\uC8FC"}));
    EXPECT_TRUE(HangulLeadTicks::hasBarOnTop(testing::inkBlocks(120, 50, leadOnTop()).get(), {20, 10, 28, 30}));
    EXPECT_FALSE(HangulLeadTicks::hasBarOnTop(gray.get(), {20, 10, 28, 30}));
    // A bold "ㅅ"'s flat apex at a small size is as wide as a bar, but its legs spread under it.
    const auto flatApex = testing::inkBlocks(120, 50, {{29, 14, 10, 3}, {26, 17, 16, 6}, {20, 29, 28, 3}});
    EXPECT_FALSE(HangulLeadTicks::hasBarOnTop(flatApex.get(), {20, 10, 28, 30}));
}

// A lead beside a vowel's stem ("저", "서"): the stem rises over the lead's top, which alone
// tells a bar from a "ㅅ"'s apex.
TEST(HangulLeadTicksTest, TellsALeadsBarBesideAStemRisingOverIt) {
    const std::vector<PixelRect> stem{{42, 10, 3, 30}, {39, 24, 3, 3}};
    struct Case {
        const char* name;
        std::vector<PixelRect> lead;
        const char* expected;
    };
    const Case cases[] = {
        {"bar", {{21, 14, 15, 3}, {27, 17, 3, 5}, {22, 22, 13, 6}}, "\uC800"},
        {"apex", {{26, 14, 4, 5}, {21, 19, 6, 9}, {30, 19, 6, 9}}, "\uC11C"},
    };
    for (const auto& c : cases) {
        const auto gray = testing::inkBlocks(120, 50, c.lead + stem + std::vector<PixelRect>{{62, 14, 24, 24}});
        std::vector<RecognizedWord> label{engineWord({{"\uC11C", 20, 28}, {"\uC8FC", 60, 28}})};
        HangulLeadTicks::restore(label, gray.get(), {});
        EXPECT_EQ(wordTexts(label), (std::vector<std::string>{std::string(c.expected) + "\uC8FC"})) << c.name;
    }
}

// A word the dictionary knows as read keeps its lead unless it knows the ticked word too.
TEST(HangulLeadTicksTest, ADictionaryWordAsReadStays) {
    auto marks = leadOnTop();
    marks.push_back({32, 10, 4, 4});
    const auto gray = testing::inkBlocks(120, 50, marks);
    const std::string read = "\uC911\uC8FC", ticked = "\uCDA9\uC8FC";
    const std::string particle = "\uD558";  // a particle after the stem the dictionary knows
    struct Case {
        const char* name;
        bool withParticle;
        std::set<std::string> known;
        std::string expected;
    };
    const Case cases[] = {
        {"knownAsReadOnly", false, {read}, read},
        {"knownBoth", false, {read, ticked}, ticked},
        {"knownTickedOnly", false, {ticked}, ticked},
        {"knownNeither", false, {}, ticked},
        {"stemKnownAsReadOnly", true, {read}, read + particle},
        {"stemKnownBoth", true, {read, ticked}, ticked + particle},
    };
    for (const auto& c : cases) {
        std::vector<testing::SymbolAt> symbols{{"\uC911", 20, 28}, {"\uC8FC", 60, 28}};
        if (c.withParticle) symbols.push_back({particle.c_str(), 90, 28});
        std::vector<RecognizedWord> label{engineWord(symbols)};
        HangulLeadTicks::restore(label, gray.get(), testing::knowing(c.known));
        EXPECT_EQ(wordTexts(label), (std::vector<std::string>{c.expected})) << c.name;
    }
}

// The engine's box may stop at the bar; the tick above it is still looked for.
TEST(HangulLeadTicksTest, LooksAboveABoxThatStopsAtTheBar) {
    auto marks = leadOnTop();
    marks.push_back({32, 10, 4, 4});
    const auto gray = testing::inkBlocks(120, 50, marks);
    EXPECT_TRUE(HangulLeadTicks::hasTickOverBar(gray.get(), {20, 14, 28, 26}));
    EXPECT_FALSE(HangulLeadTicks::hasTickOverBar(nullptr, {20, 14, 28, 26}));
}

} // namespace
} // namespace kelvora
