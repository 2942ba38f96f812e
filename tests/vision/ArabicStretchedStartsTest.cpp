#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vision/text/ArabicStretchedStarts.h"

namespace kelvora {
namespace {

struct StretchedStartCase {
    const char* name;
    std::string firstLetter;
    PixelRect firstBox;                        // the box of the word's first letter, on its right
    std::vector<std::pair<int, int>> ink;      // the line's glyphs' columns, 30 px tall
    PixelRect expectedFirst, expectedWord;     // the boxes after
};

// A line of letters 28 px tall: a word of three letters read over 828..921, its first letter's box
// stretched on to the right, where a word the engine left unread stands after a word space.
TEST(ArabicStretchedStarts, CutsAFirstLettersBoxAtTheWordSpaceInItsInk) {
    const std::string alif = "\u0627";
    const PixelRect rest{828, 10, 94, 30};
    const std::vector<std::pair<int, int>> spaced{{827, 921}, {925, 932}, {949, 967}, {970, 977}, {980, 1021}};
    const PixelRect stretched{927, 10, 93, 30};
    const std::vector<StretchedStartCase> cases{
        {"spaceInTheBox", alif, stretched, spaced, {927, 10, 5, 30}, {828, 10, 104, 30}},
        // The letter's box lies all on the unread word: a sliver stays where the word's ink ends.
        {"boxPastTheSpace", alif, {950, 10, 70, 30}, {{827, 923}, {950, 967}, {970, 1021}}, {922, 10, 1, 30}, {828, 10, 95, 30}},
        // Gaps no wider than a letter's parting are no word space.
        {"noWordSpace", alif, stretched, {{827, 921}, {925, 932}, {935, 967}, {970, 1021}}, stretched, {828, 10, 192, 30}},
        // A box no wider than a letter, or of a sign, is left.
        {"letterWide", alif, {927, 10, 28, 30}, spaced, {927, 10, 28, 30}, {828, 10, 127, 30}},
        {"sign", "\u00AB", stretched, spaced, stretched, {828, 10, 192, 30}},
    };
    for (const auto& c : cases) {
        TextRegion region;
        for (const auto& [x0, x1] : c.ink) region.glyphs.push_back({x0, 10, x1 - x0, 30});
        region.glyphHeight = 28;
        RecognizedWord word;
        word.symbols = {{c.firstLetter, c.firstBox, 0.9f}, {"\u0644", {880, 10, 42, 30}, 0.9f}, {"\u0641", rest.united({828, 10, 40, 30}), 0.9f}};
        word.fitToSymbols();
        std::vector<RecognizedWord> words{word};
        ArabicStretchedStarts::cut(region, words);
        EXPECT_EQ(words[0].symbols[0].box, c.expectedFirst) << c.name;
        EXPECT_EQ(words[0].box, c.expectedWord) << c.name;
        EXPECT_EQ(words[0].text, word.text) << c.name;
    }
}

// Mirrored: the word's last letter, on its left, its box stretched over a word left unread
// after it.
TEST(ArabicStretchedStarts, CutsALastLettersBoxAtTheWordSpaceInItsInk) {
    TextRegion region;
    for (const auto& [x0, x1] : std::vector<std::pair<int, int>>{{600, 641}, {644, 651}, {668, 676}, {679, 720}, {723, 820}})
        region.glyphs.push_back({x0, 10, x1 - x0, 30});
    region.glyphHeight = 28;
    RecognizedWord word;
    word.symbols = {{"ل", {723, 10, 50, 30}, 0.9f}, {"ف", {773, 10, 47, 30}, 0.9f}, {"ا", {630, 10, 93, 30}, 0.9f}};
    word.fitToSymbols();
    std::vector<RecognizedWord> words{word};
    ArabicStretchedStarts::cut(region, words);
    EXPECT_EQ(words[0].symbols[2].box, (PixelRect{668, 10, 55, 30}));
    EXPECT_EQ(words[0].box, (PixelRect{668, 10, 152, 30}));
}

} // namespace
} // namespace kelvora
