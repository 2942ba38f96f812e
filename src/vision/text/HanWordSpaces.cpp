#include "vision/text/HanWordSpaces.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>

#include "support/Text.h"
#include "vision/text/InkGaps.h"
#include "vision/text/LabelSplitter.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

// Han ink fills about this share of the em's height.
constexpr double kInkPerEm = 0.92;
// What a cell must move on past its neighbour's to be a space, in ems (a space is about 0.2).
constexpr double kSpaceShare = 0.1;
// The same between Han and a Latin letter or a digit.
constexpr double kMixedSpaceShare = 0.15;

bool isHanGlyph(char32_t c) {
    if (u_ispunct(static_cast<UChar32>(c))) return false;
    // Kana ink is smaller and less centred in its cell than Han's.
    return ScriptText::scriptOf(c) == USCRIPT_HAN;
}

bool allHanGlyphs(const std::string& s) {
    const auto cps = text::codePoints(s);
    return !cps.empty() && std::all_of(cps.begin(), cps.end(), isHanGlyph);
}

bool holdsKana(const std::string& s) {
    const auto cps = text::codePoints(s);
    return std::any_of(cps.begin(), cps.end(), [](char32_t c) {
        const UScriptCode script = ScriptText::scriptOf(c);
        return script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA;
    });
}

// Whether the text's last (or first) character is a Han glyph.
bool hanAtEnd(const std::string& s, bool last) {
    const auto cps = text::codePoints(s);
    return !cps.empty() && isHanGlyph(last ? cps.back() : cps.front());
}

// A Latin letter or a digit (not kana, whose ink stands as loose as Han's).
bool isProportional(char32_t c) {
    const UScriptCode s = ScriptText::scriptOf(c);
    return u_isdigit(static_cast<UChar32>(c)) ||
           (u_isalpha(static_cast<UChar32>(c)) && (s == USCRIPT_LATIN || s == USCRIPT_GREEK || s == USCRIPT_CYRILLIC));
}

bool proportionalAtEnd(const std::string& s, bool last) {
    const auto cps = text::codePoints(s);
    return !cps.empty() && isProportional(last ? cps.back() : cps.front());
}

bool hasKnownInk(const RecognizedWord& w) { return w.inkRight > w.inkLeft; }

struct CellGap {
    int from = 0, to = 0;  // free columns [from, to)
};

class GlyphCells {
public:
    GlyphCells(std::vector<std::pair<int, int>> columns, double em) : columns_(std::move(columns)), em_(em) {}

    // The free runs between the columns inside [left, right].
    std::vector<CellGap> runsWithin(int left, int right) const {
        std::vector<CellGap> runs;
        for (std::size_t k = 1; k < columns_.size(); ++k) {
            const CellGap r{columns_[k - 1].second, columns_[k].first};
            if (r.to > r.from && r.from >= left && r.to <= right) runs.push_back(r);
        }
        return runs;
    }

    // Whether the glyphs on either side of `run` stand a space apart: the ink next to the run,
    // as far as one em reaches, is taken as one Han glyph about the middle of its cell where
    // `leftHan` (`rightHan`); a Latin letter or a digit keeps its ink near its edges.
    bool spaced(const CellGap& run, bool leftHan = true, bool rightHan = true) const {
        // The column next to the run always counts: glyphs set tight may share one column.
        int left = run.from, right = run.to;
        for (const auto& c : columns_)
            if (c.second == run.from || (c.second <= run.from && run.from - c.first <= em_)) left = std::min(left, c.first);
        for (const auto& c : columns_)
            if (c.first == run.to || (c.first >= run.to && c.second - run.to <= em_)) right = std::max(right, c.second);
        const auto margin = [&](int span, bool han) {
            return han ? std::max(0.0, (em_ - std::min<double>(span, em_)) / 2) : 0.0;
        };
        const double moved = (run.to - run.from) - margin(run.from - left, leftHan) - margin(right - run.to, rightHan);
        // A figure's or a letter's own margin varies more ("1"): it takes more to be a space.
        return moved >= (leftHan && rightHan ? kSpaceShare : kMixedSpaceShare) * em_;
    }

private:
    std::vector<std::pair<int, int>> columns_;
    double em_;
};

RecognizedSymbol spaceSymbolOver(const CellGap& run, const RecognizedWord& w) {
    return RecognizedSymbol(" ", {run.from, w.box.y, std::max(1, run.to - run.from), w.box.height}, w.confidence);
}

// `w` cut into parts at its spaces among `runs` (inside its ink), each part but the last
// ending in a space symbol; the symbols on either side counted by the word's pitch.
std::vector<RecognizedWord> partsAtSpaces(RecognizedWord w, const std::vector<CellGap>& runs, const GlyphCells& cells) {
    const std::size_t n = w.symbols.size();
    if (n < 2 || !hasKnownInk(w) || !allHanGlyphs(w.text)) return {std::move(w)};
    const double pitch = static_cast<double>(w.inkRight - w.inkLeft) / static_cast<double>(n);
    std::vector<std::pair<std::size_t, CellGap>> cuts;
    for (const auto& r : runs) {
        if (r.from <= w.inkLeft || r.to >= w.inkRight || !cells.spaced(r)) continue;
        // A gap inside one glyph ("八") lies off the cells' edges.
        const double at = (r.from - w.inkLeft + (r.to - r.from) / 2.0) / pitch;
        const auto k = static_cast<std::size_t>(std::lround(at));
        if (std::abs(at - static_cast<double>(k)) > 0.3 || k < 1 || k >= n) continue;
        if (cuts.empty() || k > cuts.back().first) cuts.emplace_back(k, r);
    }
    if (cuts.empty()) return {std::move(w)};
    std::vector<RecognizedWord> parts;
    std::size_t first = 0;
    int inkLeft = w.inkLeft;
    for (const auto& [k, run] : cuts) {
        RecognizedWord part;
        part.symbols.assign(w.symbols.begin() + static_cast<std::ptrdiff_t>(first),
                            w.symbols.begin() + static_cast<std::ptrdiff_t>(k));
        part.symbols.push_back(spaceSymbolOver(run, w));
        part.rejoinText();
        part.confidence = w.confidence;
        part.line = w.line;
        part.box = {std::max(w.box.x, std::min(inkLeft, run.from - 1)), w.box.y, 1, w.box.height};
        part.box.width = std::max(1, run.from - part.box.x);
        part.inkLeft = inkLeft;
        part.inkRight = run.from;
        parts.push_back(std::move(part));
        first = k, inkLeft = run.to;
    }
    RecognizedWord rest;
    rest.symbols.assign(w.symbols.begin() + static_cast<std::ptrdiff_t>(first), w.symbols.end());
    rest.rejoinText();
    rest.confidence = w.confidence;
    rest.line = w.line;
    rest.inkLeft = inkLeft;
    rest.inkRight = w.inkRight;
    rest.box = {inkLeft, w.box.y, std::max(1, w.box.right() - inkLeft), w.box.height};
    parts.push_back(std::move(rest));
    return parts;
}

} // namespace

void HanWordSpaces::mark(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    std::vector<PixelRect> hanBoxes, ink;
    for (const auto& w : words)
        if (allHanGlyphs(w.text)) hanBoxes.push_back(w.box);
    if (hanBoxes.empty() || glyphs.empty()) return;
    const double em = LabelSplitter::medianHeight(hanBoxes) / kInkPerEm;
    std::copy_if(glyphs.begin(), glyphs.end(), std::back_inserter(ink), [](const PixelRect& g) { return !g.empty(); });
    const GlyphCells cells(InkGaps::columns(ink), em);
    // A Japanese line of kana and Han sets no space between Han; a name of Han alone may.
    const bool kana = std::any_of(words.begin(), words.end(), [](const RecognizedWord& w) { return holdsKana(w.text); });
    std::stable_sort(words.begin(), words.end(),
                     [](const RecognizedWord& a, const RecognizedWord& b) { return a.box.x < b.box.x; });
    std::vector<RecognizedWord> out;
    for (auto& w : words) {
        const auto runs = hasKnownInk(w) && !kana ? cells.runsWithin(w.inkLeft, w.inkRight) : std::vector<CellGap>{};
        for (auto& part : partsAtSpaces(std::move(w), runs, cells)) out.push_back(std::move(part));
    }
    // Between two words that meet at Han: the one gap of their ink, told by the cells, set as the
    // line's separator would not.
    std::vector<PixelRect> boxes;
    for (const auto& w : out) boxes.push_back(w.box);
    const int height = static_cast<int>(LabelSplitter::medianHeight(boxes));
    for (std::size_t k = 1; k < out.size();) {
        RecognizedWord &before = out[k - 1], &after = out[k];
        const bool leftHan = hanAtEnd(before.text, true), rightHan = hanAtEnd(after.text, false);
        const bool pair = (leftHan && rightHan && !kana) || (leftHan && proportionalAtEnd(after.text, false)) ||
                          (rightHan && proportionalAtEnd(before.text, true));
        const CellGap run{before.inkRight, after.inkLeft};
        const auto inside = cells.runsWithin(run.from, run.to);
        if (!pair || !hasKnownInk(before) || !hasKnownInk(after) || run.to <= run.from || inside.size() != 1 ||
            inside.front().from != run.from || inside.front().to != run.to) {
            ++k;
            continue;
        }
        const bool space = cells.spaced(run, leftHan, rightHan);
        const bool separated = ScriptText::separator(before.text, after.text, after.box.x - before.box.right(), height,
                                                     run.to - run.from) == " ";
        if (space && !separated) {
            // Where the separator meets the space and Han, it sets nothing more.
            if (rightHan) {
                before.symbols.push_back(spaceSymbolOver(run, before));
                before.rejoinText();
            } else {
                after.symbols.insert(after.symbols.begin(), spaceSymbolOver(run, after));
                after.rejoinText();
            }
        } else if (!space && separated) {
            // A figure set close to Han ("2時間") is one word with it.
            before.symbols.insert(before.symbols.end(), after.symbols.begin(), after.symbols.end());
            before.rejoinText();
            before.box = before.box.united(after.box);
            before.inkRight = after.inkRight;
            before.confidence = std::min(before.confidence, after.confidence);
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        ++k;
    }
    words = std::move(out);
}

} // namespace kelvora
