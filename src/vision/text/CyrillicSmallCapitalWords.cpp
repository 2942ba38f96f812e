/*
 * Tells by ink heights which short words in a line hold Cyrillic small letters that were read as
 * capitals, and rewrites those words in place. One path takes words read as Latin capitals: the
 * ink test picks them, a callback reads each one again alone, and the new reading replaces the
 * word only if it passes every check. The other path calls no reader: it pairs the line's marks
 * with the symbols of a word in Cyrillic capitals, or in their look-alikes, and lowers the letters
 * that stand short. Both measure against the word's first letter, so neither needs other words of
 * the line for scale.
 */
#include "vision/text/CyrillicSmallCapitalWords.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "support/Text.h"
#include "vision/text/LetterCase.h"
#include "vision/text/ScriptPreference.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {
namespace cyrillicSmallCapitals {

// Digits and punctuation give no script, so they compare unequal to both Latin and Cyrillic in the
// callers.
std::optional<UScriptCode> smallCapitalScript(char32_t c) {
    if (!u_isalpha(static_cast<UChar32>(c))) return std::nullopt;
    return ScriptText::scriptOf(c);
}

// The ink of the marks whose middle lies in `box`.
std::optional<PixelRect> smallCapitalInk(const PixelRect& box, const std::vector<PixelRect>& glyphs) {
    // Uniting the marks measures a letter drawn in several pieces as a whole; with no mark centred
    // in the box the result stays empty.
    std::optional<PixelRect> ink;
    for (const auto& g : glyphs)
        if (g.centerX() >= box.x && g.centerX() < box.right()) ink = ink ? ink->united(g) : g;
    return ink;
}

} // namespace cyrillicSmallCapitals
} // namespace

bool CyrillicSmallCapitalWords::readAsLatinCapitals(const RecognizedWord& w, const std::vector<PixelRect>& glyphs) {
    using namespace cyrillicSmallCapitals;
    if (w.symbols.size() < 2 || w.symbols.size() > 4) return false;
    std::vector<PixelRect> inks;
    bool joined = false;
    for (const auto& s : w.symbols) {
        const auto ink = smallCapitalInk(s.box, glyphs);
        // Either sign of a shared mark counts: a symbol left without ink, or ink reaching over the
        // middle of another symbol's box. With boxes at columns 0-10 and 10-20 and one mark over
        // 0-20, the middle, 10, falls to the second box and the first has none.
        joined = joined || !ink;
        if (ink) inks.push_back(*ink);
        for (const auto& o : w.symbols)
            joined = joined || (ink && &o != &s && o.box.centerX() >= ink->x && o.box.centerX() < ink->right());
    }
    // A bold face joins the capital to the letter after it in one mark ("Чт").
    if (joined) {
        // All symbols change to boxes together, so heights of one kind are compared and `inks[k]`
        // again belongs to symbol k.
        inks.clear();
        for (const auto& s : w.symbols) inks.push_back(s.box);
    }
    bool smallCapital = false;
    for (std::size_t k = 0; k < w.symbols.size(); ++k) {
        const auto cps = text::codePoints(w.symbols[k].text);
        if (cps.size() != 1 || smallCapitalScript(cps[0]) != USCRIPT_LATIN) return false;
        const bool capital = u_isupper(static_cast<UChar32>(cps[0]));
        const PixelRect& ink = inks[k];
        const PixelRect& first = inks[0];
        if (k == 0) {
            if (!capital) return false;
            continue;
        }
        // A later letter as tall as the first still passes here; one read as small gets no further
        // test and is no evidence either.
        if (ink.height > first.height) return false;
        if (!capital) continue;
        // A capital of its own stands as tall as the first; a small capital about two thirds.
        if (ink.height > 0.85 * first.height || std::abs(ink.bottom() - first.bottom()) > 0.12 * first.height) return false;
        smallCapital = true;
    }
    return smallCapital;
}

void CyrillicSmallCapitalWords::lowerSmallCapitals(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    using namespace cyrillicSmallCapitals;
    for (auto& w : words) {
        if (w.symbols.size() < 2 || w.symbols.size() > 5) continue;
        // The leading run of Cyrillic capitals, or of their Latin look-alikes ("BT,"); only stops
        // and commas may follow it.
        std::vector<std::string> cyrillic;
        for (const auto& s : w.symbols) {
            std::string letter = ScriptPreference::convertWord(s.text, ScriptPreference::Script::cyrillic);
            const auto cps = text::codePoints(letter);
            const bool capital = cps.size() == 1 && smallCapitalScript(cps[0]) == USCRIPT_CYRILLIC && u_isupper(static_cast<UChar32>(cps[0]));
            if (!capital) break;
            cyrillic.push_back(std::move(letter));
        }
        // The run ends at the first symbol that is not a capital after conversion, so a digit or
        // small letter further on rules the word out below.
        const std::size_t letters = cyrillic.size();
        if (letters < 2 || std::any_of(w.symbols.begin() + static_cast<std::ptrdiff_t>(letters), w.symbols.end(),
                                       [](const RecognizedSymbol& s) { return s.text != "," && s.text != "."; }))
            continue;
        // A mark above the first capital ("Й", "Ї") stands it taller than its letters.
        if (cyrillic[0] == "\u0419" || cyrillic[0] == "\u0401" || cyrillic[0] == "\u0407") continue;
        std::vector<PixelRect> marks;
        for (const auto& g : glyphs)
            if (g.centerX() >= w.box.x && g.centerX() < w.box.right() && g.y < w.box.bottom() && g.bottom() > w.box.y) marks.push_back(g);
        // Equal counts let the k-th mark from the left stand for the k-th symbol, stops and commas
        // included; a joined pair or a letter in two pieces usually breaks the count, and the word
        // is left alone.
        if (marks.size() != w.symbols.size()) continue;
        std::sort(marks.begin(), marks.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
        const PixelRect& first = marks[0];
        if (std::any_of(marks.begin() + 1, marks.begin() + static_cast<std::ptrdiff_t>(letters),
                        [&](const PixelRect& m) { return m.height > first.height; }))
            continue;
        bool lowered = false;
        for (std::size_t k = 1; k < letters; ++k) {
            const PixelRect& m = marks[k];
            const std::string small = text::fromCodePoints(
                std::u32string(1, static_cast<char32_t>(u_tolower(static_cast<UChar32>(text::codePoints(cyrillic[k])[0])))));
            // With a first letter 20 high, a later one may be at most 17 high, with its foot
            // within 2.4 of the first's and its top at least 3 lower. A letter failing this stays
            // a capital while the others are still lowered.
            if (!LetterCase::sizeAlone(small) || std::abs(m.bottom() - first.bottom()) > 0.12 * first.height ||
                m.height > 0.85 * first.height || m.y - first.y < 0.15 * first.height)
                continue;
            cyrillic[k] = small;
            lowered = true;
        }
        if (!lowered) continue;
        // The whole run is written back, so Latin look-alikes turn Cyrillic along with the lowered
        // letters.
        for (std::size_t k = 0; k < letters; ++k) w.symbols[k].text = cyrillic[k];
        w.rejoinText();
    }
}

void CyrillicSmallCapitalWords::readInto(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                         const ReadAlone& readAlone) {
    using namespace cyrillicSmallCapitals;
    for (auto& w : words) {
        if (!readAsLatinCapitals(w, glyphs)) continue;
        auto read = readAlone(w);
        // Alone, the engine doubts a short word of letters it has just read, and sets its capital
        // small ("чт"), whose case the ink has told.
        if (read.size() != 1 || read[0].symbols.size() != w.symbols.size() || read[0].confidence < 0.35f) continue;
        bool cyrillic = true;
        for (const auto& s : read[0].symbols) {
            const auto cps = text::codePoints(s.text);
            cyrillic = cyrillic && cps.size() == 1 && smallCapitalScript(cps[0]) == USCRIPT_CYRILLIC;
        }
        if (!cyrillic) continue;
        auto& opening = read[0].symbols[0].text;
        opening = text::fromCodePoints(std::u32string(1, static_cast<char32_t>(u_toupper(static_cast<UChar32>(text::codePoints(opening)[0])))));
        read[0].rejoinText();
        // The new reading replaces the word whole, so the old word's `line` is carried over first.
        read[0].line = w.line;
        w = std::move(read[0]);
    }
}

} // namespace kelvora
