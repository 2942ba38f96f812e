/*
 * Carries out the local clean-up of a sign-out as one blocking sequence. Whatever may still write
 * is stopped first, then the store is wiped, then the folders are emptied, and the stored session
 * is cleared at the very end. The marker brackets the sequence, and the counts gathered on the way
 * go into one closing audit line.
 */
#include "signout/SignOutUseCase.h"

#include <exception>
#include <string>

#include "auth/SessionStore.h"
#include "auth/SignOutMarker.h"
#include "persistence/DataWipeServiceProtocol.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "sessions/PurgeUnpublishedSessionsUseCase.h"
#include "signout/SignOutFileCleaner.h"
#include "signout/SignOutSessionTerminator.h"
#include "support/ByteCountText.h"
#include "support/DateTime.h"
#include "team/sync/TeamSyncService.h"

namespace kelvora {

SignOutUseCase::SignOutUseCase(Dependencies deps) : deps_(deps) {}

void SignOutUseCase::execute(const std::function<void(SignOutCleanupStep)>& onProgress) {
    Clock& clock = deps_.clock ? *deps_.clock : Clock::system();
    const auto announce = [&](SignOutCleanupStep step) {
        if (onProgress) onProgress(step);
    };
    // The duration is measured on the steady clock, so a change of the wall clock during the run
    // doesn't distort it; the audit timestamps use the wall clock.
    const auto started = clock.steadyNow();
    // Set before anything is deleted, so a run that breaks off midway leaves the marker behind.
    if (deps_.marker) deps_.marker->set();
    audit_.info("🔓 Sign-out started at " + formatIso8601(clock.now(), true));

    announce(SignOutCleanupStep::stoppingRuns);
    // Team sync has to be at rest before the purge and the wipe work on the same data.
    deps_.teamSyncStopper.stopAndWait();
    logger_.info("execute() — sync poll stopped, modelContext is now exclusive");

    if (deps_.unpublishedSessionsPurger) {
        const auto counts = deps_.unpublishedSessionsPurger->execute();
        audit_.info("🔓 purge unpublished: candidates=" + std::to_string(counts.candidates) +
                    " deleted=" + std::to_string(counts.deleted) + " failed=" + std::to_string(counts.failed));
    }

    // Live runs are stopped before the sessions are fetched, so the list below holds those the
    // store still shows as running after that.
    deps_.sessionTerminator.stopLiveRuns();

    try {
        // The ids are collected first and terminated afterwards, so statuses aren't changed while
        // the fetched sessions are being looped over.
        std::vector<Uuid> running;
        for (const auto& session : deps_.sessionRepository.fetchAll(true))
            if (session.status() == TestSessionStatus::running) running.push_back(session.id);
        if (running.empty()) {
            logger_.info("execute() — no running sessions to terminate");
        } else {
            logger_.info("execute() — terminating " + std::to_string(running.size()) + " running session(s)");
            for (const auto& id : running) deps_.sessionTerminator.terminate(id);
        }
    } catch (const std::exception& e) {
        logger_.error(std::string("execute() — failed to fetch sessions: ") + e.what());
    }

    announce(SignOutCleanupStep::database);
    DataWipeResult wiped;
    try {
        wiped = deps_.dataWipeService.wipeAllData();
        logger_.info("execute() — database wiped");
    } catch (const std::exception& e) {
        logger_.error(std::string("execute() — database wipe failed: ") + e.what());
        // After a failed wipe the audit line shows an empty list, "wiped DB []", and the files and
        // cache are still emptied.
        wiped.clear();
    }

    announce(SignOutCleanupStep::files);
    SignOutFileCounts removed = deps_.fileCleaner.deleteUserFiles();
    announce(SignOutCleanupStep::cache);
    removed += deps_.fileCleaner.clearCache();

    std::string entries;
    // Joins the counts for the audit line: two entries a and b with counts 3 and 2 become "a×3,
    // b×2".
    for (const auto& [name, count] : wiped) {
        if (!entries.empty()) entries += ", ";
        entries += name + "×" + std::to_string(count);
    }
    const auto elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(clock.elapsedSince(started)).count();
    audit_.info("🔓 Sign-out complete at " + formatIso8601(clock.now(), true) + " — deleted " +
                std::to_string(removed.files) + " files, freed " + byteCountText(removed.bytes) + ", wiped DB [" +
                entries + "] in " + std::to_string(elapsedMs) + " ms");

    // The order matters: if this throws, the next line is skipped and the marker stays set, which
    // SignOutRun then reports as a failed outcome.
    deps_.sessionStore.clear(); // its failure reaches the caller
    if (deps_.marker) deps_.marker->clear();
    logger_.info("execute() — auth session cleared, sign-out complete");
}

} // namespace kelvora
