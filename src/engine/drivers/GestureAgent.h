#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvora {

class BrickExecuting;
struct BrickExecutionContext;

// The host side of the on-device gesture agent, the instrumentation package that injects real
// two-finger pinches on Android: installs it once per run, turns a pinch into an
// `am instrument` command and reads the agent's "INSTRUMENTATION_RESULT:" lines. Also the
// geometry with which a pinch is kept out of the system gesture bands. The agent package is
// built and shipped separately; it is looked up as "KLVRGestureAgent.apk" in the resources.
// Nothing throws and nothing is logged here: failures are texts for the caller.
class GestureAgent {
public:
    static constexpr const char* packageResource = "KLVRGestureAgent";
    static constexpr const char* instrumentationComponent = "com.kelvora.gestureagent/.GestureAgent";
    static constexpr std::chrono::seconds installTimeout{120};
    static constexpr std::chrono::seconds pinchBudget{60};

    struct PinchResult {
        bool delivered = false;
        std::string reason;  // why not, when not delivered
        // What a delivering agent reported of the gesture, shown as received: the fingers'
        // positions ("fingerA", "fingerB") and whether it had to keep them on the screen.
        std::optional<std::string> fingerA;
        std::optional<std::string> fingerB;
        bool clamped = false;

        PinchResult() = default;
        PinchResult(bool delivered, std::string reason) : delivered(delivered), reason(std::move(reason)) {}
        bool operator==(const PinchResult&) const = default;
    };
    struct BandSizes {
        int top = 0;
        int side = 0;
        int bottom = 0;
        bool operator==(const BandSizes&) const = default;
    };
    struct Point {
        int x = 0;
        int y = 0;
        bool operator==(const Point&) const = default;
    };
    struct Endpoints {
        Point a;
        Point b;
        bool operator==(const Endpoints&) const = default;
    };

    GestureAgent() = delete;

    // The agent package in the application's resources folder.
    static std::filesystem::path defaultPackagePath();

    // Installs the agent unless this run already did; none on success, else the reason.
    static std::optional<std::string> ensureInstalled(BrickExecutionContext& context);
    static std::optional<std::string> ensureInstalled(BrickExecutionContext& context,
                                                      const std::filesystem::path& packagePath);

    // One pinch from `startSpan` to `endSpan` (finger distance in pixels) around the centre, at
    // `angleDegrees` from the horizontal, over `steps` steps and `durationMs`.
    static PinchResult runPinch(BrickExecuting& executor, BrickExecutionContext& context, int centerX, int centerY,
                                int startSpan, int endSpan, int steps, double angleDegrees, int durationMs);
    // The `am instrument` shell arguments of a pinch.
    static std::vector<std::string> pinchArguments(int centerX, int centerY, int startSpan, int endSpan, int steps,
                                                   double angleDegrees, int durationMs);

    // The key/value pairs of the "INSTRUMENTATION_RESULT:" lines; a later key wins.
    static std::map<std::string, std::string> parseInstrumentationResult(std::string_view text);

    // Band sizes in pixels from the density in dots per inch (2x scale when unknown).
    static BandSizes systemBandSizes(std::optional<double> densityDpi);
    // Both fingers' positions for a span around the centre.
    static Endpoints pinchEndpoints(int centerX, int centerY, int span, double angleDegrees);
    // The band the point falls into, described, or none.
    static std::optional<std::string> systemBandWarning(int x, int y, int screenHeight, int topBand, int sideBand,
                                                        int bottomBand, int screenWidth);
};

} // namespace kelvora
