/*
 * Mirrors the PNG files of a session folder into a folder named after the session and then thins
 * out the older run folders beside it. Mirroring and standalone pruning take one shared mutex and
 * run the same private pruning step, so copying and deleting do not overlap within the process.
 * Filesystem calls report through error codes: a failed folder creation ends the call, while a
 * failed copy costs just that one picture.
 */
#include "logs/RunArtifactMirror.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "support/AppLogger.h"
#include "support/AppPaths.h"
#include "support/FileUtil.h"

namespace kelvora {

namespace {
namespace fs = std::filesystem;

const AppLogger& logger() {
    static const AppLogger instance("RunArtifactMirror");
    return instance;
}

// A plain mutex, not a recursive one: code that holds it must call prune, not pruneOldRuns, which
// would lock it a second time.
std::mutex& mirrorMutex() {
    static std::mutex m;
    return m;
}

struct RunFolder {
    fs::path path;
    std::optional<fs::file_time_type> modified;
};

// Expects the caller to hold mirrorMutex. It collects the real folders first and deletes
// afterwards, so removal does not disturb the directory walk.
void prune(const fs::path& runsRoot, int keep) {
    std::error_code ec;
    fs::directory_iterator it(runsRoot, ec);
    if (ec) return;
    std::vector<RunFolder> runs;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return;
        const auto& entry = *it;
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        // The entry's own status: a link to a folder is not a run folder and is never followed.
        std::error_code statusError;
        const auto status = entry.symlink_status(statusError);
        if (statusError || !fs::is_directory(status)) continue;
        std::error_code timeError;
        const auto modified = fs::last_write_time(entry.path(), timeError);
        runs.push_back(RunFolder{entry.path(), timeError ? std::nullopt : std::optional(modified)});
    }
    // A negative `keep` switches pruning off, and 0 removes each folder listed. The sign is
    // checked before the cast, which would turn -1 into a huge count.
    if (keep < 0 || runs.size() <= static_cast<std::size_t>(keep)) return;
    // Newest first; a folder without a readable date counts as the oldest.
    std::stable_sort(runs.begin(), runs.end(), [](const RunFolder& a, const RunFolder& b) { return a.modified > b.modified; });
    // With 12 folders and a `keep` of 10, indices 10 and 11 go: the two oldest.
    for (std::size_t i = static_cast<std::size_t>(keep); i < runs.size(); ++i) {
        std::error_code removeError;
        fs::remove_all(runs[i].path, removeError); // a failed removal is left for a later call
    }
}
} // namespace

std::optional<fs::path> RunArtifactMirror::runsRootURL() { return AppPaths::logs() / "runs"; }

void RunArtifactMirror::mirrorScreenshots(const fs::path& sourceFolder, const Uuid& sessionId, int keep) {
    const auto root = runsRootURL();
    if (!root) return;
    mirrorScreenshots(sourceFolder, sessionId, keep, *root);
}

void RunArtifactMirror::mirrorScreenshots(const fs::path& sourceFolder, const Uuid& sessionId, int keep,
                                          const fs::path& runsRoot) {
    std::lock_guard guard(mirrorMutex());
    const fs::path runFolder = runsRoot / sessionId.toString();
    std::error_code ec;
    fs::create_directories(runFolder, ec);
    if (ec) {
        logger().warning("mirrorScreenshots failed: " + ec.message());
        return;
    }
    int copied = 0;
    std::error_code listError;
    fs::directory_iterator it(sourceFolder, listError);
    if (!listError) {
        for (; it != fs::directory_iterator(); it.increment(listError)) {
            if (listError) break;
            const auto& entry = *it;
            if (lowercasedExtension(entry.path()) != "png") continue;
            // Only regular files: a link (even to a picture) is neither followed nor copied.
            std::error_code statusError;
            if (!fs::is_regular_file(entry.symlink_status(statusError)) || statusError) continue;
            const fs::path destination = runFolder / entry.path().filename();
            std::error_code ignored;
            // copy_file without options refuses an existing target, so a picture from an earlier
            // mirroring is removed first; a removal that fails shows up as a failed copy.
            fs::remove(destination, ignored);
            std::error_code copyError;
            fs::copy_file(entry.path(), destination, copyError);
            if (copyError) {
                logger().warning("mirror: copy failed for " + entry.path().filename().string() + ": " +
                                 copyError.message());
                continue;
            }
            ++copied;
        }
    }
    logger().info("mirrored " + std::to_string(copied) + " screenshot(s) → " + runFolder.string());
    // Runs even when nothing was copied or the source could not be listed.
    prune(runsRoot, keep);
}

void RunArtifactMirror::pruneOldRuns(const fs::path& runsRoot, int keep) {
    std::lock_guard guard(mirrorMutex());
    prune(runsRoot, keep);
}

} // namespace kelvora
