#include "devices/ios/IosHostToolingLocator.h"

#include <nlohmann/json.hpp>

#include "devices/ios/SimctlClient.h"
#include "platform/process/ShellProcessRunner.h"
#include "platform/process/ToolPaths.h"
#include "support/AppLogger.h"
#include "support/JsonFields.h"
#include "support/KelvoraError.h"
#include "support/Text.h"

namespace kelvora {

namespace {

const AppLogger& iosHostToolingLocatorLog() {
    static const AppLogger logger("IosToolingLocator");
    return logger;
}

} // namespace

bool isAssistiveAccessError(std::string_view errorText) {
    const auto lower = text::lowercased(errorText);
    return lower.find("assistive access") != std::string::npos || lower.find("-1719") != std::string::npos;
}

const std::string& IosHostToolingLocator::probeScript() {
    static const std::string script =
        "var w = Application('System Events').processes.byName('Simulator').windows[0];\n"
        "w.position(); 'OK';";
    return script;
}

AccessibilityProbeResult IosHostToolingLocator::probeAccessibilityOnce(Duration timeout, std::stop_token stop) {
    try {
        const auto r = ShellProcessRunner::run(ToolPaths::current().osascript, {"-l", "JavaScript", "-e", probeScript()},
                                               std::nullopt, timeout, std::move(stop));
        if (r.exitCode == 0) return AccessibilityProbeResult::granted;
        return isAssistiveAccessError(r.stderr) ? AccessibilityProbeResult::denied : AccessibilityProbeResult::undetermined;
    } catch (const std::exception&) {
        return AccessibilityProbeResult::undetermined;
    }
}

AccessibilityProbeResult IosHostToolingLocator::probeAccessibility(int attempts, Duration delay, Clock& clock,
                                                                   std::stop_token stop) {
    using namespace std::chrono_literals;
    const int total = std::max(attempts, 1);
    for (int attempt = 1; attempt <= total; ++attempt) {
        const auto result = probeAccessibilityOnce(10s, stop);
        if (result != AccessibilityProbeResult::undetermined) return result;
        if (attempt == total) break;
        try {
            clock.sleepFor(delay, stop);
        } catch (const CancellationError&) {
        }
    }
    return AccessibilityProbeResult::undetermined;
}

std::vector<IosRuntime> IosHostToolingLocator::parseRuntimes(std::string_view listing) {
    try {
        if (!text::isValidUtf8(listing)) throw DecodingError("The data is not valid UTF-8.");
        const auto doc = nlohmann::json::parse(listing);
        if (!doc.is_object()) throw DecodingError("Expected an object at the top level.");
        const auto runtimes = doc.find("runtimes");
        if (runtimes == doc.end()) jsonfields::missingKey("runtimes");
        if (!runtimes->is_array()) throw DecodingError("The value of \"runtimes\" is not an array.");
        std::vector<IosRuntime> all;
        for (const auto& entry : *runtimes) {
            if (!entry.is_object()) throw DecodingError("A runtime entry is not an object.");
            using jsonfields::requiredKey;
            all.push_back({requiredKey<std::string>(entry, "identifier"), requiredKey<std::string>(entry, "version"),
                           requiredKey<std::string>(entry, "name"), requiredKey<bool>(entry, "isAvailable")});
        }
        std::vector<IosRuntime> ios;
        for (auto& r : all)
            if (r.name.starts_with("iOS")) ios.push_back(std::move(r));
        return ios;
    } catch (const std::exception& e) {
        iosHostToolingLocatorLog().error("Failed to parse runtimes JSON: " + reasonOf(e));
        return {};
    }
}

std::vector<IosRuntime> IosHostToolingLocator::discoverRuntimes(std::stop_token stop) {
    using namespace std::chrono_literals;
    ShellProcessRunner::ProcessResult r;
    try {
        r = SimctlClient::runSimctl({"simctl", "list", "runtimes", "-j"}, 15s, std::move(stop));
    } catch (const std::exception& e) {
        iosHostToolingLocatorLog().error(std::string("Failed to discover runtimes: ") + e.what());
        return {};
    }
    if (r.exitCode != 0) {
        iosHostToolingLocatorLog().warning("simctl list runtimes exited with " + std::to_string(r.exitCode));
        return {};
    }
    return parseRuntimes(r.stdout);
}

} // namespace kelvora
