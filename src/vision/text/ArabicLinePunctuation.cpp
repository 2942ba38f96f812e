/*
 * Mends the punctuation of an Arabic line in place, as separate passes that do not call one
 * another. Some passes measure the ink in `gray`, with limits scaled to the letters' or digits'
 * height so that they hold at any text size; the others go by the symbols' texts, boxes and
 * confidences alone. Each pass leaves a word as it was unless all its tests hold, and after
 * changing symbols it rebuilds the word with `rejoinText` or `fitToSymbols`. Order matters between
 * the ellipsis passes: a word `closeEllipses` has closed no longer ends in stops, so
 * `trustWordsBeforeEllipses` passes it over.
 */
#include "vision/text/ArabicLinePunctuation.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ArabicWords.h"
#include "vision/text/ScriptText.h"

namespace kelvora::ArabicLinePunctuation {

bool holdsArabicLetter(const RecognizedWord& w) {
    const auto cps = text::codePoints(w.text);
    return std::any_of(cps.begin(), cps.end(), ScriptText::isArabicLetter);
}

bool holdsArabicLetter(const std::vector<RecognizedWord>& words) {
    return std::any_of(words.begin(), words.end(), [](const RecognizedWord& w) { return holdsArabicLetter(w); });
}

// Goes by the last symbol, not by `text`, so a word without symbols counts as not ending in a
// digit. The dash passes ask this of the word beside a stroke: a true answer makes the stroke a
// number's sign, which they leave alone.
bool endsWithDigit(const RecognizedWord& w) {
    if (w.symbols.empty()) return false;
    const auto cps = text::codePoints(w.symbols.back().text);
    if (cps.empty()) return false;
    const char32_t c = cps.back();
    return (c >= U'0' && c <= U'9') || ArabicIndicDigits::isNumberCharacter(c);
}

PixelRect lineOf(const std::vector<RecognizedWord>& words) {
    PixelRect line;
    for (const auto& w : words) line = line.united(w.box);
    return line;
}

// Takes in a third of a letter's height around the words' boxes, so that ink the engine's boxes
// cut off, such as a comma's tail, is still seen: at `h` 20 that is 6 pixels a side. `gray` is not
// checked here; callers do that first.
std::vector<ArabicIndicDigits::Mark> lineMarks(const std::vector<RecognizedWord>& words, double h, Pix* gray) {
    const PixelRect line = lineOf(words);
    const int pad = static_cast<int>(h / 3);
    return ArabicIndicDigits::marks(gray, {line.x - pad, line.y - pad, line.width + 2 * pad, line.height + 2 * pad});
}

// Tells an Arabic comma by its size, its place and its weight, with y growing downwards. At `h` 20
// it is 4 to 12 pixels high, at least 1.3 times as high as wide, starts 2 pixels or more above the
// baseline and ends at most 6 below it. `above` says how far over the baseline, in letter heights,
// its foot may end.
bool isCommaShaped(const Piece& p, int baseline, double h, double above) {
    const PixelRect& b = p.box;
    if (b.height < 0.2 * h || b.height > 0.6 * h || 10 * b.height < 13 * b.width || b.bottom() < baseline - above * h ||
        b.bottom() > baseline + 0.3 * h || b.y > baseline - 0.1 * h)
        return false;
    // The ink is stored row by row over the mark's box, not the piece's, hence the offsets by `m`;
    // the piece must lie within its mark.
    const PixelRect& m = p.mark->box;
    int upper = 0, lower = 0;
    for (int y = b.y; y < b.bottom(); ++y)
        for (int x = b.x; x < b.right(); ++x)
            (2 * (y - b.y) < b.height ? upper : lower) += p.mark->ink[static_cast<std::size_t>((y - m.y) * m.width + (x - m.x))];
    // The Arabic comma has its heavy head below and its thin tail above, the other way up from a
    // Latin one. The middle row of an odd height counts as upper, and a tie is no comma.
    return lower > upper;
}

namespace {

bool isLatinCapitalOrDigit(const std::string& s) {
    return s.size() == 1 && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= '0' && s[0] <= '9'));
}

bool isLatinDigit(const std::string& s) { return s.size() == 1 && s[0] >= '0' && s[0] <= '9'; }

bool isStop(const std::string& s) { return s == "." || s == "," || s == "\u060C"; }

// A word of one Arabic letter, alone or followed by up to two stops.
bool isLoneLetterWithStops(const RecognizedWord& w) {
    if (w.symbols.empty() || w.symbols.size() > 3) return false;
    const auto cps = text::codePoints(w.symbols.front().text);
    return cps.size() == 1 && ScriptText::isArabicLetter(cps.front()) &&
           std::all_of(w.symbols.begin() + 1, w.symbols.end(), [](const RecognizedSymbol& s) { return isStop(s.text); });
}

} // namespace

// Parts a Latin capital or digit from the Arabic comma after it, where the engine read the two as
// one glyph, as a stop, or as a lone Arabic letter. A capital or digit already read is kept;
// otherwise `readLatin` must name the glyph, and without a reader the word stays as it is.
void splitCommasAfterLatin(std::vector<RecognizedWord>& words, double glyphHeight, Pix* gray,
                           const LatinGlyphReader& readLatin) {
    if (!gray || glyphHeight <= 0 || !holdsArabicLetter(words)) return;
    const double h = glyphHeight;
    const auto marks = lineMarks(words, h, gray);
    if (marks.empty()) return;
    const int baseline = ArabicWords::baselineOf(marks);
    for (auto& w : words) {
        if (w.symbols.empty()) continue;
        // A lone Arabic letter, with the stops the comma made, may be the Latin glyph too.
        const bool lone = isLoneLetterWithStops(w);
        RecognizedSymbol& s = w.symbols.back();
        const bool latin = !lone && isLatinCapitalOrDigit(s.text);
        if (!lone && !latin && !isStop(s.text)) continue;
        // For a lone letter the whole word is searched, as its stops may have come from the same
        // ink; otherwise only the last symbol is in doubt.
        const PixelRect span = lone ? w.box : s.box;
        std::vector<Piece> under;
        for (const auto& m : marks)
            for (const auto& p : m.pieces)
                if (p.centerX() >= span.x - 1 && p.centerX() <= span.right() + 1) under.push_back({p, &m});
        // One piece cannot be both glyph and comma. Each `Piece` points into `marks`, which must
        // therefore stay unchanged while `under` is in use.
        if (under.size() < 2) continue;
        std::sort(under.begin(), under.end(), [](const Piece& a, const Piece& b) { return a.box.x < b.box.x; });
        // The comma on the glyph's left, near it; the glyph, all the other ink, plainly taller.
        const Piece& comma = under.front();
        PixelRect glyph;
        for (std::size_t i = 1; i < under.size(); ++i) glyph = glyph.united(under[i].box);
        // The comma may overlap the glyph by a pixel and stand at most 0.6 `h` from it. A comma 8
        // pixels high needs a glyph of at least 12, which keeps two small scraps from passing as a
        // pair.
        if (!isCommaShaped(comma, baseline, h, 0.2) || glyph.x < comma.box.right() - 1 || glyph.x - comma.box.right() > 0.6 * h ||
            glyph.height < 1.5 * comma.box.height || glyph.height < 0.45 * h)
            continue;
        std::string letter = s.text;
        if (!latin) {
            const auto read = readLatin ? readLatin(glyph) : std::nullopt;
            if (!read || !isLatinCapitalOrDigit(*read)) continue;
            letter = *read;
        }
        // Copied before the symbols change: `s` refers to the last one, which `resize` may destroy
        // and `emplace_back` may move.
        const float confidence = s.confidence;
        if (lone) w.symbols.resize(1);
        w.symbols.back() = RecognizedSymbol(letter, glyph, confidence);
        w.symbols.emplace_back("\u060C", comma.box, confidence);
        w.rejoinText();
        w.box = w.box.united(glyph).united(comma.box);
    }
}

// Settles whether a stroke read as a dash is an em or an en dash by its length in the ink. It
// needs a word on both sides, hence at least three words in the line.
void tellSpacedDashes(std::vector<RecognizedWord>& words, double glyphHeight, Pix* gray) {
    if (!gray || glyphHeight <= 0 || words.size() < 3 || !holdsArabicLetter(words)) return;
    const double h = glyphHeight;
    const auto marks = lineMarks(words, h, gray);
    // A long dash may be read as two hyphens ("--"), or thin as an equals sign: one dash of the
    // ink all the same (an equals sign draws two strokes).
    const auto readAsDash = [](const RecognizedWord& w) {
        if (w.symbols.size() == 1 && w.symbols.front().text == "=") return true;
        return !w.symbols.empty() && w.symbols.size() <= 2 && std::all_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) {
                   return ScriptText::isDash(s.text) && s.text != "\u2212";
               });
    };
    for (auto& w : words) {
        if (!readAsDash(w)) continue;
        // Right to left, a sign opening a number stands on its left: a minus, not a dash.
        const RecognizedWord* left = nullptr;
        bool right = false;
        for (const auto& o : words) {
            if (&o == &w) continue;
            // Keeps the nearest word on the left, the one whose right edge reaches furthest
            // towards the dash.
            if (o.box.centerX() < w.box.centerX() && (!left || o.box.right() > left->box.right())) left = &o;
            right = right || o.box.centerX() > w.box.centerX();
        }
        if (!left || !right || endsWithDigit(*left)) continue;
        const ArabicIndicDigits::Mark* dash = nullptr;
        for (const auto& m : marks) {
            const PixelRect& b = m.box;
            if (m.pieces.size() != 1 || b.height > 0.25 * h || 3 * b.height > b.width || b.centerX() < w.box.x - 2 ||
                b.centerX() > w.box.right() + 2)
                continue;
            if (!dash || std::abs(b.centerX() - w.box.centerX()) < std::abs(dash->box.centerX() - w.box.centerX())) dash = &m;
        }
        if (!dash) continue;
        // Set a space off the ink on both sides, as a spaced dash is.
        int before = INT_MIN, after = INT_MAX;
        for (const auto& m : marks) {
            if (&m == dash) continue;
            // `before` and `after` close in on the nearest ink on either side. A mark sharing
            // columns with the dash sets `before` to INT_MAX, which no later `max` can lower, so
            // the gap comes out negative and the word is skipped.
            if (m.box.right() <= dash->box.x) before = std::max(before, m.box.right());
            else if (m.box.x >= dash->box.right()) after = std::min(after, m.box.x);
            else if (std::min(m.box.right(), dash->box.right()) > std::max(m.box.x, dash->box.x)) before = INT_MAX;
        }
        // The unset values are tested first, since subtracting INT_MIN would overflow. At `h` 20
        // each gap must be at least 3 pixels.
        if (before == INT_MIN || after == INT_MAX || dash->box.x - before < 0.15 * h || after - dash->box.right() < 0.15 * h)
            continue;
        const double length = dash->box.width / h;
        // At `h` 20 a stroke 8 pixels wide has length 0.4 and passes the en dash's 0.35; a shorter
        // one of 6, at 0.3, keeps the engine's reading unless it reaches `emDashLength`.
        const char* told = length >= emDashLength ? "\u2014" : length >= 0.35 ? "\u2013" : nullptr;
        if (!told) continue;
        // A dash read as two hyphens keeps one symbol, whose box must take in the second before
        // that is erased.
        if (w.symbols.size() > 1) w.symbols.front().box = w.symbols.front().box.united(w.symbols.back().box);
        w.symbols.erase(w.symbols.begin() + 1, w.symbols.end());
        w.symbols.front().text = told;
        w.rejoinText();
    }
}

// Turns exactly two closing stops after an Arabic letter into an ellipsis. With three stops the
// symbol before the last two is itself a stop, so the word is left alone.
void closeEllipses(std::vector<RecognizedWord>& words) {
    for (auto& w : words) {
        auto& s = w.symbols;
        if (s.size() < 3 || s[s.size() - 1].text != "." || s[s.size() - 2].text != ".") continue;
        const auto cps = text::codePoints(s[s.size() - 3].text);
        if (cps.empty() || !ScriptText::isArabicLetter(cps.back())) continue;
        s[s.size() - 2].text = "\u2026";
        s[s.size() - 2].box = s[s.size() - 2].box.united(s.back().box);
        s.pop_back();
        w.fitToSymbols();
    }
}

namespace {

// The letters of a word's symbols before its last `signs`, where each is Arabic letters alone and
// every symbol read surely, and the weakest symbol's confidence; none otherwise.
std::optional<std::pair<std::string, float>> sureLettersBeforeSigns(const RecognizedWord& w, std::size_t signs) {
    // The signs' confidences count towards the weakest as well: letters at 0.95 and 0.9 with a
    // stop at 0.85 give 0.85, while a stop at 0.7 rejects the word. `signs` must not exceed the
    // number of symbols, or the subtraction below wraps round.
    constexpr float sure = 0.8f;
    const auto& s = w.symbols;
    std::string letters;
    float weakest = 1;
    for (std::size_t k = 0; k < s.size(); ++k) {
        weakest = std::min(weakest, s[k].confidence);
        if (k >= s.size() - signs) continue;
        const auto cps = text::codePoints(s[k].text);
        if (cps.empty() || !std::all_of(cps.begin(), cps.end(), ScriptText::isArabicLetter)) return std::nullopt;
        letters += s[k].text;
    }
    if (weakest < sure) return std::nullopt;
    return std::make_pair(std::move(letters), weakest);
}

} // namespace

// Raises a word's confidence where its letters were read surely and the dictionary knows them, and
// joins its stops into one ellipsis. A word at 0.4 whose weakest symbol has 0.85 ends at 0.85;
// confidence is never lowered.
void trustWordsBeforeEllipses(std::vector<RecognizedWord>& words, const std::function<bool(const std::string&)>& isWord) {
    for (auto& w : words) {
        auto& s = w.symbols;
        std::size_t marks = 0;
        while (marks < s.size() && s[s.size() - 1 - marks].text == ".") ++marks;
        // Two to four stops may stand for the three dots, as the engine can miss or double one. At
        // least two symbols must come before them, so a lone letter is not vouched for.
        if (marks < 2 || marks > 4 || s.size() < marks + 2) continue;
        const auto sure = sureLettersBeforeSigns(w, marks);
        if (!sure || w.confidence >= sure->second || !isWord || !isWord(sure->first)) continue;
        const float weakest = sure->second;
        PixelRect dots;
        // The dots' boxes are joined before `resize` drops them.
        for (std::size_t k = s.size() - marks; k < s.size(); ++k) dots = dots.united(s[k].box);
        s.resize(s.size() - marks);
        s.emplace_back("\u2026", dots, weakest);
        w.fitToSymbols();
        w.confidence = weakest;
    }
}

// Works as the ellipsis pass does, with a single closing comma. A Latin comma becomes the Arabic
// one only where the whole word passes; otherwise both sign and confidence stay.
void trustWordsBeforeCommas(std::vector<RecognizedWord>& words, const std::function<bool(const std::string&)>& isWord) {
    for (auto& w : words) {
        auto& s = w.symbols;
        if (s.size() < 3 || (s.back().text != "," && s.back().text != "\u060C")) continue;
        const auto sure = sureLettersBeforeSigns(w, 1);
        if (!sure || w.confidence >= sure->second || !isWord || !isWord(sure->first)) continue;
        s.back().text = "\u060C";
        w.rejoinText();
        w.confidence = sure->second;
    }
}

// In a right-to-left line, a guillemet standing left of a Latin word comes after it and closes the
// quotation, and one on its right opens it. The symbol is moved to that end and its text set to
// match. A word with guillemets at both ends is left alone.
void placeGuillemetsBesideLatin(std::vector<RecognizedWord>& words) {
    if (!holdsArabicLetter(words)) return;
    auto guillemet = [](const RecognizedSymbol& s) { return s.text == "\u00AB" || s.text == "\u00BB"; };
    auto latin = [&](const RecognizedSymbol& s) {
        return !guillemet(s) && !s.text.empty() &&
               std::all_of(s.text.begin(), s.text.end(), [](char c) { return c > ' ' && static_cast<unsigned char>(c) < 0x80; });
    };
    for (auto& w : words) {
        auto& s = w.symbols;
        // With two symbols the middle range is empty and passes; the letter or digit test then
        // keeps out a guillemet beside bare signs.
        if (s.size() < 2 || !std::all_of(s.begin() + 1, s.end() - 1, latin) ||
            !std::any_of(s.begin(), s.end(), [](const RecognizedSymbol& g) { return text::hasLetterOrDigit(g.text); }))
            continue;
        if (guillemet(s.front()) && latin(s.back()) && s.front().box.centerX() < s[1].box.x) {
            std::rotate(s.begin(), s.begin() + 1, s.end());
            s.back().text = "\u00BB";
        } else if (guillemet(s.back()) && latin(s.front()) && s.back().box.centerX() > s[s.size() - 2].box.right()) {
            std::rotate(s.begin(), s.end() - 1, s.end());
            s.front().text = "\u00AB";
        } else {
            continue;
        }
        w.rejoinText();
    }
}

// Makes a comma between two Latin digits a point where its ink is a small dot on the baseline, as
// "1,5" to "1.5". The scale is taken from the two digits, so no glyph height is needed.
void restoreDecimalPoints(std::vector<RecognizedWord>& words, Pix* gray) {
    if (!gray) return;
    for (auto& w : words) {
        auto& symbols = w.symbols;
        for (std::size_t i = 1; i + 1 < symbols.size(); ++i) {
            if (symbols[i].text != "," || !isLatinDigit(symbols[i - 1].text) || !isLatinDigit(symbols[i + 1].text)) continue;
            const PixelRect digits = symbols[i - 1].box.united(symbols[i + 1].box);
            const int pad = digits.height / 2;
            const auto marks = ArabicIndicDigits::marks(gray, {digits.x - pad, digits.y - pad, digits.width + 2 * pad, digits.height + 2 * pad});
            // The digits' ink on both sides, and the one small piece between them.
            const PixelRect& stop = symbols[i].box;
            const PixelRect* left = nullptr;
            const PixelRect* right = nullptr;
            std::vector<const PixelRect*> between;
            for (const auto& m : marks)
                for (const auto& p : m.pieces) {
                    // The last piece found left of the stop is kept, but the first one on its
                    // right. The pointers lead into `marks`, which lives for this comma only.
                    if (p.centerX() < stop.x && p.centerX() >= symbols[i - 1].box.x) left = &p;
                    else if (p.centerX() > stop.right() && p.centerX() < symbols[i + 1].box.right() && !right) right = &p;
                    else if (p.centerX() >= stop.x && p.centerX() <= stop.right()) between.push_back(&p);
                }
            if (!left || !right || between.size() != 1) continue;
            const PixelRect& p = *between.front();
            const int baseline = std::max(left->bottom(), right->bottom());
            const int h = std::min(left->height, right->height);
            // With digits 20 pixels high, a dot may be 7 high and end 2 below the baseline. Its
            // height may be at most 1.25 times its width: 4 wide and 5 high passes, 4 wide and 6
            // high stays a comma. Digits under 6 pixels are too small to judge.
            if (h < 6 || p.height > 0.35 * h || p.bottom() > baseline + 0.12 * h || 4 * p.height > 5 * p.width) continue;
            symbols[i].text = ".";
            w.rejoinText();
        }
    }
}

} // namespace kelvora::ArabicLinePunctuation
