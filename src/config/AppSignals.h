#pragma once

#include <cstdint>
#include <string>

#include "support/Signal.h"
#include "support/Uuid.h"

namespace kelvora {

// App-wide notifications between subsystems. Slots run on the emitting thread.
class AppSignals {
public:
    static AppSignals& shared();
    AppSignals() = default;
    AppSignals(const AppSignals&) = delete;
    AppSignals& operator=(const AppSignals&) = delete;

    // The application became active (emitted by the application layer).
    Signal<> didBecomeActive;
    // The application is about to terminate (emitted by the application layer).
    Signal<> willTerminate;
    // A team sync pass ended, with the number of entities it processed.
    Signal<int> teamSyncDidComplete;
    // The backend answered again after an outage.
    Signal<> backendDidRecover;
    // Stored sessions changed through a run the sessions screen did not start itself (the Test
    // Driver's queue): the list reloads.
    Signal<> testSessionsDidChange;
    // The upload state of a session changed.
    Signal<const Uuid&> sessionUploadStateDidChange;
    // The menu asks the main window to sign out.
    Signal<> signOutRequested;
    // The path of a session report was copied to the clipboard.
    Signal<const std::string&> sessionReportPathCopied;
};

} // namespace kelvora
