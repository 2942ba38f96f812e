/*
 * Decides which mode the process runs in and records where that choice came from. The environment
 * variable and the launch arguments are both parsed strictly and must agree; APP_ENV is consulted
 * only when neither is given, and production is the last resort. The chosen mode is then
 * translated into the shared configuration by its raw value.
 */
#include "config/AppModeResolver.h"

#include <algorithm>

#include "support/Text.h"

namespace kelvora {

namespace {
constexpr const char* kEnvironmentSource = "environment variable KELVORA_APP_MODE";
constexpr const char* kArgumentSource = "launch argument --app-mode";
constexpr const char* kArgumentWithValueSource = "launch argument --app-mode=<mode>";
constexpr std::string_view kArgumentPrefix = "--app-mode=";
} // namespace

std::optional<AppMode> AppModeResolver::normalizedMode(std::string_view value) {
    return fromRaw<AppMode>(text::lowercased(text::trimWhitespaceAndNewlines(value)));
}

std::optional<AppMode> AppModeResolver::modeFromEnvironment(const std::optional<std::string>& value) {
    // An unset variable is no request at all, but one that is set and empty is an invalid value
    // and throws.
    if (!value) return std::nullopt;
    if (auto mode = normalizedMode(*value)) return mode;
    throw AppModeResolverError::invalidModeValue(kEnvironmentSource, *value);
}

std::vector<AppMode> AppModeResolver::modesFromLaunchArguments(const std::vector<std::string>& arguments) {
    std::vector<AppMode> modes;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == launchArgument) {
            // The option as the last argument has no value to read, which is reported as an empty
            // one.
            if (i + 1 >= arguments.size()) throw AppModeResolverError::invalidModeValue(kArgumentSource, "");
            // Advancing i consumes the value, so it is not scanned as an option itself.
            // "--app-mode" followed by "--app-mode=local" therefore throws, with the second text
            // as the invalid value.
            const std::string& value = arguments[++i];
            const auto mode = normalizedMode(value);
            if (!mode) throw AppModeResolverError::invalidModeValue(kArgumentSource, value);
            modes.push_back(*mode);
        } else if (argument.starts_with(kArgumentPrefix)) {
            const std::string value = argument.substr(kArgumentPrefix.size());
            const auto mode = normalizedMode(value);
            if (!mode) throw AppModeResolverError::invalidModeValue(kArgumentWithValueSource, value);
            modes.push_back(*mode);
        }
    }
    return modes;
}

AppRuntime AppModeResolver::resolve(const ProcessInfo& process, const BundleInfo& bundle) {
    return resolve(process, bundle.string("APP_ENV"));
}

AppRuntime AppModeResolver::resolve(const ProcessInfo& process, const std::optional<std::string>& appEnv) {
    // Both sources are parsed before either is chosen, so a bad launch argument throws even when
    // the variable is valid.
    const auto fromEnvironment = modeFromEnvironment(process.environmentValue(environmentVariable));
    const auto fromArguments = modesFromLaunchArguments(process.arguments);

    std::vector<AppMode> requested = fromArguments;
    if (fromEnvironment) requested.push_back(*fromEnvironment);
    // Walking the known modes instead of the requests drops repeats: staging from the variable and
    // twice from arguments gives one entry, while local and staging give two and throw.
    std::vector<AppMode> distinct;
    for (const auto mode : allCases<AppMode>())
        if (std::find(requested.begin(), requested.end(), mode) != requested.end()) distinct.push_back(mode);
    if (distinct.size() > 1) throw AppModeResolverError::conflictingModes(distinct);

    AppRuntime runtime;
    // Past the conflict check the explicit requests all agree, so this order affects only the
    // source recorded, and the first argument stands for the rest.
    if (fromEnvironment) {
        runtime.mode = *fromEnvironment;
        runtime.source = AppModeSource::environmentVariable;
    } else if (!fromArguments.empty()) {
        runtime.mode = fromArguments.front();
        runtime.source = AppModeSource::launchArgument;
    } else if (const auto mode = appEnv ? normalizedMode(*appEnv) : std::nullopt) {
        runtime.mode = *mode;
        runtime.source = AppModeSource::infoPlist;
    } else {
        // Reached also when APP_ENV holds an unknown text, which is not an error, unlike in the
        // two explicit sources.
        runtime.mode = AppMode::production;
        runtime.source = AppModeSource::defaultValue;
    }
    // Dereferenced without a check, which relies on both enums having the same raw values. A mode
    // added to AppMode needs its counterpart in SharedConfigurationSource.
    const auto shared = *fromRaw<SharedConfigurationSource>(toRaw(runtime.mode));
    runtime.configuration = AppConfiguration{shared, shared, shared};
    return runtime;
}

} // namespace kelvora
