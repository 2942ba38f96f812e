#include "vision/text/HebrewLetterInk.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/InkWindow.h"
#include "vision/text/PixelRect.h"

namespace kelvora {
namespace {

const std::string het = "\u05D7", he = "\u05D4", qofLetter = "\u05E7", vavLetter = "\u05D5";

// A roof and the one free leg under its left half.
struct RoofAndLeg {
    PixelRect roof, leg;
};

// The ink about `box` as a roof with a free stroke under its left half; none for other ink.
std::optional<RoofAndLeg> freeLeftLeg(Pix* gray, const PixelRect& box) {
    // The engine's box may stop short of a free leg: the search reaches a third of the letter
    // to its left, and deep enough below the line to show a leg that hangs from it.
    const int pad = std::max(2, box.height / 8), reach = std::max(pad, box.width / 3);
    const InkWindow ink(gray, {box.x - reach, box.y - pad, box.width + reach + pad, box.height * 3 / 2 + pad});
    std::vector<PixelRect> pieces;
    for (const auto& points : ink.marks()) {
        PixelRect r{points.front().first, points.front().second, 1, 1};
        for (const auto& [x, y] : points) r = r.united({x, y, 1, 1});
        // Specks of anti-aliasing are no stroke.
        if (r.height >= box.height / 5 || r.width >= box.height / 5) pieces.push_back(r);
    }
    // The roof: the widest of the pieces whose middle lies in the letter's box.
    const auto own = [&](const PixelRect& p) { return p.centerX() >= box.x && p.centerX() < box.right(); };
    const auto roof = std::max_element(pieces.begin(), pieces.end(), [&](const PixelRect& a, const PixelRect& b) {
        return own(a) != own(b) ? own(b) : a.width < b.width;
    });
    if (roof == pieces.end() || !own(*roof)) return std::nullopt;
    const PixelRect r = *roof;
    std::vector<PixelRect> under;
    for (const auto& p : pieces)
        if (p != r && p.centerX() >= r.x && p.centerX() < r.right()) under.push_back(p);
    if (under.size() != 1) return std::nullopt;
    const PixelRect& leg = under.front();
    if (leg.width * 3 > r.width || leg.right() > r.x + r.width / 2) return std::nullopt;
    return RoofAndLeg{r, leg};
}

// Whether the ink about `box` is a he's: a roof with a free left leg that starts about halfway
// down and stands on the line (a small het's hairline join may fade and leave its leg apart just
// under the roof).
bool hasFreeLeftLeg(Pix* gray, const PixelRect& box) {
    const auto ink = freeLeftLeg(gray, box);
    if (!ink) return false;
    const double h = ink->roof.height;
    return ink->leg.y >= ink->roof.y + 0.4 * h && std::abs(ink->leg.bottom() - ink->roof.bottom()) <= 0.15 * h;
}

// Whether the ink about `box` is a qof's: a free left leg that hangs well below the line the
// roof's stem stands on.
bool hasHangingLeg(Pix* gray, const PixelRect& box) {
    const auto ink = freeLeftLeg(gray, box);
    if (!ink) return false;
    const double h = ink->roof.height;
    return ink->leg.y >= ink->roof.y + 0.3 * h && ink->leg.bottom() >= ink->roof.bottom() + 0.25 * h;
}

// Whether the ink about `box` is one upright stem, far narrower than it is tall, with nothing
// beside it reaching down past its middle: a vav's, where a het's roof stands on two legs.
bool standsAsOneStem(Pix* gray, const PixelRect& box) {
    const int pad = std::max(2, box.height / 8);
    const InkWindow ink(gray, {box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad});
    std::vector<PixelRect> pieces;
    for (const auto& points : ink.marks()) {
        const PixelRect r = boxOfPoints(points);
        if (r.centerX() >= box.x && r.centerX() < box.right() && (r.height >= box.height / 5 || r.width >= box.height / 5))
            pieces.push_back(r);
    }
    const auto stem = std::max_element(pieces.begin(), pieces.end(), [](const PixelRect& a, const PixelRect& b) { return a.height < b.height; });
    if (stem == pieces.end() || stem->height < 10 || stem->height < box.height / 2 || stem->width * 3 > stem->height) return false;
    const PixelRect s = *stem;
    return std::none_of(pieces.begin(), pieces.end(), [&](const PixelRect& p) { return p != s && p.bottom() > s.centerY(); });
}

} // namespace

void HebrewLetterInk::mend(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray) return;
    for (auto& w : label) {
        bool changed = false;
        for (auto& s : w.symbols)
            if (s.text == het && hasFreeLeftLeg(gray, s.box))
                s.text = he, changed = true;
            else if (s.text == he && hasHangingLeg(gray, s.box))
                s.text = qofLetter, changed = true;
            else if (s.text == het && standsAsOneStem(gray, s.box))
                s.text = vavLetter, changed = true;
        if (changed) w.rejoinText();
    }
}

} // namespace kelvora
