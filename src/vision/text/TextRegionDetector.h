#pragma once

#include <vector>

#include "vision/text/PixelRect.h"

struct Pix;

namespace kelvora {

// A run of glyph-like marks on one line that stands for one on-screen label.
struct TextRegion {
    PixelRect box;                  // union of the glyph boxes
    std::vector<PixelRect> glyphs;  // left to right
    int glyphHeight = 0;            // median height of the full-size glyphs
    bool colon = false;             // two twin dots stacked beside digits, joined as one
    std::vector<PixelRect> peeledIcons;  // marks at its ends taken for icons, left to right
};

// Finds text on a screenshot without assuming its polarity: marks are the connected parts of
// the image's local contrast (morphological gradient), so dark text on light, light text on
// dark or coloured backgrounds and text under a scrim all show. Outlines, frames and dividers
// are dropped; the remaining marks are chained into lines, and a line is cut where the gap is
// wide compared with its glyphs, which keeps labels that share a row apart.
class TextRegionDetector {
public:
    struct Options {
        int contrastThreshold = 36;   // gradient (0..255) that makes a pixel part of a mark
        double joinGap = 0.8;         // largest gap inside a label, in glyph heights
        // Largest gap between two words of a label (runs of several glyphs each), in glyph
        // heights; 0 for scripts without word spaces.
        double wordGap = 0;
        // The glyph-sized marks each of those words holds at least (two marks in all): a joined
        // Arabic word is one mark beside its dots.
        std::size_t wordGlyphs = 2;
        // Those words join only where their ink is of one tone: a label of another colour or
        // weight may stand a word space away in the next column.
        bool wordsShareInk = false;
        int maxGlyphHeight = 400;     // taller marks are pictures or frames (a lock screen's clock
                                      // has glyphs of about 290 px)
        // Han, kana and Hangul: one glyph is made of several marks, some of which enclose
        // others (a radical around its neighbour); display-size dashes ("ー") are solid bars.
        bool compoundGlyphs = false;
        // Arabic and Thai: dots, hamzas and vowel marks stand inside the box of the letter they
        // belong to.
        bool markedGlyphs = false;
        // With either of the two, a mark that holds others counts as a frame only when it holds
        // glyph-sized marks, is much taller and closes them in on all four sides.
        // Icons beside a label are peeled off its ends; Arabic and Hebrew words reach above and
        // below the line in one mark as icons do.
        bool peelIcons = true;
        // Thai: a Latin quote stands high over the short letters: its solid halves are kept
        // where they rise well over the letter beside them, and labels are joined across it on
        // a group's edge, where its one-sided ink leaves a wide gap on its open side.
        bool joinAtQuotes = false;
        // Thai: a caption's consonants stand lower than those under a vowel beside them ("ปิด"):
        // on a button's fill a short one is measured by the caption's height.
        bool lowLetters = false;
        // Latin: a small letter after a capital reaching below the line ("Ja") stands a letter
        // space off it, and a heavy one ends its word set tight against the letter before ("sex").
        bool latinLetters = false;
        // Hebrew: heavy type fills a final nun, a bare stem hanging from its word's top below the
        // line, and a vav and the geresh hanging from a letter's top on its left, solid.
        bool hebrewLetters = false;
        // Greek and Cyrillic: a heavy letter opening a word after a dash or another word ("— хватит")
        // fills its middle where its strokes cross.
        bool openingCrossedLetters = false;
        // Greek and Cyrillic: a lone upright stem opens a label a word space before the next
        // word, a figure's ("1 049,99 ₽") or a one-letter word's ("І"), as on Latin lines.
        bool loneStemWords = false;
    };

    TextRegionDetector() = default;
    explicit TextRegionDetector(Options options) : options_(options) {}

    // `gray`: 8 bits per pixel.
    std::vector<TextRegion> detect(Pix* gray) const;

private:
    Options options_;
};

} // namespace kelvora
