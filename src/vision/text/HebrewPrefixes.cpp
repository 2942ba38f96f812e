#include "vision/text/HebrewPrefixes.h"

#include <algorithm>
#include <optional>
#include <string>

#include "support/Text.h"
#include "vision/text/HebrewMarks.h"
#include "vision/text/ScriptText.h"

namespace kelvora {

const char* const HebrewPrefixes::letters = "\u05D1\u05D4\u05D5\u05DB\u05DC\u05DE\u05E9";
const char* const HebrewPrefixes::characters = "\u05D1\u05D4\u05D5\u05DB\u05DC\u05DE\u05E9-";

namespace {

bool isHyphen(const std::string& s) { return s == "-" || s == "\u2010" || s == "\u2011"; }

bool isPrefix(const std::string& s) {
    return HebrewMarks::isLetter(s) && std::string(HebrewPrefixes::letters).find(s) != std::string::npos;
}

bool latinOrFigure(const std::string& s) {
    return s.size() == 1 && ((s[0] >= '0' && s[0] <= '9') || (s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

// A word of a Latin run: no right-to-left letter, a Latin letter or a figure.
bool latinRunWord(const RecognizedWord& w) {
    return !w.symbols.empty() && !ScriptText::hasRightToLeft(w.text) && text::hasLetterOrDigit(w.text);
}

// The hyphen of `w` with all of the word's letters and figures but one or two on its left: its
// index, and the symbols on its right; none for any other word.
std::optional<std::size_t> hyphenBeforeLastGlyph(const RecognizedWord& w) {
    if (!latinRunWord(w)) return std::nullopt;
    for (std::size_t h = 0; h < w.symbols.size(); ++h) {
        if (!isHyphen(w.symbols[h].text)) continue;
        const int at = w.symbols[h].box.centerX();
        std::size_t right = 0, left = 0;
        bool plain = true;
        for (std::size_t i = 0; i < w.symbols.size(); ++i) {
            if (i == h) continue;
            if (w.symbols[i].box.centerX() > at) {
                ++right;
                plain = plain && latinOrFigure(w.symbols[i].text);
            } else {
                left += text::hasLetterOrDigit(w.symbols[i].text) ? 1 : 0;
            }
        }
        if (plain && right >= 1 && right <= 2 && left >= 1) return h;
    }
    return std::nullopt;
}

} // namespace

void HebrewPrefixes::readInto(const TextRegion& region, std::vector<RecognizedWord>& words, const Reader& read) {
    const bool hebrew = std::any_of(words.begin(), words.end(), [](const RecognizedWord& w) { return ScriptText::hasRightToLeft(w.text); });
    if (!hebrew || region.glyphHeight <= 0) return;
    for (auto& w : words) {
        const auto h = hyphenBeforeLastGlyph(w);
        if (!h) continue;
        const PixelRect hyphen = w.symbols[*h].box;
        // One glyph past the hyphen, as tall as a letter, up to a word space beyond the word; the
        // engine's box of a hyphen may stop short of its ink, which is flat.
        const int reach = w.box.right() + static_cast<int>(0.3 * region.glyphHeight);
        std::vector<PixelRect> past;
        int tallest = 0;
        for (const auto& g : region.glyphs) {
            if (g.height < 0.5 * region.glyphHeight) continue;
            if (g.centerX() > hyphen.right() && g.centerX() < reach) past.push_back(g);
            if (g.centerX() < hyphen.x && g.centerX() >= w.box.x) tallest = std::max(tallest, g.height);
        }
        // Small type runs the letter and the hyphen into the capital before them ("R-ב" as one
        // glyph): the letter's ink is then what the engine read past the hyphen, measured
        // against the capitals it read before it.
        const bool runTogether = past.empty() && std::any_of(region.glyphs.begin(), region.glyphs.end(), [&](const PixelRect& g) {
            return g.x < hyphen.x && g.right() > hyphen.right() + 1;
        });
        if (runTogether) {
            PixelRect letter;
            tallest = 0;
            for (const auto& s : w.symbols) {
                if (s.box.x > hyphen.right()) letter = letter.united(s.box);
                else if (s.box.right() < hyphen.x) tallest = std::max(tallest, s.box.height);
            }
            if (!letter.empty() && letter.height >= 0.5 * region.glyphHeight) past.push_back(letter);
        }
        // Hebrew letters stand lower than Latin capitals and lining figures, a lamed taller; at
        // small sizes a serif letter is lower by a pixel only.
        if (past.size() != 1 || (past[0].height >= tallest && past[0].height < 1.06 * tallest)) continue;
        const bool lower = past[0].height > 0.94 * tallest && past[0].height < tallest;
        // Read with the hyphen before it: alone, the letter reads with little confidence.
        TextRegion glyph;
        glyph.box = past[0], glyph.glyphs = past, glyph.glyphHeight = region.glyphHeight;
        for (const auto& g : region.glyphs)
            if (g.centerX() > hyphen.x - 2 && g.centerX() < past[0].x && g.height < 0.5 * region.glyphHeight)
                glyph.glyphs.insert(glyph.glyphs.begin(), g), glyph.box = glyph.box.united(g);
        if (runTogether) glyph.glyphs.insert(glyph.glyphs.begin(), hyphen), glyph.box = glyph.box.united(hyphen);
        auto again = read(glyph);
        // The prefix letter read on the glyph; the hyphen goes.
        for (auto& a : again) std::erase_if(a.symbols, [&](const RecognizedSymbol& s) { return isHyphen(s.text); });
        std::erase_if(again, [](const RecognizedWord& a) { return a.symbols.empty(); });
        for (auto& a : again) a.rejoinText();
        // A small serif letter reads unsurely even so; a glyph that much lower than the capitals
        // is no lining figure.
        const bool low = past[0].height <= 0.9 * tallest;
        // The letter's own confidence: the word's counts the hyphen, or is none for a lone glyph.
        // A letter barely lower than the capitals must read surely, or it is taken for a figure.
        if (again.size() != 1 || again[0].symbols.size() != 1) continue;
        const float sure = again[0].symbols[0].confidence;
        if ((sure < (lower ? 0.8f : 0.7f) && !low) || !isPrefix(again[0].symbols[0].text)) continue;
        // Logical order: the prefix, the hyphen, then the run's own symbols as read.
        std::vector<RecognizedSymbol> symbols{{again[0].symbols[0].text, past[0], sure}, w.symbols[*h]};
        for (std::size_t i = 0; i < w.symbols.size(); ++i)
            if (i != *h && w.symbols[i].box.centerX() <= hyphen.centerX()) symbols.push_back(w.symbols[i]);
        w.symbols = std::move(symbols);
        w.fitToSymbols();
    }
}

void HebrewPrefixes::joinRuns(std::vector<RecognizedWord>& label) {
    for (std::size_t k = 0; k < label.size(); ++k) {
        auto& w = label[k];
        if (w.symbols.size() < 3 || !isPrefix(w.symbols[0].text) || !isHyphen(w.symbols[1].text)) continue;
        RecognizedWord rest = w;
        rest.symbols.erase(rest.symbols.begin(), rest.symbols.begin() + 2);
        rest.rejoinText();
        if (!latinRunWord(rest)) continue;
        // The Latin words next to it on its left, nearest first, up to a word of another script.
        std::optional<std::size_t> first;
        int edge = w.box.x;
        for (bool found = true; found;) {
            found = false;
            std::optional<std::size_t> nearest;
            for (std::size_t j = 0; j < label.size(); ++j)
                if (j != k && label[j].box.centerX() < edge && (!nearest || label[j].box.centerX() > label[*nearest].box.centerX()))
                    nearest = j;
            if (nearest && latinRunWord(label[*nearest])) first = nearest, edge = label[*nearest].box.centerX(), found = true;
        }
        if (!first) continue;
        auto& start = label[*first];
        start.symbols.insert(start.symbols.begin(), w.symbols.begin(), w.symbols.begin() + 2);
        start.rejoinText();
        // The box spans the run to its prefix, so the run keeps its place in the line.
        start.box = start.box.united(w.symbols[0].box).united(w.symbols[1].box);
        rest.box = {};
        for (const auto& s : rest.symbols) rest.box = rest.box.united(s.box);
        w = std::move(rest);
    }
}

} // namespace kelvora
