#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/InkBlocks.h"
#include "vision/text/LabelSplitter.h"
#include "vision/text/PixPtr.h"
#include "vision/text/ScriptText.h"
#include "vision/text/ThaiScriptJoints.h"

namespace kelvora {
namespace {
namespace joints {

const std::string ko = "\u0E01", no = "\u0E19", maiTho = "\u0E49";

// The label as the recognizer sets it: each word after the last with the separator its boxes
// and ink call for.
std::string shown(std::vector<RecognizedWord> label) {
    std::stable_sort(label.begin(), label.end(), [](const RecognizedWord& a, const RecognizedWord& b) { return a.box.x < b.box.x; });
    std::vector<PixelRect> boxes;
    for (const auto& w : label) boxes.push_back(w.box);
    const int height = static_cast<int>(LabelSplitter::medianHeight(boxes));
    std::string out;
    for (std::size_t k = 0; k < label.size(); ++k) {
        if (k > 0) {
            const auto &a = label[k - 1], &b = label[k];
            std::optional<int> inkGap;
            if (a.inkRight > a.inkLeft && b.inkRight > b.inkLeft) inkGap = b.inkLeft - a.inkRight;
            out += ScriptText::separator(a.text, b.text, b.box.x - a.box.right(), height, inkGap);
        }
        out += label[k].text;
    }
    return out;
}

TEST(ThaiScriptJointsTest, SetsTheSpaceBetweenThaiAndAFigureFromTheLettersInk) {
    // Thai letters 30 px tall standing on y = 70, figures a little taller; a tone mark over the
    // second letter.
    const PixelRect k1{10, 40, 20, 30}, n1{34, 40, 20, 30}, tone{40, 30, 8, 6};
    const auto figures = [](int x) { return std::vector<PixelRect>{{x, 36, 18, 34}, {x + 22, 36, 18, 34}}; };
    // The engine's boxes: a little off their ink, as they read.
    const PixelRect bk{8, 40, 20, 30}, bn{30, 40, 20, 30}, bt{38, 30, 8, 6};
    const auto boxesOf = [](int x) { return std::vector<PixelRect>{{x, 36, 18, 34}, {x + 22, 36, 18, 34}}; };
    struct Case {
        const char* name;
        int figuresAt;                  // where the figures' ink starts
        std::vector<std::vector<int>> words;  // the symbols of each word the engine read: 0 ko, 1 no, 2 tone, 3 and 4 digits
        int boxesAt;                    // where the engine boxed the figures
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a space inside one word", 68, {{0, 1, 2, 3, 4}}, 62, ko + no + maiTho + " 12"},
        {"no space though the boxes stand apart", 57, {{0, 1, 2}, {3, 4}}, 78, ko + no + maiTho + "12"},
        // The last letter before the space read with the figures after it.
        {"a letter read with the figures", 68, {{0}, {1, 2, 3, 4}}, 62, ko + no + maiTho + " 12"},
        {"already apart", 68, {{0, 1, 2}, {3, 4}}, 68, ko + no + maiTho + " 12"},
        // A third of the letters' height, where a serif capital's leg reaches for the Thai letter.
        {"a narrow space", 64, {{0, 1, 2}, {3, 4}}, 56, ko + no + maiTho + " 12"},
    };
    for (const auto& c : cases) {
        std::vector<PixelRect> ink{k1, n1, tone};
        for (const auto& f : figures(c.figuresAt)) ink.push_back(f);
        const PixPtr gray = testing::inkBlocks(160, 110, ink);
        const auto digits = boxesOf(c.boxesAt);
        const std::vector<std::pair<std::string, PixelRect>> symbols{{ko, bk}, {no, bn}, {maiTho, bt}, {"1", digits[0]}, {"2", digits[1]}};
        std::vector<RecognizedWord> label;
        for (const auto& w : c.words) {
            std::vector<std::pair<std::string, PixelRect>> read;
            for (int s : w) read.push_back(symbols[static_cast<std::size_t>(s)]);
            label.push_back(testing::engineWord(read, 0.9f));
        }
        ThaiScriptJoints::mend(label, gray.get());
        EXPECT_EQ(shown(label), c.expected) << c.name;
    }
}

TEST(ThaiScriptJointsTest, LeavesALineWhoseInkDoesNotMatchItsLetters) {
    const PixelRect k1{10, 40, 20, 30}, n1{34, 40, 20, 30}, d1{66, 36, 18, 34}, d2{88, 36, 18, 34};
    const auto read = [&] { return std::vector<RecognizedWord>{testing::engineWord({{ko, k1}, {no, n1}, {"1", d1}, {"2", d2}}, 0.9f)}; };
    // A letter the engine did not read stands between them: no piece tells where the figures start.
    const PixPtr extra = testing::inkBlocks(160, 110, {k1, n1, {56, 40, 8, 30}, d1, d2});
    auto label = read();
    ThaiScriptJoints::mend(label, extra.get());
    EXPECT_EQ(shown(label), ko + no + "12");
    // Latin words beside figures are no joint of Thai; no image, nothing measured.
    const PixPtr plain = testing::inkBlocks(160, 110, {k1, n1, d1, d2});
    std::vector<RecognizedWord> latin{testing::engineWord({{"a", k1}, {"b", n1}, {"1", d1}, {"2", d2}}, 0.9f)};
    ThaiScriptJoints::mend(latin, plain.get());
    EXPECT_EQ(shown(latin), "ab12");
    auto unseen = read();
    ThaiScriptJoints::mend(unseen, nullptr);
    EXPECT_EQ(shown(unseen), ko + no + "12");
}

} // namespace joints
} // namespace
} // namespace kelvora
