#include "vision/text/ArabicSeatedHamzas.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <optional>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

constexpr char32_t seatAlif = 0x0627, seatedAbove = 0x0623, seatedBelow = 0x0625, doubledFatha = 0x064B;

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

// Whether the ink shows a mark over (`above`) or under the stroke of the alif `w.symbols[k]`: a
// small piece apart from it, within a stroke's width of its columns, no lower than its top (no
// higher than its foot). A doubled fatha stands over the letter before, dots over their own letters.
bool hamzaShown(const RecognizedWord& w, std::size_t k, Pix* gray, bool above) {
    const int h = w.box.height;
    if (h <= 0) return false;
    const int pad = h / 2;
    const auto ink = ArabicIndicDigits::marks(gray, {w.box.x - pad, w.box.y - pad, w.box.width + 2 * pad, w.box.height + 2 * pad});
    std::vector<PixelRect> pieces;
    for (const auto& m : ink) pieces.insert(pieces.end(), m.pieces.begin(), m.pieces.end());
    // The alif's stroke: an upright piece that shares the most columns with the engine's box.
    const PixelRect& box = w.symbols[k].box;
    const PixelRect* stroke = nullptr;
    int best = 0;
    for (const auto& p : pieces) {
        if (p.height < 0.4 * h || 2 * p.width > p.height) continue;
        const int shared = std::min(p.right(), box.right()) - std::max(p.x, box.x);
        if (shared > best) stroke = &p, best = shared;
    }
    if (!stroke) return false;
    const int slack = std::max(1, stroke->height / 8);
    return std::any_of(pieces.begin(), pieces.end(), [&](const PixelRect& p) {
        if (&p == stroke || p.height > 0.4 * h || p.width > 0.5 * h) return false;
        if (p.centerX() < stroke->x - stroke->width || p.centerX() > stroke->right() + stroke->width) return false;
        return above ? p.bottom() <= stroke->y + slack : p.y >= stroke->bottom() - slack;
    });
}

} // namespace

void ArabicSeatedHamzas::restore(std::vector<RecognizedWord>& label, Pix* gray, const Dictionary& isWord) {
    if (!gray || pixGetDepth(gray) != 8) return;
    for (auto& w : label) {
        const auto cps = text::codePoints(w.text);
        if (std::none_of(cps.begin(), cps.end(), ScriptText::isArabicLetter)) continue;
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
        for (std::size_t k = 0; k < base.symbols.size() && !ambiguous; ++k) {
            if (base.symbols[k].text != text::fromCodePoints(std::u32string(1, seatAlif))) continue;
            if (unmarked && k != lastLetter) continue;
            for (const char32_t hamza : {seatedAbove, seatedBelow}) {
                RecognizedWord trial = base;
                trial.symbols[k].text = text::fromCodePoints(std::u32string(1, hamza));
                trial.rejoinText();
                if (!isWord(trial.text) || !hamzaShown(trial, k, gray, hamza == seatedAbove)) continue;
                if (found) ambiguous = true;
                found = std::move(trial);
            }
        }
        if (found && !ambiguous) w = std::move(*found);
    }
}

} // namespace kelvora
