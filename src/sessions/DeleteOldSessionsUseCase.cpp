/*
 * Removes the log folders and files of sessions created before a cutoff, taking each session on
 * its own so that one failure does not stop the rest. Paths are first made canonical and compared
 * with the log root, and only then handed to the injected remove function. The session records are
 * only read here; the result tells the caller which ids were cleared and which failed.
 */
#include "sessions/DeleteOldSessionsUseCase.h"

#include <optional>
#include <string>
#include <system_error>

#include "persistence/TestSessionRepositoryProtocol.h"
#include "support/CanonicalPath.h"
#include "support/DateTime.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

bool names(const std::optional<std::string>& path) { return path && !path->empty(); }

// The error_code form keeps an unreadable path from throwing; it counts as absent.
bool exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

} // namespace

DeleteOldSessionsUseCase::DeleteOldSessionsUseCase(const TestSessionRepositoryProtocol& sessionRepository,
                                                   fs::path sessionLogsRoot, AppLogger logger,
                                                   RemoveItem remove)
    : sessionRepository_(sessionRepository), sessionLogsRoot_(std::move(sessionLogsRoot)), logger_(std::move(logger)),
      remove_(std::move(remove)) {}

DeleteOldSessionsUseCase::Result DeleteOldSessionsUseCase::execute(TimePoint cutoff) const {
    const auto sessions = sessionRepository_.fetchAll(true);
    const auto root = canonicalPath(sessionLogsRoot_);
    Result result;
    for (const auto& session : sessions) {
        // The comparison is strict: a session created exactly at the cutoff is kept.
        if (!(session.createdAt < cutoff)) continue;
        const std::string id = session.id.toString();
        // A path that is unset, empty or no longer on disk leaves nothing to delete. A session
        // with neither path left still ends up in removed.
        const std::optional<fs::path> folder =
            names(session.logFolderPath) && exists(*session.logFolderPath) ? std::optional<fs::path>(*session.logFolderPath)
                                                                            : std::nullopt;
        const std::optional<fs::path> file =
            names(session.logFilePath) && exists(*session.logFilePath) ? std::optional<fs::path>(*session.logFilePath)
                                                                        : std::nullopt;
        // Both paths are checked before anything is removed.
        std::optional<fs::path> folderTarget, fileTarget, refused;
        // The pairs hold pointers so that the loop fills folderTarget and fileTarget themselves.
        // These canonical paths are the ones removed later, so what was checked is what gets
        // deleted.
        for (const auto& [given, target] : {std::pair{&folder, &folderTarget}, std::pair{&file, &fileTarget}}) {
            if (!*given) continue;
            *target = canonicalPath(**given);
            // Without a canonical root nothing can be shown to lie inside it, so every existing
            // path is refused.
            if (!root || !*target || !liesStrictlyInside(**target, *root)) {
                refused = **given;
                break;
            }
        }
        // One refused path spares the whole session: a good folder stays when the log file lies
        // elsewhere.
        if (refused) {
            logger_.error("refusing to delete " + refused->string() + " for session " + id +
                          ": it does not lie inside the session log folder");
            result.failed.push_back(session.id);
            continue;
        }
        if (folderTarget) {
            // A returned error means failure; the log file is then left in place and the next
            // session is taken.
            if (const auto error = remove_(*folderTarget)) {
                logger_.error("failed to delete folder for session " + id + ": " + error.message());
                result.failed.push_back(session.id);
                continue;
            }
        }
        // A log file that lay inside the folder is already gone by now, which the ignored result
        // also covers.
        if (fileTarget) {
            (void)remove_(*fileTarget); // a log file left behind is not worth a failure
        }
        result.removed.push_back(session.id);
    }
    logger_.info("delete-old: removed " + std::to_string(result.removed.size()) + ", failed " +
                 std::to_string(result.failed.size()) + " (cutoff " + formatDate(cutoff, "yyyy-MM-dd HH:mm:ss xx", "UTC") +
                 ")");
    return result;
}

} // namespace kelvora
