#pragma once

#include <functional>

#include "auth/AuthCoordinator.h"
#include "support/AppLogger.h"
#include "support/Clock.h"

namespace kelvora {

class DataWipeServiceProtocol;
class PurgeUnpublishedSessionsUseCase;
class SessionStore;
class SessionTerminating;
class SignOutFileCleaning;
class SignOutMarker;
class TeamSyncStopping;
class TestSessionRepositoryProtocol;

// Removes the signed-out account's local data, in a fixed order, before the backend session is
// dropped: stops team sync, purges the unpublished sessions, stops every live run, closes the
// running sessions, wipes the model store, empties the user's folders and the cache, and clears
// the stored session. Writes an audit trail ("SignOutAudit"). Blocking: run it on a worker.
class SignOutUseCase {
public:
    struct Dependencies {
        const TestSessionRepositoryProtocol& sessionRepository;
        SessionTerminating& sessionTerminator;
        DataWipeServiceProtocol& dataWipeService;
        SignOutFileCleaning& fileCleaner;
        SessionStore& sessionStore;
        TeamSyncStopping& teamSyncStopper;
        // Skipped when absent.
        const PurgeUnpublishedSessionsUseCase* unpublishedSessionsPurger = nullptr;
        // Set when the run starts, cleared once the stored session is deleted.
        SignOutMarker* marker = nullptr;
        Clock* clock = nullptr; // the system clock when none
    };

    explicit SignOutUseCase(Dependencies deps);

    // `onProgress` gets stoppingRuns, database, files and cache, in that order, on the calling
    // thread. Every failing step is logged and passed over; only the failure to clear the stored
    // session is thrown, after all the other steps ran.
    void execute(const std::function<void(SignOutCleanupStep)>& onProgress);

private:
    Dependencies deps_;
    AppLogger logger_{"SignOutUseCase"};
    AppLogger audit_{"SignOutAudit"};
};

} // namespace kelvora
