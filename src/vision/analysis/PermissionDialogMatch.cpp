#include "vision/analysis/PermissionDialogMatch.h"

#include <algorithm>

#include "support/Text.h"
#include "vision/analysis/CaseFolding.h"
#include "vision/analysis/PermissionVocabulary.h"

namespace kelvora {

std::optional<PermissionDialogMatch> PermissionDialogMatch::find(const std::vector<std::string>& blocks,
                                                                 PermissionAction action) {
    std::string joined;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0) joined += ' ';
        joined += blocks[i];
    }
    const std::string screen = text::lowercased(joined);
    for (const PermissionVocabularyRow& row : PermissionVocabulary::rows()) {
        std::int64_t signals = 0;
        for (std::string_view signal : row.signals)
            if (screen.find(text::lowercased(signal)) != std::string::npos) ++signals;
        if (signals < 2) continue;
        const bool allow = action == PermissionAction::allow;
        auto button = findButton(allow ? row.allowButtons : row.denyButtons,
                                 allow ? row.denyButtons : row.allowButtons, blocks);
        if (button)
            return PermissionDialogMatch{std::move(button->first), std::move(button->second), signals,
                                         std::string(row.locale)};
    }
    return std::nullopt;
}

std::optional<std::pair<std::string, std::string>> PermissionDialogMatch::findButton(
    const std::vector<std::string_view>& primary, const std::vector<std::string_view>& secondary,
    const std::vector<std::string>& blocks) {
    struct Block {
        std::string trimmed;
        std::string folded;
        std::size_t length;
    };
    std::vector<Block> trimmed;
    for (const std::string& block : blocks) {
        std::string t = text::trimWhitespaceAndNewlines(block);
        std::string f = casefolding::folded(t);
        const std::size_t length = text::graphemeCount(t);
        trimmed.push_back({std::move(t), std::move(f), length});
    }
    for (std::string_view caption : primary) {
        const std::string folded = casefolding::folded(caption);
        for (const Block& block : trimmed)
            if (block.folded == folded) return std::pair{std::string(caption), block.trimmed};
    }
    for (std::string_view caption : primary) {
        const std::string folded = casefolding::folded(caption);
        const std::size_t c = text::graphemeCount(caption);
        std::vector<std::string> longerOpposites;
        for (std::string_view opposite : secondary)
            if (text::graphemeCount(opposite) > c) longerOpposites.push_back(casefolding::folded(opposite));
        for (const Block& block : trimmed) {
            if (!casefolding::containsFolded(block.folded, folded)) continue;
            if (block.length > std::max<std::size_t>(3 * c, 6)) continue;
            const bool carriesOpposite = std::any_of(longerOpposites.begin(), longerOpposites.end(),
                                                     [&](const std::string& o) { return casefolding::containsFolded(block.folded, o); });
            if (carriesOpposite) continue;
            return std::pair{std::string(caption), block.trimmed};
        }
    }
    return std::nullopt;
}

} // namespace kelvora
