#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/DrawnScreens.h"
#include "vision/text/ArabicColons.h"
#include "vision/text/ArabicIndicDigits.h"

namespace kelvora {
namespace {

struct ColonDrawing {
    PixPtr gray;
    PixelRect box;
    std::vector<PixelRect> marks;  // left to right
};

// One label drawn in `face` on a light Arabic screen: its gray, its box and its marks.
ColonDrawing drawnColonLabel(const std::string& text, const char* face) {
    auto drawn = testing::drawnArabicLabel("colon", text, face, 44, 400);
    if (!drawn.gray) return {};
    ColonDrawing d{std::move(drawn.gray), drawn.box, {}};
    const auto& b = d.box;
    for (const auto& m : ArabicIndicDigits::marks(d.gray.get(), {b.x - 8, b.y - 8, b.width + 16, b.height + 16})) d.marks.push_back(m.box);
    std::sort(d.marks.begin(), d.marks.end(), [](const PixelRect& p, const PixelRect& q) { return p.x < q.x; });
    return d;
}

const ArabicColons::Dictionary knowsColonReply = [](const std::string& w) { return std::set<std::string>{"رد", "ارد"}.count(w) > 0; };
const ArabicColons::Dictionary knowsNoColonWord = [](const std::string&) { return false; };

struct ColonCase {
    const char* name;
    const char* face;
    // How the engine read "رد:": the colon's ink as a letter of its own, or as an alif boxed
    // right of the word on no ink, the colon's columns in the last letter's box.
    bool alifOffTheInk;
    const ArabicColons::Dictionary* isWord;
    std::string expected;
};

void PrintTo(const ColonCase& c, std::ostream* os) { *os << c.name; }

class ArabicColonsTest : public ::testing::TestWithParam<ColonCase> {};

TEST_P(ArabicColonsTest, ReadsTheColonFromItsInk) {
    const auto& c = GetParam();
    const auto drawn = drawnColonLabel("رد:", c.face);
    ASSERT_TRUE(drawn.gray);
    // The colon's two dots share their columns: one mark, left of the two letters.
    ASSERT_EQ(drawn.marks.size(), 3u);
    const PixelRect& colon = drawn.marks[0];
    const PixelRect& dal = drawn.marks[1];
    const PixelRect& ra = drawn.marks[2];
    std::vector<RecognizedWord> words;
    if (c.alifOffTheInk)
        words.push_back(testing::engineWord({{"ا", {ra.right() + 2, drawn.box.y, 12, drawn.box.height}}, {"ر", ra}, {"د", dal.united(colon)}}));
    else
        words.push_back(testing::engineWord({{"ر", ra}, {"د", dal}, {"ه", colon}}));
    ArabicColons::restore(words, 0.6 * drawn.box.height, drawn.gray.get(), *c.isWord);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words.front().text, c.expected);
    EXPECT_LE(words.front().box.x, colon.x + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, ArabicColonsTest,
    ::testing::Values(ColonCase{"readAsLetterKufi", "noto-kufi-arabic", false, &knowsNoColonWord, "رد:"},
                      ColonCase{"readAsLetterSans", "noto-sans-arabic", false, &knowsNoColonWord, "رد:"},
                      ColonCase{"alifOffTheInkSans", "noto-sans-arabic", true, &knowsColonReply, "رد:"},
                      ColonCase{"alifOffTheInkNaskh", "noto-naskh-arabic", true, &knowsColonReply, "رد:"},
                      // Without a known word left the alif stays; the ink still closes the word.
                      ColonCase{"alifKeptKufi", "noto-kufi-arabic", true, &knowsNoColonWord, "ارد:"}),
    [](const auto& info) { return std::string(info.param.name); });

// Dots side by side over a letter, and a time's colon between its digits, close no word.
TEST(ArabicColonsInkTest, LeavesOtherDotsAlone) {
    for (const char* face : {"noto-kufi-arabic", "noto-sans-arabic", "noto-naskh-arabic"}) {
        const auto drawn = drawnColonLabel("بيت", face);
        ASSERT_TRUE(drawn.gray) << face;
        std::vector<RecognizedWord> words{testing::engineWord({{"بيت", drawn.box}})};
        ArabicColons::restore(words, 0.6 * drawn.box.height, drawn.gray.get(), knowsColonReply);
        EXPECT_EQ(words.front().text, "بيت") << face;

        const auto time = drawnColonLabel("الساعة ٧:٤٠", face);
        ASSERT_TRUE(time.gray) << face;
        // The word is the label's right part, the time its left.
        const PixelRect word{time.box.x + time.box.width / 2, time.box.y, time.box.width - time.box.width / 2, time.box.height};
        std::vector<RecognizedWord> line{testing::engineWord({{"الساعة", word}})};
        ArabicColons::restore(line, 0.6 * time.box.height, time.gray.get(), knowsColonReply);
        EXPECT_EQ(line.front().text, "الساعة") << face;
    }
}

} // namespace
} // namespace kelvora
