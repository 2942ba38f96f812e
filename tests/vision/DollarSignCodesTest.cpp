/*
 * Checks when a word read with a dollar sign gives way to a second reading of the same ink. Each
 * case draws two glyphs as blocks, pairs them with a first reading, and hands `readInto` a fixed
 * second reading through a callback. The label's text afterwards shows which of the two was kept.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/DollarSignCodes.h"

namespace kelvora {
namespace {
namespace dollarSignCodesTest {

// An S 30 px tall, its bar reaching `bar` px above and below it, and a U beside it, read as
// `reading`.
struct Drawn {
    std::vector<RecognizedWord> words;
    PixPtr gray;
};
Drawn drawn(const char* reading, int bar) {
    std::vector<PixelRect> blocks = {{10, 10, 18, 3}, {10, 10, 3, 15}, {10, 23, 18, 3}, {25, 23, 3, 17}, {10, 37, 18, 3},
                                     {34, 10, 3, 30}, {34, 37, 18, 3}, {49, 10, 3, 30}};
    // Without this guard a reach of 0 would still add a 30 px stroke through the S. A reach of 5
    // runs from y = 5 to 45, past the symbol's box, which stays at 10 to 40.
    if (bar > 0) blocks.push_back({18, 10 - bar, 3, 30 + 2 * bar});
    RecognizedWord w;
    const std::string text = reading;
    for (std::size_t k = 0; k < text.size(); ++k)
        w.symbols.push_back({text.substr(k, 1), k == 0 ? PixelRect{10, 10, 18, 30} : PixelRect{34, 10, 18, 30}, 0.9f});
    w.fitToSymbols();
    return {{w}, testing::inkBlocks(70, 60, blocks)};
}

TEST(DollarSignCodesTest, ACodeReadWithADollarSignWithoutItsBarIsTheLatinReading) {
    struct Case {
        const char* name;
        const char* reading;
        int bar;
        std::vector<RecognizedWord> latin;  // the word's ink read alone by the Latin model
        const char* expected;
    };
    // Only the first row expects a change; each later row alters one condition of it and expects
    // its own reading back.
    const Case cases[] = {
        {"a code", "$0", 0, {testing::spelledWord("SU", 10)}, "SU"},
        {"a dollar sign's bar", "$0", 5, {testing::spelledWord("SU", 10)}, "$0"},
        {"an amount to the Latin model", "$0", 0, {testing::spelledWord("$0", 10)}, "$0"},
        {"a shorter reading", "$0", 0, {testing::spelledWord("S", 10)}, "$0"},
        {"two words", "$0", 0, {testing::spelledWord("S", 10), testing::spelledWord("U", 34)}, "$0"},
        {"small letters", "$0", 0, {testing::spelledWord("Su", 10)}, "$0"},
        {"no dollar sign", "50", 0, {testing::spelledWord("SU", 10)}, "50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = drawn(c.reading, c.bar);
        // The callback ignores the word passed in, and `d.words` is changed in place.
        DollarSignCodes::readInto(d.words, d.gray.get(), [&](const RecognizedWord&) { return c.latin; });
        EXPECT_EQ(testing::labelText(d.words), c.expected);
    }
}

} // namespace dollarSignCodesTest
} // namespace
} // namespace kelvora
