/*
 * Defines the JSON conversion of TestSessionStatus and its display texts.
 */
#include "domain/TestSessionStatus.h"

#include "domain/RawEnumJson.h"

namespace kelvora {

KELVORA_DEFINE_RAW_ENUM_JSON(TestSessionStatus)

std::string_view displayName(TestSessionStatus status) {
    // There is no default label, so a compiler's switch warning can point at an enumerator without
    // a case.
    switch (status) {
    case TestSessionStatus::created: return "Created";
    case TestSessionStatus::running: return "Running";
    case TestSessionStatus::completed: return "Completed";
    case TestSessionStatus::stopped: return "Stopped";
    case TestSessionStatus::interrupted: return "Interrupted";
    }
    // Reached only by a value outside the five enumerators, and gives an empty view.
    return {};
}

} // namespace kelvora
