#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/Text.h"
#include "testing/VisionFixtures.h"
#include "vision/DrawnScreens.h"
#include "vision/EngineWords.h"
#include "vision/text/ArabicTanwin.h"

namespace kelvora {
namespace {

// The engine's reading of a drawn word: one symbol per character as given, each boxed on the
// whole word, which is all the mend looks at.
RecognizedWord tanwinReading(const std::string& text, const PixelRect& box) {
    std::vector<std::pair<std::string, PixelRect>> symbols;
    for (char32_t c : text::codePoints(text)) symbols.emplace_back(text::fromCodePoints(std::u32string(1, c)), box);
    auto w = testing::engineWord(symbols);
    w.box = box;
    return w;
}

struct TanwinCase {
    const char* name;
    const char* face;
    int size;
    int weight;
    std::string drawnText;
    std::string read;
    std::string expected;
};

void PrintTo(const TanwinCase& c, std::ostream* os) { *os << c.name; }

class ArabicTanwinTest : public ::testing::TestWithParam<TanwinCase> {};

const std::string yawman = "\u064A\u0648\u0645\u064B\u0627", yawma = "\u064A\u0648\u0645\u0627", yawm = "\u064A\u0648\u0645";
const std::string taqriban = "\u062A\u0642\u0631\u064A\u0628\u064B\u0627", taqriba = "\u062A\u0642\u0631\u064A\u0628\u0627";
const std::string jarin = "\u062C\u0627\u0631\u064D", jar = "\u062C\u0627\u0631";
const std::string thalatha = "\u062B\u0644\u0627\u062B\u0627\u0621", thalath = "\u062B\u0644\u0627\u062B";
const std::string tashghil = "\u062A\u0634\u063A\u064A\u0644";
const std::string takfi = "\u062A\u0643\u0641\u064A";
const std::string rasail = "\u0627\u0644\u0631\u0633\u0627\u0626\u0644", daqaiq = "\u062F\u0642\u0627\u0626\u0642";
const std::string almurur = "\u0627\u0644\u0645\u0631\u0648\u0631";

// The doubled mark over or under a word's end comes back on its letter, in every face and size,
// whether the engine dropped it or read a single mark; dots at a word's end (three over a theh, two beside
// each other) and words drawn bare stay as read.
TEST_P(ArabicTanwinTest, RestoresTheDoubledMarkTheInkShows) {
    const auto& c = GetParam();
    const auto d = testing::drawnArabicLabel("tanwin", c.drawnText, c.face, c.size, c.weight);
    ASSERT_TRUE(d.gray);
    std::vector<RecognizedWord> label{tanwinReading(c.read, d.box)};
    const std::set<std::string> known{yawm, yawma, taqriba, jar, thalatha, thalath, tashghil, rasail, daqaiq, takfi, almurur};
    ArabicTanwin::restore(label, 0.8 * d.box.height, d.gray.get(), [&](const std::string& w) { return known.count(w) > 0; });
    EXPECT_EQ(label[0].text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tanwin, ArabicTanwinTest,
    ::testing::Values(
        TanwinCase{"fathatanSans", "noto-sans-arabic", 30, 400, yawman, yawma, yawman},
        TanwinCase{"fathatanNaskhSmall", "noto-naskh-arabic", 30, 400, yawman, yawma, yawman},
        TanwinCase{"fathatanNaskhLarge", "noto-naskh-arabic", 60, 400, taqriban, taqriba, taqriban},
        // Heavy type runs the two strokes into one piece.
        TanwinCase{"fathatanNaskhBold", "noto-naskh-arabic", 56, 700, yawman, yawma, yawman},
        TanwinCase{"fathatanKufi", "noto-kufi-arabic", 48, 400, taqriban, taqriba, taqriban},
        // Small Kufi type runs the lower stroke into the top of the alif under it.
        TanwinCase{"fathatanKufiSmall", "noto-kufi-arabic", 26, 400, yawman, yawma, yawman},
        TanwinCase{"fathatanKufiSmallOnALongWord", "noto-kufi-arabic", 26, 400, taqriban, taqriba, taqriban},
        // The doubled mark under a word goes on its last letter, not over it.
        TanwinCase{"kasratanNaskh", "noto-naskh-arabic", 60, 400, jarin, jar, jarin},
        TanwinCase{"kasratanKufi", "noto-kufi-arabic", 48, 400, jarin, jar, jarin},
        // Sans type runs the doubled mark under a reh into its tail's end; a bare reh's tail
        // reaches as deep in heavy type.
        TanwinCase{"kasratanOnASansTail", "noto-sans-arabic", 30, 400, jarin, jar, jarin},
        TanwinCase{"kasratanOnAHeavySansTail", "noto-sans-arabic", 40, 700, jarin, jar, jarin},
        TanwinCase{"bareHeavySansTail", "noto-sans-arabic", 30, 700, jar, jar, jar},
        TanwinCase{"singleMarkReadUnder", "noto-naskh-arabic", 60, 400, jarin, jar + "\u0650", jarin},
        // Two dots under a final yeh are no doubled mark.
        TanwinCase{"dotsUnderAFinalYeh", "noto-naskh-arabic", 48, 400, takfi, takfi, takfi},
        TanwinCase{"dotsUnderAFinalYehKufi", "noto-kufi-arabic", 48, 700, takfi, takfi, takfi},
        TanwinCase{"singleMarkReadOnTheAlif", "noto-naskh-arabic", 48, 400, yawman, yawma + "\u064E", yawman},
        // The engine wrote the mark after the alif it sits before.
        TanwinCase{"markReadAfterItsSeat", "noto-kufi-arabic", 48, 400, yawman, yawma + "\u064B", yawman},
        TanwinCase{"bareWord", "noto-naskh-arabic", 48, 400, yawma, yawma, yawma},
        // The engine dropped the alif under the mark with it: the alif's stem brings both back,
        // and a word whose own last letter ends it low takes neither.
        TanwinCase{"seatDroppedKufi", "noto-kufi-arabic", 48, 400, yawman, yawm, yawman},
        TanwinCase{"seatDroppedKufiBold", "noto-kufi-arabic", 40, 700, yawman, yawm, yawman},
        TanwinCase{"seatDroppedSans", "noto-sans-arabic", 40, 400, yawman, yawm, yawman},
        TanwinCase{"noSeatUnderTheMark", "noto-kufi-arabic", 48, 700, yawm + "\u064B", yawm, yawm},
        TanwinCase{"bareWordWithoutSeat", "noto-kufi-arabic", 48, 700, yawm, yawm, yawm},
        TanwinCase{"threeDotsAtTheEnd", "noto-sans-arabic", 30, 400, thalath, thalath, thalath},
        TanwinCase{"threeDotsBoldNaskh", "noto-naskh-arabic", 56, 700, thalath, thalath, thalath},
        TanwinCase{"threeDotsBoldKufi", "noto-kufi-arabic", 56, 700, thalath, thalath, thalath},
        TanwinCase{"threeDotsBeforeAnAlif", "noto-naskh-arabic", 30, 400, thalatha, thalatha, thalatha},
        // A hamza over the letter before a final lam, two dots over a final qaf: no seat.
        TanwinCase{"hamzaBeforeTheEnd", "noto-naskh-arabic", 56, 700, rasail, rasail, rasail},
        TanwinCase{"dotsOverAFinalQaf", "noto-sans-arabic", 48, 700, daqaiq, daqaiq, daqaiq},
        TanwinCase{"dotsBesideEachOther", "noto-kufi-arabic", 60, 400, tashghil, tashghil, tashghil},
        // A word with the article is definite and takes none, whatever lies under its end.
        TanwinCase{"noneAfterTheArticle", "noto-sans-arabic", 30, 400, almurur + "\u064D", almurur, almurur},
        // A word the dictionary does not know bare is no word to mark.
        TanwinCase{"unknownWord", "noto-naskh-arabic", 60, 400, taqriban, "\u062A\u0642\u0631\u064A\u0646\u0627",
                   "\u062A\u0642\u0631\u064A\u0646\u0627"}),
    [](const auto& info) { return std::string(info.param.name); });

// Known words on drawn screens, boxed as the engine boxed them, and the ink under their ends.
// No doubled mark, the reading kept: a Naskh reh's tail tip the ink's threshold cut off as a flat
// piece under the line ("غبار"), and the hamza under the alif that opens the next word ("إلغاء
// إقامتك"). The doubled mark over an alif: thin Kufi strokes, thick slanted Naskh ones, and a Kufi
// lower stroke run into the alif's top, and both brought back where the engine dropped the alif.
TEST(ArabicTanwinTest, ReadsTheInkAtTheEndOfScreenWords) {
    struct Case {
        std::vector<testing::ScreenSpec> specs;
        const char* screen;
        const char* label;
        std::string word;
        PixelRect box;
        double glyphHeight;
        std::string expected;
    };
    const auto battery = [](int seed) { return testing::sixthWordingDevelopmentSpecs(testing::kSixthWordingSeed, seed); };
    const char* batteryLabel = "\u0627\u0644\u0628\u0637\u0627\u0631\u064A\u0629 (\u0668\u0666\u066A) \u2014 \u062A\u0643\u0641\u064A "
                               "\u064A\u0648\u0645\u064B\u0627 \u062A\u0642\u0631\u064A\u0628\u064B\u0627";
    const std::vector<Case> cases = {
        {testing::sixthWordingDevelopmentSpecs(testing::kSixthWordingSeed, 21), "sixth-ar-SA-21-noto-naskh-arabic-light-rows",
         "\u0627\u0644\u0625\u062D\u0633\u0627\u0633 \u0663\u0668\u00B0\u060C \u063A\u0628\u0627\u0631",
         "\u063A\u0628\u0627\u0631", {824, 391, 41, 26}, 20, "\u063A\u0628\u0627\u0631"},
        {testing::fifthWordingDevelopmentSpecs(testing::kFifthWordingSeed, 69), "fifth-ar-SA-69-noto-sans-arabic-light-rows",
         "\u0647\u0644 \u062A\u0631\u064A\u062F \u0625\u0644\u063A\u0627\u0621 \u0625\u0642\u0627\u0645\u062A\u0643 "
         "\u0645\u0646 \u0661\u0662 \u0625\u0644\u0649 \u0661\u0664 \u062F\u064A\u0633\u0645\u0628\u0631 "
         "\u0648\u0627\u0633\u062A\u0631\u062F\u0627\u062F \u0663\u0664\u0665 \u0631.\u0633\u061F",
         "\u0625\u0644\u063A\u0627\u0621", {858, 1197, 56, 34}, 25, "\u0625\u0644\u063A\u0627\u0621"},
        {battery(168), "sixth-ar-SA-168-noto-kufi-arabic-light-rows", batteryLabel, yawma, {404, 561, 84, 59}, 37, yawman},
        {battery(75), "sixth-ar-SA-75-noto-naskh-arabic-light-rows", batteryLabel, yawma, {630, 945, 55, 32}, 34, yawman},
        {battery(159), "sixth-ar-SA-159-noto-kufi-arabic-light-rows", batteryLabel, yawma, {636, 679, 50, 41}, 32, yawman},
        // Heavy Kufi type, read without the alif under the mark.
        {battery(45), "sixth-ar-SA-45-noto-kufi-arabic-light-rows", batteryLabel, yawm, {261, 471, 104, 73}, 46, yawman},
        // Slanted strokes: Kufi ones whose lower one, run into the alif's top, rises beside the
        // upper one's end, and Naskh ones run into one piece whose gap steps across a column.
        {battery(41), "sixth-ar-SA-41-noto-kufi-arabic-coloured-stack", batteryLabel, taqriba, {390, 844, 93, 55}, 41, taqriban},
        {battery(41), "sixth-ar-SA-41-noto-kufi-arabic-coloured-stack", batteryLabel, yawm, {505, 844, 66, 56}, 41, yawman},
        {battery(5), "sixth-ar-SA-5-noto-naskh-arabic-coloured-stack", batteryLabel, yawma, {324, 623, 79, 48}, 40, yawman},
    };
    for (const auto& c : cases) {
        const auto drawn = testing::developmentLabel(c.specs, c.screen, c.label);
        ASSERT_TRUE(drawn.gray) << c.screen;
        std::vector<RecognizedWord> label{tanwinReading(c.word, c.box)};
        // The word as read is known, and so is the one with its seat.
        ArabicTanwin::restore(label, c.glyphHeight, drawn.gray.get(), [&](const std::string& w) { return w == c.word || w == c.word + "\u0627"; });
        EXPECT_EQ(label[0].text, c.expected) << c.screen;
    }
}

// The cut-off tip of a waw's tail, under the line beside the word's last letter (a Naskh final
// lam), is no doubled mark under that letter: the engine's box of the letter bounds where it is
// looked for.
TEST(ArabicTanwinTest, LeavesATailTipBesideTheLastLetterUnmarked) {
    const std::string bihulul = "\u0628\u062D\u0644\u0648\u0644";
    const auto drawn = testing::developmentLabel(
        testing::sixthWordingDevelopmentSpecs(testing::kSixthWordingSeed, 218), "sixth-ar-SA-218-noto-naskh-arabic-coloured-stack",
        "\u0627\u0644\u0634\u062D\u0646 \u062D\u062A\u0649 \u0668\u0660\u066A " + bihulul + " \u0667:\u0664\u0660 \u0645");
    ASSERT_TRUE(drawn.gray);
    auto word = testing::engineWord({{"\u0628", {861, 847, 3, 3}},
                                     {"\u062D", {824, 827, 41, 23}},
                                     {"\u0644", {832, 827, 12, 25}},
                                     {"\u0648", {824, 827, 9, 25}},
                                     {"\u0644", {809, 827, 12, 25}}});
    word.box = {809, 827, 56, 25};
    std::vector<RecognizedWord> label{word};
    ArabicTanwin::restore(label, 20, drawn.gray.get(), [&](const std::string& w) { return w == bihulul; });
    EXPECT_EQ(label[0].text, bihulul);
}

// The engine doubts a whole word for the doubled fatha closing it though sure of each glyph; a
// doubtful glyph, an unknown word, a word without the mark or with it inside keep their doubt.
TEST(ArabicTanwinTest, TrustsAKnownWordClosedByTheMarkWhoseGlyphsAreSure) {
    struct Case {
        const char* name;
        std::string text;
        float glyphConfidence;
        bool trusted;
    };
    const std::string jiddan = "\u062C\u062F\u0627\u064B";  // the mark written after the alif
    const std::vector<Case> cases = {
        {"markBeforeTheAlif", taqriban, 0.92f, true},
        {"markAfterTheAlif", jiddan, 0.95f, true},
        {"doubtfulGlyph", taqriban, 0.6f, false},
        {"unknownWord", "\u062A\u0642\u0631\u064A\u062A\u064B\u0627", 0.95f, false},
        {"noMark", taqriba, 0.95f, false},
        {"markInside", "\u064A\u064B\u0648\u0645", 0.95f, false},
    };
    const auto isWord = testing::knowing({taqriba, yawm, "\u062C\u062F\u0627"});
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, PixelRect>> symbols;
        int x = 700;
        for (char32_t cp : text::codePoints(c.text)) symbols.push_back({text::fromCodePoints(std::u32string(1, cp)), {x -= 20, 10, 18, 30}});
        std::vector<RecognizedWord> words{testing::engineWord(symbols, 0.45f)};
        for (auto& s : words[0].symbols) s.confidence = c.glyphConfidence;
        ArabicTanwin::trustSureWords(words, isWord);
        EXPECT_EQ(words[0].confidence >= 0.5f, c.trusted) << c.name;
        EXPECT_EQ(words[0].text, c.text) << c.name;
    }
}

} // namespace
} // namespace kelvora
