#include "vision/text/HebrewWordsAgain.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "vision/text/CurrencySigns.h"
#include "vision/text/HebrewMarks.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {

const char* const HebrewWordsAgain::characters = "אבגדהוזחטיכךלמםנןסעפףצץקרשת";

namespace {

// A sure reading: the engine's word confidence, as the line's own words read.
constexpr float sureReading = 0.75f;
// A reading of Hebrew letters alone the engine doubts some, of a word the dictionary knows.
constexpr float knownReading = 0.4f;
// Such a reading over figures whose ink shows a letter no figure has.
constexpr float knownOverFigures = 0.3f;

bool isHebrewMark(const std::string& s) { return s == "'" || s == "\"" || s == "\u05F3" || s == "\u05F4"; }

// Whether `w` spells two Hebrew letters or more and nothing else, or with `marks` Hebrew marks
// among them too, none first.
bool spellsHebrewLetters(const RecognizedWord& w, bool marks) {
    std::size_t letters = 0;
    for (const auto& s : w.symbols) {
        if (HebrewMarks::isLetter(s.text))
            ++letters;
        else if (!marks || !isHebrewMark(s.text))
            return false;
    }
    return letters >= 2 && !isHebrewMark(w.symbols.front().text);
}

PixelRect inkOf(const std::vector<PixelRect>& glyphs) {
    PixelRect box;
    for (const auto& g : glyphs) box = box.united(g);
    return box;
}

// The line's glyphs under `w`'s box, as a region of their own, those under `left` out; none
// where none lies there.
std::optional<TextRegion> partUnder(const TextRegion& region, const RecognizedWord& w, const std::vector<PixelRect>& left = {}) {
    TextRegion part = HebrewWordsAgain::glyphsUnder(region, w);
    std::erase_if(part.glyphs, [&](const PixelRect& g) {
        return std::any_of(left.begin(), left.end(),
                           [&](const PixelRect& l) { return g.centerX() >= l.x && g.centerX() < l.right(); });
    });
    if (part.glyphs.empty()) return std::nullopt;
    part.box = inkOf(part.glyphs);
    return part;
}

bool isAsciiLetter(const std::string& s) { return s.size() == 1 && std::isalpha(static_cast<unsigned char>(s[0])); }

// Whether `w` holds no figure and no lower-case letter.
bool capitalsAlone(const RecognizedWord& w) {
    return std::none_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) {
        return s.text.size() == 1 && (std::isdigit(static_cast<unsigned char>(s.text[0])) || std::islower(static_cast<unsigned char>(s.text[0])));
    });
}

// Whether a short piece of `glyphs` hangs from the top of the letters without reaching the
// line they stand on, as a yod does: Latin capitals stand one height, and their marks (a colon's
// dots) are smaller.
bool holdsHangingLetter(const std::vector<PixelRect>& glyphs, double letterHeight) {
    const PixelRect letters = HebrewWordsAgain::lettersBox(glyphs, letterHeight);
    if (letters.height == 0) return false;
    const int top = letters.y, base = letters.bottom();
    return std::any_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& g) {
        return g.height >= 0.35 * letterHeight && g.height <= 0.75 * letterHeight && g.y <= top + 0.2 * letterHeight &&
               g.bottom() <= base - 0.25 * letterHeight;
    });
}

// Whether `w` reads as figures, with quote marks or without, and nothing else.
bool figuresAndQuotes(const RecognizedWord& w) {
    bool figure = false;
    for (const auto& s : w.symbols) {
        const bool digit = s.text.size() == 1 && std::isdigit(static_cast<unsigned char>(s.text[0]));
        if (!digit && s.text != "'" && s.text != "\"" && s.text != "\u201C" && s.text != "\u201D" && s.text != "\u2019") return false;
        figure = figure || digit;
    }
    return figure && w.symbols.size() >= 2;
}

// `w` without the letters over which no glyph of `glyphs` has its middle, between two that have
// theirs: the engine read the ink beside them twice ("יום" as "ילום"). None where no letter goes.
std::optional<RecognizedWord> lettersOverOwnGlyphs(const RecognizedWord& w, const std::vector<PixelRect>& glyphs) {
    const auto own = [&](const RecognizedSymbol& s) { return !glyphsUnder(s, glyphs).empty(); };
    RecognizedWord out = w;
    out.symbols.clear();
    for (std::size_t i = 0; i < w.symbols.size(); ++i)
        if (i == 0 || i + 1 == w.symbols.size() || !HebrewMarks::isLetter(w.symbols[i].text) || own(w.symbols[i]) ||
            !own(w.symbols[i - 1]) || !own(w.symbols[i + 1]))
            out.symbols.push_back(w.symbols[i]);
    if (out.symbols.size() == w.symbols.size()) return std::nullopt;
    out.rejoinText();
    return out;
}

} // namespace

bool HebrewWordsAgain::mayBeLookalikes(const RecognizedWord& w, double letterHeight) {
    if (w.symbols.size() < 2 || letterHeight <= 0) return false;
    bool letter = false;
    for (const auto& s : w.symbols) {
        // A curly quote as tall as the letters is a letter's ink the line model took for one.
        if ((s.text == "\u201D" || s.text == "\u201C") && s.box.height >= 0.8 * letterHeight) continue;
        if (s.text.size() != 1 || static_cast<unsigned char>(s.text[0]) >= 0x80) return false;
        if (!isAsciiLetter(s.text)) continue;
        letter = true;
        if (s.box.height > 1.1 * letterHeight) return false;
    }
    return letter;
}

void HebrewWordsAgain::readLookalikesInto(const TextRegion& region, std::vector<RecognizedWord>& words, const Reader& read,
                                          const Dictionary& isWord) {
    if (!isWord) return;
    // The line's Hebrew letters' height, ascenders and tails left out by the median.
    std::vector<int> heights;
    for (const auto& w : words)
        for (const auto& s : w.symbols)
            if (HebrewMarks::isLetter(s.text)) heights.push_back(s.box.height);
    if (heights.size() < 2) return;
    const double letterHeight = upperMedian(heights);
    for (auto& w : words) {
        const bool lookalikes = mayBeLookalikes(w, letterHeight);
        if (!lookalikes && !figuresAndQuotes(w)) continue;
        // A quote mark on the word's edge reads as a letter in a read of letters alone, which
        // throws the word's other letters: the word is read without it, and the quote is left to
        // the quote stages, which find it in the ink.
        std::vector<PixelRect> quotes;
        for (const auto* edge : {&w.symbols.front(), &w.symbols.back()})
            if (isHebrewMark(edge->text)) quotes.push_back(edge->box);
        const auto part = partUnder(region, w, quotes);
        if (!part) continue;
        // Figures all stand on the line: ink hanging from the top short of it ("יום" as "01",
        // the yod in the 1) is a letter's.
        if (!lookalikes && !holdsHangingLetter(part->glyphs, letterHeight)) continue;
        auto again = read(*part);
        // Capitals and marks alone may be a short heading ("RE:") in a face whose capitals stand
        // no taller than its Hebrew letters: only a sure reading stands for them, unless their
        // ink hangs a letter no capital has.
        const float needed = !lookalikes                                                          ? knownOverFigures
                             : capitalsAlone(w) && !holdsHangingLetter(part->glyphs, letterHeight) ? sureReading
                                                                                                   : knownReading;
        if (again.size() == 1 && !isWord(again[0].text))
            if (auto fewer = lettersOverOwnGlyphs(again[0], part->glyphs)) again[0] = std::move(*fewer);
        if (again.size() != 1 || again[0].confidence < needed || !isWord(again[0].text) || !spellsHebrewLetters(again[0], false)) continue;
        again[0].line = w.line;
        w = std::move(again[0]);
    }
}

TextRegion HebrewWordsAgain::glyphsUnder(const TextRegion& region, const RecognizedWord& w) {
    TextRegion part;
    for (const auto& g : region.glyphs)
        if (g.centerX() >= w.box.x && g.centerX() < w.box.right()) part.glyphs.push_back(g), part.box = part.box.united(g);
    part.glyphHeight = region.glyphHeight;
    return part;
}

PixelRect HebrewWordsAgain::lettersBox(const std::vector<PixelRect>& glyphs, double letterHeight) {
    PixelRect letters;
    for (const auto& g : glyphs)
        if (g.height >= 0.8 * letterHeight) letters = letters.united(g);
    return letters;
}

namespace {

bool figureSymbol(const RecognizedSymbol& s) { return s.text.size() == 1 && s.text[0] >= '0' && s.text[0] <= '9'; }

bool readsFiguresAlone(const RecognizedWord& w) {
    return !w.symbols.empty() && std::all_of(w.symbols.begin(), w.symbols.end(), figureSymbol);
}

} // namespace

std::optional<int> HebrewWordsAgain::figuresBase(const std::vector<RecognizedWord>& words) {
    std::vector<int> bottoms;
    for (const auto& w : words) {
        if (!readsFiguresAlone(w) || w.confidence < sureReading) continue;
        const auto [low, high] = std::minmax_element(w.symbols.begin(), w.symbols.end(), [](const auto& a, const auto& b) {
            return a.box.height < b.box.height;
        });
        if (low->box.height < 0.85 * high->box.height) continue;
        for (const auto& s : w.symbols) bottoms.push_back(s.box.bottom());
    }
    if (bottoms.empty()) return std::nullopt;
    return upperMedian(bottoms);
}

bool HebrewWordsAgain::figuresInDoubt(const RecognizedWord& w, std::optional<int> figuresBase) {
    if (w.symbols.size() < 2 || !readsFiguresAlone(w)) return false;
    int low = w.symbols.front().box.height, high = low, bottom = w.symbols.front().box.bottom();
    for (const auto& s : w.symbols)
        low = std::min(low, s.box.height), high = std::max(high, s.box.height), bottom = std::max(bottom, s.box.bottom());
    if (low >= 0.85 * high) return false;
    return w.confidence < sureReading || (figuresBase && bottom > *figuresBase + 0.15 * high);
}

bool HebrewWordsAgain::takes(const std::vector<RecognizedWord>& read, const RecognizedWord& before) {
    if (read.size() != 1 || read[0].confidence < sureReading || read[0].confidence <= before.confidence) return false;
    return spellsHebrewLetters(read[0], true);
}

void HebrewWordsAgain::readInto(const TextRegion& region, std::vector<RecognizedWord>& words, const Reader& read) {
    if (!HebrewMarks::holdsLetter(words)) return;
    const auto base = figuresBase(words);
    for (auto& w : words) {
        if (!figuresInDoubt(w, base)) continue;
        const auto part = partUnder(region, w);
        if (!part) continue;
        auto again = read(*part);
        if (!takes(again, w)) continue;
        again[0].line = w.line;
        w = std::move(again[0]);
    }
}

} // namespace kelvora
