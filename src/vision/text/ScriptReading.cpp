#include "vision/text/ScriptReading.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <iterator>
#include <string_view>

#include "support/Text.h"
#include "vision/text/PixPtr.h"

namespace kelvora {
namespace {

int overlap(int a0, int a1, int b0, int b1) { return std::max(0, std::min(a1, b1) - std::max(a0, b0)); }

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

std::optional<TextRegion> ScriptReading::peeledPart(const TextRegion& region, const std::vector<TextRegion>& peeled) {
    for (const auto& p : peeled)
        if (p.glyphs.size() < region.glyphs.size() && region.box.contains(p.box)) return p;
    return std::nullopt;
}

} // namespace kelvora
