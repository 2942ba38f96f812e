#include "vision/text/HangulDegreeUnits.h"

#include <leptonica/allheaders.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

// The ink of `box` in `gray` as a mask, the ground told by the box's border; empty where the box
// shows no clear ink.
struct Mask {
    PixelRect box;
    std::vector<std::uint8_t> ink;
    // The share of ink in the part of the box from `x0` to `x1` and `y0` to `y1` (fractions).
    double share(double x0, double x1, double y0, double y1) const {
        const int l = static_cast<int>(x0 * box.width), r = std::max(l + 1, static_cast<int>(x1 * box.width));
        const int t = static_cast<int>(y0 * box.height), b = std::max(t + 1, static_cast<int>(y1 * box.height));
        long n = 0, on = 0;
        for (int y = t; y < std::min(b, box.height); ++y)
            for (int x = l; x < std::min(r, box.width); ++x, ++n) on += ink[static_cast<std::size_t>(y * box.width + x)];
        return n ? static_cast<double>(on) / static_cast<double>(n) : 0.0;
    }
};

Mask maskOf(Pix* gray, const PixelRect& box) {
    Mask m;
    if (!gray || pixGetDepth(gray) != 8 || box.empty()) return m;
    const int W = static_cast<int>(pixGetWidth(gray)), H = static_cast<int>(pixGetHeight(gray));
    // A pixel of margin holds the ground around the letter.
    const PixelRect rect = PixelRect{box.x - 1, box.y - 1, box.width + 2, box.height + 2}.intersected({0, 0, W, H});
    if (rect.width < 4 || rect.height < 4) return m;
    const auto grey = DigitRuns::greys(gray, rect);
    if (!grey) return m;
    const std::vector<std::uint8_t>& px = grey->px;
    const bool dark = grey->darkInk;
    const int threshold = (grey->ground + grey->ink) / 2;
    m.box = rect;
    m.ink.resize(px.size());
    for (std::size_t k = 0; k < px.size(); ++k) m.ink[k] = dark ? px[k] < threshold : px[k] > threshold;
    return m;
}

bool isDegreeSign(const std::string& s) { return s == "\u00B0" || s == "\u2103"; }

}  // namespace

bool HangulDegreeUnits::drawsOpenBowl(Pix* gray, const PixelRect& box) {
    const Mask m = maskOf(gray, box);
    if (m.ink.empty()) return false;
    // A bowl's two arms reach right above and below an open middle; its back stands at the left.
    return m.share(0.6, 1.0, 0.38, 0.62) < 0.02 && m.share(0.6, 1.0, 0.0, 0.3) > 0.08 &&
           m.share(0.6, 1.0, 0.7, 1.0) > 0.08 && m.share(0.0, 0.35, 0.35, 0.65) > 0.15;
}

void HangulDegreeUnits::mend(std::vector<RecognizedWord>& label, Pix* gray) {
    for (auto& w : label) {
        std::size_t degree = w.symbols.size();
        for (std::size_t i = 0; i + 1 < w.symbols.size(); ++i)
            if (isDegreeSign(w.symbols[i].text)) degree = i;
        if (degree == 0 || degree + 1 >= w.symbols.size()) continue;
        // A figure before the sign: a temperature, not a quote mark taken for one.
        const auto before = text::codePoints(w.symbols[degree - 1].text);
        if (before.empty() || before.back() < '0' || before.back() > '9') continue;
        bool letter = false;
        for (std::size_t i = degree + 1; i < w.symbols.size(); ++i)
            for (const auto c : text::codePoints(w.symbols[i].text)) letter = letter || u_isalpha(static_cast<UChar32>(c));
        if (letter) continue;
        // The unit's ink: the marks after the sign's, within the word; the figure's marks before it.
        const auto cells = DigitRuns::cells(gray, w.box);
        const double signMiddle = w.symbols[degree].box.centerX();
        std::size_t at = cells.size();
        for (std::size_t k = 0; k < cells.size(); ++k)
            if (at == cells.size() || std::abs(cells[k].box.centerX() - signMiddle) < std::abs(cells[at].box.centerX() - signMiddle))
                at = k;
        if (at == 0 || at + 1 >= cells.size()) continue;
        int h = 0;
        for (std::size_t k = 0; k < at; ++k) h = std::max(h, cells[k].box.height);
        PixelRect unit;
        bool counter = false;
        for (std::size_t k = at + 1; k < cells.size(); ++k) unit = unit.united(cells[k].box), counter = counter || !cells[k].holes.empty();
        // The sign itself stands small at the top of the figure.
        if (cells[at].box.height > 0.6 * h) continue;
        if (counter || unit.height < 0.75 * h || unit.height > 1.25 * h || unit.width < 0.45 * unit.height ||
            unit.width > 1.1 * unit.height || !drawsOpenBowl(gray, unit))
            continue;
        w.symbols.resize(degree + 1);
        w.symbols.emplace_back("C", unit, w.confidence);
        w.rejoinText();
    }
}

void HangulDegreeUnits::signTemperatures(std::vector<RecognizedWord>& label) {
    const bool hangul = std::any_of(label.begin(), label.end(), [](const RecognizedWord& w) {
        const auto cps = text::codePoints(w.text);
        return std::any_of(cps.begin(), cps.end(), [](auto c) { return ScriptText::scriptOf(c) == USCRIPT_HANGUL; });
    });
    if (!hangul) return;
    for (auto& w : label) {
        auto& symbols = w.symbols;
        if (symbols.size() < 3 || (symbols[0].text != "-" && symbols[0].text != "\u2013")) continue;
        std::size_t k = 1;
        while (k < symbols.size() && DigitRuns::isDigit(symbols[k].text)) ++k;
        if (k == 1 || k == symbols.size() || !isDegreeSign(symbols[k].text)) continue;
        symbols[0].text = "\u2212";
        w.rejoinText();
    }
}

}  // namespace kelvora
