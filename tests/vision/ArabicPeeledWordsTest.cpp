/*
 * Checks how words set aside as icons at the right end of an Arabic line are returned to it. The
 * tests hand `takeBack` a region, its first reading and a dictionary predicate, with a lambda
 * standing in for the engine, so each outcome follows from a scripted reading. On success the
 * words and the region change together; on refusal both must stay as they were. A second group
 * covers marks that are read apart from the line, and a third tests `restReadsBetter`, which
 * weighs two readings of the remaining words.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/EngineWords.h"
#include "vision/text/ArabicPeeledWords.h"

namespace kelvora {
namespace {

using testing::engineWord;

const std::string hal = "\u0647\u0644", tureed = "\u062A\u0631\u064A\u062F", hadhf = "\u062D\u0630\u0641";

// "هل تريد حذف" with its first word, lam over the letters, peeled off the line's right end.
TextRegion lineWithoutFirstWord(const PixelRect& peeled) {
    // The box is the union of the two glyphs, x 100 to 380 and y 0 to 45, so a mark at x 400 lies
    // outside it and can only get in by being taken back.
    TextRegion region;
    region.glyphs = {{100, 10, 120, 30}, {240, 0, 140, 45}};
    region.box = {100, 0, 280, 45};
    region.glyphHeight = 36;
    region.peeledIcons = {peeled};
    return region;
}

// At 57 high it is about 1.6 times the line's `glyphHeight` of 36, yet it must still count as a
// possible word because lam rises over its neighbours.
const PixelRect tallWord{400, 0, 60, 57};

struct PeeledCase {
    const char* name;
    PixelRect peeled;
    std::string readOverMark;  // empty: the reading holds no word over the mark
    // The same word over the same mark is taken at 0.9 and refused at 0.6, so the accepted minimum
    // lies between the two.
    float confidence;
    bool readAgain;  // an icon's size is not read at all
    bool taken;
};

void PrintTo(const PeeledCase& c, std::ostream* os) { *os << c.name; }

class ArabicPeeledWordsTest : public ::testing::TestWithParam<PeeledCase> {};

TEST_P(ArabicPeeledWordsTest, TakesBackOnlySureKnownWords) {
    const auto& c = GetParam();
    TextRegion region = lineWithoutFirstWord(c.peeled);
    const RecognizedWord first = engineWord({{tureed, {240, 0, 140, 45}}}, 0.9f);
    const RecognizedWord second = engineWord({{hadhf, {100, 10, 120, 30}}}, 0.9f);
    // Words run left to right, so the word read last comes first; the expected strings below rely
    // on this order, with a word taken back going at the end.
    std::vector<RecognizedWord> words{second, first};
    bool readAgain = false;
    const auto isWord = [](const std::string& w) { return std::set<std::string>{hal, tureed, hadhf}.count(w) > 0; };
    // The lambda notes that it ran, which separates a mark refused by its shape from one refused
    // by what was read over it.
    const bool taken = ArabicPeeledWords::takeBack(region, words, isWord, [&](const TextRegion& whole) {
        readAgain = true;
        EXPECT_TRUE(whole.box.contains(c.peeled));
        // Beside the mark the rest reads otherwise: the first reading of it stays.
        std::vector<RecognizedWord> read{engineWord({{"\u062D\u062F\u0641", {100, 10, 120, 30}}}, 0.9f), first};
        if (!c.readOverMark.empty()) read.push_back(engineWord({{c.readOverMark, {402, 2, 56, 50}}}, c.confidence));
        return read;
    });
    EXPECT_EQ(taken, c.taken);
    std::string text;
    for (const auto& w : words) text += w.text + " ";
    // The expected text still has the first reading's word at x 100 although the second reading
    // misspelt it, so only the word over the mark was added. The region must agree: its box grows
    // over the mark, which moves from `peeledIcons` to the end of `glyphs`.
    if (c.taken) {
        EXPECT_EQ(text, hadhf + " " + tureed + " " + c.readOverMark + " ");
        EXPECT_TRUE(region.box.contains(c.peeled));
        EXPECT_TRUE(region.peeledIcons.empty());
        EXPECT_EQ(region.glyphs.back(), c.peeled);
    } else {
        EXPECT_EQ(text, hadhf + " " + tureed + " ");
        EXPECT_EQ(region.box, (PixelRect{100, 0, 280, 45}));
        EXPECT_EQ(region.peeledIcons.size(), 1u);
    }
    EXPECT_EQ(readAgain, c.readAgain);
}

// The first six cases reach the second reading and are decided by its text and confidence. The
// last three carry a known word at 0.9, so only geometry can refuse them: a mark 100 high against
// a `glyphHeight` of 36, one whose bottom at -3 is above the line's top at 0, and one only 8 wide.
INSTANTIATE_TEST_SUITE_P(
    Peeled, ArabicPeeledWordsTest,
    ::testing::Values(PeeledCase{"knownWord", tallWord, hal, 0.9f, true, true},
                      PeeledCase{"unknownWord", tallWord, "\u0647\u0648", 0.9f, true, false},
                      PeeledCase{"doubtedWord", tallWord, hal, 0.6f, true, false},
                      PeeledCase{"loneLetter", tallWord, "\u0647", 0.9f, true, false},
                      PeeledCase{"latinOverIcon", tallWord, "e", 0.9f, true, false},
                      PeeledCase{"iconReadAsNothing", tallWord, "", 0.9f, true, false},
                      PeeledCase{"tallerThanWords", {400, -30, 90, 100}, hal, 0.9f, false, false},
                      PeeledCase{"aboveTheLine", {400, -60, 60, 57}, hal, 0.9f, false, false},
                      PeeledCase{"thinBar", {400, 5, 8, 36}, hal, 0.9f, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A stroke of the peeled word left on the line misreads the first reading ("اتريد"): the line
// read whole as sure known words replaces it.
TEST(ArabicPeeledWordsTest, TakesTheWholeLineWhereItReadsAsKnownWords) {
    TextRegion region = lineWithoutFirstWord(tallWord);
    std::vector<RecognizedWord> words{engineWord({{hadhf, {100, 10, 120, 30}}}, 0.9f),
                                      engineWord({{"\u0627" + tureed, {240, 0, 140, 45}}}, 0.9f)};
    const auto isWord = [](const std::string& w) { return std::set<std::string>{hal, tureed, hadhf}.count(w) > 0; };
    // Adding the word over the mark to the first reading would keep the misread one, so the
    // expected text can only come from replacing the words with the second reading.
    ASSERT_TRUE(ArabicPeeledWords::takeBack(region, words, isWord, [](const TextRegion&) {
        return std::vector<RecognizedWord>{engineWord({{hadhf, {100, 10, 120, 30}}}, 0.9f),
                                           engineWord({{tureed, {240, 0, 140, 45}}}, 0.9f),
                                           engineWord({{hal, {402, 2, 56, 50}}}, 0.9f)};
    }));
    std::string text;
    for (const auto& w : words) text += w.text + " ";
    EXPECT_EQ(text, hadhf + " " + tureed + " " + hal + " ");
}

// "يصل طلبك خلال دقيقة" in Kufi with both first words peeled off the right end. Read with the
// line the engine doubts them; by themselves they read as the table says.
struct AloneCase {
    const char* name;
    // A single entry is boxed on the right mark, leaving the left one without a word.
    std::vector<std::string> bothRead;  // the two marks read together, left to right
    std::string leftRead, rightRead;    // each mark read alone
    bool taken;
};

void PrintTo(const AloneCase& c, std::ostream* os) { *os << c.name; }

class ArabicPeeledWordsAloneTest : public ::testing::TestWithParam<AloneCase> {};

TEST_P(ArabicPeeledWordsAloneTest, ReadsThePeeledMarksByThemselves) {
    const auto& c = GetParam();
    const std::string yasil = "\u064A\u0635\u0644", talabak = "\u0637\u0644\u0628\u0643", khilal = "\u062E\u0644\u0627\u0644";
    const PixelRect left{400, 2, 60, 40}, right{470, 0, 50, 42};
    TextRegion region;
    region.glyphs = {{100, 8, 120, 30}, {240, 8, 140, 30}};
    region.box = {100, 8, 280, 30};
    region.glyphHeight = 30;
    region.peeledIcons = {left, right};
    std::vector<RecognizedWord> words{engineWord({{khilal, {240, 8, 140, 30}}}, 0.9f)};
    const auto isWord = [&](const std::string& w) { return std::set<std::string>{yasil, talabak, khilal}.count(w) > 0; };
    std::vector<PixelRect> asked;
    const bool taken = ArabicPeeledWords::takeBack(region, words, isWord, [&](const TextRegion& r) {
        asked.push_back(r.box);
        // A request that covers the line gets an unknown word over the left mark, so that attempt
        // fails and the marks have to be read without the line. The remaining branches tell the
        // requests apart by box: either mark exactly, or else the two together, x 400 to 520.
        if (r.box.contains(region.box)) return std::vector<RecognizedWord>{engineWord({{"\u0637\u0644\u0645\u0628\u0643", left}}, 0.9f)};
        std::vector<RecognizedWord> read;
        if (r.box == left) read.push_back(engineWord({{c.leftRead, left}}, 0.9f));
        else if (r.box == right) read.push_back(engineWord({{c.rightRead, right}}, 0.9f));
        else
            for (std::size_t k = 0; k < c.bothRead.size(); ++k)
                read.push_back(engineWord({{c.bothRead[k], c.bothRead.size() == 2 && k == 0 ? left : right}}, 0.9f));
        return read;
    });
    EXPECT_EQ(taken, c.taken);
    std::string text;
    for (const auto& w : words) text += w.text + " ";
    EXPECT_EQ(text, c.taken ? khilal + " " + talabak + " " + yasil + " " : khilal + " ");
    EXPECT_EQ(region.box.contains(right), c.taken);
    EXPECT_EQ(region.peeledIcons.empty(), c.taken);
}

// Marks are taken together or not at all: in the last two cases the right mark alone reads as a
// known word, but the left one does not, and the line stays as it was. In the second case the
// joint reading finds one word for two marks, and the separate readings supply both.
INSTANTIATE_TEST_SUITE_P(
    Alone, ArabicPeeledWordsAloneTest,
    ::testing::Values(AloneCase{"bothMarksTogether", {"\u0637\u0644\u0628\u0643", "\u064A\u0635\u0644"}, "", "", true},
                      AloneCase{"oneDroppedTogether", {"\u064A\u0635\u0644"}, "\u0637\u0644\u0628\u0643", "\u064A\u0635\u0644", true},
                      AloneCase{"oneUnknownAlone", {}, "\u0637\u0644\u0645\u0628\u0643", "\u064A\u0635\u0644", false},
                      AloneCase{"iconReadAsLatin", {"db"}, "db", "\u064A\u0635\u0644", false}),
    [](const auto& info) { return std::string(info.param.name); });

// "٤ حصص · ٣٥ دقيقة" with "دقيقة" peeled off: read alone the rest misspells "حصص" as "حخصص".
struct RestCase {
    const char* name;
    std::vector<std::string> rest, first;
    bool better;
};

void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

class ArabicPeeledWordsRestTest : public ::testing::TestWithParam<RestCase> {};

// Only a rest read into more known words than before outweighs its first reading.
TEST_P(ArabicPeeledWordsRestTest, TellsARestReadBetterBesideTheMarks) {
    const auto& c = GetParam();
    const auto line = [](const std::vector<std::string>& texts) {
        std::vector<RecognizedWord> words;
        int x = 300;
        // Each word starts 60 further left than the one before, at 240, then 180, so these lists
        // are in Arabic reading order, unlike the left-to-right vectors above.
        for (const auto& t : texts) words.push_back(testing::lettersAcross(t, {x -= 60, 10, 50, 30}, 0.9f));
        return words;
    };
    const auto isWord = testing::knowing({"\u062D\u0635\u0635"});
    EXPECT_EQ(ArabicPeeledWords::restReadsBetter(line(c.rest), line(c.first), isWord), c.better);
}

const std::string hisas = "\u062D\u0635\u0635", misspelt = "\u062D\u062E\u0635\u0635", arabicFour = "\u0664";

// In the first case the rest holds one known word against none and wins. One against one, none
// against one and none against none all lose, so a tie keeps the first reading, and an empty rest,
// figures or Latin text gain nothing.
INSTANTIATE_TEST_SUITE_P(
    Rest, ArabicPeeledWordsRestTest,
    ::testing::Values(RestCase{"misspeltAlone", {arabicFour, hisas}, {arabicFour, misspelt}, true},
                      RestCase{"alikeAlone", {arabicFour, hisas}, {arabicFour, hisas}, false},
                      RestCase{"misspeltBeside", {arabicFour, misspelt}, {arabicFour, hisas}, false},
                      RestCase{"bothUnknown", {misspelt}, {"\u062E\u0635\u0635\u0635"}, false},
                      RestCase{"nothingBeside", {}, {arabicFour, misspelt}, false},
                      RestCase{"figuresOnlyBeside", {arabicFour, "42"}, {arabicFour, misspelt}, false},
                      RestCase{"latinOnlyBeside", {"Go"}, {misspelt}, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kelvora
