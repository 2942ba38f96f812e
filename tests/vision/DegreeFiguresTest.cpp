/*
 * Checks how DegreeFigures finds a degree sign's ring in the ink beside figures, on two paths.
 * read picks the figures out of a region, has a callback read them alone, and builds the text with
 * the ring and any minus or C around them. closeWithRing starts from words already read and
 * appends the sign in place. The callbacks here answer with fixed text, so whatever the result
 * holds beyond that text must come from the drawn blocks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/InkBlocks.h"
#include "vision/text/DegreeFigures.h"
#include "vision/text/PixPtr.h"

namespace kelvora {
namespace {
// Named: the vision tests build in one unit, where plain helper names would clash.
namespace degreeFiguresTest {

// Figures 30 px tall from y = 20, 16 px wide, strokes 4 px, drawn as blocks of ink.
constexpr int top = 20, tall = 30, wide = 16, stroke = 4;

using Marks = std::vector<PixelRect>;

// The three bars and two sides close two counters, each 9 px high, which keeps an eight apart from
// a ring's single one.
Marks eight(int x) {
    return {{x, top, wide, stroke}, {x, top + 13, wide, stroke}, {x, top + tall - stroke, wide, stroke}, {x, top, stroke, tall},
            {x + wide - stroke, top, stroke, tall}};
}
// A ring 12 px across, its top at `y`.
Marks ring(int x, int y) { return {{x, y, 12, 3}, {x, y + 9, 12, 3}, {x, y, 3, 12}, {x + 9, y, 3, 12}}; }
Marks minus(int x) { return {{x, top + 13, 20, stroke}}; }
Marks letterC(int x) { return {{x, top, wide, stroke}, {x, top + tall - stroke, wide, stroke}, {x, top, stroke, tall}}; }
Marks letterF(int x) { return {{x, top, wide, stroke}, {x, top + 13, wide - 4, stroke}, {x, top, stroke, tall}}; }

Marks joined(const std::vector<Marks>& glyphs) {
    Marks all;
    for (const auto& g : glyphs) all.insert(all.end(), g.begin(), g.end());
    return all;
}

// Each byte becomes a symbol, so `text` has to be ASCII. The symbols start at the left of `box`,
// 20 px apart, and take its height, whatever the ink under them looks like.
RecognizedWord readAs(const std::string& text, float confidence, const PixelRect& box) {
    RecognizedWord w;
    for (std::size_t k = 0; k < text.size(); ++k)
        w.symbols.push_back({text.substr(k, 1), {box.x + static_cast<int>(k) * 20, box.y, wide, box.height}, confidence});
    w.fitToSymbols();
    w.confidence = confidence;
    return w;
}

TEST(DegreeFiguresTest, ReadsTheFiguresAloneAndTheRingAfterThem) {
    struct Case {
        const char* name;
        Marks drawn;
        std::string readAlone;  // what the figures read as alone; empty: nothing
        float confidence;
        std::string expected;   // empty: nothing
        bool oneMark = false;   // the detector joined figure and ring in one mark
        std::vector<Marks> glyphs = {};  // the glyphs one by one, where not set 20 px apart
        bool figuresOnly = false;        // the figures read with digits alone allowed
    };
    // The gap before the ring decides the space in the result: an eight at 36 ends at 52, so a
    // ring at 60 stands 8 px off and gives "8 °C", while a ring 4 px off stays tight. A ring at
    // top + 18 ends at 50, the figures' baseline, and counts as a letter.
    const std::vector<Case> cases = {
        {"a figure and its ring", joined({eight(10), ring(30, top)}), "8", 0.9f, "8\u00B0"},
        {"two figures", joined({eight(10), eight(30), ring(50, top)}), "88", 0.9f, "88\u00B0"},
        {"figure and ring in one mark", joined({eight(10), ring(30, top)}), "8", 0.9f, "8\u00B0", true},
        {"a ring on the baseline is a letter", joined({eight(10), ring(30, top + 18)}), "8", 0.9f, ""},
        {"read alone as a letter", joined({eight(10), ring(30, top)}), "B", 0.9f, ""},
        {"read alone unsure", joined({eight(10), ring(30, top)}), "8", 0.4f, ""},
        {"nothing after the figure", eight(10), "8", 0.9f, ""},
        {"a temperature, its unit a space off", {}, "8", 0.9f, "\u22128 \u00B0C", false,
         {minus(10), eight(36), ring(60, top), letterC(76)}, true},
        {"a unit set tight", {}, "8", 0.9f, "8\u00B0C", false, {eight(10), ring(30, top), letterC(46)}, true},
        {"a minus before a lone ring", {}, "8", 0.9f, "\u22128\u00B0", false, {minus(10), eight(36), ring(56, top)}, true},
        {"no C after the ring", {}, "8", 0.9f, "", false, {eight(10), ring(30, top), letterF(46)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Marks drawn = c.glyphs.empty() ? c.drawn : joined(c.glyphs);
        const PixPtr pix = testing::inkBlocks(120, 70, drawn);
        TextRegion region;
        for (const auto& m : drawn) region.box = region.box.united(m);
        if (!c.glyphs.empty()) {
            for (const auto& g : c.glyphs) {
                PixelRect box;
                for (const auto& m : g) box = box.united(m);
                region.glyphs.push_back(box);
            }
        } else if (c.oneMark) {
            region.glyphs = {region.box};
        } else {
            // The marks of one glyph: those within 16 px of its left edge.
            for (int x = 10; x < region.box.right(); x += 20) {
                // Each slot is 20 px wide, the advance used in these drawings, so the eight's
                // right side at x = 22 still joins the glyph that starts at 10. A slot without ink
                // adds no glyph.
                PixelRect g;
                for (const auto& m : c.drawn)
                    if (m.x >= x && m.x < x + 20) g = g.united(m);
                if (!g.empty()) region.glyphs.push_back(g);
            }
        }
        region.glyphHeight = tall;
        // Collects the parts handed to the reader for the check on their right edge. With a lone
        // figure the region ends at 26, so a request for the whole figure would fail the limit of
        // 16: that case has to end without one.
        std::vector<TextRegion> asked;
        const auto words = DegreeFigures::read(region, pix.get(), [&](const TextRegion& part, bool figuresOnly) {
            asked.push_back(part);
            // Runs only when the reader is called, so a case that gives up earlier passes whatever
            // its flag says.
            EXPECT_EQ(figuresOnly, c.figuresOnly);
            return std::vector<RecognizedWord>{readAs(c.readAlone, c.confidence, part.box)};
        }, true);
        std::string text;
        for (const auto& w : words) text += (text.empty() ? "" : " ") + w.text;
        EXPECT_EQ(text, c.expected);
        // The figures are read without the ring.
        for (const auto& part : asked) EXPECT_LT(part.box.right(), region.box.right() - 10);
    }
}

// `caption` drawn light on a dark key from (4, 4) to (116, 66), or dark on the light ground.
PixPtr drawn(const Marks& caption, bool onKey) {
    const PixelRect key{4, 4, 112, 62};
    // On a key only the dark plate is drawn as ink; the caption is then painted over it in light
    // grey, so the counters of its glyphs show the dark key.
    PixPtr pix = testing::inkBlocks(120, 70, onKey ? Marks{key} : caption);
    if (onKey)
        for (const auto& m : caption)
            for (int y = m.y; y < m.bottom(); ++y)
                for (int x = m.x; x < m.right(); ++x) pixSetPixel(pix.get(), x, y, 235);
    return pix;
}

TEST(DegreeFiguresTest, ClosesFiguresReadWithoutTheRingTheInkShows) {
    struct Case {
        const char* name;
        Marks caption;
        bool onKey;
        std::string read;
        std::string expected;
    };
    // The sign is added only where the figures read match those drawn before the ring: "88" over
    // two eights gains it, while "8" over the same ink stays as read, since a figure is missing.
    const std::vector<Case> cases = {
        {"a figure on a key", joined({eight(30), ring(50, top)}), true, "8", "8\u00B0"},
        {"two figures on a key", joined({eight(30), eight(50), ring(70, top)}), true, "88", "88\u00B0"},
        {"a figure on the plain ground", joined({eight(30), ring(50, top)}), false, "8", "8\u00B0"},
        {"fewer figures read than drawn", joined({eight(30), eight(50), ring(70, top)}), true, "8", "8"},
        {"no ring on the key", eight(30), true, "8", "8"},
        {"a ring on the baseline", joined({eight(30), ring(50, top + 18)}), true, "8", "8"},
        {"a letter read", joined({eight(30), ring(50, top)}), true, "B", "B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PixPtr pix = drawn(c.caption, c.onKey);
        TextRegion region;
        for (const auto& m : c.caption) region.box = region.box.united(m);
        // The detector takes a key left whole for one glyph.
        if (c.onKey) region.box = {4, 4, 112, 62};
        region.glyphs = {region.box};
        // On a key this is the plate's 62 px, about twice the figures' 30, so the figures' real
        // height has to be found in the ink.
        region.glyphHeight = c.onKey ? 62 : tall;
        std::vector<RecognizedWord> words = {readAs(c.read, 0.9f, region.box)};
        // The return value must say whether the words changed, so it is true exactly in the cases
        // whose expected text differs from the one read.
        EXPECT_EQ(DegreeFigures::closeWithRing(words, region, pix.get()), c.expected != c.read);
        // Stops the test here on an empty list, which the index below would overrun.
        ASSERT_EQ(words.size(), 1u);
        EXPECT_EQ(words[0].text, c.expected);
    }
}

TEST(DegreeFiguresTest, ReadsTheFiguresOfAKeysCaptionAlone) {
    const PixPtr pix = drawn(joined({eight(30), ring(50, top)}), true);
    TextRegion region;
    region.box = {4, 4, 112, 62};
    region.glyphs = {region.box};
    region.glyphHeight = 62;
    std::vector<PixelRect> asked;
    const auto words = DegreeFigures::read(region, pix.get(), [&](const TextRegion& part, bool) {
        asked.push_back(part.box);
        return std::vector<RecognizedWord>{readAs("8", 0.9f, part.box)};
    });
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].text, "8\u00B0");
    // The figure inside the key, not the key.
    ASSERT_EQ(asked.size(), 1u);
    // The region and its only glyph are the whole key, so this box can come only from the ink
    // inside it, with the ring at 50 left out.
    EXPECT_EQ(asked[0], (PixelRect{30, top, wide, tall}));
}

TEST(DegreeFiguresTest, AsksNothingWithoutAScreenshot) {
    TextRegion region;
    region.box = {10, top, 32, tall};
    // These boxes have the places and sizes of a figure with its ring, as in the first case of the
    // reading test. The empty result is thus due to the null picture, not to the layout, and the
    // reader must not be called at all.
    region.glyphs = {{10, top, 16, tall}, {30, top, 12, 12}};
    region.glyphHeight = tall;
    bool asked = false;
    EXPECT_TRUE(DegreeFigures::read(region, nullptr, [&](const TextRegion&, bool) {
                    asked = true;
                    return std::vector<RecognizedWord>{};
                }).empty());
    EXPECT_FALSE(asked);
}

} // namespace degreeFiguresTest
} // namespace
} // namespace kelvora
