#pragma once

#include <filesystem>
#include <optional>

#include "support/Uuid.h"

namespace kelvora {

// Copies a finished run's screenshots from its session folder into runs/<SESSION-ID> of the
// user's log folder, and keeps only the newest run folders there. Never throws; failures are
// logged under "RunArtifactMirror". Calls are serialized (runs end on different threads).
class RunArtifactMirror {
public:
    static constexpr int defaultKeepCount = 10;

    RunArtifactMirror() = delete;

    static void mirrorScreenshots(const std::filesystem::path& sourceFolder, const Uuid& sessionId, int keep);
    // The same into the given mirror root.
    static void mirrorScreenshots(const std::filesystem::path& sourceFolder, const Uuid& sessionId, int keep,
                                  const std::filesystem::path& runsRoot);
    // AppPaths::logs() / "runs".
    static std::optional<std::filesystem::path> runsRootURL();
    // Removes the run folders beyond the `keep` newest; links, plain files and hidden entries
    // are never removed.
    static void pruneOldRuns(const std::filesystem::path& runsRoot, int keep);
};

} // namespace kelvora
