#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/text/ThaiRepeatMarks.h"

namespace kelvora {
namespace {
namespace repeatmarks {

const std::string ko = "\u0E01", so = "\u0E2A", maiYamok = "\u0E46", paiyannoi = "\u0E2F";

// "กสๆ": letters 30 px tall standing on the line at y = 70, the mark after them.
const PixelRect ka{20, 40, 18, 30}, sa{42, 40, 18, 30}, markBox{64, 40, 16, 30};

TEST(ThaiRepeatMarksTest, ReadsMaiYamokStandingOnTheLineAsPaiyannoi) {
    struct Case {
        const char* name;
        std::vector<PixelRect> glyphs;  // the line's pieces
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"its stem ends on the line", {ka, sa, {64, 40, 16, 30}}, ko + so + paiyannoi},
        {"a pixel over or under it", {ka, sa, {64, 40, 16, 31}}, ko + so + paiyannoi},
        // At a small size its loop runs into the letter before: one piece for both (a letter
        // further before sets the line).
        {"one piece with the letter before", {{0, 40, 18, 30}, ka, {42, 40, 38, 30}}, ko + so + paiyannoi},
        // Mai yamok's stem runs on a fifth of its height below the line.
        {"its stem runs below the line", {ka, sa, {64, 40, 16, 36}}, ko + so + maiYamok},
        {"a small mark off the line", {ka, sa, {64, 58, 10, 10}}, ko + so + maiYamok},
        // No other letters to find the line by.
        {"alone on the line", {{64, 40, 16, 30}, {66, 30, 6, 6}, {70, 30, 6, 6}}, ko + so + maiYamok},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label{testing::engineWord({{ko, ka}, {so, sa}, {maiYamok, markBox}}, 0.9f)};
        ThaiRepeatMarks::mend(label, c.glyphs);
        ASSERT_EQ(label.size(), 1u) << c.name;
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

} // namespace repeatmarks
} // namespace
} // namespace kelvora
