#include "vision/text/ScriptReading.h"

#include <leptonica/allheaders.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "support/Text.h"
#include "vision/text/PixPtr.h"
#include "vision/text/ReadingRefinement.h"

namespace kelvora {
namespace {

int overlap(int a0, int a1, int b0, int b1) { return std::max(0, std::min(a1, b1) - std::max(a0, b0)); }

std::vector<UChar32> codePoints(std::string_view s) {
    const auto u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    std::vector<UChar32> out;
    for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) out.push_back(u.char32At(i));
    return out;
}

UScriptCode scriptOf(UChar32 c) {
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode s = uscript_getScript(c, &status);
    return U_SUCCESS(status) ? s : USCRIPT_COMMON;
}

bool isHanOrKana(UChar32 c) {
    const auto s = scriptOf(c);
    return s == USCRIPT_HAN || s == USCRIPT_HIRAGANA || s == USCRIPT_KATAKANA || s == USCRIPT_KATAKANA_OR_HIRAGANA;
}

bool isLatinOrDigit(UChar32 c) { return (c < 0x80 && u_isalnum(c)) || (u_isalpha(c) && scriptOf(c) == USCRIPT_LATIN); }

// The line's words' texts run together.
std::string unspaced(const std::vector<RecognizedWord>& words) {
    std::string all;
    for (const auto& w : words) all += w.text;
    return all;
}

bool isHangulSyllable(const std::string& text) {
    const auto cps = codePoints(text);
    return cps.size() == 1 && scriptOf(cps.front()) == USCRIPT_HANGUL;
}

// The line's ink as columns: marks that overlap across are one column (a Han glyph's parts, a
// letter and its dot), left to right.
std::vector<std::pair<int, int>> inkColumns(const std::vector<PixelRect>& glyphs) {
    std::vector<std::pair<int, int>> marks, columns;
    for (const auto& g : glyphs) marks.emplace_back(g.x, g.right());
    std::sort(marks.begin(), marks.end());
    for (const auto& [x0, x1] : marks) {
        if (!columns.empty() && x0 < columns.back().second) columns.back().second = std::max(columns.back().second, x1);
        else columns.emplace_back(x0, x1);
    }
    return columns;
}

void rebuild(RecognizedWord& w) {
    w.rejoinText();
    PixelRect box;
    for (const auto& s : w.symbols) box = box.united(s.box);
    if (!box.empty()) w.box = {box.x, w.box.y, box.width, w.box.height};
}

} // namespace

void ScriptReading::dropPhantomSymbols(std::vector<RecognizedWord>& words) {
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        auto& w = words[i];
        const RecognizedWord& next = words[i + 1];
        if (next.symbols.empty() || next.line != w.line) continue;
        int end = next.box.right();
        for (std::size_t k = i + 1; k < words.size() && words[k].line == w.line; ++k) end = std::max(end, words[k].box.right());
        const int start = next.symbols.front().box.x;
        bool dropped = false;
        while (w.symbols.size() > 1 && !text::hasLetterOrDigit(w.symbols.back().text)) {
            const PixelRect& s = w.symbols.back().box;
            if (overlap(s.x, s.right(), start, end) <= s.width / 2) break;
            w.symbols.pop_back();
            dropped = true;
        }
        if (dropped) rebuild(w);
    }
}

void ScriptReading::trustSureSymbols(std::vector<RecognizedWord>& words) {
    constexpr float sure = 0.8f, trusted = 0.5f;
    std::vector<float> original;
    for (const auto& w : words) original.push_back(w.confidence);
    auto touchesSure = [&](std::size_t i, std::size_t j) {
        const PixelRect& a = words[i].box;
        const PixelRect& b = words[j].box;
        const int gap = std::max(b.x - a.right(), a.x - b.right());
        return original[j] >= trusted && words[j].line == words[i].line && gap <= std::max(a.height, b.height) / 2;
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        auto& w = words[i];
        if (w.confidence >= trusted || w.symbols.empty() || !text::hasLetterOrDigit(w.text)) continue;
        float least = 1;
        for (const auto& s : w.symbols) least = std::min(least, s.confidence);
        if (least < sure) continue;
        if ((i > 0 && touchesSure(i, i - 1)) || (i + 1 < words.size() && touchesSure(i, i + 1))) w.confidence = least;
    }
}

double ScriptReading::coverage(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    double total = 0, covered = 0;
    for (const auto& g : glyphs) {
        total += g.width;
        double best = 0;
        for (const auto& w : words)
            if (g.centerX() >= w.box.x && g.centerX() < w.box.right())
                best = std::max(best, w.confidence >= 0.7f ? 1.0 : static_cast<double>(w.confidence));
        covered += best * g.width;
    }
    return total > 0 ? covered / total : 0.0;
}

std::vector<TextRegion> ScriptReading::insideFrame(Pix* gray, const TextRegion& region,
                                                  const TextRegionDetector::Options& options) {
    const PixelRect& b = region.box;
    if (region.glyphs.size() != 1 || b.width < 3 * b.height) return {};
    // Past the outline and the rounded ends.
    const int insetX = b.height / 2, insetY = std::max(6, b.height / 10);
    const PixelRect inner{b.x + insetX, b.y + insetY, b.width - 2 * insetX, b.height - 2 * insetY};
    if (inner.width < 10 || inner.height < 10) return {};
    BOX* clip = boxCreate(inner.x, inner.y, inner.width, inner.height);
    PixPtr part(pixClipRectangle(gray, clip, nullptr));
    boxDestroy(&clip);
    if (!part) return {};
    auto found = TextRegionDetector(options).detect(part.get());
    for (auto& r : found) {
        auto shift = [&](PixelRect& g) { g.x += inner.x, g.y += inner.y; };
        shift(r.box);
        for (auto& g : r.glyphs) shift(g);
    }
    // Only text much lower than the frame (a frame around a line of its own size is a glyph),
    // and nothing the clip cut through (an icon at the field's end).
    std::erase_if(found, [&](const TextRegion& r) {
        return r.box.height * 2 > b.height || r.box.x <= inner.x || r.box.right() >= inner.right() ||
               r.box.y <= inner.y || r.box.bottom() >= inner.bottom();
    });
    return found;
}

std::vector<TextRegion> ScriptReading::withTextInsideFrames(Pix* gray, std::vector<TextRegion> regions,
                                                           const TextRegionDetector::Options& options) {
    std::vector<TextRegion> found;
    for (auto& region : regions) {
        auto inside = insideFrame(gray, region, options);
        if (inside.empty()) found.push_back(std::move(region));
        else std::move(inside.begin(), inside.end(), std::back_inserter(found));
    }
    return found;
}

void ScriptReading::fitScriptChanges(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    const auto columns = inkColumns(glyphs);
    std::vector<PixelRect> heights(glyphs);
    const double h = heights.empty() ? 0 : [&] {
        std::sort(heights.begin(), heights.end(), [](const PixelRect& p, const PixelRect& q) { return p.height < q.height; });
        return static_cast<double>(heights[heights.size() / 2].height);
    }();
    const auto n = static_cast<std::ptrdiff_t>(columns.size());
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        RecognizedWord& a = words[i];
        RecognizedWord& b = words[i + 1];
        const auto left = codePoints(a.text), right = codePoints(b.text);
        if (a.line != b.line || left.empty() || right.empty()) continue;
        const bool latinFirst = isHanOrKana(right.front()) && isLatinOrDigit(left.back());
        if (!latinFirst && !(isHanOrKana(left.back()) && isLatinOrDigit(right.front()))) continue;
        // The engine's boxes stray most where the scripts meet: the Latin word is found on the
        // ink from its far end, one column per character.
        const RecognizedWord& latin = latinFirst ? a : b;
        const auto count = static_cast<std::ptrdiff_t>(text::graphemeCount(latin.text));
        const int far = latinFirst ? latin.box.x : latin.box.right();
        std::ptrdiff_t k = -1;
        for (std::ptrdiff_t c = 0; c < n; ++c) {
            const int at = latinFirst ? columns[c].first : columns[c].second;
            if (k < 0 || std::abs(at - far) < std::abs((latinFirst ? columns[k].first : columns[k].second) - far)) k = c;
        }
        const std::ptrdiff_t inner = latinFirst ? k + count - 1 : k - (count - 1);
        if (k < 0 || inner < 0 || inner >= n) continue;
        const int span = latinFirst ? columns[inner].second - columns[k].first : columns[k].second - columns[inner].first;
        const std::ptrdiff_t outer = latinFirst ? inner + 1 : inner - 1;
        std::pair<int, int> gap;
        if (span > 0.9 * h * static_cast<double>(count)) {
            // Wider than its letters can be: the word's last letter touches the Han glyph beside it.
            const int edge = latinFirst ? a.box.right() : b.box.x;
            gap = {edge, edge};
        } else if (outer >= 0 && outer < n) {
            gap = latinFirst ? std::make_pair(columns[inner].second, columns[outer].first)
                             : std::make_pair(columns[outer].second, columns[inner].first);
        } else {
            continue;
        }
        if (a.box.x >= gap.first || b.box.right() <= gap.second) continue;
        a.box.width = gap.first - a.box.x;
        b.box.width = b.box.right() - gap.second;
        b.box.x = gap.second;
        a.inkRight = gap.first;
        a.inkLeft = a.inkLeft < a.inkRight && a.inkLeft > 0 ? a.inkLeft : a.box.x;
        b.inkLeft = gap.second;
        b.inkRight = std::max(b.box.right(), gap.second + 1);
    }
}

void ScriptReading::joinHangulWords(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    struct Place {
        std::size_t word;
        bool syllable;
        PixelRect box;
        PixelRect ink;
    };
    std::vector<Place> places;
    for (std::size_t i = 0; i < words.size(); ++i)
        for (const auto& s : words[i].symbols) places.push_back({i, isHangulSyllable(s.text), s.box, {}});
    if (places.size() < 3) return;
    // Each mark of ink goes to the symbol nearest to it.
    for (const auto& g : glyphs) {
        Place* nearest = nullptr;
        for (auto& p : places)
            if (!nearest || std::abs(p.box.centerX() - g.centerX()) < std::abs(nearest->box.centerX() - g.centerX()))
                nearest = &p;
        if (std::abs(nearest->box.centerX() - g.centerX()) <= nearest->box.width) nearest->ink = nearest->ink.united(g);
    }
    auto centre = [](const Place& p) { return (p.ink.empty() ? p.box : p.ink).centerX(); };
    std::vector<double> pitches;
    for (std::size_t k = 0; k + 1 < places.size(); ++k)
        if (places[k].syllable && places[k + 1].syllable) pitches.push_back(centre(places[k + 1]) - centre(places[k]));
    if (pitches.size() < 2) return;
    std::vector<double> sorted = pitches;
    std::sort(sorted.begin(), sorted.end());
    const double pitch = sorted[(sorted.size() - 1) / 2];
    if (pitch <= 0) return;
    // Where two words meet: joined when their syllables stand at the line's pitch.
    std::vector<bool> joinNext(words.size(), false);
    for (std::size_t k = 0; k + 1 < places.size(); ++k) {
        const Place &a = places[k], &b = places[k + 1];
        if (a.word != b.word && a.syllable && b.syllable && words[a.word].line == words[b.word].line &&
            centre(b) - centre(a) < 1.12 * pitch)
            joinNext[a.word] = true;
    }
    std::vector<RecognizedWord> joined;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0 && joinNext[i - 1]) {
            RecognizedWord& w = joined.back();
            w.symbols.insert(w.symbols.end(), words[i].symbols.begin(), words[i].symbols.end());
            w.text += words[i].text;
            w.box = w.box.united(words[i].box);
            w.confidence = std::min(w.confidence, words[i].confidence);
        } else {
            joined.push_back(std::move(words[i]));
        }
    }
    words = std::move(joined);
}

bool ScriptReading::holdsCompoundGlyphs(const std::vector<RecognizedWord>& words) {
    const auto cps = codePoints(unspaced(words));
    return std::any_of(cps.begin(), cps.end(), [](UChar32 c) { return isHanOrKana(c) || scriptOf(c) == USCRIPT_HANGUL; });
}

bool ScriptReading::mayBeMisreadHebrew(const std::vector<RecognizedWord>& words) {
    const auto cps = codePoints(unspaced(words));
    if (cps.empty() || cps.size() > 4 || readsAsFigure(unspaced(words))) return false;
    const bool hebrew = std::any_of(cps.begin(), cps.end(), [](UChar32 c) { return scriptOf(c) == USCRIPT_HEBREW; });
    const bool latinWord = std::all_of(cps.begin(), cps.end(), [](UChar32 c) {
        return u_isalpha(c) && scriptOf(c) == USCRIPT_LATIN;
    });
    return !hebrew && !latinWord;
}

std::optional<TextRegion> ScriptReading::peeledPart(const TextRegion& region, const std::vector<TextRegion>& peeled) {
    for (const auto& p : peeled)
        if (p.glyphs.size() < region.glyphs.size() && region.box.contains(p.box)) return p;
    return std::nullopt;
}

} // namespace kelvora
