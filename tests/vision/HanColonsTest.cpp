/*
 * Exercises the steps of HanColons that deal with colons and stops between Han text and what
 * follows: joining labels, restoring a mark the engine missed, and dropping or adding the space
 * after one. The cases build words from a reading and a pitch, so boxes are known to the pixel,
 * and where a step needs ink they draw those boxes as solid blocks with a few extra marks. Boxes
 * and ink are then pulled apart on purpose in some tests, to show which of the two decides. The
 * steps change their labels or words in place, and the texts are read back afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/HanColons.h"

namespace kelvora {
namespace {

// A word of one symbol per character from `x` on, each `pitch` px apart, `height` px tall about
// the line's middle (y = 25).
RecognizedWord lineWord(const std::string& reading, int x, int pitch, int height) {
    RecognizedWord w;
    w.confidence = 0.9f;
    for (const char32_t c : text::codePoints(reading)) {
        // The box is 2 px narrower than the pitch, so neighbours stay apart: at a pitch of 30,
        // four characters from x 0 end at 118.
        w.symbols.emplace_back(text::fromCodePoints(std::u32string(1, c)), PixelRect{x, 25 - height / 2, pitch - 2, height}, 0.9f);
        x += pitch;
    }
    w.fitToSymbols();
    return w;
}

// Gives each symbol's box as one solid block. It has to run after boxes are moved, or the ink
// would lie where the label no longer is.
std::vector<PixelRect> inkOf(const std::vector<std::vector<RecognizedWord>>& labels) {
    std::vector<PixelRect> ink;
    for (const auto& label : labels)
        for (const auto& w : label)
            for (const auto& s : w.symbols) ink.push_back(s.box);
    return ink;
}

TEST(HanColonsTest, LabelsOfOneLineAcrossAColonsDotsAreOne) {
    struct Case {
        const char* name;
        std::vector<PixelRect> between;  // ink in the gap
        const char* before;              // the first label's reading
        int afterMiddle;                 // the second label's middle
        std::vector<std::string> expected;
    };
    // A colon's dots stand on rows 16 to 21 and 29 to 34, evenly about the middle at 25. The
    // refused gaps each break one trait: a single mark, dots in two columns, both dots above the
    // middle, unequal sizes, or a third piece of ink. The last two cases keep good dots and change
    // the labels instead.
    const Case cases[] = {
        {"a colon", {{126, 16, 5, 5}, {126, 29, 5, 5}}, "配送时间", 25, {"配送时间：14:00"}},
        {"after kana", {{126, 16, 5, 5}, {126, 29, 5, 5}}, "配達じかん", 25, {"配達じかん：14:00"}},
        {"a stop", {{126, 32, 5, 5}}, "配送时间", 25, {"配送时间", "14:00"}},
        {"dots side by side", {{122, 23, 5, 5}, {132, 23, 5, 5}}, "配送时间", 25, {"配送时间", "14:00"}},
        {"dots both above the middle", {{126, 11, 5, 5}, {126, 18, 4, 4}}, "配送时间", 25, {"配送时间", "14:00"}},
        {"dots of two sizes", {{126, 14, 8, 8}, {127, 30, 3, 3}}, "配送时间", 25, {"配送时间", "14:00"}},
        {"an icon", {{124, 12, 14, 26}}, "配送时间", 25, {"配送时间", "14:00"}},
        {"a colon and a speck", {{126, 16, 5, 5}, {126, 29, 5, 5}, {140, 12, 3, 3}}, "配送时间", 25, {"配送时间", "14:00"}},
        {"after a figure", {{126, 16, 5, 5}, {126, 29, 5, 5}}, "时间12", 25, {"时间12", "14:00"}},
        {"another line", {{126, 16, 5, 5}, {126, 29, 5, 5}}, "配送时间", 45, {"配送时间", "14:00"}},
    };
    for (const auto& c : cases) {
        const auto cps = text::codePoints(c.before);
        // Readings of four and five characters get pitches of 30 and 24 and both end at 118, so
        // the gap up to 160 is 42 px either way.
        const int pitch = 120 / static_cast<int>(cps.size());
        // The right-hand label comes first, so the join can't lean on the order of the list.
        // Sorting both sides below keeps the order of the result out of the comparison.
        std::vector<std::vector<RecognizedWord>> labels{{lineWord("14:00", 160, 14, 22)}, {lineWord(c.before, 0, pitch, 30)}};
        for (auto& s : labels[0][0].symbols) s.box.y += c.afterMiddle - 25;
        labels[0][0].fitToSymbols();
        auto ink = inkOf(labels);
        ink.insert(ink.end(), c.between.begin(), c.between.end());
        const auto gray = testing::inkBlocks(260, 70, ink);
        HanColons::joinAcrossColons(labels, gray.get());
        auto got = testing::labelTexts(labels);
        std::sort(got.begin(), got.end());
        auto expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << c.name;
    }
}

TEST(HanColonsTest, LabelsOfOneLineAfterACommaOrAColonReadAreOne) {
    // The glyphs are 22 px tall: a comma's blank half em and its bearing come to about 14 px.
    struct Case {
        const char* name;
        std::vector<std::string> before;  // the first label's words, the last ending at x 74
        std::vector<std::string> after;   // the second label's words
        int gap;
        int afterMiddle;
        std::vector<std::string> expected;
    };
    // The script after the mark counts: a figure joins after a colon but not after a comma, where
    // Han does. A gap of 30 px is wider than the 22 px glyphs, so it parts the labels even after a
    // comma.
    const std::vector<Case> cases{
        {"a comma after Latin, Han after it", {"12", "GB,"}, {"共", "128"}, 14, 25, {"12 GB,共 128"}},
        {"a full-width comma", {"12", "GB，"}, {"共"}, 14, 25, {"12 GB，共"}},
        {"a colon read as a word of its own", {"时间", ":"}, {"14:00"}, 14, 25, {"时间 :14:00"}},
        {"a figure after a comma", {"12", "GB,"}, {"128"}, 14, 25, {"12 GB,", "128"}},
        {"no mark", {"12", "GB"}, {"共"}, 14, 25, {"12 GB", "共"}},
        {"further than an em", {"12", "GB,"}, {"共"}, 30, 25, {"12 GB,", "共"}},
        {"another line", {"12", "GB,"}, {"共"}, 14, 45, {"12 GB,", "共"}},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> left{lineWord(c.before[0], 0, 22, 22)};
        const int lastLength = static_cast<int>(text::codePoints(c.before[1]).size());
        // Placed by its end: three characters start at 40 and one starts at 64, and in both cases
        // the last box ends at 74, from which the gap is measured.
        left.push_back(lineWord(c.before[1], 76 - 12 * lastLength, 12, 22));
        std::vector<RecognizedWord> right;
        int x = 74 + c.gap;
        for (const auto& reading : c.after) {
            right.push_back(lineWord(reading, x, 22, 22));
            for (auto& sym : right.back().symbols) sym.box.y += c.afterMiddle - 25;
            right.back().fitToSymbols();
            x = right.back().box.right() + 8;
        }
        std::vector<std::vector<RecognizedWord>> labels{right, left};
        HanColons::joinAfterStops(labels);
        auto got = testing::labelTexts(labels);
        std::sort(got.begin(), got.end());
        auto expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << c.name;
    }
}

TEST(HanColonsTest, AColonLeftUnreadInsideALabelIsRestoredFromItsDots) {
    // Han 30 px tall ending at x 118 (the engine's box of the last glyph half its ink), the
    // word after it from x 160 on, the ink gaps' space before it.
    struct Case {
        const char* name;
        std::vector<PixelRect> between;  // ink in the gap
        const char* before;
        const char* after;
        std::vector<std::string> expected;
    };
    const std::vector<PixelRect> colon{{136, 16, 5, 5}, {136, 29, 5, 5}};
    // The mark is restored where a colon's dots stand between Han and a figure. It is added to the
    // first word and the second loses its leading space, but the words stay two. In the other
    // cases that space remains.
    const Case cases[] = {
        {"a colon before a figure", colon, "配送时间", "14:00", {"配送时间\uFF1A", "14:00"}},
        {"Han after", colon, "时间", "下午", {"时间", " 下午"}},
        {"a stop", {{136, 32, 5, 5}}, "配送时间", "14:00", {"配送时间", " 14:00"}},
        {"dots side by side", {{132, 23, 5, 5}, {142, 23, 5, 5}}, "配送时间", "14:00", {"配送时间", " 14:00"}},
        {"an icon", {{130, 12, 14, 26}}, "配送时间", "14:00", {"配送时间", " 14:00"}},
        {"a blank", {}, "配送时间", "14:00", {"配送时间", " 14:00"}},
        {"a Latin word after", colon, "配送时间", "GB", {"配送时间", " GB"}},
        {"a figure before", colon, "时间12", "14:00", {"时间12", " 14:00"}},
    };
    for (const auto& c : cases) {
        const auto cps = text::codePoints(c.before);
        const int pitch = 120 / static_cast<int>(cps.size());
        RecognizedWord before = lineWord(c.before, 0, pitch, 30);
        std::vector<PixelRect> ink;
        for (const auto& s : before.symbols) ink.push_back(s.box);
        // Halved after the ink was collected: with four glyphs the box now ends at 104 while the
        // ink still ends at 118. inkRight carries the true end, so the gap before 160 is 42 px and
        // not 56.
        before.symbols.back().box.width /= 2;
        before.fitToSymbols();
        before.inkLeft = 0, before.inkRight = ink.back().right();
        RecognizedWord after = lineWord(c.after, 160, 14, 22);
        for (const auto& s : after.symbols) ink.push_back(s.box);
        // The space covers 124 to 160, right over the dots at 136. It goes in after the ink was
        // collected, so it draws nothing.
        after.symbols.insert(after.symbols.begin(), RecognizedSymbol(" ", PixelRect{124, 14, 36, 22}, 0.9f));
        after.fitToSymbols();
        ink.insert(ink.end(), c.between.begin(), c.between.end());
        const auto gray = testing::inkBlocks(260, 70, ink);
        std::vector<RecognizedWord> words{before, after};
        HanColons::restoreUnreadColons(words, gray.get());
        std::vector<std::string> got;
        for (const auto& w : words) got.push_back(w.text);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(HanColonsTest, NoWordSpaceFollowsAFullWidthStop) {
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> expected;
    };
    // The space may part two words or be a symbol inside one, and both forms must go. A word just
    // joined can end in a stop itself, as the three words that become one show. A colon standing
    // alone takes its script from the word before it, which stays separate.
    const Case cases[] = {
        {{"配達時間：", "14:00〜16:00"}, {"配達時間：14:00〜16:00"}},
        {{"配達時間： 14:00"}, {"配達時間：14:00"}},
        {{"写真、", "動画、", "音楽"}, {"写真、動画、音楽"}},
        // Read in its ASCII form after Han.
        {{"配達時間:", "14:00"}, {"配達時間:14:00"}},
        {{"配達時間", ":", "14:00"}, {"配達時間", ":14:00"}},
        // An ASCII colon keeps the space the screen set after it.
        {{"Re:", "木曜日"}, {"Re:", "木曜日"}},
        {{"第48回", "残り36分"}, {"第48回", "残り36分"}},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words;
        int x = 0;
        for (const auto& w : c.words) {
            words.push_back(lineWord(w, x, 30, 30));
            x = words.back().box.right() + 10;
        }
        HanColons::dropSpacesAfterStops(words);
        std::vector<std::string> got;
        for (const auto& w : words) got.push_back(w.text);
        EXPECT_EQ(got, c.expected) << c.words.front();
    }
}

TEST(HanColonsTest, AColonSetCloseAfterALatinWordKeepsTheSpaceAfterIt) {
    // "Re" and a colon's dots (one column, 4 px wide) `before` px after the "e", then "木曜" whose
    // ink starts `after` px after the dots; Han 30 px tall, the engine's boxes of it `boxHeight`.
    struct Case {
        const char* name;
        const char* colon;
        int before, after;
        bool inkKnown;
        std::vector<std::string> expected;
        int boxHeight = 30;
    };
    // Box height can't be the measure of the space: 6 px beside boxes 45 px tall is the same share
    // as 4 px beside 30, yet the first is a space and the second is not. Blank of 13 px on both
    // sides of the 4 px dots fills a 30 px em, so that colon stays full-width.
    const Case cases[] = {
        {"an ASCII colon and a space", ":", 3, 11, true, {"Re: ", "木曜"}},
        {"read in its full-width form", "\uFF1A", 3, 11, true, {"Re: ", "木曜"}},
        {"a narrow space, the Han's boxes far taller than its ink", "\uFF1A", 3, 6, true, {"Re: ", "木曜"}, 45},
        {"a full-width colon's dots about its em's middle", "\uFF1A", 13, 13, true, {"Re\uFF1A", "木曜"}},
        {"a full-width colon's blank after its dots", "\uFF1A", 3, 22, true, {"Re\uFF1A", "木曜"}},
        {"set close to the Han after it", ":", 3, 4, true, {"Re:", "木曜"}},
        {"the Han's ink not known", ":", 3, 11, false, {"Re:", "木曜"}},
    };
    for (const auto& c : cases) {
        // The "e" ends at 27. With 3 before and 11 after, the dots start at 30 and the Han at 45.
        const int dots = 27 + c.before, han = dots + 4 + c.after;
        const std::vector<PixelRect> glyphs{{0, 12, 12, 26}, {15, 19, 12, 19}, {dots, 20, 4, 4}, {dots, 31, 4, 4},
                                            {han, 10, 28, 30}, {han + 30, 10, 28, 30}};
        RecognizedWord latin = lineWord(std::string("Re") + c.colon, 0, 14, 26);
        // The colon's own box stays at 28 to 40 in every case, so it is inkRight that follows the
        // dots.
        latin.inkLeft = 0, latin.inkRight = dots + 4;
        RecognizedWord glyph = lineWord("木曜", han, 30, c.boxHeight);
        if (c.inkKnown) glyph.inkLeft = han, glyph.inkRight = han + 58;
        std::vector<RecognizedWord> words{latin, glyph};
        HanColons::spaceAfterLatinColons(words, glyphs);
        std::vector<std::string> got;
        for (const auto& w : words) got.push_back(w.text);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
