#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/ArabicInnerScraps.h"

namespace kelvora::inner_scraps {
namespace {

using testing::engineWord;
using testing::knowing;

const std::string tracking = "\u062A\u062A\u0628\u0639";                 // تتبع
const std::string shipment = "\u0627\u0644\u0634\u062D\u0646\u0629";     // الشحنة

std::string textOf(const std::vector<RecognizedWord>& label) {
    std::string s;
    for (const auto& w : label) s += (s.empty() ? "" : " ") + w.text;
    return s;
}

struct ScrapCase {
    const char* name;
    std::string scrap;
    PixelRect box;
    float confidence;
    std::string expected;
};

// "تتبع الشحنة" as a Naskh list row reads it, with a scrap the rereads of its parts added.
TEST(ArabicInnerScrapsTest, DropsScrapsInsideAKnownWord) {
    const std::vector<ScrapCase> cases = {
        {"zerosOnTheLamsLoop", "00", {811, 792, 20, 30}, 0.7f, tracking + " " + shipment},
        {"capitalOnTheAlif", "I", {866, 793, 3, 40}, 0.95f, tracking + " " + shipment},
        {"doubtedArabicScrap", "\u0646\u0645", {760, 800, 30, 20}, 0.39f, tracking + " " + shipment},
        // Read again over the word's own ink, a doubted piece may reach a quarter of its width
        // past the word's end; one sticking out further stands.
        {"doubtedArabicPastTheEnd", "\u064A\u064A", {852, 800, 22, 15}, 0.76f, tracking + " " + shipment},
        {"doubtedArabicHalfOutside", "\u064A\u064A", {840, 800, 40, 20}, 0.76f, tracking + " " + shipment + " \u064A\u064A"},
        // A letter's dots read as a sign; a sign as tall as the letters is none.
        {"dotsReadAsPercent", "%", {800, 800, 8, 4}, 0.89f, tracking + " " + shipment},
        {"signAsTallAsLetters", "%", {800, 800, 14, 20}, 0.89f, tracking + " " + shipment + " %"},
        {"stopBesideALetter", ".", {800, 820, 4, 4}, 0.89f, tracking + " " + shipment + " ."},
        // Dots the word's box left out, under its letters or over them just past its end, however
        // read; a dash or a middle dot over the letters is the line's own.
        {"dotsUnderTheWord", "\u0645\u0631", {800, 834, 20, 5}, 0.95f, tracking + " " + shipment},
        {"dotOverThePastEnd", ".", {715, 800, 6, 6}, 0.6f, tracking + " " + shipment},
        {"dotFarPastTheEnd", ".", {700, 800, 6, 6}, 0.6f, tracking + " " + shipment + " ."},
        {"dashOverTheLetters", "\u2014", {760, 808, 30, 4}, 0.9f, tracking + " " + shipment + " \u2014"},
        {"middleDotOverTheLetters", "\u00B7", {800, 805, 4, 4}, 0.9f, tracking + " " + shipment + " \u00B7"},
        // Read more surely than the word around it, an Arabic word stands.
        {"surerArabicWord", "\u0646\u0645", {760, 800, 30, 20}, 0.95f, tracking + " " + shipment + " \u0646\u0645"},
        // A figure read from its own ink stands too, and so does what sticks out of the word.
        {"arabicIndicFigure", "\u0665", {760, 800, 10, 20}, 0.95f, tracking + " " + shipment + " \u0665"},
        {"outsideTheWord", "00", {700, 792, 30, 30}, 0.7f, tracking + " " + shipment + " 00"},
        {"underTheWord", "00", {811, 840, 20, 20}, 0.7f, tracking + " " + shipment + " 00"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label{engineWord({{tracking, {894, 798, 77, 54}}}, 0.89f),
                                          engineWord({{shipment, {722, 793, 147, 40}}}, 0.9f),
                                          engineWord({{c.scrap, c.box}}, c.confidence)};
        ArabicInnerScraps::drop(label, knowing({tracking, shipment}));
        EXPECT_EQ(textOf(label), c.expected) << c.name;
    }
}

TEST(ArabicInnerScrapsTest, AnUnknownOrShortWordHoldsNoScraps) {
    for (const std::string& around : {std::string("\u0634\u062D\u0646\u0629\u0629"), std::string("\u0644\u0627")}) {
        std::vector<RecognizedWord> label{engineWord({{around, {722, 793, 147, 40}}}, 0.9f),
                                          engineWord({{"00", {811, 792, 20, 30}}}, 0.7f)};
        ArabicInnerScraps::drop(label, knowing({shipment, "\u0644\u0627"}));
        EXPECT_EQ(label.size(), 2u) << around;
    }
}

} // namespace
} // namespace kelvora::inner_scraps
