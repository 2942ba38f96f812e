/*
 * Judges lone glyphs and very short items from two kinds of evidence: the shape of the ink and
 * further readings of it. Nothing is kept between calls, and the class never runs the engine
 * itself; a method that needs another reading takes it as a callback. The tests for letters run
 * together work alike: the box must be wide enough for two glyphs, the first reading must have the
 * expected form, and confidence limits decide the rest. False, an empty list or no value means
 * that the rule does not apply.
 */
#include "vision/text/ShortItems.h"

#include <leptonica/allheaders.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/LookalikeAlphabets.h"
#include "vision/text/ScriptText.h"

namespace kelvora {

bool ShortItems::hasMarkBeside(const std::vector<PixelRect>& glyphs, int glyphHeight) {
    PixelRect full;
    // All full-size pieces are united before any small one is measured, so a mark between two
    // pieces of a broken glyph counts as within it.
    for (const auto& g : glyphs)
        if (g.height >= 0.5 * glyphHeight) full = full.united(g);
    if (full.empty()) return false;
    return std::any_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& g) {
        if (g.height >= 0.5 * glyphHeight) return false;
        // The overlap is negative where the mark stands clear. With the glyph from 10 to 30, a
        // stop from 29 to 33 overlaps by 1 of its 4 columns and is beside it; a dot from 18 to 22
        // overlaps by all 4 and is not.
        const int across = std::min(g.right(), full.right()) - std::max(g.x, full.x);
        return 2 * across < g.width;
    });
}

bool ShortItems::hasDotOffMiddle(const std::vector<PixelRect>& glyphs, int glyphHeight) {
    const auto full = std::find_if(glyphs.begin(), glyphs.end(), [&](const PixelRect& g) { return g.height >= 0.5 * glyphHeight; });
    if (full == glyphs.end()) return false;
    // Small pieces over the glyph are united before they are measured, so the two dots of a
    // diaeresis fail as one dot: two 4 pixel dots with 6 between them make a box 14 wide and 4
    // tall, past the limit of 6.
    PixelRect over;
    for (const auto& g : glyphs)
        if (g.height < 0.5 * glyphHeight && g.bottom() <= full->y + 0.3 * full->height && g.centerX() >= full->x &&
            g.centerX() <= full->right())
            over = over.united(g);
    // One dot: about as wide as tall, no accent's slant or bar.
    return !over.empty() && over.width <= 1.5 * over.height && over.height <= 0.35 * glyphHeight &&
           std::abs(over.centerX() - full->centerX()) > 0.25 * full->width;
}

// The limit is inclusive: at a glyph height of 20, a box 160 wide still passes. A height of zero
// passes nothing.
bool ShortItems::worthReadingAgain(const PixelRect& box, int glyphHeight) {
    return glyphHeight > 0 && box.width <= 8 * glyphHeight;
}

bool ShortItems::dropMarkInsideLastLetter(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                          int glyphHeight) {
    if (words.size() != 1 || glyphs.empty() || !worthReadingAgain(words[0].box, glyphHeight)) return false;
    auto& word = words[0];
    // With two symbols at least, dropping the mark never leaves the word empty.
    if (word.symbols.size() < 2) return false;
    const auto& mark = word.symbols.back();
    // A full stop set tight in a serif face runs into the letter before it ("mar."); a comma
    // closes no short item.
    if (mark.text != ",") return false;
    // The piece is picked by its right edge, so the order of the glyphs does not matter. A comma
    // with ink of its own would normally be this piece, and the height test below then keeps it.
    const auto last = std::max_element(glyphs.begin(), glyphs.end(),
                                       [](const PixelRect& a, const PixelRect& b) { return a.right() < b.right(); });
    if (last->height < 0.5 * glyphHeight || last->width < 2 * mark.box.width) return false;
    // Inside: the mark's middle over the piece, and the letter before it read over the piece too.
    const auto& before = word.symbols[word.symbols.size() - 2];
    // With the last piece from 40 to 60, a comma centred at 58 goes when the letter before it ends
    // at 52, but stays when that letter ends at 38, since the piece may then be the comma's own.
    if (mark.box.centerX() < last->x || mark.box.centerX() > last->right() || before.box.right() <= last->x) return false;
    word.symbols.pop_back();
    word.fitToSymbols();
    return true;
}

std::vector<RecognizedWord> ShortItems::readAtOtherSizes(const Reader& readAt, const FirstReader& readFirst) {
    auto joinedBy = [](const std::vector<RecognizedWord>& words, const char* space) {
        std::string s;
        for (const auto& w : words) s += w.text + space;
        return s;
    };
    auto joined = [&](const std::vector<RecognizedWord>& words) { return joinedBy(words, " "); };
    auto sure = [](const std::vector<RecognizedWord>& words) {
        // The check for an empty list is needed because all_of holds for one.
        return !words.empty() && std::all_of(words.begin(), words.end(), [](const RecognizedWord& w) {
            return w.confidence >= 0.8f && text::hasLetterOrDigit(w.text);
        });
    };
    auto least = [](const std::vector<RecognizedWord>& words) {
        float c = 1;
        for (const auto& w : words) c = std::min(c, w.confidence);
        return c;
    };
    // Icons come back as letters or marks, seldom as the same digits twice.
    auto figure = [](const std::vector<RecognizedWord>& words) {
        return std::any_of(words.begin(), words.end(), [](const RecognizedWord& w) { return DigitRuns::hasDigit(w.text); });
    };
    std::vector<std::vector<RecognizedWord>> readings;
    // The sizes are tried in this order and the loop returns at the first agreement that counts,
    // so the third is read only when the first two settle nothing.
    for (const double factor : {0.8, 0.6, 1.25}) {
        auto words = readAt(factor);
        if (words.empty()) continue;
        for (const auto& other : readings) {
            // Agreement covers the word breaks as well as the letters. If 0.8 and 0.6 both read
            // "12", at confidences 0.5 and 0.7, neither is sure, but the figure repeats and the
            // 0.7 reading is returned. Letters repeated without a sure reading are only stored.
            if (joined(other) != joined(words)) continue;
            if (sure(other)) return other;
            if (sure(words)) return words;
            if (figure(words)) return least(words) > least(other) ? words : other;
        }
        readings.push_back(std::move(words));
    }
    // From here on, a sure reading is one that no other size repeated. Without one, the first size
    // is not read again.
    const auto sureOne = std::find_if(readings.begin(), readings.end(), sure);
    if (!readFirst || sureOne == readings.end()) return {};
    const auto firstWords = readFirst();
    const std::string first = joined(firstWords);
    for (auto it = sureOne; it != readings.end(); ++it)
        if (sure(*it) && joined(*it) == first) return *it;
    // A smaller size runs a figure into its unit ("2.4km" for "2.4 km"), losing the word space
    // the first size read at the ink: the first size's words, spelt the same but for that
    // space, are borne out by the sure reading.
    auto spelt = [&](const std::vector<RecognizedWord>& words) { return joinedBy(words, ""); };
    // Only a reading of two words or more can have lost a space in the other.
    if (firstWords.size() < 2 || !figure(firstWords)) return {};
    for (auto it = sureOne; it != readings.end(); ++it)
        if (sure(*it) && it->size() < firstWords.size() && spelt(*it) == spelt(firstWords)) {
            // The first size's words keep their split, and each is raised to the sure reading's
            // weakest confidence: "2.4" at 0.6 and "km" at 0.95, borne out by "2.4km" at 0.9,
            // become 0.9 and 0.95.
            auto words = firstWords;
            for (auto& w : words) w.confidence = std::max(w.confidence, least(*it));
            return words;
        }
    return {};
}

std::optional<RecognizedWord> ShortItems::digitsRunTogether(const PixelRect& box, const std::vector<RecognizedWord>& read,
                                                             const std::function<std::vector<RecognizedWord>()>& readAsWord) {
    auto digits = [](const std::string& t) { return !t.empty() && DigitRuns::digitCount(t) == t.size(); };
    if (read.size() != 1 || !DigitRuns::isDigit(read[0].text) || box.width <= 0.85 * box.height)
        return std::nullopt;
    // The second reading is asked for only once the box and the single digit have passed. For a
    // glyph 20 tall, the box must be more than 17 wide.
    auto word = readAsWord();
    // A figure and the capital set tight after it ("5G", "4K") are one glyph as well.
    auto figures = [&](const std::string& t) {
        // One closing capital is set aside before the digit test: "5G" is tested as "5" and
        // passes, while "GG" is tested as "G" and fails.
        const bool capital = t.size() >= 2 && t.back() >= 'A' && t.back() <= 'Z';
        return digits(capital ? t.substr(0, t.size() - 1) : t);
    };
    if (word.size() != 1 || word[0].text.size() < 2 || !figures(word[0].text) || word[0].confidence < 0.6f) return std::nullopt;
    return std::move(word[0]);
}

std::optional<RecognizedWord> ShortItems::capitalAndFiguresRunTogether(
    const PixelRect& box, const std::vector<RecognizedWord>& read, const std::function<std::vector<RecognizedWord>()>& readAsWord) {
    auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
    // A Greek or Cyrillic screen's single-character mode reads the Latin capital as its own
    // alphabet's twin ("Β"). "W" and "M" are as wide as the mark alone.
    const auto single = read.size() == 1 ? text::codePoints(read[0].text) : std::u32string{};
    if (single.size() != 1 || !u_isupper(static_cast<UChar32>(single[0])) || read[0].text == "W" || read[0].text == "M" ||
        box.width < 1.2 * box.height)
        return std::nullopt;
    auto word = readAsWord();
    if (word.size() != 1 || word[0].text.size() < 2 || !capital(word[0].text[0]) || word[0].confidence < 0.6f) return std::nullopt;
    // The first byte is known to be an ASCII capital here, so cutting after it cannot split a
    // UTF-8 character.
    const std::string figures = word[0].text.substr(1);
    if (DigitRuns::digitCount(figures) != figures.size()) return std::nullopt;
    return std::move(word[0]);
}

// A network code ("3G") is a figure and a Latin capital in every script's status bar.
bool ShortItems::isNetworkCode(const RecognizedWord& w) {
    // Confidence is not looked at here; both callers also require each symbol to reach 0.95.
    return w.symbols.size() == 2 && DigitRuns::isDigit(w.symbols[0].text) &&
           ScriptText::isLetterOf(w.symbols[1].text, USCRIPT_LATIN, u_isupper);
}

std::optional<RecognizedWord> ShortItems::twoGlyphsRunTogether(const PixelRect& box, const std::vector<RecognizedWord>& read) {
    if (read.size() != 1 || read[0].symbols.size() != 2 || read[0].confidence < 0.85f || box.width < 0.9 * box.height)
        return std::nullopt;
    const auto& symbols = read[0].symbols;
    for (const auto& s : symbols)
        if (s.confidence < 0.95f) return std::nullopt;
    // Order counts: "Sa" passes, while "SA" and "aS" do not.
    const bool word = ScriptText::isLetterOf(symbols[0].text, USCRIPT_LATIN, u_isupper) &&
                      ScriptText::isLetterOf(symbols[1].text, USCRIPT_LATIN, u_islower);
    const bool figures = DigitRuns::isDigit(symbols[0].text) && DigitRuns::isDigit(symbols[1].text);
    if (!word && !figures && !isNetworkCode(read[0])) return std::nullopt;
    return read[0];
}

std::optional<RecognizedWord> ShortItems::alphabetLettersRunTogether(const PixelRect& box,
                                                                      const std::vector<RecognizedWord>& read) {
    if (read.size() != 1 || read[0].symbols.size() < 2 || box.width < box.height) return std::nullopt;
    const auto& word = read[0];
    const bool eachSure = std::all_of(word.symbols.begin(), word.symbols.end(),
                                      [](const RecognizedSymbol& s) { return s.confidence >= 0.95f; });
    if (word.confidence < 0.9f && !(word.confidence >= 0.7f && eachSure)) return std::nullopt;
    // Scripts are told by code point, since a Greek or Cyrillic letter takes more than one byte in
    // UTF-8.
    const auto letters = text::codePoints(word.text);
    const bool alphabet = std::all_of(letters.begin(), letters.end(), [](char32_t c) {
        const auto script = ScriptText::scriptOf(c);
        return u_isalpha(static_cast<UChar32>(c)) && (script == USCRIPT_CYRILLIC || script == USCRIPT_GREEK);
    });
    if (!alphabet && !(isNetworkCode(word) && eachSure)) return std::nullopt;
    return word;
}

bool ShortItems::latinLettersRunTogether(const PixelRect& box, const std::vector<RecognizedWord>& read) {
    if (read.size() != 1 || read[0].symbols.size() < 2 || box.width < box.height) return false;
    return std::all_of(read[0].symbols.begin(), read[0].symbols.end(), [](const RecognizedSymbol& s) {
        return s.confidence >= 0.95f && ScriptText::isLetterOf(s.text, USCRIPT_LATIN, u_isalpha);
    });
}

std::optional<RecognizedWord> ShortItems::ownAlphabetLetters(const RecognizedWord& latin, const std::vector<RecognizedWord>& own) {
    // Equal symbol counts let the loop below pair the letters of both readings by index.
    if (own.size() != 1 || own[0].symbols.size() != latin.symbols.size() ||
        LookalikeAlphabets::spellsLookalikes(latin.text, own[0].text))
        return std::nullopt;
    RecognizedWord word = own[0];
    for (std::size_t i = 0; i < word.symbols.size(); ++i) {
        auto& s = word.symbols[i];
        const auto letter = text::codePoints(s.text);
        const bool alphabet = letter.size() == 1 && u_isalpha(static_cast<UChar32>(letter[0])) &&
                              (ScriptText::scriptOf(letter[0]) == USCRIPT_CYRILLIC || ScriptText::scriptOf(letter[0]) == USCRIPT_GREEK);
        if (!alphabet || s.confidence < 0.95f) return std::nullopt;
        // Only the first letter takes its case from the Latin reading; later ones stay as read.
        if (i == 0 && ScriptText::isLetterOf(latin.symbols[i].text, USCRIPT_LATIN, u_isupper) && u_islower(static_cast<UChar32>(letter[0])))
            s.text = text::fromCodePoints(std::u32string(1, static_cast<char32_t>(u_toupper(static_cast<UChar32>(letter[0])))));
    }
    word.rejoinText();
    return word;
}

bool ShortItems::inkPartsIntoTwoLetters(Pix* pix) {
    // The pixel access below reads one byte per pixel, so any other depth is refused.
    if (!pix || pixGetDepth(pix) != 8) return false;
    const int w = static_cast<int>(pixGetWidth(pix)), h = static_cast<int>(pixGetHeight(pix));
    auto inkAt = [&](int x, int y) { return GET_DATA_BYTE(pixGetData(pix) + y * pixGetWpl(pix), x) < 128; };
    int inkTop = h, inkBottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (inkAt(x, y)) inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
    if (inkBottom < 0) return false;
    // With ink in rows 10 to 29, the height is 20 and the middle is row 20.
    const int height = inkBottom - inkTop + 1, middle = inkTop + height / 2;
    // Columns are told blank under the ink's middle only: an accent may lean over the letter
    // before ("Sì").
    auto lowInk = [&](int x) {
        for (int y = middle; y <= inkBottom; ++y)
            if (inkAt(x, y)) return true;
        return false;
    };
    std::vector<int> widths;
    // The loop has no step of its own: a blank column advances x by one, and a run of inked
    // columns advances it to the run's end.
    for (int x = 0; x < w;) {
        if (!lowInk(x)) {
            ++x;
            continue;
        }
        int first = h, last = -1;
        const int from = x;
        for (; x < w && lowInk(x); ++x)
            for (int y = inkTop; y <= inkBottom; ++y)
                if (inkAt(x, y)) first = std::min(first, y), last = std::max(last, y);
        // The run's height is taken over all ink rows, accent included. A low stop falls short of
        // half and is not counted, though it still ends at its blank column.
        if (2 * (last - first + 1) >= height) widths.push_back(x - from);
    }
    // Widths of 12 and 5 pass, as 12 is at least 8; widths of 12 and 10 do not, as 16 would be
    // needed.
    return widths.size() == 2 && std::max(widths[0], widths[1]) >= 1.6 * std::min(widths[0], widths[1]);
}

} // namespace kelvora
