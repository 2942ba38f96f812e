#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "domain/ScreenshotAnalysis.h"
#include "domain/TestSession.h"
#include "domain/script/BrickTraceEntry.h"
#include "support/Clock.h"

namespace kelvora {

// Everything the review and the export need of one session once its artifacts are resolved.
struct SessionArtifactBundle {
    // How much of the session's artifacts could be had.
    class Availability {
    public:
        enum class Case { partial, full, notAvailable };

        static Availability partial(std::vector<std::string> missing) { return {Case::partial, std::move(missing)}; }
        static Availability full() { return {Case::full, {}}; }
        static Availability notAvailable() { return {Case::notAvailable, {}}; }

        Case kind() const { return case_; }
        // The names of the missing artifacts; empty unless partial.
        const std::vector<std::string>& missing() const { return missing_; }

        friend bool operator==(const Availability&, const Availability&) = default;

    private:
        Availability(Case c, std::vector<std::string> missing) : case_(c), missing_(std::move(missing)) {}
        Case case_;
        std::vector<std::string> missing_;
    };

    TestSession session;
    std::optional<std::filesystem::path> resolvedLogPath;
    std::optional<std::filesystem::path> resolvedLogcatPath;
    std::vector<ScreenshotAnalysis> screenshotAnalyses;
    std::optional<TimePoint> resolvedFinishedAt;
    std::vector<BrickTraceEntry> brickTrace;
    bool isShared = false;
    Availability availability = Availability::full();

    // Shared unless the session's owner is the signed-in user; two absent ids count as equal.
    static bool isSharedFor(const std::optional<std::string>& ownerID, const std::optional<std::string>& currentUserId) {
        return ownerID != currentUserId;
    }
};

} // namespace kelvora
