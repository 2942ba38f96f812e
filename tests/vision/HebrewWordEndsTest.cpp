#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/HebrewWordEnds.h"
#include "vision/text/PixPtr.h"

namespace kelvora {
namespace {

using testing::wordOnInk;

TEST(HebrewWordEndsTest, ALastLetterTakesTheFormItsInkAndTheDictionaryShow) {
    // Letters 40 px tall from y = 20 on a line at y = 60; a stem that hangs 16 px below it, a
    // yod at the top of the line and a question mark's hook with its dot on the line.
    const PixelRect kaf{150, 20, 28, 40}, firstYod{135, 20, 8, 18}, bet{100, 20, 28, 40}, stem{85, 20, 8, 40},
        tail{85, 20, 8, 56}, yod{70, 20, 8, 18}, hook{66, 20, 14, 22}, dot{69, 52, 8, 8};
    // A vav's head reaches out left of its stem; a zayin's over its right side too.
    const PixelRect vavHead{75, 20, 18, 8}, zayinHead{79, 20, 18, 8};
    const std::string k = "\u05DB", y = "\u05D9", b = "\u05D1", nun = "\u05DF", vav = "\u05D5", resh = "\u05E8",
                      finalKaf = "\u05DA", mem = "\u05DE", zayin = "\u05D6";
    const PixelRect hookAndDot = hook.united(dot);
    const std::vector<testing::ReadOverInk> cases = {
        // כיבוי read "כיבן?".
        {"vav and yod read as final nun and question mark", {kaf, firstYod, bet, stem, yod},
         {{k, kaf}, {y, firstYod}, {b, bet}, {nun, stem}, {"?", yod}}, k + y + b + vav + y},
        {"a question mark's dot on the line", {kaf, firstYod, bet, stem, hook, dot},
         {{k, kaf}, {y, firstYod}, {b, bet}, {nun, stem}, {"?", hookAndDot}}, k + y + b + nun + "?"},
        {"a final nun's tail", {kaf, firstYod, bet, tail, yod}, {{k, kaf}, {y, firstYod}, {b, bet}, {nun, tail}, {"?", yod}},
         k + y + b + nun + "?"},
        // כמו read "כמן", המשך read "המשר".
        {"closing vav read as final nun", {kaf, bet, stem}, {{k, kaf}, {mem, bet}, {nun, stem}}, k + mem + vav},
        {"closing final nun with its tail", {kaf, bet, tail}, {{k, kaf}, {mem, bet}, {nun, tail}}, k + mem + nun},
        {"final kaf read as resh", {kaf, bet, tail}, {{k, kaf}, {mem, bet}, {resh, tail}}, k + mem + finalKaf},
        {"resh on the line", {kaf, bet, stem}, {{k, kaf}, {mem, bet}, {resh, stem}}, k + mem + resh},
        // כמו read "כמז".
        {"closing vav read as zayin", {kaf, bet, stem, vavHead}, {{k, kaf}, {mem, bet}, {zayin, stem.united(vavHead)}}, k + mem + vav},
        {"a zayin's head over its stem", {kaf, bet, stem, zayinHead}, {{k, kaf}, {mem, bet}, {zayin, stem.united(zayinHead)}},
         k + mem + zayin},
        // A word the dictionary knows as read keeps its letters.
        {"known as read", {kaf, bet, stem}, {{k, kaf}, {b, bet}, {nun, stem}}, k + b + nun},
    };
    const auto isWord = testing::knowing({k + y + b + vav + y, k + mem + vav, k + mem + finalKaf, k + b + nun, k + b + vav});
    for (const auto& c : cases) {
        const PixPtr gray = testing::inkBlocks(200, 100, c.drawn);
        std::vector<RecognizedWord> label{wordOnInk(c.read)};
        HebrewWordEnds::mend(label, gray.get(), isWord);
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
    // The dictionary must know the word the mend makes.
    const PixPtr gray = testing::inkBlocks(200, 100, {kaf, firstYod, bet, stem, yod});
    std::vector<RecognizedWord> label{wordOnInk({{k, kaf}, {y, firstYod}, {b, bet}, {nun, stem}, {"?", yod}})};
    HebrewWordEnds::mend(label, gray.get(), testing::knowing({}));
    EXPECT_EQ(label[0].text, k + y + b + nun + "?") << "unknown word";
    HebrewWordEnds::mend(label, nullptr, isWord);
    EXPECT_EQ(label[0].text, k + y + b + nun + "?") << "no screenshot";
}

} // namespace
} // namespace kelvora
