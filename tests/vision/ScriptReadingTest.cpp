#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include <string>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/text/PixPtr.h"
#include "vision/text/RecognizedWord.h"
#include "vision/text/ScriptReading.h"

namespace kelvora {
namespace {

struct Sym {
    const char* text;
    int x;
    int width;
    float confidence;
};

// A word of symbols 40 px tall on the line's top at y = 0.
RecognizedWord word(std::vector<Sym> symbols, float confidence, int line = 0) {
    RecognizedWord w;
    w.confidence = confidence;
    w.line = line;
    for (const auto& s : symbols) {
        w.symbols.push_back({s.text, {s.x, 0, s.width, 40}, s.confidence});
        w.text += s.text;
        w.box = w.box.united({s.x, 0, s.width, 40});
    }
    return w;
}

TEST(ScriptReadingTest, DropsPhantomMarksLyingOverTheNextWords) {
    // “Velloro Sync”? | が | ローカル: the "?" spans the kana after it.
    std::vector<RecognizedWord> words{
        word({{"S", 0, 30, .99f}, {"c", 32, 20, .99f}, {"\u201D", 54, 14, .89f}, {"?", 60, 200, .89f}}, .2f),
        word({{"\u304C", 80, 40, .99f}}, .93f),
        word({{"\u30ED", 122, 40, .99f}, {"\u30FC", 164, 40, .99f}}, .96f)};
    ScriptReading::dropPhantomSymbols(words);
    EXPECT_EQ(words[0].text, "Sc\u201D");
    EXPECT_EQ(words[0].symbols.size(), 3u);
    EXPECT_EQ(words[0].box.right(), 68);

    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::string first;
    };
    const Case kept[] = {
        // A closing mark beside, not over, the next word.
        {"quote", {word({{"a", 0, 20, .9f}, {"\u300D", 22, 16, .9f}}, .9f), word({{"b", 40, 20, .9f}}, .9f)},
         "a\u300D"},
        // Letters stay however they overlap.
        {"letter", {word({{"a", 0, 20, .9f}, {"b", 22, 100, .9f}}, .9f), word({{"c", 40, 20, .9f}}, .9f)}, "ab"},
        // The next word stands on another line; the line's last word has no next.
        {"otherLine", {word({{"a", 0, 20, .9f}, {"?", 22, 100, .9f}}, .9f), word({{"c", 40, 20, .9f}}, .9f, 1)},
         "a?"},
        {"last", {word({{"a", 0, 20, .9f}, {"?", 22, 100, .9f}}, .9f)}, "a?"},
    };
    for (auto c : kept) {
        ScriptReading::dropPhantomSymbols(c.words);
        EXPECT_EQ(c.words.front().text, c.first) << c.name;
    }
}

TEST(ScriptReadingTest, TrustsAWordOfSureSymbolsBesideASureWord) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        float expected;  // the first word's confidence after
    };
    const auto sync = [](float symbol) { return word({{"S", 0, 30, .99f}, {"y", 32, 20, symbol}}, .2f); };
    const Case cases[] = {
        {"besideSure", {sync(.9f), word({{"\u304C", 60, 40, .93f}}, .93f)}, .9f},
        {"unsureSymbol", {sync(.6f), word({{"\u304C", 60, 40, .93f}}, .93f)}, .2f},
        {"farApart", {sync(.9f), word({{"\u304C", 200, 40, .93f}}, .93f)}, .2f},
        {"unsureNeighbour", {sync(.9f), word({{"\u304C", 60, 40, .93f}}, .3f)}, .2f},
        {"otherLine", {sync(.9f), word({{"\u304C", 60, 40, .93f}}, .93f, 1)}, .2f},
        {"noLetter", {word({{"\u201D", 0, 14, .95f}}, .2f), word({{"\u304C", 20, 40, .93f}}, .93f)}, .2f},
    };
    for (auto c : cases) {
        ScriptReading::trustSureSymbols(c.words);
        EXPECT_FLOAT_EQ(c.words.front().confidence, c.expected) << c.name;
    }
}

TEST(ScriptReadingTest, CoverageIsTheShareOfInkUnderSureWords) {
    const std::vector<PixelRect> glyphs{{0, 0, 40, 40}, {50, 0, 40, 40}, {100, 0, 40, 40}, {150, 0, 40, 40}};
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        double expected;
    };
    const Case cases[] = {
        {"whole", {word({{"\u7121", 0, 90, .9f}}, .93f), word({{"\u7DB2", 100, 90, .9f}}, .8f)}, 1.0},
        {"lastGlyphLost", {word({{"\u7121", 0, 140, .9f}}, .93f)}, 0.75},
        {"unsure", {word({{"T", 0, 190, .9f}}, .5f)}, 0.5},
        {"nothing", {}, 0.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ScriptReading::coverage(c.words, glyphs), c.expected) << c.name;
    EXPECT_DOUBLE_EQ(ScriptReading::coverage({}, {}), 0.0);
}

TEST(ScriptReadingTest, PeeledPartLiesInsideAndHoldsFewerMarks) {
    auto region = [](PixelRect box, std::size_t glyphs) {
        TextRegion r;
        r.box = box;
        r.glyphs.assign(glyphs, box);
        return r;
    };
    const TextRegion bar = region({820, 40, 215, 32}, 6);  // icons, then "85%"
    const std::vector<TextRegion> peeled{region({62, 43, 93, 30}, 5), region({962, 44, 73, 28}, 3)};
    const auto part = ScriptReading::peeledPart(bar, peeled);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->box, (PixelRect{962, 44, 73, 28}));
    EXPECT_FALSE(ScriptReading::peeledPart(region({962, 44, 73, 28}, 3), peeled));  // nothing peeled off
    EXPECT_FALSE(ScriptReading::peeledPart(region({300, 40, 100, 32}, 4), peeled));
}

// The outline of a sign-in button the detector keeps as one mark: the caption inside it, its
// box on the caption's ink; a line of glyphs is no frame.
TEST(ScriptReadingTest, FindsTheTextInsideAFrameKeptWhole) {
    const auto image = testing::fixtureCrop("ko_login.png", {0, 1240, 1080, 180});
    PixPtr gray(pixConvertRGBToLuminance(image.pix()));
    ASSERT_TRUE(gray);
    TextRegionDetector::Options options;
    options.compoundGlyphs = true;
    TextRegion button;
    button.box = {79, 19, 923, 143};
    button.glyphs = {button.box};
    button.glyphHeight = 143;
    const auto inside = ScriptReading::insideFrame(gray.get(), button, options);
    ASSERT_EQ(inside.size(), 1u);
    PixelRect caption;
    for (const auto& l : testing::fixtureScreen("ko_login.png").labels)
        if (l.kind == "caption") caption = l.box;
    EXPECT_NEAR(inside.front().box.x, caption.x, 3);
    EXPECT_NEAR(inside.front().box.y + 1240, caption.y, 3);
    EXPECT_NEAR(inside.front().box.right(), caption.right(), 3);

    TextRegion line = button;
    line.glyphs = {{79, 19, 400, 143}, {500, 19, 400, 143}};
    EXPECT_TRUE(ScriptReading::insideFrame(gray.get(), line, options).empty());
}

} // namespace
} // namespace kelvora
