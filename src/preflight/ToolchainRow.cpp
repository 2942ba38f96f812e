/*
 * Builds the short text shown for a tool's result. A passing row of a versioned tool has its
 * detail cut down by dottedVersion, while a failing row keeps its whole reason. Text without a
 * dotted number comes back unchanged, so nothing is lost when a tool words its version
 * differently.
 */
#include "preflight/ToolchainRow.h"

#include <vector>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace kelvora {

namespace {

bool isNumeric(UChar32 c) { return u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE; }

// The first dotted number of a version text: pieces of numeric characters and points, the
// first holding a point and starting with a number, without its outer points.
std::optional<std::string> dottedVersion(const std::string& text) {
    std::vector<std::string> pieces(1);
    std::vector<bool> startsNumeric(1, false);
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c == '.' || (c >= 0 && isNumeric(c))) {
            // Noted for the piece's first character: "v.5" yields the piece ".5", which starts
            // with a point and is passed over later.
            if (pieces.back().empty()) startsNumeric.back() = c != '.';
            pieces.back().append(text, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
        } else if (!pieces.back().empty()) {
            pieces.emplace_back();
            startsNumeric.push_back(false);
        }
    }
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const auto& p = pieces[k];
        if (p.empty() || !startsNumeric[k] || p.find('.') == std::string::npos) continue;
        const auto first = p.find_first_not_of('.');
        const auto last = p.find_last_not_of('.');
        // Trims a sentence's closing point: "version 1.0.41." gives the piece "1.0.41." and
        // returns "1.0.41".
        return p.substr(first, last - first + 1);
    }
    return std::nullopt;
}

} // namespace

std::string ToolchainRow::displayDetail() const {
    const bool versioned =
        kind == ToolchainCheckKind::commandLineTools || kind == ToolchainCheckKind::adb || kind == ToolchainCheckKind::emulator;
    if (!isOk || !versioned) return detail;
    return dottedVersion(detail).value_or(detail);
}

} // namespace kelvora
