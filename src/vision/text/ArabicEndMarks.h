#pragma once

#include <optional>
#include <string>

#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/PixelRect.h"

namespace kelvora {

// The marks that end an Arabic sentence or clause: "؟", "،", "؛", ".", "!".
inline bool isArabicEndMark(const std::string& s) {
    return s == "\u061F" || s == "\u060C" || s == "\u061B" || s == "." || s == "!";
}

// An Arabic question mark's ink: a hook over a dot.
struct HookAndDot {
    PixelRect hook, dot;
};

// The mark's two pieces as a hook, the upper, and a dot under it whose top is at most `overlap`
// rows over the hook's foot (negative: that many rows under it); none for other ink. The
// callers weigh their sizes.
inline std::optional<HookAndDot> hookOverDot(const ArabicIndicDigits::Mark& m, int overlap) {
    if (m.pieces.size() != 2) return std::nullopt;
    const bool firstUpper = m.pieces[0].y <= m.pieces[1].y;
    const HookAndDot parts{m.pieces[firstUpper ? 0 : 1], m.pieces[firstUpper ? 1 : 0]};
    if (parts.dot.y < parts.hook.bottom() - overlap) return std::nullopt;
    return parts;
}

} // namespace kelvora
