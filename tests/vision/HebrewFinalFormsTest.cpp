#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vision/InkBlocks.h"
#include "vision/EngineWords.h"
#include "vision/text/HebrewFinalForms.h"
#include "vision/text/PixPtr.h"

namespace kelvora {
namespace {

using testing::wordOnInk;

TEST(HebrewFinalFormsTest, AFinalFormWhoseTailDoesNotShowIsTheLetterWithout) {
    // Letters 40 px tall from y = 20 on a line at y = 60; a stem that hangs 16 px below it.
    const PixelRect kaf{150, 20, 28, 40}, firstYod{135, 20, 8, 20}, bet{100, 20, 28, 40}, stem{85, 20, 8, 40},
        tail{85, 20, 8, 56}, lastYod{70, 20, 8, 20}, quote{70, 20, 10, 10};
    const std::string k = "\u05DB", y = "\u05D9", b = "\u05D1", nun = "\u05DF", vav = "\u05D5";
    const std::vector<testing::ReadOverInk> cases = {
        // כיבוי read with a final nun for its vav.
        {"vav read as final nun", {kaf, firstYod, bet, stem, lastYod}, {{k, kaf}, {y, firstYod}, {b, bet}, {nun, stem}, {y, lastYod}},
         k + y + b + vav + y},
        {"final kaf inside a word", {kaf, bet, stem, lastYod}, {{k, kaf}, {b, bet}, {"\u05DA", stem}, {y, lastYod}},
         k + b + "\u05E8" + y},
        // A tail below the line is the final form's own: the words may have run together.
        {"tail below the line", {kaf, firstYod, bet, tail, lastYod}, {{k, kaf}, {y, firstYod}, {b, bet}, {nun, tail}, {y, lastYod}},
         k + y + b + nun + y},
        // At the word's end a final form is where it belongs.
        {"final nun ending the word", {kaf, bet, stem}, {{k, kaf}, {b, bet}, {nun, stem}}, k + b + nun},
        // A final kaf ending the word hangs its tail below the line; a resh stops at it.
        {"final kaf ending the word", {kaf, bet, tail}, {{k, kaf}, {b, bet}, {"\u05DA", tail}}, k + b + "\u05DA"},
        {"resh read as final kaf", {kaf, bet, stem}, {{k, kaf}, {b, bet}, {"\u05DA", stem}}, k + b + "\u05E8"},
        // A thin tail broken from the letter's ink still lies in the engine's box.
        {"final kaf with a broken tail", {kaf, bet, stem, {88, 64, 2, 8}}, {{k, kaf}, {b, bet}, {"\u05DA", tail}}, k + b + "\u05DA"},
        // A final form boxed over the letter before with no ink of its own is that letter read
        // again; the letter after it stands on the final form's ink.
        {"final kaf read on the letter before", {kaf, bet, tail},
         {{k, kaf}, {b, bet}, {"\u05DA", {96, 20, 14, 40}}, {"\u05E8", tail}}, k + b + "\u05E8"},
        {"final kaf on blank ground", {kaf, bet, lastYod}, {{k, kaf}, {b, bet}, {"\u05DA", {88, 20, 8, 40}}, {y, lastYod}},
         k + b + "\u05DA" + y},
        {"resh before a closing quote", {kaf, bet, stem, quote}, {{k, kaf}, {b, bet}, {"\u05DA", stem}, {"\u201D", quote}},
         k + b + "\u05E8\u201D"},
    };
    for (const auto& c : cases) {
        const PixPtr gray = testing::inkBlocks(200, 100, c.drawn);
        std::vector<RecognizedWord> label{wordOnInk(c.read, 0.98f)};
        HebrewFinalForms::mend(label, gray.get());
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
    std::vector<RecognizedWord> label{wordOnInk({{k, kaf}, {b, bet}, {nun, stem}, {y, lastYod}}, 0.98f)};
    HebrewFinalForms::mend(label, nullptr);
    EXPECT_EQ(label[0].text, k + b + nun + y) << "no screenshot";
}

} // namespace
} // namespace kelvora
