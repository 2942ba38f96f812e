#include "vision/text/ArabicSeatedHamzas.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <optional>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

constexpr char32_t seatAlif = 0x0627, seatedAbove = 0x0623, seatedBelow = 0x0625, doubledFatha = 0x064B, seatLam = 0x0644;

// The word with the doubled fatha read before its last alif taken out; none when it has none.
std::optional<RecognizedWord> withoutFathatanBeforeSeat(const RecognizedWord& w) {
    const auto cps = text::codePoints(w.text);
    if (cps.size() < 3 || cps.back() != seatAlif || cps[cps.size() - 2] != doubledFatha) return std::nullopt;
    RecognizedWord bare = w;
    for (std::size_t i = bare.symbols.size(); i-- > 0;) {
        auto s = text::codePoints(bare.symbols[i].text);
        const auto at = std::find(s.begin(), s.end(), doubledFatha);
        if (at == s.end()) continue;
        s.erase(at);
        if (s.empty())
            bare.symbols.erase(bare.symbols.begin() + static_cast<std::ptrdiff_t>(i));
        else
            bare.symbols[i].text = text::fromCodePoints(s);
        bare.rejoinText();
        return bare;
    }
    return std::nullopt;
}

// The tall piece sharing the most columns with `box`, no wider than `widthShare` of its height.
const PixelRect* strokeOverSeat(const std::vector<PixelRect>& pieces, const PixelRect& box, int h, double widthShare) {
    const PixelRect* found = nullptr;
    int best = 0;
    for (const auto& p : pieces) {
        if (p.height < 0.4 * h || p.width > widthShare * p.height) continue;
        const int shared = std::min(p.right(), box.right()) - std::max(p.x, box.x);
        if (shared > best) found = &p, best = shared;
    }
    return found;
}

bool smallSeatMark(const PixelRect& p, int h) { return p.height <= 0.4 * h && p.width <= 0.5 * h; }

// Whether the ink shows a mark over (`above`) or under the stroke of the alif `w.symbols[k]`: a
// small piece apart from it, within a stroke's width of its columns, no lower than its top (no
// higher than its foot). A doubled fatha stands over the letter before, dots over their own letters.
bool hamzaShown(const RecognizedWord& w, const std::vector<PixelRect>& pieces, std::size_t k, bool above) {
    const int h = w.box.height;
    // The alif's stroke: an upright piece that shares the most columns with the engine's box.
    const PixelRect* stroke = strokeOverSeat(pieces, w.symbols[k].box, h, 0.5);
    if (!stroke) return false;
    const int slack = std::max(1, stroke->height / 8);
    return std::any_of(pieces.begin(), pieces.end(), [&](const PixelRect& p) {
        if (&p == stroke || !smallSeatMark(p, h)) return false;
        if (p.centerX() < stroke->x - stroke->width || p.centerX() > stroke->right() + stroke->width) return false;
        return above ? p.bottom() <= stroke->y + slack : p.y >= stroke->bottom() - slack;
    });
}

// Whether the columns of `pair`'s left half, its alif's arm, break near its top: ink from the
// lam's height, a gap, then the arm, in at least two columns. A hamza drawn close to the arm
// touches it, and the two are one piece.
bool markTouchesArm(Pix* gray, const PixelRect& pair) {
    const InkWindow ink(gray, {pair.x - 2, pair.y - 2, pair.width + 4, pair.height + 4});
    const int topSlack = pair.height / 4, upper = pair.y + pair.height / 2;
    int broken = 0;
    for (int x = pair.x; x < pair.centerX(); ++x) {
        int y = pair.y;
        while (y < upper && !ink.ink(x, y)) ++y;
        if (y >= upper || y > pair.y + topSlack) continue;
        while (y < upper && ink.ink(x, y)) ++y;
        const int gapFrom = y;
        while (y < upper && !ink.ink(x, y)) ++y;
        if (y > gapFrom && y < upper) ++broken;
    }
    return broken >= 2;
}

// The same for an alif joined to the lam before it ("لأ", "لإ"), one piece of two arms whose
// left one is the alif: its hamza stands over that arm, up at the lam's height, or under its
// foot, an upright mark within the pair's columns. Dots of the letter after stand on its left.
bool hamzaShownOnLamAlif(const RecognizedWord& w, const std::vector<PixelRect>& pieces, std::size_t k, bool above, Pix* gray) {
    const int h = w.box.height;
    const auto& lam = w.symbols[k - 1].box;
    const auto& alif = w.symbols[k].box;
    const int x = std::min(lam.x, alif.x);
    const PixelRect* pair = strokeOverSeat(pieces, {x, w.box.y, std::max(lam.right(), alif.right()) - x, h}, h, 1.0);
    if (!pair) return false;
    if (above) return markTouchesArm(gray, *pair);
    const int slack = std::max(1, pair->height / 8);
    return std::any_of(pieces.begin(), pieces.end(), [&](const PixelRect& p) {
        if (&p == pair || !smallSeatMark(p, h) || p.height < p.width) return false;
        return p.centerX() >= pair->x && p.centerX() <= pair->centerX() && p.y >= pair->bottom() - slack;
    });
}

} // namespace

void ArabicSeatedHamzas::restore(std::vector<RecognizedWord>& label, Pix* gray, const Dictionary& isWord) {
    if (!gray || pixGetDepth(gray) != 8) return;
    const std::string alifForm = text::fromCodePoints(std::u32string(1, seatAlif));
    const std::string lamForm = text::fromCodePoints(std::u32string(1, seatLam));
    const std::string aboveForm = text::fromCodePoints(std::u32string(1, seatedAbove));
    const std::string belowForm = text::fromCodePoints(std::u32string(1, seatedBelow));
    for (auto& w : label) {
        const auto cps = text::codePoints(w.text);
        if (w.box.height <= 0 || std::none_of(cps.begin(), cps.end(), ScriptText::isArabicLetter)) continue;
        const auto unmarked = withoutFathatanBeforeSeat(w);
        const RecognizedWord& base = unmarked ? *unmarked : w;
        // Only the last alif can be the seat the doubled fatha was read for.
        std::size_t lastLetter = base.symbols.size();
        for (std::size_t i = 0; i < base.symbols.size(); ++i) {
            const auto s = text::codePoints(base.symbols[i].text);
            if (std::any_of(s.begin(), s.end(), ScriptText::isArabicLetter)) lastLetter = i;
        }
        std::optional<RecognizedWord> found;
        bool ambiguous = false;
        std::vector<PixelRect> pieces;
        for (std::size_t k = 0; k < base.symbols.size() && !ambiguous; ++k) {
            if (base.symbols[k].text != alifForm) continue;
            if (unmarked && k != lastLetter) continue;
            for (const char32_t hamza : {seatedAbove, seatedBelow}) {
                RecognizedWord trial = base;
                trial.symbols[k].text = hamza == seatedAbove ? aboveForm : belowForm;
                trial.rejoinText();
                if (!isWord(trial.text)) continue;
                const bool up = hamza == seatedAbove;
                if (pieces.empty()) pieces = ArabicIndicDigits::piecesAbout(gray, trial.box);
                const bool afterLam = k > 0 && base.symbols[k - 1].text == lamForm;
                if (!hamzaShown(trial, pieces, k, up) && !(afterLam && hamzaShownOnLamAlif(trial, pieces, k, up, gray))) continue;
                if (found) ambiguous = true;
                found = std::move(trial);
            }
        }
        if (found && !ambiguous) w = std::move(*found);
    }
}

} // namespace kelvora
