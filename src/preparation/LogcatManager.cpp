/*
 * Captures adb logcat output into a file for each test session and reports in the session log how
 * each capture ended. startLogcat starts a copy thread, which runs adb, feeds its output to a
 * size-limited sink and passes each state change to the manager as a job on a serial queue. Those
 * jobs, the public calls and the waiters share the session tables under mutex_. A process-wide
 * registry maps a session to its manager, so callers without a manager at hand can still reach the
 * capture. Where both locks are needed, mutex_ is taken before the registry's mutex, and new code
 * has to keep that order.
 */
#include "preparation/LogcatManager.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include "domain/TestSession.h"
#include "platform/process/ShellProcessRunner.h"
#include "platform/process/StreamingProcess.h"
#include "preparation/PreparationSteps.h"
#include "preparation/android/AvdPipelineStepRunner.h"
#include "support/DateFormatter.h"
#include "support/KelvoraError.h"

namespace kelvora {

namespace {

// The process-wide tables. Made once and never destroyed: queue jobs draining at exit may
// still reach them.
struct Registry {
    // Guards both tables. The managers are held weakly, so an entry here does not keep a manager
    // alive.
    std::mutex mutex;
    std::map<Uuid, std::weak_ptr<LogcatManager>> managers;
    std::set<Uuid> live;
};

Registry& registry() {
    static auto* instance = new Registry;
    return *instance;
}

// Compares ownership without locking either pointer, so it also works once the manager has
// expired.
bool sameOwner(const std::weak_ptr<LogcatManager>& a, const std::weak_ptr<LogcatManager>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

void setLive(const Uuid& sessionId, bool live) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (live) r.live.insert(sessionId);
    else r.live.erase(sessionId);
}

bool allDigits(const std::string& text) {
    // The empty text needs its own test, since all_of is true for an empty range.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Duration secondsDuration(double seconds) {
    // Keeps the conversion in range: -5 becomes 0, 100,000 becomes 86,400 (one day), and NaN or
    // infinity becomes 0, which makes a wait give up at its first check.
    const double bounded = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 86'400.0) : 0.0;
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(bounded));
}

std::string orDash(const std::optional<std::string>& value) { return value ? *value : std::string("—"); }

std::string label(std::string_view name) {
    std::string out(name);
    // Pads to 12 columns so the colons line up: "AVD" gets nine spaces. The max keeps a longer
    // name from being cut.
    out.resize(std::max<std::size_t>(out.size(), 12), ' ');
    return out + ": ";
}

// Routes the bricks' calls to the session's registered manager.
class RegistryHandover final : public LogcatHandover {
public:
    bool hasCapture(const Uuid& id) const override { return LogcatManager::registeredManager(id) != nullptr; }
    bool isStreamLive(const Uuid& id) const override { return LogcatManager::isLiveStream(id); }
    void expectStreamEnd(const Uuid& id) override { LogcatManager::expectStop(id); }
    void forgetExpectedStreamEnd(const Uuid& id) override { LogcatManager::clearExpectedStop(id); }
    void restartCapture(const Uuid& id, const std::optional<std::string>& serial,
                        const std::optional<std::string>& packageName, const RunText& reason) override {
        // The shared pointer keeps the manager alive for the length of the call, even if its other
        // owners let go meanwhile. Without a registered manager the call does nothing.
        if (auto manager = LogcatManager::registeredManager(id)) manager->restartCapture(id, serial, packageName, reason, {});
    }
    void pauseAppScopedCapture(const Uuid& id, const RunText& reason) override {
        if (auto manager = LogcatManager::registeredManager(id)) manager->suspendFilteredCapture(id, reason);
    }
};

} // namespace

struct LogcatManager::Stream {
    // Set by the copy thread as its last step, so reapFinishedStreams can tell which threads can
    // be joined without a real wait.
    std::atomic<bool> done{false};
    std::jthread thread;  // last: joined before `done` goes away
};

std::shared_ptr<LogcatManager> LogcatManager::create(Options options) {
    return std::make_shared<LogcatManager>(Passkey{}, std::move(options));
}

LogcatManager::LogcatManager(Passkey, Options options) : options_(std::move(options)) {
    // Fills in what the caller left out, so the other methods can use the clock and pidOf without
    // testing them for null.
    if (!options_.clock) options_.clock = &Clock::system();
    if (!options_.pidOf) {
        options_.pidOf = [](const std::string& adbPath, const std::optional<std::string>& serial,
                            const std::string& packageName, std::stop_token stop) {
            return AvdPipelineStepRunner().pidOf(adbPath, serial, packageName, std::move(stop));
        };
    }
}

LogcatManager::~LogcatManager() {
    std::map<Uuid, std::shared_ptr<StreamingProcess>> processes;
    {
        std::lock_guard lock(mutex_);
        // Set under the same lock startLogcat holds while it adds a stream, so no stream can join
        // the list after this point. Queue jobs that run later see the flag and leave the tables
        // mostly alone.
        destroying_ = true;
        processes.swap(processes_);
    }
    for (auto& [id, process] : processes) process->terminate();
    // Reaches a process that has started but whose registerProcess job has not run yet, and so was
    // not in the map above. All streams are asked to stop before the first join, so they wind down
    // side by side.
    for (auto& stream : streams_) stream->thread.request_stop();
    streams_.clear();  // joins
    queue_.sync();     // the last hand-overs see the manager gone
}

// MARK: - Registry

std::shared_ptr<LogcatManager> LogcatManager::registeredManager(const Uuid& sessionId) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.managers.find(sessionId);
    if (it == r.managers.end()) return nullptr;
    auto manager = it->second.lock();
    // Expired entries are dropped when a lookup meets them.
    if (!manager) r.managers.erase(it);
    return manager;
}

void LogcatManager::expectStop(const Uuid& sessionId) {
    if (auto manager = registeredManager(sessionId)) {
        std::lock_guard lock(manager->mutex_);
        // A mark is set just for an active stream. Left behind with no stream to use it up, it
        // would make a later stream's unexpected end look planned.
        if (manager->activeStreamSessions_.contains(sessionId)) manager->expectedStops_.insert(sessionId);
    }
}

void LogcatManager::clearExpectedStop(const Uuid& sessionId) {
    if (auto manager = registeredManager(sessionId)) {
        std::lock_guard lock(manager->mutex_);
        // Takes back a mark whose planned stop did not happen, so that a real loss of the stream
        // is reported as unexpected again.
        manager->expectedStops_.erase(sessionId);
    }
}

bool LogcatManager::isLiveStream(const Uuid& sessionId) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Needs no manager: registerProcess adds the session to this table and endStream removes it.
    return r.live.contains(sessionId);
}

std::set<Uuid> LogcatManager::liveStreamSessions() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.live;
}

std::shared_ptr<LogcatHandover> LogcatManager::registryHandover() {
    static const auto instance = std::make_shared<RegistryHandover>();
    return instance;
}

// This and the handover methods below go through the registry, so they act on whichever manager is
// registered for the session, which need not be this one.
bool LogcatManager::hasCapture(const Uuid& sessionId) const { return registeredManager(sessionId) != nullptr; }
bool LogcatManager::isStreamLive(const Uuid& sessionId) const { return isLiveStream(sessionId); }
void LogcatManager::expectStreamEnd(const Uuid& sessionId) { expectStop(sessionId); }
void LogcatManager::forgetExpectedStreamEnd(const Uuid& sessionId) { clearExpectedStop(sessionId); }

void LogcatManager::restartCapture(const Uuid& sessionId, const std::optional<std::string>& serial,
                                   const std::optional<std::string>& packageName, const RunText& reason) {
    registryHandover()->restartCapture(sessionId, serial, packageName, reason);
}

void LogcatManager::pauseAppScopedCapture(const Uuid& sessionId, const RunText& reason) {
    registryHandover()->pauseAppScopedCapture(sessionId, reason);
}

// MARK: - Snapshot

std::optional<LogcatManager::CaptureParams> LogcatManager::captureParams(const Uuid& sessionId) const {
    // The snapshot methods return copies made under the lock. An answer can be out of date by the
    // time the caller uses it.
    std::lock_guard lock(mutex_);
    const auto it = captureParams_.find(sessionId);
    return it == captureParams_.end() ? std::nullopt : std::optional(it->second);
}

bool LogcatManager::hasProcess(const Uuid& sessionId) const {
    std::lock_guard lock(mutex_);
    return processes_.contains(sessionId);
}

std::optional<std::int32_t> LogcatManager::processId(const Uuid& sessionId) const {
    std::lock_guard lock(mutex_);
    const auto it = processes_.find(sessionId);
    return it == processes_.end() ? std::nullopt : std::optional(it->second->pid());
}

bool LogcatManager::isStreaming(const Uuid& sessionId) const {
    std::lock_guard lock(mutex_);
    return activeStreamSessions_.contains(sessionId);
}

bool LogcatManager::isStopExpected(const Uuid& sessionId) const {
    std::lock_guard lock(mutex_);
    return expectedStops_.contains(sessionId);
}

std::optional<std::uint64_t> LogcatManager::capturedBytes(const Uuid& sessionId) const {
    std::lock_guard lock(mutex_);
    // endStream stores this total, so the figure does not follow a stream that is still copying.
    const auto it = capturedBytesBySession_.find(sessionId);
    return it == capturedBytesBySession_.end() ? std::nullopt : std::optional(it->second);
}

std::optional<std::filesystem::path> LogcatManager::sessionLogURL(const Uuid& sessionId) const {
    std::lock_guard lock(mutex_);
    const auto it = sessionLogURLs_.find(sessionId);
    return it == sessionLogURLs_.end() ? std::nullopt : std::optional(it->second);
}

// MARK: - Start

std::vector<std::string> LogcatManager::logcatArguments(const std::optional<std::string>& serial,
                                                        const std::optional<std::string>& pid) {
    std::vector<std::string> args;
    // The serial has to come before the logcat word, where adb reads -s as its own device option.
    // Serial "emulator-5554" with pid "1234" gives -s emulator-5554 logcat --pid=1234.
    if (serial) args = {"-s", *serial};
    args.emplace_back("logcat");
    if (pid) args.push_back("--pid=" + *pid);
    return args;
}

bool LogcatManager::startLogcat(const Uuid& sessionId, const std::string& adbPath,
                                const std::filesystem::path& captureFile, const std::optional<std::string>& serial,
                                const std::optional<std::string>& pid,
                                const std::optional<std::filesystem::path>& sessionLogURL) {
    const auto id = sessionId.toString();
    log_.debug("startLogcat() -- session=" + id + ", logFile=" + captureFile.filename().string() +
               ", serial=" + serial.value_or("any") + ", pid=" + pid.value_or("all"));
    // Stored ahead of the checks below, so the session log stays known even when the start is
    // refused. A start without a URL keeps the one stored earlier.
    if (sessionLogURL) {
        std::lock_guard lock(mutex_);
        sessionLogURLs_[sessionId] = *sessionLogURL;
    }
    if (adbPath.empty()) {
        log_.warning("startLogcat() -- skipped, adb path is empty");
        return false;
    }
    // adb hands the logcat words to the device's shell: only a process number may go there.
    if (pid && !allDigits(*pid)) {
        log_.error("startLogcat() -- refused, pid is not a number: " + *pid);
        return false;
    }
    // Without O_CREAT the capture file has to exist already, or the start fails. O_APPEND puts
    // each write at the end of the file, so a new stream continues after an earlier one's output,
    // and O_CLOEXEC keeps the descriptor out of programs started later.
    const int fd = ::open(captureFile.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        log_.error("startLogcat() -- cannot open log file for writing: " + captureFile.string());
        return false;
    }

    CaptureParams params{adbPath, captureFile, serial, pid.has_value(), pid};
    std::uint64_t startingTotal = 0;
    {
        std::lock_guard lock(mutex_);
        captureParams_[sessionId] = params;
        {
            auto& r = registry();
            std::lock_guard registryLock(r.mutex);
            // The manager that starts a capture last takes over the session's entry, which is why
            // stopLogcat checks the owner before it erases one.
            r.managers[sessionId] = weak_from_this();
        }
        // The byte count runs on across the session's streams: if an earlier one ended at 3,000
        // bytes, the new sink starts at 3,000, so a restart does not win a fresh allowance under
        // the cap.
        if (const auto it = capturedBytesBySession_.find(sessionId); it != capturedBytesBySession_.end())
            startingTotal = it->second;
    }
    const auto offset = ::lseek(fd, 0, SEEK_END);
    log_.debug("startLogcat() -- file handle opened, offset=" + std::to_string(offset));

    // Has to run before the lock below, because it takes mutex_ itself.
    reapFinishedStreams();
    std::lock_guard lock(mutex_);
    // The descriptor is closed here and in the catch below because no thread has taken it over
    // yet.
    if (destroying_) {
        ::close(fd);
        return false;
    }
    auto stream = std::make_unique<Stream>();
    // Points into the heap object, so it stays valid when the unique_ptr is moved into streams_.
    auto* done = &stream->done;
    try {
        stream->thread = std::jthread([this, sessionId, params, fd, startingTotal, done](std::stop_token stop) {
            runStream(std::move(stop), sessionId, params, fd, startingTotal);
            *done = true;
        });
    } catch (const std::system_error& e) {
        ::close(fd);
        log_.error(std::string("Failed to start logcat: ") + e.what());
        return false;
    }
    // The new thread may already be running, but its endStream or launchFailed job needs mutex_,
    // so the count cannot be lowered before it is raised here.
    ++streamsInFlight_[sessionId];
    streams_.push_back(std::move(stream));
    return true;
}

void LogcatManager::reapFinishedStreams() {
    std::vector<std::unique_ptr<Stream>> finished;
    {
        std::lock_guard lock(mutex_);
        // Running streams stay at the front in their order and finished ones move out. Without
        // this step a manager would pile up one ended thread for each capture it has started.
        const auto split = std::stable_partition(streams_.begin(), streams_.end(),
                                                 [](const auto& s) { return !s->done.load(); });
        std::move(split, streams_.end(), std::back_inserter(finished));
        streams_.erase(split, streams_.end());
    }
    finished.clear();  // joined outside the lock: they have returned already
}

// MARK: - Copy thread

void LogcatManager::runStream(std::stop_token stop, Uuid sessionId, CaptureParams params, int fd,
                              std::uint64_t startingTotal) {
    // Runs on the stream's own thread. It leaves the session tables to jobs on queue_, which the
    // destructor drains after joining this thread, so the captured this stays valid in them.
    const auto id = sessionId.toString();
    const auto fileName = params.captureFileURL.filename().string();
    LogcatCaptureSink sink(fd, startingTotal, options_.limits, options_.syncFile);

    std::string error;
    const auto process =
        StreamingProcess::start(params.adbPath, logcatArguments(params.serial, params.pid), std::nullopt, error);
    if (!process) {
        log_.error("Failed to start logcat: " + error);
        sink.close();
        queue_.async([this, sessionId] { launchFailed(sessionId); });
        return;
    }
    // If the stop was requested before this line, the callback runs at once, so a stop during the
    // launch is not missed.
    std::stop_callback interrupt(stop, [process] { process->interrupt(); });
    log_.info("logcat started (pid=" + std::to_string(process->pid()) + ") -> " + fileName);
    // Queued from the same thread as endStream below. The serial queue keeps that order, so a
    // stream is entered as active before it is taken out, however short it was.
    queue_.async([this, sessionId, process] { registerProcess(sessionId, process); });

    bool capped = false;
    std::array<char, 65536> buffer;
    for (;;) {
        // A zero count means the output has ended; a refused write means the size limit has been
        // reached.
        const auto n = process->read(buffer.data(), buffer.size());
        if (n == 0) break;
        if (!sink.write(std::string_view(buffer.data(), n))) {
            capped = true;
            break;
        }
    }
    if (capped) {
        log_.warning("logcat output exceeds " + std::to_string(options_.limits.cap / (1024 * 1024)) +
                     " MB cap — stopping capture for session " + id);
    }
    // After a cap nobody reads the output any more, so it is closed before the wait for the exit;
    // a child writing into an unread pipe could otherwise block and not exit.
    process->closeOutput();
    // Closed before endStream is queued, so whoever waits for the stream's end finds no more bytes
    // being added to the file.
    sink.close();
    const auto total = sink.total();
    // This stream's own share: a start at 3,000 and a total of 5,000 make 2,000 bytes.
    const auto streamBytes = total - startingTotal;
    log_.info("logcat stream ended for session " + id + " -- " + std::to_string(streamBytes) +
              " bytes written (session total " + std::to_string(total) + ")");
    queue_.async([this, sessionId, total, capped, streamBytes] { endStream(sessionId, total, capped, streamBytes); });

    // When this gives false, the process keeps its place in processes_ until a stop, a later
    // stream or the destructor takes it out.
    if (process->waitForExit()) queue_.async([this, sessionId, process] { processExited(sessionId, process); });
}

// MARK: - Hand-overs (serial queue)

void LogcatManager::registerProcess(const Uuid& sessionId, const std::shared_ptr<StreamingProcess>& process) {
    {
        std::lock_guard lock(mutex_);
        // Once destruction has begun, the destructor has already emptied processes_ and would not
        // find this one, so it is terminated below instead.
        if (!destroying_) {
            processes_[sessionId] = process;
            activeStreamSessions_.insert(sessionId);
            setLive(sessionId, true);
            wakeWaiters();
            return;
        }
    }
    log_.warning("LogcatManager deallocated -- terminating orphaned logcat process");
    process->terminate();
}

void LogcatManager::endStream(const Uuid& sessionId, std::uint64_t total, bool capped, std::uint64_t streamBytes) {
    std::optional<std::filesystem::path> logURL;
    bool expected = false;
    {
        std::lock_guard lock(mutex_);
        // The entry goes when the count reaches zero, so the map holds just the sessions with a
        // stream still under way.
        if (auto it = streamsInFlight_.find(sessionId); it != streamsInFlight_.end() && --it->second <= 0)
            streamsInFlight_.erase(it);
        if (destroying_) {
            setLive(sessionId, false);
            return;
        }
        capturedBytesBySession_[sessionId] = total;
        // Uses the mark up: it excuses this one end, and the next stream starts without it.
        expected = expectedStops_.erase(sessionId) > 0;
        // The path is copied so that the event can be written after the lock is released.
        if (const auto it = sessionLogURLs_.find(sessionId); it != sessionLogURLs_.end()) logURL = it->second;
    }
    // The stream counts as ended only once its closing event is queued, so whoever waited for the
    // end (a stop, a restart) writes its own lines after it.
    const auto ended = [&] {
        std::lock_guard lock(mutex_);
        setLive(sessionId, false);
        activeStreamSessions_.erase(sessionId);
        wakeWaiters();
    };
    // The cap is tested first, so a capped stream is reported as capped even when a stop was
    // expected too. That message gives the session total, the other two this stream's bytes.
    if (capped) {
        writeEvent(logURL, LogLevel::warn,
                   "LOGCAT CAPTURE STOPPED AT THE SIZE CAP — %@ bytes captured. Nothing after this point is "
                   "recorded, so later assertLogcat steps will find nothing.",
                   {std::to_string(total)});
    } else if (!expected) {
        writeEvent(logURL, LogLevel::warn,
                   "LOGCAT CAPTURE STOPPED UNEXPECTEDLY — %@ bytes captured, the stream ended on its own. The "
                   "app's process or the emulator is gone, so assertLogcat cannot match anything after this point.",
                   {std::to_string(streamBytes)});
    } else {
        writeEvent(logURL, LogLevel::info, "LOGCAT CAPTURE CLOSED — %@ bytes captured", {std::to_string(streamBytes)});
    }
    ended();
}

void LogcatManager::processExited(const Uuid& sessionId, const std::shared_ptr<StreamingProcess>& process) {
    {
        std::lock_guard lock(mutex_);
        if (destroying_) return;
        const auto it = processes_.find(sessionId);
        // A restart may have put a new process under the same session already. Comparing the
        // pointers keeps the old one's late exit from removing its successor.
        if (it == processes_.end() || it->second != process) return;
        processes_.erase(it);
    }
    log_.info("logcat process auto-cleaned (pid=" + std::to_string(process->pid()) + ") for session " +
              sessionId.toString());
}

void LogcatManager::launchFailed(const Uuid& sessionId) {
    std::lock_guard lock(mutex_);
    // The session was not entered as active by this launch, so the count is all there is to undo.
    // Waiters are woken to look at the state again.
    if (auto it = streamsInFlight_.find(sessionId); it != streamsInFlight_.end() && --it->second <= 0)
        streamsInFlight_.erase(it);
    wakeWaiters();
}

void LogcatManager::writeEvent(const std::optional<std::filesystem::path>& logURL, LogLevel level, std::string key,
                               std::vector<RunTextArg> args) const {
    if (!logURL) return;
    appendPreparationEvent(*options_.clock, *logURL, std::nullopt, level, std::move(key), std::move(args));
}

// MARK: - Waiting

void LogcatManager::wakeWaiters() {
    // Called with mutex_ held. Each stop source serves for one wake-up; a waiter whose condition
    // is still false adds a new one on its next round.
    for (auto& waiter : waiters_) waiter->request_stop();
    waiters_.clear();
}

bool LogcatManager::waitFor(const std::function<bool()>& done, double timeoutSeconds, std::stop_token stop) {
    auto& clock = *options_.clock;
    // Fixed once on the steady clock, so repeated wake-ups do not stretch the timeout.
    const auto deadline = clock.deadlineAfter(secondsDuration(timeoutSeconds));
    for (;;) {
        auto waiter = std::make_shared<std::stop_source>();
        {
            std::lock_guard lock(mutex_);
            // Runs with mutex_ held, so the predicate must not lock it again. It is tested before
            // the deadline, so a condition that is already true succeeds even with a timeout of 0.
            if (done()) return true;
            if (clock.steadyNow() >= deadline || stop.stop_requested()) return false;
            // Added under the same lock as the test above. A change made right after the test
            // therefore finds this waiter and wakes it, instead of being noticed after a full poll
            // interval.
            waiters_.push_back(waiter);
        }
        {
            // Passes the caller's stop on to the sleeping waiter. The next round then returns
            // false, unless the condition has become true meanwhile.
            std::stop_callback relay(stop, [waiter] { waiter->request_stop(); });
            try {
                clock.sleepFor(pollInterval, waiter->get_token());
            } catch (const CancellationError&) {
                // A state change or the caller's stop: look again.
            }
        }
        std::lock_guard lock(mutex_);
        std::erase(waiters_, waiter);
    }
}

bool LogcatManager::waitUntilStreaming(const Uuid& sessionId, double timeoutSeconds, std::stop_token stop) {
    // True means that adb was started and registered, not that any output has arrived. A failed
    // launch shows up as a timeout.
    return waitFor([&] { return activeStreamSessions_.contains(sessionId); }, timeoutSeconds, std::move(stop));
}

// MARK: - Stop

std::string LogcatManager::footerTimestamp(TimePoint now) {
    return DateFormatter("yyyy-MM-dd HH:mm:ss.SSS", {}, RunText::currentLocale()).format(now);
}

std::string LogcatManager::footerBlock(const Uuid& sessionId, const TestSession& session, TimePoint now,
                                       const std::string& timestamp) {
    const std::string rule(72, '=');
    std::string elapsed = "N/A";
    if (session.startedAt) {
        // A wall clock set back since the start reads as no time passed.
        const auto s = std::max<std::int64_t>(
            std::chrono::duration_cast<std::chrono::seconds>(now - *session.startedAt).count(), 0);
        // 3,725 seconds give 01:02:05. Hours are not wrapped into days, so 100 hours read
        // 100:00:00.
        elapsed = fmt::format("{:02}:{:02}:{:02}", s / 3600, (s % 3600) / 60, s % 60);
    }
    std::string avd = session.avdDisplayName ? *session.avdDisplayName : orDash(session.avdName);
    std::string out = "\n";
    out += rule + "\n";
    out += "SESSION TERMINATED\n";
    out += rule + "\n";
    out += label("Timestamp") + timestamp + "\n";
    out += label("Session ID") + sessionId.toString() + "\n";
    out += label("Application") + session.applicationName + "\n";
    out += label("File") + session.fileName + "\n";
    out += label("Test Case") + orDash(session.testCaseName) + "\n";
    out += label("AVD") + avd + "\n";
    out += label("Elapsed") + elapsed + "\n";
    out += rule + "\n";
    return out;
}

// Ends the capture without waiting for the stream to finish; stopAndAwaitLogcat is the call that
// waits. The footer is written only when a session with a log path is given.
void LogcatManager::stopLogcat(const Uuid& sessionId, const TestSession* session) {
    const auto id = sessionId.toString();
    const bool hasLogFile = session && session->logFilePath;
    log_.debug("stopLogcat() -- session=" + id + ", hasLogFile=" + (hasLogFile ? "true" : "false"));
    if (hasLogFile) {
        const auto now = options_.clock->now();
        // Built here because the job below may run after the caller's session object is gone; it
        // gets copies of all it needs.
        auto block = footerBlock(sessionId, *session, now, footerTimestamp(now));
        const std::filesystem::path logFile = *session->logFilePath;
        // On the session log's own write queue, so the footer lands after the lines written before it.
        SessionLogService::writeQueue().async([logFile, block = std::move(block), id] {
            // There is no O_CREAT, so a session log that has been removed is not brought back just
            // to hold a footer.
            const int fd = ::open(logFile.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (fd < 0) return;
            std::size_t written = 0;
            // A write may take only part of the block: if 400 of 600 bytes go out, the next round
            // sends the remaining 200 from offset 400. An interrupted call is repeated, and any
            // other error ends the loop.
            while (written < block.size()) {
                const auto n = ::write(fd, block.data() + written, block.size() - written);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) break;
                written += static_cast<std::size_t>(n);
            }
            ::close(fd);
            AppLogger("LogcatManager").info("Log finalized for session " + id);
        });
    }

    std::shared_ptr<StreamingProcess> process;
    {
        std::lock_guard lock(mutex_);
        // Marked before the process is terminated below, so endStream logs a plain close and not
        // an unexpected stop.
        if (activeStreamSessions_.contains(sessionId)) expectedStops_.insert(sessionId);
        captureParams_.erase(sessionId);
        {
            auto& r = registry();
            std::lock_guard registryLock(r.mutex);
            const auto it = r.managers.find(sessionId);
            // Another manager may have started a capture for this session since; its entry has to
            // stay.
            if (it != r.managers.end() && sameOwner(it->second, weak_from_this())) r.managers.erase(it);
        }
        if (const auto it = processes_.find(sessionId); it != processes_.end()) {
            process = it->second;
            // Taken out here, so the later processExited job finds no match and leaves quietly.
            processes_.erase(it);
        }
    }
    if (!process) {
        log_.debug("no logcat process found for session " + id);
    } else if (process->isRunning()) {
        process->terminate();
        log_.info("logcat process terminated (pid=" + std::to_string(process->pid()) + ") for session " + id);
    } else {
        log_.debug("logcat process already exited for session " + id);
    }
}

void LogcatManager::stopAndAwaitLogcat(const Uuid& sessionId, double timeoutSeconds, std::stop_token stop) {
    const auto id = sessionId.toString();
    std::shared_ptr<StreamingProcess> process;
    {
        std::lock_guard lock(mutex_);
        // With no active stream there is nothing to wait for. Unlike stopLogcat, this method
        // leaves the capture parameters and the registry entry in place, and the process stays
        // listed until processExited removes it.
        if (!activeStreamSessions_.contains(sessionId)) return;
        expectedStops_.insert(sessionId);
        if (const auto it = processes_.find(sessionId); it != processes_.end()) process = it->second;
    }
    if (process && process->isRunning()) {
        process->terminate();
        log_.info("stopAndAwaitLogcat — terminated logcat for session " + id + ", awaiting flush");
    }
    // The session leaves activeStreamSessions_ after endStream has handed over its closing event,
    // so lines the caller writes next come after it. A timeout is merely logged, and the expected
    // mark stays for the late end.
    if (!waitFor([&] { return !activeStreamSessions_.contains(sessionId); }, timeoutSeconds, std::move(stop))) {
        // Casting infinity or NaN to an integer is undefined, so both read as 0 here. Fractions
        // are dropped: 2.9 is logged as 2s.
        const auto whole = std::isfinite(timeoutSeconds) ? static_cast<long long>(timeoutSeconds) : 0LL;
        log_.warning("stopAndAwaitLogcat — timed out (" + std::to_string(whole) + "s) waiting for logcat flush, session " +
                     id);
    }
}

void LogcatManager::terminateAll() {
    std::map<Uuid, std::shared_ptr<StreamingProcess>> processes;
    {
        std::lock_guard lock(mutex_);
        log_.debug("LogcatManager.terminateAll() -- terminating " + std::to_string(processes_.size()) + " process(es)");
        // Marks the active streams before any process is terminated, so their ends are not
        // reported as unexpected.
        for (const auto& [id, process] : processes_)
            if (activeStreamSessions_.contains(id)) expectedStops_.insert(id);
        // The processes move to a local map so that they can be terminated after the lock is
        // released. Their streams end later through the queue; this method does not wait for them.
        processes.swap(processes_);
        captureParams_.clear();
        const auto self = weak_from_this();
        auto& r = registry();
        std::lock_guard registryLock(r.mutex);
        // Removes this manager's entries and, in passing, those of managers that no longer exist.
        // Entries of other living managers stay.
        std::erase_if(r.managers, [&](const auto& entry) {
            return entry.second.expired() || sameOwner(entry.second, self);
        });
    }
    for (const auto& [id, process] : processes) {
        if (!process->isRunning()) continue;
        process->terminate();
        log_.info("terminateAll: logcat terminated for session " + id.toString());
    }
}

} // namespace kelvora
