#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// The reminder put before every guide answer but the whole guide and the mode-gate section.
extern const std::string_view authoringGuideModeGate;

// The authoring guide compiled into the program; none when it is empty or not UTF-8.
std::optional<std::string> loadAuthoringGuideResource();

// The part of `guide` that `requested` names: the whole guide for none, "" or "all" (any
// case); section 6 for "recipes", "examples", "use-cases", "usecases"; section 5 for
// "heuristics", "tips", "approaches"; otherwise the numeric characters and full stops of the
// text ("§2.3" names 2.3). A key with a full stop selects a "### " subsection, one without a
// "## N." section with its subsections; a key that matches no heading gives the whole guide.
std::string guideSection(const std::optional<std::string>& requested, const std::string& guide);

// The mode-gate reminder, or none for the effective section names "all", "1" and "1.1" (any case).
std::optional<std::string> modeGatePrefix(std::string_view section);

} // namespace kelvora
