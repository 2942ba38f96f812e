#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/Text.h"
#include "testing/VisionFixtures.h"
#include "vision/DrawnScreens.h"
#include "vision/text/ArabicDots.h"

namespace kelvora {
namespace {

// The engine's reading of a drawn label, a word per space, one symbol per letter, each boxed
// on the whole label: the mend looks only at the letters and the label's ink.
std::vector<RecognizedWord> dotsReading(const std::string& text, const PixelRect& box) {
    std::vector<RecognizedWord> label;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        std::vector<std::pair<std::string, PixelRect>> symbols;
        for (char32_t c : text::codePoints(word)) symbols.emplace_back(text::fromCodePoints(std::u32string(1, c)), box);
        auto w = testing::engineWord(symbols);
        w.box = box;
        label.push_back(w);
    }
    return label;
}

const std::string thulatha = "\u062B\u0644\u0627\u062B\u0627\u0621";  // drawn: three dots twice
const std::string tulana = "\u062A\u0644\u0627\u0646\u0627\u0621";    // read: two, then one
const std::string tulata = "\u062A\u0644\u0627\u062A\u0627\u0621";    // known too, two and two
const std::string ghurfa = "\u063A\u0631\u0641\u0629";
// A letter read twice, once without its dot or with the same dots again.
const std::string ghafwa = "\u063A\u0641\u0648\u0629", afwa = "\u0639\u0641\u0648\u0629";
const std::string ghaAfwa = "\u063A\u0639\u0641\u0648\u0629";
const std::string mutabaa = "\u0645\u062A\u0627\u0628\u0639\u0629", mutatabaa = "\u0645\u062A\u062A\u0627\u0628\u0639\u0629";
// Known both, one dot under the line or two.
const std::string qabla = "\u0642\u0628\u0644", qila = "\u0642\u064A\u0644";
// Known both too, drawn small: a yeh's two dots come apart, one cut thinner than the other.
const std::string yasil = "\u064A\u0635\u0644", basil = "\u0628\u0635\u0644";
// Cut at the gap after reh, its dots under the line confused too.
const std::string yurja = "\u064A\u0631\u062C\u0649", barHa = "\u0628\u0631 \u062D\u0649", barr = "\u0628\u0631";
// Known both: a final yeh's two dots under its tail, or none (alif maqsura).
const std::string tahy = "\u0627\u0644\u0637\u0647\u064A", tahyMaqsura = "\u0627\u0644\u0637\u0647\u0649";
const std::string fi = "\u0641\u064A", fiMaqsura = "\u0641\u0649";
// Known too, and one dot under the line where small type runs a final yeh's pair into one.
const std::string dotsFb = "\u0641\u0628";
// A medial ghain read as a feh: the same dot over a like loop.
const std::string ghainWord = "\u062A\u0634\u063A\u064A\u0644", fehWord = "\u062A\u0634\u0641\u064A\u0644";
// Known both: the dots of a row of teeth shifted, two letters changed ("تتبع" read "تبيع").
const std::string dotsTatabbaa = "\u062A\u062A\u0628\u0639", dotsTabiaa = "\u062A\u0628\u064A\u0639";
// Known both: a row of tooth letters read as a sin's teeth, or as a shin's, its three dots over.
const std::string dotsSabaa = "\u0633\u0628\u0639", dotsShabaa = "\u0634\u0628\u0639";
// A Naskh yeh's two dots run into one piece under the line, read as a beh's one dot.
const std::string dotsYawman = "\u064A\u0648\u0645\u0627", dotsBawman = "\u0628\u0648\u0645\u0627";
// A tooth run into the tooth beside it, its dots read as one letter's ("تتبع" read "تيع").
const std::string dotsTayaa = "\u062A\u064A\u0639";
// Known both, two letters apart, one of them final ("التي", "البت").
const std::string dotsAllati = "\u0627\u0644\u062A\u064A", dotsAlbatt = "\u0627\u0644\u0628\u062A";

struct DotsMendCase {
    const char* name;
    const char* face;
    int size;
    std::string drawnText;
    std::string read;
    std::string expected;
    int cutRight = 0;  // pixels the engine's box stops short of the label's right end
};

void PrintTo(const DotsMendCase& c, std::ostream* os) { *os << c.name; }

class ArabicDotsMendTest : public ::testing::TestWithParam<DotsMendCase> {};

std::string wordsOf(std::initializer_list<std::string> words) {
    std::string s;
    for (const auto& w : words) s += (s.empty() ? "" : " ") + w;
    return s;
}

// The one unknown word takes the dictionary word whose dots the ink shows, in every face, by
// changing dots or dropping a letter read twice, and a known word with other dots under the
// line than drawn or a word cut in two take the known word the ink's dots show; a dictionary
// word with other dots than drawn, a known reading whose dots over the line differ and a label
// of two unknown words stay as read.
TEST_P(ArabicDotsMendTest, MendsTheWordTheInksDotsTell) {
    const auto& c = GetParam();
    const auto d = testing::drawnArabicLabel("dots", c.drawnText, c.face, c.size, 400);
    ASSERT_TRUE(d.gray);
    auto label = dotsReading(c.read, {d.box.x, d.box.y, d.box.width - c.cutRight, d.box.height});
    const std::set<std::string> known{thulatha, tulata, ghurfa, ghafwa, afwa, mutabaa, qabla,
                                      qila, yurja, barr, ghainWord, yasil, basil, tahy, tahyMaqsura, fi, fiMaqsura,
                                      dotsTatabbaa, dotsTabiaa, dotsAllati, dotsAlbatt, dotsYawman, dotsFb,
                                      dotsSabaa, dotsShabaa};
    ArabicDots::mend(label, 0.8 * d.box.height, d.gray.get(), [&](const std::string& w) { return known.count(w) > 0; });
    std::string out;
    for (const auto& w : label) out += (out.empty() ? "" : " ") + w.text;
    EXPECT_EQ(out, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    DotsMend, ArabicDotsMendTest,
    ::testing::Values(DotsMendCase{"kufi", "noto-kufi-arabic", 40, thulatha, tulana, thulatha},
                      DotsMendCase{"naskh", "noto-naskh-arabic", 48, thulatha, tulana, thulatha},
                      DotsMendCase{"sansBesideAKnownWord", "noto-sans-arabic", 36, wordsOf({ghurfa, thulatha}),
                               wordsOf({ghurfa, tulana}), wordsOf({ghurfa, thulatha})},
                      // Two dots and one drawn: the ink tells which of two known words it is, or
                      // that it is a name the dictionary does not know.
                      DotsMendCase{"twoDotsDrawn", "noto-naskh-arabic", 48, tulata, tulana, tulata},
                      DotsMendCase{"dotsOfNoKnownWord", "noto-naskh-arabic", 48, tulana, tulana, tulana},
                      // Of a letter read twice the one whose dots the ink shows stays.
                      DotsMendCase{"letterReadTwiceKufi", "noto-kufi-arabic", 40, ghafwa, ghaAfwa, ghafwa},
                      DotsMendCase{"letterReadTwiceWithoutDot", "noto-naskh-arabic", 48, afwa, ghaAfwa, afwa},
                      DotsMendCase{"sameLetterTwice", "noto-sans-arabic", 36, mutabaa, mutatabaa, mutabaa},
                      DotsMendCase{"knownReading", "noto-kufi-arabic", 40, thulatha, tulata, tulata},
                      DotsMendCase{"twoUnknownWords", "noto-naskh-arabic", 40, wordsOf({thulatha, thulatha}),
                               wordsOf({tulana, tulana}), wordsOf({tulana, tulana})},
                      // A known word whose dots under the line are not the ink's.
                      DotsMendCase{"knownWordOtherDotsUnder", "noto-naskh-arabic", 48, qabla, qila, qabla},
                      DotsMendCase{"knownWordOtherDotsUnderKufi", "noto-kufi-arabic", 40, qabla, qila, qabla},
                      DotsMendCase{"knownWordDotsAsDrawn", "noto-sans-arabic", 36, qila, qila, qila},
                      DotsMendCase{"knownWordOtherDotsUnderSmall", "noto-kufi-arabic", 16, yasil, basil, yasil},
                      DotsMendCase{"knownWordOtherDotsUnderSmallSans", "noto-sans-arabic", 18, yasil, basil, yasil},
                      DotsMendCase{"knownWordOtherDotsUnderSmallNaskh", "noto-naskh-arabic", 16, yasil, basil, yasil},
                      DotsMendCase{"knownWordOneDotUnderSmall", "noto-kufi-arabic", 16, basil, basil, basil},
                      // A word cut at the gap after a letter that joins no next one.
                      DotsMendCase{"wordCutAfterReh", "noto-kufi-arabic", 40, yurja, barHa, yurja},
                      DotsMendCase{"wordCutAfterRehNaskh", "noto-naskh-arabic", 48, yurja, barHa, yurja},
                      DotsMendCase{"twoWordsTheInksDotsKeep", "noto-naskh-arabic", 48, barHa, barHa, barHa},
                      DotsMendCase{"ghainReadAsFeh", "noto-sans-arabic", 36, ghainWord, fehWord, ghainWord},
                      DotsMendCase{"ghainReadAsFehKufi", "noto-kufi-arabic", 40, ghainWord, fehWord, ghainWord},
                      // A final yeh read without its dots gets them back; one read with them keeps them.
                      DotsMendCase{"finalYehReadAsMaqsura", "noto-sans-arabic", 36, tahy, tahyMaqsura, tahy},
                      DotsMendCase{"finalYehReadAsMaqsuraNaskh", "noto-naskh-arabic", 48, tahy, tahyMaqsura, tahy},
                      DotsMendCase{"finalYehReadAsMaqsuraKufi", "noto-kufi-arabic", 40, tahy, tahyMaqsura, tahy},
                      DotsMendCase{"finalYehAsDrawn", "noto-kufi-arabic", 40, fi, fi, fi},
                      // Its pair run into one dot, the yeh's tail still tells it from a beh.
                      DotsMendCase{"finalYehDotsRunTogetherNaskh", "noto-naskh-arabic", 22, fi, fi, fi},
                      // Dots shifted along the teeth: the word whose dots over and under match.
                      DotsMendCase{"dotsShiftedAlongTeethKufi", "noto-kufi-arabic", 40, dotsTatabbaa, dotsTabiaa, dotsTatabbaa},
                      DotsMendCase{"dotsShiftedAlongTeethNaskh", "noto-naskh-arabic", 48, dotsTatabbaa, dotsTabiaa, dotsTatabbaa},
                      // The first letter's dots stand past the engine's box for the word.
                      DotsMendCase{"outerDotsPastTheBoxKufi", "noto-kufi-arabic", 40, dotsTatabbaa, dotsTabiaa, dotsTatabbaa, 3},
                      DotsMendCase{"outerDotPastTheBoxSmall", "noto-kufi-arabic", 16, yasil, basil, yasil, 1},
                      // A tooth lost into the one beside it comes back where the ink's dots tell
                      // the known word; drawn so, the word stays.
                      DotsMendCase{"toothRunIntoItsNeighbourNaskh", "noto-naskh-arabic", 48, dotsTatabbaa, dotsTayaa, dotsTatabbaa},
                      DotsMendCase{"toothRunIntoItsNeighbourKufi", "noto-kufi-arabic", 40, dotsTatabbaa, dotsTayaa, dotsTatabbaa},
                      DotsMendCase{"toothRunIntoItsNeighbourSans", "noto-sans-arabic", 36, dotsTatabbaa, dotsTayaa, dotsTatabbaa},
                      DotsMendCase{"toothRunIntoItsNeighbourSmall", "noto-naskh-arabic", 22, dotsTatabbaa, dotsTayaa, dotsTatabbaa},
                      DotsMendCase{"oneToothAsDrawn", "noto-naskh-arabic", 48, dotsTayaa, dotsTayaa, dotsTayaa},
                      DotsMendCase{"teethAsDrawn", "noto-kufi-arabic", 40, dotsTabiaa, dotsTabiaa, dotsTabiaa},
                      DotsMendCase{"finalLetterKept", "noto-kufi-arabic", 40, dotsAllati, dotsAllati, dotsAllati},
                      DotsMendCase{"yehDotsRunTogetherNaskh", "noto-naskh-arabic", 30, dotsYawman, dotsBawman, dotsYawman},
                      DotsMendCase{"yehDotsRunTogetherNaskhLarger", "noto-naskh-arabic", 36, dotsYawman, dotsBawman, dotsYawman},
                      DotsMendCase{"behDotAsDrawnNaskh", "noto-naskh-arabic", 30, dotsBawman, dotsBawman, dotsBawman},
                      // Tooth letters read as a sin's teeth: the ink's dots over them tell them.
                      DotsMendCase{"teethReadAsSinKufi", "noto-kufi-arabic", 40, dotsTatabbaa, dotsSabaa, dotsTatabbaa},
                      DotsMendCase{"teethReadAsShinKufi", "noto-kufi-arabic", 40, dotsTatabbaa, dotsShabaa, dotsTatabbaa},
                      DotsMendCase{"teethReadAsSinNaskh", "noto-naskh-arabic", 48, dotsTatabbaa, dotsSabaa, dotsTatabbaa},
                      DotsMendCase{"teethReadAsSinSans", "noto-sans-arabic", 36, dotsTatabbaa, dotsSabaa, dotsTatabbaa},
                      DotsMendCase{"sinAsDrawn", "noto-kufi-arabic", 40, dotsSabaa, dotsSabaa, dotsSabaa},
                      DotsMendCase{"shinAsDrawn", "noto-naskh-arabic", 48, dotsShabaa, dotsShabaa, dotsShabaa}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kelvora
