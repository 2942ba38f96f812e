#include "vision/text/RiyalSign.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>

#include "support/Text.h"
#include "vision/text/ArabicEndMarks.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/LineRegionJoins.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

const std::string riyalSign = "\u0631.\u0633";

bool isTallDigit(char32_t c) { return ArabicIndicDigits::isFullDigit(c) || (c >= U'1' && c <= U'9'); }

// An amount in Arabic-Indic or in Latin digits, which Arabic screens write too, a minus sign
// before it where it is a charge.
bool isAmount(const RecognizedWord& w) {
    auto cps = text::codePoints(w.text);
    if (!cps.empty() && cps.front() == U'\u2212') cps.erase(cps.begin());
    const bool arabicIndic = std::any_of(cps.begin(), cps.end(), ArabicIndicDigits::isDigit) &&
                             std::all_of(cps.begin(), cps.end(), ArabicIndicDigits::isNumberCharacter);
    const bool latin = std::any_of(cps.begin(), cps.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; }) &&
                       std::all_of(cps.begin(), cps.end(), [](char32_t c) { return (c >= U'0' && c <= U'9') || c == U'.' || c == U','; });
    return arabicIndic || latin;
}

struct DigitBand {
    double top = 0, baseline = 0;
    double height() const { return baseline - top; }
};

// Where the number's digits one to nine stand (zeros and separators sit lower).
DigitBand bandOf(const RecognizedWord& number) {
    std::vector<int> tops, bottoms, fiveTops;
    for (const auto& s : number.symbols) {
        const auto cps = text::codePoints(s.text);
        if (cps.size() != 1 || !isTallDigit(cps[0])) continue;
        // A five stops short of the digits' top in some faces (Naskh): it sets the top only alone.
        (cps[0] == 0x0665 ? fiveTops : tops).push_back(s.box.y);
        bottoms.push_back(s.box.bottom());
    }
    if (tops.empty()) tops = fiveTops;
    if (tops.empty()) return {static_cast<double>(number.box.y), static_cast<double>(number.box.bottom())};
    return {static_cast<double>(upperMedian(tops)), static_cast<double>(upperMedian(bottoms))};
}

// The most runs of ink one row crosses between the mark's top and the baseline: a seen's
// three teeth.
int teethOf(const ArabicIndicDigits::Mark& m, double baseline) {
    int most = 0;
    const int rows = std::min(m.box.height, static_cast<int>(baseline) - m.box.y);
    for (int y = 0; y < rows; ++y) {
        int runs = 0;
        bool previous = false;
        for (int x = 0; x < m.box.width; ++x) {
            const bool v = m.ink[static_cast<std::size_t>(y * m.box.width + x)] != 0;
            runs += v && !previous;
            previous = v;
        }
        most = std::max(most, runs);
    }
    return most;
}

// Two pieces that touch, a pixel apart at most: a thin stroke of light type broken where it
// tapers (a Naskh reh's tail).
bool brokenStroke(const std::vector<PixelRect>& pieces) {
    if (pieces.size() != 2) return false;
    const PixelRect& a = pieces[0];
    const PixelRect& b = pieces[1];
    return a.columnOverlap(b) >= -1 && b.y <= a.bottom() + 1 && a.y <= b.bottom() + 1;
}

// A letter of the sign: one piece about as tall as the digits, below their top and reaching
// under their baseline; the reh's stroke may come broken in two.
bool isDescendingLetter(const ArabicIndicDigits::Mark& m, const DigitBand& band, bool mayBreak = false) {
    const double h = band.height();
    return (m.pieces.size() == 1 || (mayBreak && brokenStroke(m.pieces))) && m.box.height >= 0.6 * h && m.box.height <= 1.3 * h &&
           m.box.y >= band.top + 0.15 * h && m.box.bottom() >= band.baseline + 0.15 * h;
}

bool isBaselineDot(const ArabicIndicDigits::Mark& m, const DigitBand& band) {
    const double h = band.height();
    return m.pieces.size() == 1 && std::max(m.box.width, m.box.height) <= 0.4 * h &&
           2 * m.box.width >= m.box.height && 2 * m.box.height >= m.box.width && m.box.y >= band.top + 0.5 * h &&
           std::abs(m.box.bottom() - band.baseline) <= 0.25 * h;
}

// A question mark, a stop or a comma ending the sentence: about as tall as the digits at most,
// and down to about their baseline.
bool isClosingMark(const ArabicIndicDigits::Mark& m, const DigitBand& band) {
    const double h = band.height();
    return m.box.height <= 1.5 * h && m.box.width <= 0.8 * h && m.box.bottom() <= band.baseline + 0.4 * h &&
           m.box.bottom() >= band.baseline - 0.25 * h;
}

// An Arabic question mark's ink: a hook over a dot on the baseline.
bool isQuestionMark(const ArabicIndicDigits::Mark& m, const DigitBand& band) {
    const double h = band.height();
    if (m.box.height < 0.6 * h) return false;
    // The dot may touch the hook's foot by a row.
    const auto parts = hookOverDot(m, 1);
    return parts && parts->hook.height >= 0.4 * h && parts->hook.width >= 0.25 * h &&
           std::max(parts->dot.width, parts->dot.height) <= 0.35 * h;
}

struct Sign {
    std::array<const ArabicIndicDigits::Mark*, 3> letters;  // reh, dot, seen
    const ArabicIndicDigits::Mark* closing = nullptr;       // a mark set tight after it
};

// The sign's three marks just left of `number`, as reh, dot and seen; none where the ink is
// not the sign.
std::optional<Sign> signBefore(const std::vector<ArabicIndicDigits::Mark>& marks, const RecognizedWord& number) {
    const DigitBand band = bandOf(number);
    const double h = band.height();
    if (h < 6) return std::nullopt;
    std::size_t k = 0;  // marks [0, k) lie left of the number
    while (k < marks.size() && marks[k].box.right() <= number.box.x) ++k;
    if (k < 3) return std::nullopt;
    const auto& reh = marks[k - 1];
    const auto& dot = marks[k - 2];
    const auto& seen = marks[k - 3];
    const int space = number.box.x - reh.box.right();
    if (space < 0.2 * h || space > 1.5 * h) return std::nullopt;
    // A bold Kufi reh is as wide as tall, still narrower than the seen.
    if (!isDescendingLetter(reh, band, true) || reh.box.width > 1.3 * reh.box.height || reh.box.width * 3 > seen.box.width * 2 ||
        !isBaselineDot(dot, band) ||
        !isDescendingLetter(seen, band) || seen.box.width <= seen.box.height || teethOf(seen, band.baseline) < 3)
        return std::nullopt;
    // The reh's foot may reach back over the dot's last column or so (heavy type).
    if (reh.box.x - dot.box.right() > 0.5 * h || dot.box.x - seen.box.right() > 0.5 * h || dot.box.x < seen.box.right() ||
        dot.box.right() - reh.box.x > 0.1 * h)
        return std::nullopt;
    // The sign ends the label, or its sentence with a mark set tight after it ("ر.س؟"): other
    // ink to its left stands a space away.
    const ArabicIndicDigits::Mark* closing = nullptr;
    if (k > 3 && seen.box.x - marks[k - 4].box.right() < 0.3 * h) {
        closing = &marks[k - 4];
        if (!isClosingMark(*closing, band) || (k > 4 && closing->box.x - marks[k - 5].box.right() < 0.3 * h))
            return std::nullopt;
    }
    return Sign{{&reh, &dot, &seen}, closing};
}

PixelRect withMargin(const PixelRect& box, int glyphHeight) {
    const int pad = std::max(4, glyphHeight / 3);
    return {box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad};
}

} // namespace

void readRiyalSigns(Pix* gray, const PixelRect& area, std::vector<RecognizedWord>& words) {
    std::vector<RecognizedWord> numbers;
    for (const auto& w : words)
        if (isAmount(w)) numbers.push_back(w);
    if (numbers.empty()) return;
    const auto marks = ArabicIndicDigits::marks(gray, area);
    for (const auto& number : numbers) {
        const auto sign = signBefore(marks, number);
        if (!sign) continue;
        const auto& letters = sign->letters;
        // The closing mark as the engine read it, or a question mark where its ink shows one.
        std::string closing;
        if (sign->closing) {
            const PixelRect& c = sign->closing->box;
            for (const auto& w : words)
                for (const auto& s : w.symbols)
                    if (s.box.centerX() >= c.x && s.box.centerX() < c.right()) closing += s.text;
            if (closing == "?") closing = "\u061F";
            if (!isArabicEndMark(closing))
                closing = isQuestionMark(*sign->closing, bandOf(number)) ? "\u061F" : "";
            // Ink set tight after the sign that is no such mark: the sign may be another word.
            if (closing.empty()) continue;
        }
        const PixelRect box = letters[2]->box.united(letters[0]->box);
        // What the engine read between the sign's left edge (its closing mark's, which joins
        // its word) and the number is the sign's (a reh cut back from over the digits keeps its
        // centre there).
        const PixelRect whole = closing.empty() ? box : box.united(sign->closing->box);
        auto inColumns = [&](const PixelRect& r) { return r.centerX() >= whole.x && r.centerX() < number.box.x; };
        std::string read;
        for (const auto& w : words)
            for (const auto& s : w.symbols)
                if (inColumns(s.box)) read += s.text;
        if (read == riyalSign + closing) continue;
        for (auto& w : words)
            if (std::erase_if(w.symbols, [&](const RecognizedSymbol& s) { return inColumns(s.box); }) > 0) w.fitToSymbols();
        std::erase_if(words, [](const RecognizedWord& w) { return w.symbols.empty(); });
        RecognizedWord word;
        word.box = whole;
        word.confidence = number.confidence;
        word.line = number.line;
        for (const auto* m : letters) word.symbols.push_back({"", m->box, number.confidence});
        word.symbols[0].text = "\u0631", word.symbols[1].text = ".", word.symbols[2].text = "\u0633";
        if (!closing.empty()) word.symbols.push_back({closing, sign->closing->box, number.confidence});
        word.rejoinText();
        const auto at = std::find_if(words.begin(), words.end(), [&](const RecognizedWord& w) { return w.box.x > word.box.x; });
        words.insert(at, std::move(word));
    }
}

std::vector<TextRegion> joinRiyalSignRegions(Pix* gray, std::vector<TextRegion> regions) {
    if (!gray) return regions;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const PixelRect& a = regions[i].box;
        const int h = regions[i].glyphHeight;
        if (h < 8) continue;
        // The nearest region on the left of this one's line.
        std::optional<std::size_t> left;
        for (std::size_t j = 0; j < regions.size(); ++j) {
            const PixelRect& b = regions[j].box;
            if (j == i || b.right() > a.x || b.bottom() <= a.y || b.y >= a.bottom()) continue;
            if (!left || b.right() > regions[*left].box.right()) left = j;
        }
        if (!left) continue;
        const PixelRect& b = regions[*left].box;
        if (a.x - b.right() > 1.5 * h || b.width > 4 * h) continue;
        const auto numbers = ArabicIndicDigits::numbers(gray, withMargin(a, h));
        if (numbers.empty() || numbers.front().box.x - a.x > 0.3 * h) continue;
        RecognizedWord number;
        number.box = numbers.front().box;
        number.symbols = numbers.front().glyphs;
        const auto marks = ArabicIndicDigits::marks(gray, withMargin(a.united(b), h));
        const auto sign = signBefore(marks, number);
        if (!sign) continue;
        PixelRect ink = sign->letters[2]->box.united(sign->letters[0]->box);
        if (sign->closing) ink = ink.united(sign->closing->box);
        // The left region holds nothing but the sign.
        if (b.x < ink.x - 0.3 * h || b.right() > ink.right() + 0.3 * h) continue;
        LineRegionJoins::joinInto(regions[*left], regions[i]);
        regions[i] = std::move(regions[*left]);
        regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(*left));
        if (*left < i) --i;
    }
    return regions;
}

} // namespace kelvora
