#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "support/Text.h"
#include "testing/VisionFixtures.h"
#include "vision/DrawnScreens.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ArabicSeatedHamzas.h"

namespace kelvora {
namespace {

using testing::engineWord;

ArabicSeatedHamzas::Dictionary seatedDictionary(std::set<std::string> words) {
    return [words = std::move(words)](const std::string& w) { return words.count(w) > 0; };
}

// A drawn word's gray screen, its box and its alifs' strokes, from the right.
struct SeatedDrawnWord {
    PixPtr gray;
    PixelRect box;
    std::vector<PixelRect> alifs;
};

SeatedDrawnWord drawnSeated(const std::string& text) {
    auto label = testing::drawnArabicLabel("seated", text, "noto-sans-arabic", 48, 400);
    SeatedDrawnWord d{std::move(label.gray), label.box, {}};
    if (!d.gray) return d;
    const auto& b = d.box;
    const int pad = b.height / 2;
    for (const auto& m : ArabicIndicDigits::marks(d.gray.get(), {b.x - pad, b.y - pad, b.width + 2 * pad, b.height + 2 * pad}))
        for (const auto& p : m.pieces)
            if (p.height >= b.height / 3 && 2 * p.width <= p.height) d.alifs.push_back(p);
    std::sort(d.alifs.begin(), d.alifs.end(), [](const PixelRect& a, const PixelRect& c) { return a.x > c.x; });
    return d;
}

// "ابدأ" read "ابدًا" and "ابدا": the ink shows the mark on the last alif's stroke. Drawn "ابدًا"
// keeps its doubled fatha, which stands over the dal.
TEST(ArabicSeatedHamzasTest, TakesTheHamzaOnTheLastAlifForADoubledFatha) {
    const std::string seated = "\u0627\u0628\u062F\u0623", tanwin = "\u0627\u0628\u062F\u064B\u0627";
    struct Case {
        std::string drawn, dal, expected;
    };
    for (const auto& c : {Case{seated, "\u062F\u064B", seated}, Case{seated, "\u062F", seated}, Case{tanwin, "\u062F\u064B", tanwin}}) {
        SCOPED_TRACE(c.drawn + " read with " + c.dal);
        const auto d = drawnSeated(c.drawn);
        ASSERT_EQ(d.alifs.size(), 2u);
        const auto& first = d.alifs.front();
        const auto& last = d.alifs.back();
        const PixelRect middle{last.right(), d.box.y, first.x - last.right(), d.box.height};
        std::vector<RecognizedWord> label{engineWord({{"\u0627", first}, {"\u0628", middle}, {c.dal, middle}, {"\u0627", last}})};
        ArabicSeatedHamzas::restore(label, d.gray.get(), seatedDictionary({seated, tanwin}));
        EXPECT_EQ(label[0].text, c.expected);
    }
}

// "ألبوم" read "البوم": the hamza goes back on the alif that shows it, though the dictionary
// knows the bare reading too, and never where the dictionary knows only that.
TEST(ArabicSeatedHamzasTest, SeatsAHamzaOnABareAlifOnlyForAWordTheDictionaryKnows) {
    const std::string seated = "\u0623\u0644\u0628\u0648\u0645", bare = "\u0627\u0644\u0628\u0648\u0645";
    const auto d = drawnSeated(seated);
    ASSERT_FALSE(d.alifs.empty());
    const auto& alif = d.alifs.front();
    const PixelRect rest{d.box.x, d.box.y, alif.x - d.box.x, d.box.height};
    struct Case {
        std::set<std::string> known;
        std::string expected;
    };
    for (const auto& c : {Case{{seated}, seated}, Case{{seated, bare}, seated}, Case{{bare}, bare}}) {
        std::vector<RecognizedWord> label{engineWord({{"\u0627", alif}, {"\u0644\u0628\u0648\u0645", rest}})};
        ArabicSeatedHamzas::restore(label, d.gray.get(), seatedDictionary(c.known));
        EXPECT_EQ(label[0].text, c.expected);
    }
}

// A bare alif whose stroke carries no mark stays bare, whatever the dictionary knows.
TEST(ArabicSeatedHamzasTest, LeavesAnAlifTheInkShowsBare) {
    const std::string bare = "\u0627\u0644\u0628\u0648\u0645";
    const auto d = drawnSeated(bare);
    ASSERT_FALSE(d.alifs.empty());
    const auto& alif = d.alifs.front();
    const PixelRect rest{d.box.x, d.box.y, alif.x - d.box.x, d.box.height};
    std::vector<RecognizedWord> label{engineWord({{"\u0627", alif}, {"\u0644\u0628\u0648\u0645", rest}})};
    ArabicSeatedHamzas::restore(label, d.gray.get(), seatedDictionary({"\u0623\u0644\u0628\u0648\u0645", "\u0625\u0644\u0628\u0648\u0645"}));
    EXPECT_EQ(label[0].text, bare);
}

// An alif joined to the lam before it, "لأ" or "لإ", read bare ("الاحد", "الاحساس"): the hamza
// over the alif's arm (touching it in a heavy face) or under its foot goes back; the same words
// drawn bare, and "الاثنين", whose tha's dots stand left of the pair at the lam's height, stay.
TEST(ArabicSeatedHamzasTest, SeatsTheHamzaOnTheAlifOfALamAlif) {
    const std::string ahad = "\u0627\u0644\u0623\u062D\u062F", ihsas = "\u0627\u0644\u0625\u062D\u0633\u0627\u0633";
    const std::string ithnayn = "\u0627\u0644\u0627\u062B\u0646\u064A\u0646";
    struct Case {
        std::string drawn, bare;
        const char* face;
        int weight;
        std::string expected;
    };
    const std::string bareAhad = "\u0627\u0644\u0627\u062D\u062F", bareIhsas = "\u0627\u0644\u0627\u062D\u0633\u0627\u0633";
    for (const auto& c : {Case{ahad, bareAhad, "noto-naskh-arabic", 700, ahad}, Case{ahad, bareAhad, "noto-sans-arabic", 400, ahad},
                          Case{ihsas, bareIhsas, "noto-sans-arabic", 400, ihsas}, Case{ihsas, bareIhsas, "noto-naskh-arabic", 400, ihsas},
                          Case{bareAhad, bareAhad, "noto-naskh-arabic", 700, bareAhad}, Case{bareIhsas, bareIhsas, "noto-sans-arabic", 400, bareIhsas},
                          Case{ithnayn, ithnayn, "noto-sans-arabic", 400, ithnayn}}) {
        SCOPED_TRACE(c.drawn + " in " + c.face);
        const auto d = testing::drawnArabicLabel("lam-alif", c.drawn, c.face, 40, c.weight);
        ASSERT_TRUE(d.gray);
        // From the right: the article's alif, then the lam-alif pair, then the rest.
        std::vector<PixelRect> tall;
        for (const auto& p : testing::inkPieces(d))
            if (p.height >= d.box.height / 2) tall.push_back(p);
        ASSERT_GE(tall.size(), 3u);
        const auto& alif = tall.back();
        const auto& pair = tall[tall.size() - 2];
        const int half = pair.width / 2;
        const PixelRect lamBox{pair.x + half, d.box.y, pair.width - half, d.box.height}, alifBox{pair.x, d.box.y, half, d.box.height};
        const PixelRect rest{d.box.x, d.box.y, pair.x - d.box.x, d.box.height};
        const auto tail = text::codePoints(c.bare).substr(3);
        std::vector<RecognizedWord> label{
            engineWord({{"\u0627", alif}, {"\u0644", lamBox}, {"\u0627", alifBox}, {text::fromCodePoints(tail), rest}})};
        ArabicSeatedHamzas::restore(label, d.gray.get(),
                                    seatedDictionary({ahad, ihsas, bareAhad, bareIhsas, ithnayn, "\u0627\u0644\u0623\u062B\u0646\u064A\u0646",
                                                      "\u0627\u0644\u0625\u062B\u0646\u064A\u0646"}));
        EXPECT_EQ(label[0].text, c.expected);
    }
}

// The same word on a button hardly taller than its letters: half the word's height about it
// takes in the page above and under the button, which must not pass for the background.
TEST(ArabicSeatedHamzasTest, SeatsAHamzaOnAWordOfATightButton) {
    const std::string seated = "\u0623\u0644\u0628\u0648\u0645", bare = "\u0627\u0644\u0628\u0648\u0645";
    const auto d = drawnSeated(seated);
    ASSERT_FALSE(d.alifs.empty());
    // The button: mid grey under the dark letters, a third of their height over and under them.
    const int margin = d.box.height / 3;
    const PixelRect button{d.box.x - 3 * d.box.height, d.box.y - margin, d.box.width + 6 * d.box.height, d.box.height + 2 * margin};
    for (int y = button.y; y < button.bottom(); ++y)
        for (int x = button.x; x < button.right(); ++x) {
            l_uint32 v = 0;
            pixGetPixel(d.gray.get(), x, y, &v);
            pixSetPixel(d.gray.get(), x, y, std::min<l_uint32>(v, 120));
        }
    const auto& alif = d.alifs.front();
    const PixelRect rest{d.box.x, d.box.y, alif.x - d.box.x, d.box.height};
    std::vector<RecognizedWord> label{engineWord({{"\u0627", alif}, {"\u0644\u0628\u0648\u0645", rest}})};
    ArabicSeatedHamzas::restore(label, d.gray.get(), seatedDictionary({seated, bare}));
    EXPECT_EQ(label[0].text, seated);
}

} // namespace
} // namespace kelvora
