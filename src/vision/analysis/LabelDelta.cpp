#include "vision/analysis/LabelDelta.h"

#include <optional>
#include <string>

#include "support/Text.h"

namespace kelvora {
namespace {

std::string normalized(const std::string& s) { return text::nfc(text::trimWhitespaceAndNewlines(text::lowercased(s))); }

bool partners(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return a.empty() && b.empty();
    return a == b || a.find(b) != std::string::npos || b.find(a) != std::string::npos;
}

} // namespace

LabelDelta labelDelta(const std::vector<ScreenTextCandidateInfo>& before,
                      const std::vector<ScreenTextCandidateInfo>& after, double radius) {
    LabelDelta delta;
    std::vector<bool> taken(before.size(), false);
    // Normalized lazily: only blocks that come near another pay for it.
    std::vector<std::optional<std::string>> beforeTexts(before.size());
    const double r2 = radius * radius;
    for (const auto& a : after) {
        std::optional<std::string> afterText;
        bool found = false;
        for (std::size_t j = 0; j < before.size() && !found; ++j) {
            if (taken[j]) continue;
            const auto dx = static_cast<double>(before[j].centerX - a.centerX);
            const auto dy = static_cast<double>(before[j].centerY - a.centerY);
            if (dx * dx + dy * dy > r2) continue;
            if (!afterText) afterText = normalized(a.text);
            if (!beforeTexts[j]) beforeTexts[j] = normalized(before[j].text);
            if (partners(*beforeTexts[j], *afterText)) {
                taken[j] = true;
                found = true;
            }
        }
        (found ? delta.matched : delta.added).push_back(a);
    }
    for (std::size_t j = 0; j < before.size(); ++j)
        if (!taken[j]) delta.removed.push_back(before[j]);
    return delta;
}

} // namespace kelvora
