#include "vision/text/HanColons.h"

#include <leptonica/allheaders.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/HanLineSigns.h"
#include "vision/text/InkGaps.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ScriptText.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

bool isFullWidthStop(const std::string& s) {
    return s == "\uFF1A" || s == "\uFF0C" || s == "\u3001" || s == "\u3002" || s == "\uFF1B" || s == "\uFF01" || s == "\uFF1F";
}

// Whether `s` is such a stop, or its ASCII form read right after Han or kana (`before`): the line
// model reads either, the line's text gets the full-width form later.
bool isStop(const std::string& s, const std::string& before) {
    if (isFullWidthStop(s)) return true;
    return (s == ":" || s == "," || s == ";" || s == "!" || s == "?") && HanLineSigns::isHanOrKana(before);
}

// The height of a word's Han and kana glyphs.
int glyphHeightOf(const RecognizedWord& w) {
    int h = 0;
    for (const auto& s : w.symbols)
        if (HanLineSigns::isHanOrKana(s.text)) h = std::max(h, s.box.height);
    return h;
}

// The box over a colon's two dots in `window`, where its ink is those alone. `middle`: the
// line's middle; `h`: its glyphs' height.
std::optional<PixelRect> colonIn(Pix* gray, const PixelRect& window, int middle, int h) {
    const InkWindow ink(gray, window);
    if (ink.empty()) return std::nullopt;
    std::vector<PixelRect> dots;
    for (const auto& points : ink.marks()) {
        const PixelRect box = boxOfPoints(points);
        // Specks, and the glyphs beside the gap reaching into it.
        if (points.size() < 3 || box.x <= window.x || box.right() >= window.right()) continue;
        dots.push_back(box);
    }
    if (dots.size() != 2) return std::nullopt;
    std::sort(dots.begin(), dots.end(), [](const PixelRect& a, const PixelRect& b) { return a.y < b.y; });
    const PixelRect &top = dots[0], &bottom = dots[1];
    for (const auto& d : dots) {
        // A dot is small and round.
        if (d.width > 0.3 * h || d.height > 0.3 * h) return std::nullopt;
        if (2 * d.width < d.height || 2 * d.height < d.width) return std::nullopt;
    }
    // Of one size, one above the other, on either side of the line's middle.
    if (2 * std::min(top.width, bottom.width) < std::max(top.width, bottom.width) ||
        2 * std::min(top.height, bottom.height) < std::max(top.height, bottom.height))
        return std::nullopt;
    const int across = std::min(top.right(), bottom.right()) - std::max(top.x, bottom.x);
    if (2 * across < std::min(top.width, bottom.width)) return std::nullopt;
    const int topMiddle = top.y + top.height / 2, bottomMiddle = bottom.y + bottom.height / 2;
    if (topMiddle >= middle || bottomMiddle <= middle || bottom.y <= top.bottom()) return std::nullopt;
    const int apart = bottomMiddle - topMiddle;
    if (apart < 0.2 * h || apart > 0.75 * h) return std::nullopt;
    return top.united(bottom);
}

// Where a word's ink ends, when known: the engine's box of a Han glyph may stop short of it.
int inkEndOfWord(const RecognizedWord& w) { return w.inkRight > w.inkLeft ? w.inkRight : w.box.right(); }

bool isColonMark(const std::string& s) { return s == ":" || s == "\uFF1A"; }

// A Han or kana glyph's ink spans most of its em.
constexpr double kEmOverGlyphWidth = 1.1;

} // namespace

std::optional<std::size_t> HanColons::nextLabelOnLine(const std::vector<std::vector<RecognizedWord>>& labels, std::size_t i) {
    std::optional<std::size_t> next;
    if (labels[i].empty()) return next;
    const PixelRect& end = labels[i].back().box;
    for (std::size_t j = 0; j < labels.size(); ++j) {
        if (j == i || labels[j].empty()) continue;
        const PixelRect& start = labels[j].front().box;
        // A label further on that shares none of this one's rows lies on another line.
        if (start.x < end.right() || std::min(start.bottom(), end.bottom()) <= std::max(start.y, end.y)) continue;
        if (!next || start.x < labels[*next].front().box.x) next = j;
    }
    return next;
}

void HanColons::appendLabelAfter(std::vector<RecognizedWord>& left, std::vector<RecognizedWord>&& right) {
    RecognizedWord& last = left.back();
    const RecognizedWord& first = right.front();
    last.symbols.insert(last.symbols.end(), first.symbols.begin(), first.symbols.end());
    last.rejoinText();
    last.box = last.box.united(first.box);
    if (last.inkRight > last.inkLeft && first.inkRight > first.inkLeft) last.inkRight = first.inkRight;
    last.confidence = std::min(last.confidence, first.confidence);
    const int line = last.line;
    for (auto it = std::next(right.begin()); it != right.end(); ++it) {
        it->line = line;
        left.push_back(std::move(*it));
    }
}

void HanColons::joinAfterStops(std::vector<std::vector<RecognizedWord>>& labels) {
    auto follows = [](const std::vector<RecognizedWord>& left, const std::vector<RecognizedWord>& right) {
        if (left.empty() || right.empty() || left.back().symbols.empty() || right.front().symbols.empty()) return false;
        const RecognizedWord &before = left.back(), &after = right.front();
        const std::string& mark = before.symbols.back().text;
        const bool comma = mark == "," || mark == "\uFF0C" || mark == "\u3001";
        if (!comma && !isColonMark(mark)) return false;
        const std::string& first = after.symbols.front().text;
        if (!HanLineSigns::isHanOrKana(first) && !(isColonMark(mark) && DigitRuns::isDigit(first))) return false;
        // The em is told by the Han or kana of either label (the mark may be a word of its own).
        int h = 0;
        for (const auto* label : {&left, &right})
            for (const auto& w : *label) h = std::max(h, glyphHeightOf(w));
        if (h <= 0) return false;
        const PixelRect &a = before.box, &b = after.box;
        if (std::abs((b.y + b.height / 2) - (a.y + a.height / 2)) > 0.2 * h || b.height > 1.25 * h || a.height > 1.25 * h)
            return false;
        const int gap = b.x - a.right();
        return gap >= 0 && gap <= h;
    };
    for (std::size_t i = 0; i < labels.size(); ++i) {
        while (const auto next = nextLabelOnLine(labels, i)) {
            if (!follows(labels[i], labels[*next])) break;
            auto right = std::move(labels[*next]);
            labels.erase(labels.begin() + static_cast<std::ptrdiff_t>(*next));
            if (*next < i) --i;
            appendLabelAfter(labels[i], std::move(right));
        }
    }
}

void HanColons::joinAcrossColons(std::vector<std::vector<RecognizedWord>>& labels, Pix* gray) {
    if (!gray) return;
    // Whether `right` follows `left` on its line across a colon; the colon's box if so.
    auto colonBetween = [&](const std::vector<RecognizedWord>& left, const std::vector<RecognizedWord>& right) -> std::optional<PixelRect> {
        if (left.empty() || right.empty() || left.back().symbols.empty() || right.front().symbols.empty()) return std::nullopt;
        const RecognizedWord &before = left.back(), &after = right.front();
        if (!HanLineSigns::isHanOrKana(before.symbols.back().text)) return std::nullopt;
        const int h = glyphHeightOf(before);
        if (h <= 0) return std::nullopt;
        const PixelRect &a = before.box, &b = after.box;
        const int middle = a.y + a.height / 2;
        // One line: the words' middles together, the later no taller than Han.
        if (std::abs(b.y + b.height / 2 - middle) > 0.2 * h || b.height > 1.25 * h) return std::nullopt;
        const int gap = b.x - a.right();
        // A colon's em and the bearings beside it.
        if (gap < 0.3 * h || gap > 1.6 * h) return std::nullopt;
        const int top = std::min(a.y, b.y), bottom = std::max(a.bottom(), b.bottom());
        const int margin = std::max(2, h / 8);
        return colonIn(gray, {a.right(), top - margin, gap, bottom - top + 2 * margin}, middle, h);
    };
    for (std::size_t i = 0; i < labels.size(); ++i) {
        for (bool joined = true; joined;) {
            joined = false;
            const auto next = nextLabelOnLine(labels, i);
            if (!next) break;
            const auto colon = colonBetween(labels[i], labels[*next]);
            if (!colon) break;
            auto right = std::move(labels[*next]);
            labels.erase(labels.begin() + static_cast<std::ptrdiff_t>(*next));
            if (*next < i) --i;
            auto& left = labels[i];
            RecognizedWord& last = left.back();
            RecognizedWord& first = right.front();
            last.symbols.emplace_back("\uFF1A", *colon, std::min(last.confidence, first.confidence));
            last.symbols.insert(last.symbols.end(), first.symbols.begin(), first.symbols.end());
            last.rejoinText();
            last.box = last.box.united(*colon).united(first.box);
            if (last.inkRight > last.inkLeft && first.inkRight > first.inkLeft) last.inkRight = first.inkRight;
            last.confidence = std::min(last.confidence, first.confidence);
            for (auto it = std::next(right.begin()); it != right.end(); ++it) {
                it->line = last.line;
                left.push_back(std::move(*it));
            }
            joined = true;
        }
    }
}

void HanColons::restoreUnreadColons(std::vector<RecognizedWord>& words, Pix* gray) {
    if (!gray) return;
    for (std::size_t k = 0; k + 1 < words.size(); ++k) {
        RecognizedWord &before = words[k], &after = words[k + 1];
        if (before.symbols.empty() || !HanLineSigns::isHanOrKana(before.symbols.back().text)) continue;
        // The space the ink's gaps set before the word holds the colon's ink.
        const auto first = std::find_if(after.symbols.begin(), after.symbols.end(), [](const RecognizedSymbol& s) { return s.text != " "; });
        if (first == after.symbols.end() || !DigitRuns::isDigit(first->text)) continue;
        const int h = glyphHeightOf(before);
        if (h <= 0) continue;
        // The colon's em and the bearings beside it; a word space leaves half of it.
        const int from = inkEndOfWord(before), to = first->box.x;
        if (to - from < 0.8 * h || to - from > 1.6 * h) continue;
        const PixelRect& a = before.box;
        const int top = std::min(a.y, after.box.y), bottom = std::max(a.bottom(), after.box.bottom());
        const int margin = std::max(2, h / 8);
        const auto colon = colonIn(gray, {from, top - margin, to - from, bottom - top + 2 * margin}, a.y + a.height / 2, h);
        if (!colon) continue;
        before.symbols.emplace_back("\uFF1A", *colon, std::min(before.confidence, after.confidence));
        before.rejoinText();
        before.box = before.box.united(*colon);
        after.symbols.erase(after.symbols.begin(), first);
        after.rejoinText();
    }
}

void HanColons::dropSpacesAfterStops(std::vector<RecognizedWord>& words) {
    for (auto& w : words)
        for (std::size_t k = 1; k < w.symbols.size();) {
            if (w.symbols[k].text == " " && isStop(w.symbols[k - 1].text, k > 1 ? w.symbols[k - 2].text : "")) {
                w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(k));
                w.rejoinText();
            } else {
                ++k;
            }
        }
    for (std::size_t k = 1; k < words.size();) {
        RecognizedWord &before = words[k - 1], &after = words[k];
        // The stop may be a word of its own after the glyph.
        const std::size_t n = before.symbols.size();
        const std::string& glyph = n > 1 ? before.symbols[n - 2].text
                                   : k > 1 && !words[k - 2].symbols.empty() ? words[k - 2].symbols.back().text
                                                                            : std::string();
        if (n == 0 || after.symbols.empty() || !isStop(before.symbols.back().text, glyph)) {
            ++k;
            continue;
        }
        before.symbols.insert(before.symbols.end(), after.symbols.begin(), after.symbols.end());
        before.rejoinText();
        before.box = before.box.united(after.box);
        if (before.inkRight > before.inkLeft && after.inkRight > after.inkLeft) before.inkRight = after.inkRight;
        before.confidence = std::min(before.confidence, after.confidence);
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

void HanColons::spaceAfterLatinColons(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    std::vector<int> heights;
    for (const auto& w : words)
        for (const auto& s : w.symbols)
            if (HanLineSigns::isHanOrKana(s.text)) heights.push_back(s.box.height);
    double em = upperMedian(std::move(heights));
    if (em <= 0) return;
    std::vector<PixelRect> ink;
    std::copy_if(glyphs.begin(), glyphs.end(), std::back_inserter(ink), [](const PixelRect& g) { return !g.empty(); });
    const auto columns = InkGaps::columns(ink);
    // The engine's boxes of Han glyphs may stand far taller than their em; the ink of a word of
    // Han and kana alone is cut into a column for each glyph, each most of an em wide.
    std::vector<int> widths;
    for (const auto& w : words) {
        if (w.inkRight <= w.inkLeft || !std::all_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) {
                return HanLineSigns::isHanOrKana(s.text);
            }))
            continue;
        for (const auto& [from, to] : columns)
            if (from >= w.inkLeft && to <= w.inkRight) widths.push_back(to - from);
    }
    if (!widths.empty()) em = std::min(em, kEmOverGlyphWidth * upperMedian(std::move(widths)));
    for (std::size_t k = 0; k + 1 < words.size(); ++k) {
        RecognizedWord &w = words[k], &next = words[k + 1];
        const std::size_t n = w.symbols.size();
        if (n < 2 || next.symbols.empty() || !isColonMark(w.symbols.back().text) || next.inkRight <= next.inkLeft) continue;
        const auto letter = text::codePoints(w.symbols[n - 2].text);
        if (letter.size() != 1 || !u_isalpha(static_cast<UChar32>(letter[0])) ||
            ScriptText::scriptOf(letter[0]) != USCRIPT_LATIN || !HanLineSigns::isHanOrKana(next.symbols.front().text))
            continue;
        // The colon's dots: the last column before the next word's ink; the letter's before them.
        std::size_t c = columns.size();
        for (std::size_t j = 0; j < columns.size(); ++j)
            if (columns[j].second <= next.inkLeft) c = j;
        if (c == columns.size() || c == 0) continue;
        const auto &dots = columns[c], &before = columns[c - 1];
        const int after = next.inkLeft - dots.second;
        if (dots.second - dots.first > 0.3 * em || dots.first - before.second >= 0.2 * em || after < 0.15 * em || after >= 0.6 * em)
            continue;
        w.symbols.back().text = ":";
        w.symbols.emplace_back(" ", PixelRect{dots.second, w.box.y, after, w.box.height}, w.confidence);
        w.rejoinText();
    }
}

} // namespace kelvora
