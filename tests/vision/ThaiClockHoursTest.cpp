/*
 * Checks how ThaiClockHours turns a letter and its stop after a clock time into the hours
 * abbreviation, and how it tells clock times from other figures. The first table mends labels
 * without an image, so the words and their neighbours alone decide. The second draws ink under the
 * boxes, and the number of pieces settles whether two letters read are really one. The last test
 * calls the two predicates directly to pin the forms they accept.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/ThaiClockHours.h"

namespace kelvora {
namespace {
namespace clockHours {

const std::string no = "\u0E19", bo = "\u0E1A", hour = no + ".";

struct ClockHourCase {
    const char* name;
    // Words in reading order. The expected text puts a space between words, so a comma standing as
    // its own word turns into a stop without being joined to the letter before it.
    std::vector<std::string> read;
    std::string expected;
};

TEST(ThaiClockHoursTest, ReadsTheLetterAfterAClockTimeAsTheHoursAbbreviation) {
    const std::vector<ClockHourCase> cases = {
        {"no nu read as a Latin u", {"18:40", "u."}, "18:40 " + hour},
        {"as bo baimai, its stop as a comma", {"9:25", bo + ","}, "9:25 " + hour},
        {"its stop read as a comma", {"9:25", no + ","}, "9:25 " + hour},
        {"read right already", {"19:40", hour}, "19:40 " + hour},
        {"after a span of clock times", {"14:00\u201316:00", "u."}, "14:00\u201316:00 " + hour},
        {"after a word of the line", {"\u0E16\u0E36\u0E07", "18:40", "u."}, "\u0E16\u0E36\u0E07 18:40 " + hour},
        // A price with a decimal point may close with baht's abbreviation.
        {"after a price", {"15.00", bo + "."}, "15.00 " + bo + "."},
        {"after a plain number", {"18", "u."}, "18 u."},
        {"after a span of plain numbers", {"12\u201314", "u."}, "12\u201314 u."},
        {"no stop after the letter", {"18:40", "u"}, "18:40 u"},
        {"two letters, no ink to tell", {"18:40", bo + no + "."}, "18:40 " + bo + no + "."},
        {"another letter", {"18:40", "a."}, "18:40 a."},
        {"the first word", {"u.", "18:40"}, "u. 18:40"},
        {"its stop a word of its own", {"9:25", no, ","}, "9:25 " + no + " ."},
        {"a word after the letter", {"9:25", no, "ok"}, "9:25 " + no + " ok"},
    };
    for (const auto& c : cases) {
        auto label = testing::spacedLabel(c.read);
        // With a null image there is no ink to count, so the two-letter reading must come back
        // unchanged here.
        ThaiClockHours::mend(label, nullptr);
        EXPECT_EQ(testing::labelText(label), c.expected) << c.name;
    }
}

// The letter read as two ("บน."): one piece of ink under them is the hour's letter, two are a word.
TEST(ThaiClockHoursTest, ReadsTwoLettersOverOnePieceAfterAClockTimeAsTheHoursAbbreviation) {
    const PixelRect stop{78, 62, 5, 5};
    auto read = [&](const std::string& first, const std::string& second, const std::string& end) {
        return std::vector<RecognizedWord>{
            testing::engineWord({{"18:40", {10, 40, 30, 30}}}, 0.9f),
            testing::engineWord({{first, {52, 40, 12, 30}}, {second, {62, 40, 12, 30}}, {end, stop}}, 0.9f)};
    };
    // The piece called one covers x 54 to 72 and so lies under both letter boxes (52 to 64 and 62
    // to 74). The pieces left and right end at 61 and start at 64, and that 3 px gap keeps them
    // two.
    const PixelRect time{10, 42, 30, 26}, one{54, 42, 18, 26}, left{50, 42, 11, 26}, right{64, 42, 11, 26};
    const std::vector<testing::InkedLabelCase> cases = {
        {"one piece", read(bo, no, "."), {time, one, stop}, "18:40 " + hour},
        {"one piece, its stop a comma", read(no, no, ","), {time, one, stop}, "18:40 " + hour},
        {"two pieces", read(bo, no, "."), {time, left, right, stop}, "18:40 " + bo + no + "."},
        {"another letter", read("\u0E01", no, "."), {time, one, stop}, "18:40 \u0E01" + no + "."},
        {"no stop", read(bo, no, no), {time, one}, "18:40 " + bo + no + no},
    };
    testing::expectInkedLabels(cases, 120, 100, ThaiClockHours::mend);
}

TEST(ThaiClockHoursTest, TellsAClockTimeByItsFigures) {
    for (const char* time : {"9:25", "18:40", "00:00"}) EXPECT_TRUE(ThaiClockHours::isClockTime(time)) << time;
    // One or two hour figures, a colon and exactly two minute figures are needed: 123:45 fails on
    // its hours, 18:4 and 18:405 on their minutes.
    for (const char* other : {"", ":40", "123:45", "18:4", "18:405", "18.40", "1a:40", "18:4a", "18:"})
        EXPECT_FALSE(ThaiClockHours::isClockTime(other)) << other;
    for (const char* span : {"14:00\u201316:00", "9:00-9:30", "18:40"}) EXPECT_TRUE(ThaiClockHours::isClockTimeOrSpan(span)) << span;
    // Each side of the dash must be a full clock time, and a second dash is refused.
    for (const char* other : {"14:00\u2013", "\u201316:00", "14:00\u201316", "12\u201314", "14:00\u201316:00\u201318:00"})
        EXPECT_FALSE(ThaiClockHours::isClockTimeOrSpan(other)) << other;
}

} // namespace clockHours
} // namespace
} // namespace kelvora
