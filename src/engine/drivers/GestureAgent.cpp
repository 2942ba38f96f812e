/*
 * Installs an instrumentation package over adb, runs pinches through it and interprets its text
 * output. A caller first ensures the installation, whose success is remembered in the execution
 * context, and then runs a pinch; running one does not install anything itself. The pinch goes out
 * as shell arguments through the executor, and the key/value lines that come back decide the
 * result. The geometry functions are independent of the device: they compute finger positions and
 * band sizes, and test a single point against those bands.
 */
#include "engine/drivers/GestureAgent.h"

#include <cmath>
#include <exception>
#include <numbers>

#include "engine/bricks/BrickExecuting.h"
#include "engine/bricks/BrickExecutionContext.h"
#include "logs/RunTextBundleCache.h"
#include "support/Text.h"

namespace kelvora {

namespace {

constexpr std::string_view kResultPrefix = "INSTRUMENTATION_RESULT:";

// Halves go away from zero, so 2.5 becomes 3 and -2.5 becomes -3; a plain cast would truncate
// both.
int roundHalfAway(double value) { return static_cast<int>(std::lround(value)); }

} // namespace

std::filesystem::path GestureAgent::defaultPackagePath() {
    std::string file(packageResource);
    file.append(".apk");
    return RunTextBundleCache::defaultResourcesDirectory() / file;
}

std::optional<std::string> GestureAgent::ensureInstalled(BrickExecutionContext& context) {
    return ensureInstalled(context, defaultPackagePath());
}

std::optional<std::string> GestureAgent::ensureInstalled(BrickExecutionContext& context,
                                                         const std::filesystem::path& packagePath) {
    // The flag is set only after a successful install, so a failed one is tried again on the next
    // call.
    if (context.gestureAgentInstalled) return std::nullopt;
    std::error_code ec;
    // The error_code overload keeps file system errors from throwing; a path that cannot be
    // examined is treated as missing.
    if (packagePath.empty() || !std::filesystem::is_regular_file(packagePath, ec)) {
        return "gesture agent apk is missing from the application bundle (expected " + std::string(packageResource) +
               ".apk in Resources)";
    }

    std::vector<std::string> arguments;
    if (context.serial) arguments = {"-s", *context.serial};
    // The -r option lets the install replace a copy already on the device.
    arguments.insert(arguments.end(), {"install", "-r", packagePath.string()});

    std::optional<ShellProcessRunner::ProcessResult> result;
    try {
        result = context.run(context.adbPath, arguments, std::nullopt, installTimeout);
    } catch (const std::exception&) {
        result.reset();
    }
    const std::string output =
        result ? text::trimWhitespaceAndNewlines(result->stdout + "\n" + result->stderr) : std::string();
    // Both signs are needed: exit status zero and the word "Success" in either stream. Anything
    // else leaves the context flag unset.
    if (result && result->exitCode == 0 && output.find("Success") != std::string::npos) {
        context.gestureAgentInstalled = true;
        return std::nullopt;
    }
    return "could not install the gesture agent: " +
           (output.empty() ? std::string("adb install produced no output") : text::graphemePrefix(output, 300));
}

// Each value follows its key after -e, as a string extra. The -w option makes am wait for the
// instrumentation to finish, without which there would be no result lines to read. The angle is
// sent in whole degrees, so 22.5 goes out as 23.
std::vector<std::string> GestureAgent::pinchArguments(int centerX, int centerY, int startSpan, int endSpan, int steps,
                                                      double angleDegrees, int durationMs) {
    const auto n = [](auto v) { return std::to_string(v); };
    return {"am",        "instrument", "-w",      "-e",         "op",           "pinch",
            "-e",        "cx",         n(centerX), "-e",        "cy",           n(centerY),
            "-e",        "startSpan",  n(startSpan), "-e",      "endSpan",      n(endSpan),
            "-e",        "angle",      n(roundHalfAway(angleDegrees)), "-e", "steps", n(steps),
            "-e",        "durationMs", n(durationMs), instrumentationComponent};
}

GestureAgent::PinchResult GestureAgent::runPinch(BrickExecuting& executor, BrickExecutionContext& context,
                                                 int centerX, int centerY, int startSpan, int endSpan, int steps,
                                                 double angleDegrees, int durationMs) {
    const auto result = executor.runAdbCommand(
        context, pinchArguments(centerX, centerY, startSpan, endSpan, steps, angleDegrees, durationMs), pinchBudget);
    if (!result) return {false, "the gesture agent did not answer (adb call failed)"};

    // The answer lines decide; the exit status of `am instrument` does not.
    const std::string combined = result->stdout + "\n" + result->stderr;
    const auto answer = parseInstrumentationResult(combined);
    // No pairs at all means the agent never reported, so the raw output is passed on, cut to 200
    // characters, as the only clue.
    if (answer.empty()) {
        return {false, "the gesture agent returned no result — is it installed? Raw: " +
                           text::graphemePrefix(text::trimWhitespaceAndNewlines(combined), 200)};
    }
    // Only the exact value "true" counts as delivered, and it takes precedence over an error key
    // in the same answer.
    if (const auto ok = answer.find("ok"); ok != answer.end() && ok->second == "true") {
        PinchResult delivered(true, {});
        const auto value = [&](const char* key) -> std::optional<std::string> {
            const auto it = answer.find(key);
            if (it == answer.end()) return std::nullopt;
            return it->second;
        };
        delivered.fingerA = value("fingerA");
        delivered.fingerB = value("fingerB");
        // An absent key gives an empty optional, which compares unequal to "true" and so leaves
        // this false.
        delivered.clamped = value("clamped") == "true";
        return delivered;
    }
    if (const auto error = answer.find("error"); error != answer.end()) return {false, error->second};
    return {false, "the gesture agent refused the gesture"};
}

std::map<std::string, std::string> GestureAgent::parseInstrumentationResult(std::string_view text) {
    std::map<std::string, std::string> pairs;
    for (const auto piece : text::split(text, '\n', false)) {
        const auto line = text::trimSpacesAndTabs(piece);
        if (!line.starts_with(kResultPrefix)) continue;
        const auto rest = text::trimWhitespaceAndNewlines(line.substr(kResultPrefix.size()));
        // The split is at the first equals sign, so "INSTRUMENTATION_RESULT: error=a=b" gives key
        // "error" with value "a=b". Lines without one are skipped, while an empty value is kept.
        const auto eq = rest.find('=');
        if (eq == std::string::npos) continue;
        auto key = text::trimWhitespaceAndNewlines(std::string_view(rest).substr(0, eq));
        if (key.empty()) continue;
        pairs[std::move(key)] = text::trimWhitespaceAndNewlines(std::string_view(rest).substr(eq + 1));
    }
    return pairs;
}

GestureAgent::BandSizes GestureAgent::systemBandSizes(std::optional<double> densityDpi) {
    // Android defines one density-independent pixel as one pixel at 160 dpi. At 420 dpi the scale
    // is 2.625, giving bands of 63, 63 and 126 px; with unknown density they are 48, 48 and 96.
    const double scale = densityDpi ? *densityDpi / 160.0 : 2.0;
    return {roundHalfAway(24 * scale), roundHalfAway(24 * scale), roundHalfAway(48 * scale)};
}

// The fingers lie half a span either side of the centre. Around (500, 800) with span 200, angle 0
// gives (400, 800) and (600, 800), and 90 gives (500, 700) and (500, 900). Screen y grows
// downwards, so the second finger is then the lower one.
GestureAgent::Endpoints GestureAgent::pinchEndpoints(int centerX, int centerY, int span, double angleDegrees) {
    const double theta = angleDegrees * std::numbers::pi / 180.0;
    const double dx = std::cos(theta) * span / 2.0;
    const double dy = std::sin(theta) * span / 2.0;
    return {{roundHalfAway(centerX - dx), roundHalfAway(centerY - dy)},
            {roundHalfAway(centerX + dx), roundHalfAway(centerY + dy)}};
}

std::optional<std::string> GestureAgent::systemBandWarning(int x, int y, int screenHeight, int topBand, int sideBand,
                                                           int bottomBand, int screenWidth) {
    // The first matching band is returned, so a bottom corner is named as bottom, not as a side.
    // Limits are inclusive: with height 2400 and a 126 px band, y = 2274 is already inside.
    if (y >= screenHeight - bottomBand) return "bottom system gesture band (" + std::to_string(bottomBand) + " px)";
    if (y <= topBand) return "top system band (" + std::to_string(topBand) + " px)";
    if (x <= sideBand) return "left system gesture band (" + std::to_string(sideBand) + " px)";
    if (x >= screenWidth - sideBand) return "right system gesture band (" + std::to_string(sideBand) + " px)";
    return std::nullopt;
}

} // namespace kelvora
