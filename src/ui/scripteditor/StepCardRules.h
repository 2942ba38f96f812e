#pragma once

#include <optional>
#include <string>

#include "domain/script/ScriptStep.h"

namespace kelvora::ui {

// What a step card derives from its step alone, as pure functions.
class StepCardRules {
public:
    // The one-line header summary ("«OK»", "+30 min", "2 sec", …), or none.
    static std::optional<std::string> headerSummary(const ScriptStep& step);
    // A card that comes on screen with an invalid step opens itself.
    static bool startsExpanded(const ScriptStep& step) { return !step.validationErrors().empty(); }
    // The language chip's text: the stored identifier, for bricks that read text on screen.
    static std::optional<std::string> languageChip(const ScriptStep& step);
};

} // namespace kelvora::ui
