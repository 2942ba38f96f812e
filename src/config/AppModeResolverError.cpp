/*
 * Builds the two kinds of mode error through factories that compose the message and keep its parts
 * for callers to inspect. Fields that do not belong to a kind stay empty.
 */
#include "config/AppModeResolverError.h"

namespace kelvora {

AppModeResolverError::AppModeResolverError(Kind kind, std::string description, std::string source, std::string value,
                                           std::vector<AppMode> modes)
    : KelvoraError(std::move(description)), kind_(kind), source_(std::move(source)), value_(std::move(value)),
      modes_(std::move(modes)) {}

AppModeResolverError AppModeResolverError::invalidModeValue(std::string source, std::string value) {
    // Composed before source and value are moved into the error; afterwards their contents could
    // no longer be relied on.
    std::string text = "Invalid app mode '" + value + "' from " + source + ". Supported values: local, staging, production.";
    return {Kind::invalidModeValue, std::move(text), std::move(source), std::move(value), {}};
}

AppModeResolverError AppModeResolverError::conflictingModes(std::vector<AppMode> modes) {
    std::string joined;
    for (const auto mode : modes) {
        // Written before each mode except the first, so two modes read "Local, Staging".
        if (!joined.empty()) joined += ", ";
        joined += capitalized(mode);
    }
    std::string text = "Conflicting app modes requested at startup: " + joined + ". Provide only one active app mode.";
    return {Kind::conflictingModes, std::move(text), {}, {}, std::move(modes)};
}

} // namespace kelvora
