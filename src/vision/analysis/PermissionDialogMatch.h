#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/script/StepParameterEnums.h"

namespace kelvora {

// A system permission dialog found in the text of one screenshot, and the button that answers it.
struct PermissionDialogMatch {
    std::string buttonText;    // the caption as the vocabulary writes it
    std::string matchedBlock;  // the recognized block that carries it, trimmed
    std::int64_t signalCount = 0;
    std::string locale;

    bool operator==(const PermissionDialogMatch&) const = default;

    // `blocks`: the texts of one recognition pass in recognition order. The first vocabulary row
    // with two signal words and a matching button wins. Pure; safe on any thread.
    static std::optional<PermissionDialogMatch> find(const std::vector<std::string>& blocks, PermissionAction action);
    // Exact (case-insensitive) pass over the captions, then containment in blocks not much longer
    // than the caption that carry no longer opposite caption.
    static std::optional<std::pair<std::string, std::string>> findButton(const std::vector<std::string_view>& primary,
                                                                         const std::vector<std::string_view>& secondary,
                                                                         const std::vector<std::string>& blocks);
};

} // namespace kelvora
