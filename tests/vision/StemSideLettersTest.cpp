#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineWords.h"
#include "vision/text/StemSideLetters.h"

namespace kelvora {
namespace {

using testing::engineWord;

TEST(StemSideLettersTest, AStemLetterTakesTheFormItsInkShows) {
    struct Case {
        const char* name;
        RecognizedWord read;
        PixelRect stem;  // the first letter's ink
        std::string expected;
    };
    // Letters of the x-height stand on rows 20 to 38; an ascender rises to 10, a descender drops
    // to 46.
    const PixelRect ascender{0, 10, 14, 28}, descender{0, 20, 14, 26};
    const Case cases[] = {
        {"a b read as p", engineWord({{"p", 0, 14}, {"p", 16, 14}, {"m", 32, 20}}), ascender, "bpm"},
        {"a d read as q", engineWord({{"q", 0, 14}, {"o", 16, 14}}), ascender, "do"},
        {"a p read as b", engineWord({{"b", 0, 14}, {"o", 16, 14}}), descender, "po"},
        // A stem neither plainly above nor below, or no letter of the x-height to measure by: left
        // as read.
        {"a stem of the x-height", engineWord({{"p", 0, 14}, {"o", 16, 14}}), {0, 18, 14, 22}, "po"},
        {"no letter of the x-height", engineWord({{"p", 0, 14}, {"1", 16, 14}}), ascender, "p1"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label = {c.read};
        // The second letter's ink: a descender under "pm", else a letter of the x-height.
        const bool second = c.read.symbols[1].text == "p";
        std::vector<PixelRect> glyphs = {c.stem, second ? PixelRect{16, 20, 14, 26} : PixelRect{16, 20, 14, 18}};
        if (c.read.symbols.size() > 2) glyphs.push_back({32, 20, 20, 18});
        StemSideLetters::mend(label, glyphs);
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
