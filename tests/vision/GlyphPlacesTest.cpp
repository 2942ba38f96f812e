#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/text/GlyphPlaces.h"

namespace kelvora {
namespace {
namespace glyphPlacesTest {

// Glyphs on the baseline y = 40, 16 px wide and 20 px apart: small letters 20 px tall,
// ascenders and capitals 28, descenders 8 px below the baseline.
PixelRect glyphOf(char32_t c, int x) {
    // An "i" or "j" reaches up with its dot.
    const std::u32string tall = U"bdhklijABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\u00E9", descending = U"gjpqy";
    const bool up = tall.find(c) != std::u32string::npos;
    const bool down = descending.find(c) != std::u32string::npos;
    const int top = up ? 12 : 20;
    return {x, top, 16, (down ? 48 : 40) - top};
}

// A double quote's two strokes, 5 px wide and 8 tall with 3 px between them: on the baseline
// for the low one ("„"), at the capitals' top for the others.
std::vector<PixelRect> strokesOf(char32_t c, int x) {
    if (c != U'\u201E' && c != U'\u201C' && c != U'\u201D') return {glyphOf(c, x)};
    const int top = c == U'\u201E' ? 34 : 12;
    return {{x, top, 5, 8}, {x + 8, top, 5, 8}};
}

struct Drawn {
    std::vector<RecognizedWord> label;
    std::vector<PixelRect> glyphs;
    std::vector<PixelRect> own;  // each symbol's ink, in reading order
};

// The words of `drawn` (space-separated) as glyphs, a word space of 12 px between words; the
// symbols read as `read` (same layout), each boxed on the glyph `shift` places to its left
// (or on the line's first for the first ones), a word's last one stretched over its own.
Drawn draw(const std::string& drawn, const std::string& read, int shift) {
    Drawn d;
    const auto ink = text::codePoints(drawn), reading = text::codePoints(read);
    std::vector<PixelRect> ownGlyphs;
    int x = 0;
    for (char32_t c : ink) {
        if (c == U' ') {
            x += 12;
            continue;
        }
        PixelRect own;
        for (const auto& stroke : strokesOf(c, x)) d.glyphs.push_back(stroke), own = own.united(stroke);
        ownGlyphs.push_back(own);
        x += 20;
    }
    d.own = ownGlyphs;
    RecognizedWord word;
    std::size_t k = 0;
    for (std::size_t at = 0; at < reading.size(); ++at) {
        const char32_t c = reading[at];
        if (c == U' ') {
            word.fitToSymbols();
            d.label.push_back(std::move(word));
            word = {};
            continue;
        }
        PixelRect box = ownGlyphs[k >= static_cast<std::size_t>(shift) ? k - shift : 0];
        if (shift > 0 && (at + 1 == reading.size() || reading[at + 1] == U' ')) box = box.united(ownGlyphs[k]);
        word.symbols.push_back({text::fromCodePoints(std::u32string(1, c)), box, 0.9f});
        ++k;
    }
    word.fitToSymbols();
    d.label.push_back(std::move(word));
    return d;
}

TEST(GlyphPlacesTest, SymbolsOffTheirGlyphsTakeTheColumnsTheirShapesFit) {
    struct Case {
        const char* name;
        const char* drawn;
        const char* read;
        int shift;
        bool placed;  // each symbol boxed on its own glyph afterwards
    };
    const Case cases[] = {
        {"boxes one glyph behind", "episodios", "episodios", 1, true},
        {"boxes behind across words", "Parcel JD 014", "Parcel JD 014", 1, true},
        {"a capital read small fits either height", "Sommer", "sommer", 1, true},
        // Each double quote stands as two columns of ink, one more than its symbol.
        {"a double quote takes both its strokes", "Album \u201ESommer\u201C", "Album \u201Esommer\u201C", 1, true},
        {"a double quote read as a single one leaves the boxes", "\u201ESommer", "\u201Asommer", 1, false},
        {"boxes on their glyphs stay", "episodios", "episodios", 0, true},
        // Counts that agree by chance put an ascender on a small letter's ink.
        {"shapes that disagree leave the boxes", "ahead", "aheda", 1, false},
        {"letters of another script stay", "cnn", "\u0441\u043D\u043D", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = draw(c.drawn, c.read, c.shift);
        const auto before = d.label;
        GlyphPlaces::placeSymbols(d.label, d.glyphs);
        std::size_t k = 0;
        bool own = true, unchanged = true;
        for (std::size_t w = 0; w < d.label.size(); ++w)
            for (std::size_t i = 0; i < d.label[w].symbols.size(); ++i, ++k) {
                own = own && d.label[w].symbols[i].box == d.own[k];
                unchanged = unchanged && d.label[w].symbols[i].box == before[w].symbols[i].box;
            }
        EXPECT_EQ(own, c.placed);
        if (!c.placed) {
            EXPECT_TRUE(unchanged);
        }
    }
}

TEST(GlyphPlacesTest, AWordsBoxFollowsItsPlacedSymbols) {
    // The last letter's box stretched over the next word hides the space between them.
    auto d = draw("Parcel JD", "Parcel JD", 0);
    auto& last = d.label[0].symbols.back();
    last.box.width = d.own[7].right() - last.box.x;
    d.label[0].fitToSymbols();
    GlyphPlaces::placeSymbols(d.label, d.glyphs);
    EXPECT_EQ(d.label[0].box.right(), d.own[5].right());
    EXPECT_EQ(d.label[1].box.x, d.own[6].x);
}

} // namespace glyphPlacesTest
} // namespace
} // namespace kelvora
