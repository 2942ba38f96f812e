#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace kelvora {

// The words of system permission dialogs in twelve languages, one constant table in match order.
// Signal words are lower case; captions are in priority order. "’" (U+2019) and "'" differ.
struct PermissionVocabularyRow {
    std::string_view locale;
    std::vector<std::string_view> signals;
    std::vector<std::string_view> allowButtons;
    std::vector<std::string_view> denyButtons;
};

namespace PermissionVocabulary {
const std::vector<PermissionVocabularyRow>& rows();
}

} // namespace kelvora
