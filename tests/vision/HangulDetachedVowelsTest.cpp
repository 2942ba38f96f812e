#include <gtest/gtest.h>

#include <vector>

#include "EngineWords.h"
#include "vision/text/HangulDetachedVowels.h"

namespace kelvora {
namespace {

using testing::GlyphHeight;
using testing::regionOfGlyphs;

// "지갑" at a display size: "ㅈ", the stem of "ㅣ", the lead "ㄱ" (its tail "ㅂ" under it left out
// by the region finder) in one region; the region's glyphs 66 px tall.
TextRegion wordRegion() {
    return regionOfGlyphs({{62, 272, 58, 66}, {124, 264, 14, 91}, {149, 268, 46, 46}}, GlyphHeight::median);
}

TEST(HangulDetachedVowelsTest, JoinsAVowelStemFoundBesideItsWord) {
    const std::vector<testing::RowJoinCase> cases = {
        // The stem of "ㅏ" set tight after the lead, on the word's top, ending above its tail.
        {"stemAfterLead", {wordRegion(), regionOfGlyphs({{206, 263, 26, 50}})}, {{62, 263, 170, 92}}},
        // A word space before the mark: a word of its own.
        {"afterASpace", {wordRegion(), regionOfGlyphs({{225, 263, 26, 50}})}, {{62, 264, 133, 91}, {225, 263, 26, 50}}},
        // A bar as tall as the word's glyphs, down to its bottom: a separator.
        {"separatorBar", {wordRegion(), regionOfGlyphs({{206, 264, 10, 91}})}, {{62, 264, 133, 91}, {206, 264, 10, 91}}},
        // A short mark halfway down: no stem from the top.
        {"lowMark", {wordRegion(), regionOfGlyphs({{206, 300, 26, 44}})}, {{62, 264, 133, 91}, {206, 300, 26, 44}}},
        // A wide mark: a syllable of its own.
        {"wideMark", {wordRegion(), regionOfGlyphs({{206, 263, 46, 50}})}, {{62, 264, 133, 91}, {206, 263, 46, 50}}},
    };
    testing::expectRowJoins(cases, HangulDetachedVowels::join);
}

}  // namespace
}  // namespace kelvora
