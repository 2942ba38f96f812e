/*
 * Test doubles for the collaborators that a sign-out calls. They write into one shared
 * SignOutEvents, so a test can compare a single list that interleaves calls made on different
 * objects. Each double holds that list by reference, so the list must be declared before the
 * doubles and outlive them.
 */
#pragma once

#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "persistence/DataWipeServiceProtocol.h"
#include "signout/SignOutFileCleaner.h"
#include "signout/SignOutSessionTerminator.h"
#include "team/sync/TeamSyncService.h"

namespace kelvora::testing {

// The order in which the sign-out's collaborators were called.
class SignOutEvents {
public:
    void add(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    // Returns a copy made under the lock, so a caller's list stays as it was when later events
    // arrive.
    std::vector<std::string> all() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

class RecordingSyncStopper final : public TeamSyncStopping {
public:
    explicit RecordingSyncStopper(SignOutEvents& events) : events_(events) {}
    void stopAndWait() override {
        // The hook runs before the event is recorded, so whatever it adds to the list comes ahead
        // of "stop sync".
        if (onStop) onStop();
        events_.add("stop sync");
    }
    std::function<void()> onStop;

private:
    SignOutEvents& events_;
};

class ScriptedWipe final : public DataWipeServiceProtocol {
public:
    explicit ScriptedWipe(SignOutEvents& events) : events_(events) {}
    DataWipeResult wipeAllData() override {
        // Recorded before the throw, so a failing wipe still shows up in the order of calls.
        events_.add("wipe");
        if (fails) throw std::runtime_error("disk I/O error");
        return result;
    }
    DataWipeResult result{{"TestSession", 12}, {"TestCase", 30}};
    bool fails = false;

private:
    SignOutEvents& events_;
};

// Counts as a cleaner would: two files of 10 and 20 bytes, and one cached file of 1000.
class ScriptedCleaner final : public SignOutFileCleaning {
public:
    explicit ScriptedCleaner(SignOutEvents& events) : events_(events) {}
    SignOutFileCounts deleteUserFiles() override {
        events_.add("user files");
        return {2, 30};
    }
    SignOutFileCounts clearCache() override {
        events_.add("cache");
        return {1, 1000};
    }

private:
    SignOutEvents& events_;
};

// A terminator that records what it is asked, delegating to a real one when given.
class RecordingTerminator final : public SessionTerminating {
public:
    RecordingTerminator(SignOutEvents& events, SessionTerminating* real = nullptr) : events_(events), real_(real) {}
    void terminate(const Uuid& sessionId) override {
        // Recording first puts events raised inside the real terminator after this one. The real
        // terminator is not owned, and null means that calls are only recorded.
        events_.add("terminate " + sessionId.toString());
        if (real_) real_->terminate(sessionId);
    }
    void stopLiveRuns() override {
        events_.add("stop live runs");
        if (real_) real_->stopLiveRuns();
    }

private:
    SignOutEvents& events_;
    SessionTerminating* real_;
};

} // namespace kelvora::testing
