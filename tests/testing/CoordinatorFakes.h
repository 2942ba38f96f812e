/*
 * Keeps each collaborator's side as plain data: the services and the window fake log calls and
 * carry out no work, and the test then plays the other half by claiming a slot, invoking a stored
 * callback, closing a window or running held tasks. The call records of the services and windows
 * sit behind one mutex per object, while the callbacks lie in public members for the test to
 * invoke. The session store differs, since it passes calls on to another store and throws only
 * where a flag asks for it. Held tasks run on the thread that calls runAll.
 */
#pragma once

// Stand-ins for what the session handler coordinator drives but does not own: the two
// preparation services, the driver windows, the export/import handler, and a session store
// that fails on demand. Thread-safe: the coordinator calls them from the UI thread, the
// lifecycle queue and background tasks.

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "domain/TestSession.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "sessions/PreparationServiceProtocols.h"
#include "sessions/SessionExportImportHandlerProtocol.h"
#include "sessions/TestSessionDriverWindowCoordinatorProtocol.h"
#include "support/BackgroundTasks.h"

namespace kelvora::testing {

// What both fake services share: a settable slot, a task flag, and a record of the calls.
template <class Protocol>
class FakePreparationService : public Protocol {
public:
    PreparationSlot slot() const override {
        std::lock_guard lock(mutex);
        return slot_;
    }
    bool hasPreparationTask() const override {
        std::lock_guard lock(mutex);
        return taskRunning;
    }
    void cancelPreparationTask() override {
        std::lock_guard lock(mutex);
        // Counts only a cancel that ended a running task: after claim and two calls here,
        // cancels() is 1. The slot keeps its session either way.
        if (taskRunning) ++taskCancels;
        taskRunning = false;
    }
    void cancelPreparation(const Uuid& sessionId) override {
        std::lock_guard lock(mutex);
        // Logged before the check, so cancelledFor() also lists requests that had no effect. With
        // A running, cancelling B adds B to the list but leaves the task running and cancels()
        // unchanged.
        cancelRequests.push_back(sessionId);
        if (slot_.holds(sessionId) && taskRunning) {
            taskRunning = false;
            ++taskCancels;
        }
    }
    void setOnSessionsChanged(PreparationServiceProtocol::SessionsChanged callback) override {
        onSessionsChanged = std::move(callback);
    }
    void setOnScheduleFinalization(PreparationServiceProtocol::ScheduleFinalization callback) override {
        onScheduleFinalization = std::move(callback);
    }
    void setOnSessionCompleted(PreparationServiceProtocol::SessionCompleted callback) override {
        onSessionCompleted = std::move(callback);
    }

    // A preparation of `sessionId` that runs (still preparing its device unless told).
    void claim(const Uuid& sessionId, bool preparingDevice = true) {
        std::lock_guard lock(mutex);
        // Replaces whatever the slot held; a task running for an earlier session is not counted as
        // cancelled.
        slot_ = {sessionId, preparingDevice};
        taskRunning = true;
    }
    // Leaves the task flag alone, so a test can set up a slot that is held while no task runs, or
    // the reverse.
    void setSlot(PreparationSlot slot) {
        std::lock_guard lock(mutex);
        slot_ = slot;
    }
    bool running() const {
        std::lock_guard lock(mutex);
        return taskRunning;
    }
    int cancels() const {
        std::lock_guard lock(mutex);
        return taskCancels;
    }
    std::vector<Uuid> cancelledFor() const {
        std::lock_guard lock(mutex);
        return cancelRequests;
    }

    // These fakes never invoke the callbacks themselves; a test calls them to report progress as a
    // service would.
    PreparationServiceProtocol::SessionsChanged onSessionsChanged;
    PreparationServiceProtocol::ScheduleFinalization onScheduleFinalization;
    PreparationServiceProtocol::SessionCompleted onSessionCompleted;

protected:
    // Shared with the derived classes, which guard their launch lists with it. It is not
    // recursive, so a method that holds it must not call another locking method such as slot() or
    // running().
    mutable std::mutex mutex;
    PreparationSlot slot_;
    bool taskRunning = false;
    int taskCancels = 0;
    std::vector<Uuid> cancelRequests;
};

class FakeSimPreparationService final : public FakePreparationService<SimPreparationServiceProtocol> {
public:
    struct Launch {
        Uuid sessionId;
        std::optional<std::string> udid;
        std::optional<std::string> name;
        bool erase;
        friend bool operator==(const Launch&, const Launch&) = default;
    };
    void launchSimulatorPreparation(const Uuid& sessionId, const std::optional<std::string>& udid,
                                    const std::optional<std::string>& name, bool eraseBeforeRun) override {
        // Only records: the slot and the task flag stay as they were. A test that needs a running
        // preparation calls claim as well.
        std::lock_guard lock(mutex);
        // Filled in declaration order. udid and name have the same type, so swapping those two
        // fields in Launch would still compile and mix them up.
        launches.push_back({sessionId, udid, name, eraseBeforeRun});
    }
    std::vector<Launch> launches;
};

class FakeAvdPreparationService final : public FakePreparationService<AvdPreparationServiceProtocol> {
public:
    struct Launch {
        Uuid sessionId;
        std::optional<std::string> avdName;
        bool wipeData;
        std::optional<std::string> avdPath;
        // Compares all the fields, so a test can check a whole expected launch at once.
        friend bool operator==(const Launch&, const Launch&) = default;
    };
    void launchAvdPreparation(const Uuid& sessionId, const std::optional<std::string>& avdName, bool wipeData,
                              const std::optional<std::string>& avdPath) override {
        std::lock_guard lock(mutex);
        launches.push_back({sessionId, avdName, wipeData, avdPath});
    }
    void setAvailableAvdsProvider(AvailableAvdsProvider provider) override { availableAvdsProvider = std::move(provider); }
    std::vector<Launch> launches;
    AvailableAvdsProvider availableAvdsProvider;
};

class FakeDriverWindows final : public TestSessionDriverWindowCoordinatorProtocol {
public:
    // The finalization handler is ignored. The start action is kept instead of run, so the test
    // decides when the user presses start.
    void openDriverWindow(const TestSession& session, SessionFinalizationHandler&, StartAction onStart) override {
        std::lock_guard lock(mutex_);
        // A history with repeats, while `open` is the current set: opening A, closing it and
        // opening it again leaves two entries here and one there. startActions grows in step, so
        // startActions[i] belongs to opened[i].
        opened.push_back(session.id);
        open.insert(session.id);
        startActions.push_back(std::move(onStart));
    }
    bool isWindowOpen(const Uuid& sessionId) const override {
        std::lock_guard lock(mutex_);
        return open.count(sessionId) > 0;
    }
    void setOnTerminate(Terminate callback) override { onTerminate = std::move(callback); }
    void setTestCaseRepository(TestCaseRepositoryProtocol* repository) override { testCases = repository; }

    // The user closes the window.
    void close(const Uuid& sessionId) {
        {
            std::lock_guard lock(mutex_);
            open.erase(sessionId);
        }
        // Runs after the lock is released, so the callback may call isWindowOpen without
        // deadlocking and finds the window gone. It also fires for a session whose window was not
        // open.
        if (onTerminate) onTerminate(sessionId);
    }

    std::vector<Uuid> opened;
    std::set<Uuid> open;
    std::vector<StartAction> startActions;
    Terminate onTerminate;
    // Not owned; kept so that a test can see which repository was handed over.
    TestCaseRepositoryProtocol* testCases = nullptr;

private:
    mutable std::mutex mutex_;
};

class FakeExportImportHandler final : public SessionExportImportHandlerProtocol {
public:
    void setOnError(std::function<void(const std::string&)> callback) override { onError = std::move(callback); }
    void setOnSessionsChanged(std::function<void()> callback) override { onSessionsChanged = std::move(callback); }
    std::function<void(const std::string&)> onError;
    std::function<void()> onSessionsChanged;
};

// A session store over a real one whose operations can be made to fail.
class FailingSessionRepository final : public TestSessionRepositoryProtocol {
public:
    // `inner` is held by reference and must outlive this object.
    explicit FailingSessionRepository(TestSessionRepositoryProtocol& inner) : inner_(inner) {}

    std::vector<TestSession> fetchAll(bool includeHidden) const override {
        // The check comes before the forwarded call, so a failure leaves the inner store
        // untouched.
        failIf(failFetchAll, "fetch all");
        return inner_.fetchAll(includeHidden);
    }
    std::optional<TestSession> fetch(const Uuid& id) const override {
        failIf(failFetch, "fetch");
        return inner_.fetch(id);
    }
    void insert(const TestSession& session) override {
        failIf(failInsert, "insert");
        inner_.insert(session);
    }
    void save(const TestSession& session) override { inner_.save(session); }
    void updateStatus(const Uuid& id, TestSessionStatus status) override {
        // failStatusFor only narrows the failure and does nothing unless failUpdateStatus is set.
        // With the flag set and failStatusFor = A, an update of A throws and one of B goes
        // through; with no id given, both throw.
        failIf(failUpdateStatus && (!failStatusFor || *failStatusFor == id), "update status");
        inner_.updateStatus(id, status);
    }
    void updateReportPath(const Uuid& id, const std::string& path) override { inner_.updateReportPath(id, path); }
    void setHidden(const Uuid& id, bool isHidden, std::optional<TimePoint> hiddenAt) override {
        inner_.setHidden(id, isHidden, hiddenAt);
    }
    void updateLogPaths(const Uuid& id, const std::string& folderPath, const std::string& filePath) override {
        inner_.updateLogPaths(id, folderPath, filePath);
    }

    bool failFetchAll = false;
    bool failFetch = false;
    bool failInsert = false;
    bool failUpdateStatus = false;
    std::optional<Uuid> failStatusFor;  // only this session's status update fails

private:
    static void failIf(bool fail, const std::string& what) {
        // The text names the operation, as in "disk full during insert", so a test can tell which
        // call failed.
        if (fail) throw std::runtime_error("disk full during " + what);
    }
    TestSessionRepositoryProtocol& inner_;
};

// Keeps posted tasks until the test runs them, so it decides what overlaps.
class HeldTasks final : public BackgroundTasks {
public:
    void post(Task task) override {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return tasks_.size();
    }
    // Runs the held tasks, oldest first, and those they post.
    void runAll() {
        for (;;) {
            Task task;
            {
                std::lock_guard lock(mutex_);
                // Looked at afresh for each task, so work posted meanwhile runs too: with A and B
                // held and A posting C, the order is A, B, C. A task that always posts another
                // would keep this loop going.
                if (tasks_.empty()) return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            // Called without the lock, because a task may call post, which takes the same mutex.
            task({});
        }
    }

private:
    mutable std::mutex mutex_;
    std::deque<Task> tasks_;
};

} // namespace kelvora::testing
