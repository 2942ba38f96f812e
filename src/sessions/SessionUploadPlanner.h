#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stop_token>
#include <vector>

#include "artifacts/enqueue/UploadDecision.h"
#include "domain/script/BrickTraceEntry.h"
#include "support/AppLogger.h"
#include "support/SerialWorkQueue.h"
#include "support/Signal.h"
#include "support/Uuid.h"

namespace kelvora {

class SessionControlRegistry;
class TestSessionRepositoryProtocol;

// Plans the automatic upload of a run's artifacts exactly once per session, after the device
// is released, and runs the tester's manual uploads. A run reports its end twice: when its
// script ends (with the brick trace) and when its control bridge is unregistered, later when
// the device stays alive after the script. Whichever comes first with the device released
// plans the upload; a script end while the device lives keeps the trace for the control end.
//
// Threads: the two end events may come on any thread, a run's own included, and return at
// once; the decision to plan is taken under one lock before any wait, so two end events of one
// session never both plan. The logcat wait (at most 5 s) and the enqueue run on the planner's
// own worker.
class SessionUploadPlanner {
public:
    // Ends the session's logcat capture and waits at most the given seconds for it to close.
    using AwaitLogcat = std::function<void(const Uuid&, double timeoutSeconds, std::stop_token)>;
    // Queues the session's artifacts: manual, the brick trace, the decision.
    using Enqueue = std::function<void(const Uuid&, bool manual, std::vector<BrickTraceEntry>, const UploadDecision&)>;
    // Retries the session's failed uploads on the tester's demand.
    using RetrySession = std::function<void(const Uuid&)>;

    struct Dependencies {
        TestSessionRepositoryProtocol& repository;
        SessionControlRegistry& registry;
        AwaitLogcat awaitLogcat{};   // optional: no wait
        Enqueue enqueue{};           // optional: nothing is uploaded
        RetrySession retrySession{}; // optional: manual uploads go through the enqueue
    };

    static constexpr double logcatWaitSeconds = 5.0;

    explicit SessionUploadPlanner(Dependencies deps);
    // Stops a logcat wait in progress; uploads already planned are still queued.
    ~SessionUploadPlanner();
    SessionUploadPlanner(const SessionUploadPlanner&) = delete;
    SessionUploadPlanner& operator=(const SessionUploadPlanner&) = delete;

    // A bridge of the session's run still holds an emulator serial or a simulator.
    bool hasLiveDevice(const Uuid& sessionId) const;

    // The run's script ended with this trace.
    void handleSessionCompleted(const Uuid& sessionId, std::vector<BrickTraceEntry> brickTrace);
    // The run's control bridge was unregistered.
    void handleSessionControlEnded(const Uuid& sessionId);
    // The tester asked to upload the session: a retry when one is wired, else a manual enqueue.
    // Blocking: call it on a worker thread.
    void uploadSessionManually(const Uuid& sessionId);

    std::map<Uuid, std::vector<BrickTraceEntry>> pendingBrickTraces() const;
    std::set<Uuid> autoUploadTriggered() const;
    // Waits until every upload planned so far has been handed to the enqueue.
    void waitUntilIdle();

    // Tells the session whose upload state may have moved: a trace kept for later, a planned
    // upload queued, a manual upload or retry done.
    Signal<const Uuid&> uploadsChanged;

    const AppLogger logger{"TestSessionsViewModel"};

private:
    void plan(const Uuid& sessionId, std::vector<BrickTraceEntry> brickTrace);
    void uploadAfterRun(const Uuid& sessionId, std::vector<BrickTraceEntry> brickTrace);

    Dependencies deps_;
    mutable std::mutex mutex_;
    std::map<Uuid, std::vector<BrickTraceEntry>> pending_;
    std::set<Uuid> triggered_;
    std::stop_source stopping_;
    SerialWorkQueue worker_{"SessionUploadPlanner"}; // last: its jobs use the members above
};

} // namespace kelvora
