#include "vision/text/HanDegreeSigns.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include <unicode/normalizer2.h>
#include <unicode/uscript.h>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

const std::string kDegree = "\u00B0";

// What the line model reads over a ring or beside it; a question mark of its own has ink in the
// upper half after the ring, which no ring leaves.
bool isQuote(const std::string& s) {
    return s == "\"" || s == "*" || s == "'" || s == "?" || s == "\u201C" || s == "\u201D" || s == "\u2018" || s == "\u2019" ||
           s == "\u2033";
}

// The one degree ring in `window` of the screenshot, hanging from the cell before it, and nothing
// else in the upper half of the ink after it (a stop or comma after the sign sits low).
std::optional<PixelRect> ringIn(Pix* gray, const PixelRect& window) {
    for (const double share : DigitRuns::kInkShares) {
        const auto cells = DigitRuns::cells(gray, window, share);
        std::optional<std::size_t> ring;
        for (std::size_t k = 1; k < cells.size(); ++k)
            if (DigitRuns::isDegreeRing(cells[k], cells[k - 1].box, false)) {
                if (ring) return std::nullopt;
                ring = k;
            }
        if (!ring) continue;
        const PixelRect& digit = cells[*ring - 1].box;
        for (std::size_t k = *ring + 1; k < cells.size(); ++k)
            if (cells[k].box.y < digit.y + 0.5 * digit.height) return std::nullopt;
        return cells[*ring].box;
    }
    return std::nullopt;
}

// A temperature's unit letter.
bool isUnitLetter(const std::string& s) { return s == "C" || s == "F"; }

// The ring between a figure's last digit and the unit letter after it in `cells` (the ink from
// the digit on), and the letter's ink: the cell after the digit's, with the letter's cell alone
// after it, each set closer than a third of the digit's height to the one before.
std::optional<std::pair<PixelRect, PixelRect>> ringBeforeUnit(const std::vector<DigitRuns::Cell>& cells) {
    std::optional<std::size_t> ring;
    for (std::size_t k = 1; k < cells.size(); ++k)
        if (DigitRuns::isDegreeRing(cells[k], cells[k - 1].box, false)) {
            if (ring) return std::nullopt;
            ring = k;
        }
    if (!ring || *ring + 2 != cells.size()) return std::nullopt;
    const PixelRect &digit = cells[*ring - 1].box, &sign = cells[*ring].box, &unit = cells[*ring + 1].box;
    const double tight = digit.height / 3.0;
    if (sign.x - digit.right() > tight || unit.x - sign.right() > tight || unit.height < 0.6 * digit.height) return std::nullopt;
    return std::pair{sign, unit};
}

// A kana with a sound mark at its upper right: the line model reads a ring and the letter after
// it as one ("°C" as "で").
bool isMarkedKana(const std::string& s) {
    const auto cps = text::codePoints(s);
    if (cps.size() != 1) return false;
    const UScriptCode script = ScriptText::scriptOf(cps[0]);
    if (script != USCRIPT_HIRAGANA && script != USCRIPT_KATAKANA) return false;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString parts;
    if (U_FAILURE(status) || !nfd->getDecomposition(static_cast<UChar32>(cps[0]), parts) || parts.length() != 2) return false;
    return parts.charAt(1) == 0x3099 || parts.charAt(1) == 0x309A;
}

} // namespace

void HanDegreeSigns::restoreBeforeUnits(std::vector<RecognizedWord>& words, Pix* gray, const UnitLetterReader& readLetter) {
    if (!gray) return;
    for (std::size_t k = 1; k < words.size(); ++k) {
        RecognizedWord &figure = words[k - 1], &unit = words[k];
        if (figure.symbols.empty() || unit.symbols.empty() || !DigitRuns::isDigit(figure.symbols.back().text) || unit.symbols.size() > 3)
            continue;
        const bool readAsKana = readLetter && unit.symbols.size() == 1 && isMarkedKana(unit.symbols[0].text);
        if (!isUnitLetter(unit.symbols.back().text) && !readAsKana) continue;
        // What was read over the ring: signs, no letter or figure.
        const bool signsBefore = std::all_of(unit.symbols.begin(), unit.symbols.end() - 1, [](const RecognizedSymbol& s) {
            return s.text.size() == 1 && std::ispunct(static_cast<unsigned char>(s.text[0]));
        });
        if (!signsBefore) continue;
        const PixelRect& digit = figure.symbols.back().box;
        const PixelRect& letter = unit.symbols.back().box;
        const int h = figure.box.height;
        // The figure's box may stand over the ring: the window reaches back to the digit before.
        const PixelRect window{digit.x - h / 2, figure.box.y, letter.right() + h / 4 - (digit.x - h / 2), h};
        std::optional<std::pair<PixelRect, PixelRect>> inks;
        for (const double share : DigitRuns::kInkShares)
            if ((inks = ringBeforeUnit(DigitRuns::cells(gray, window, share)))) break;
        if (!inks) continue;
        RecognizedSymbol letterRead = unit.symbols.back();
        if (readAsKana) {
            const auto read = readLetter(inks->second);
            if (!read || !isUnitLetter(*read)) continue;
            letterRead.text = *read;
            letterRead.box = inks->second;
        }
        figure.symbols.emplace_back(kDegree, inks->first, unit.symbols.back().confidence);
        figure.symbols.push_back(std::move(letterRead));
        figure.fitToSymbols();
        figure.inkLeft = figure.inkRight = 0;
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

void HanDegreeSigns::mend(std::vector<RecognizedWord>& words, Pix* gray) {
    if (!gray) return;
    for (auto& w : words)
        for (std::size_t i = 0; i + 1 < w.symbols.size(); ++i) {
            if (!DigitRuns::isDigit(w.symbols[i].text)) continue;
            std::size_t end = i + 1;
            bool quote = false;
            PixelRect run;
            for (; end < w.symbols.size() && end - i <= 2 && (isQuote(w.symbols[end].text) || w.symbols[end].text == kDegree); ++end)
                quote = quote || isQuote(w.symbols[end].text), run = run.united(w.symbols[end].box);
            if (!quote) continue;
            // The engine's boxes here may stand a glyph off their own ink (the figure's on the
            // ring, the quote's on a comma after it): the window reaches a glyph back.
            const PixelRect& digit = w.symbols[i].box;
            const int h = w.box.height;
            const PixelRect window{digit.x - h, w.box.y, run.right() - digit.x + h, h};
            const auto ring = ringIn(gray, window);
            if (!ring) continue;
            w.symbols[i + 1].text = kDegree;
            w.symbols[i + 1].box = *ring;
            w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(i) + 2, w.symbols.begin() + static_cast<std::ptrdiff_t>(end));
            w.rejoinText();
        }
}

} // namespace kelvora
