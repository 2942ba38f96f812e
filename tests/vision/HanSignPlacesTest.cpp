#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vision/text/HanSignPlaces.h"

namespace kelvora {
namespace {

// A word of the given symbols, each over its span [x, right).
RecognizedWord signWordOver(const std::vector<std::pair<std::string, std::pair<int, int>>>& symbols) {
    RecognizedWord w;
    w.confidence = 0.9f;
    for (const auto& [text, span] : symbols) w.symbols.emplace_back(text, PixelRect{span.first, 10, span.second - span.first, 22}, 0.9f);
    w.fitToSymbols();
    return w;
}

TEST(HanSignPlacesTest, ASignEndsTheWordItStandsAfter) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases{
        // "請" boxed over the three glyphs; the ellipsis stands after "候".
        {"after the last glyph",
         {signWordOver({{"請", {0, 70}}, {"\u2026", {68, 90}}}), signWordOver({{"稍", {24, 46}}}), signWordOver({{"候", {46, 68}}})},
         {"請", "稍", "候\u2026"}},
        {"after its own word",
         {signWordOver({{"稍", {0, 22}}, {"候", {24, 46}}, {"\u2026", {48, 70}}})},
         {"稍候\u2026"}},
        // The bracket's middle stands before the next word ends.
        {"before the next word",
         {signWordOver({{"夏", {0, 22}}, {"\u300D", {22, 34}}}), signWordOver({{"及", {30, 52}}})},
         {"夏\u300D", "及"}},
        {"after a word of signs",
         {signWordOver({{"請", {0, 70}}, {"\u2026", {68, 90}}}), signWordOver({{"\u300C", {24, 46}}})},
         {"請\u2026", "\u300C"}},
    };
    for (auto c : cases) {
        HanSignPlaces::follow(c.words);
        std::vector<std::string> texts;
        for (const auto& w : c.words) texts.push_back(w.text);
        EXPECT_EQ(texts, c.texts) << c.name;
    }
}

} // namespace
} // namespace kelvora
