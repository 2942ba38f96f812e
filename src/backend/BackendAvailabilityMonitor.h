#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "backend/BackendAvailability.h"
#include "backend/MaintenanceSchedule.h"
#include "platform/http/HttpClient.h"
#include "support/AppLogger.h"
#include "support/Clock.h"
#include "support/Signal.h"

namespace kelvora {

struct AppEnvironment;
class AppSignals;
class UserDefaults;

// The application's one view of whether the backend can be used: its own probe of the
// health endpoint, reports from the API clients, and the published maintenance schedule.
//
// State sits behind one mutex; observers hear of real changes only, outside the lock, on the
// thread that made the change. One probe thread runs for the monitor's life once started:
// while online it wakes every 300 s and sends nothing; otherwise it probes after 5, 30 and
// then every 60 s. An outage report wakes it to refresh the schedule and probe at once, so a
// reporting client never waits on a probe. Detection is off in the local app mode.
class BackendAvailabilityMonitor {
public:
    // Sends one request; throws (UrlError) when no answer arrives.
    using Fetch = std::function<HttpResponse(const HttpRequest&, std::stop_token)>;

    struct Configuration {
        std::string apiBaseURL;
        bool isDetectionEnabled = true;
        Fetch fetchData;
        UserDefaults* userDefaults = nullptr;
        Clock* clock = nullptr;
        AppLogger logger{"BackendAvailability"};
    };

    // As the composition root builds it: the environment's API base, detection unless the app
    // mode is local, the shared HTTP client, the standard user defaults and the boot-time clock.
    static Configuration configuration(const AppEnvironment& environment);

    static constexpr const char* scheduleCacheKey = "KLV_MAINTENANCE_SCHEDULE";
    static constexpr std::chrono::seconds onlineInterval{300};
    static constexpr std::chrono::seconds requestTimeout{10};

    // Starts with `online` and the cached schedule; probes nothing until startProbing.
    explicit BackendAvailabilityMonitor(Configuration configuration);
    BackendAvailabilityMonitor(Configuration configuration, AppSignals& signals);
    // Stops the probe thread (a request in flight is cancelled) and joins it.
    ~BackendAvailabilityMonitor();
    BackendAvailabilityMonitor(const BackendAvailabilityMonitor&) = delete;
    BackendAvailabilityMonitor& operator=(const BackendAvailabilityMonitor&) = delete;

    BackendAvailability availability() const;
    bool isUsable() const { return availability().isUsable(); }
    std::optional<MaintenanceSchedule> schedule() const;
    std::optional<TimePoint> unavailableSince() const;
    std::optional<TimePoint> nextProbeAt() const;
    int failedProbeStreak() const;
    bool isProbing() const;
    bool isDetectionEnabled() const { return config_.isDetectionEnabled; }

    Signal<const BackendAvailability&> availabilityChanged;
    Signal<const std::optional<MaintenanceSchedule>&> scheduleChanged;
    Signal<const std::optional<TimePoint>&> unavailableSinceChanged;
    Signal<const std::optional<TimePoint>&> nextProbeAtChanged;

    // Starts the probe thread when detection is on and it does not run yet.
    void startProbing();
    // Blocking; a manual check calls these two in turn.
    void fetchMaintenanceSchedule(std::stop_token stop = {});
    void probeHealth(std::stop_token stop = {});

    // Client reports; none blocks.
    void noteBackendUnreachable(const std::string& detail);
    void noteServerStatus(std::optional<int> httpStatus, std::optional<std::string> errorCode);
    void noteBackendReachable();
    // The health reporter handed to the API clients.
    void report(const BackendHealthEvent& event);
    std::function<void(const BackendHealthEvent&)> healthReporter();

    // The scheduled-sleep notice at `at` (now when absent), after refreshing the schedule;
    // nothing while awake, without a schedule or with detection off. Blocking.
    std::optional<std::string> maintenanceMessage(std::optional<TimePoint> at = std::nullopt,
                                                  std::stop_token stop = {});

    // Whether an error means the backend is down or unreachable.
    static bool isOutageError(const std::exception& error);
    static bool isOutageError(const std::exception_ptr& error);
    static std::optional<MaintenanceSchedule> loadCachedSchedule(const UserDefaults& defaults);
    // The code a 503 body carries: "errorCode" as text, else "DB_UNAVAILABLE" for a "status"
    // of "DOWN" or "OUT_OF_SERVICE", else nothing.
    static std::optional<std::string> healthErrorCode(std::string_view body);

private:
    BackendAvailability classifyServerStatus(int status, const std::optional<std::string>& errorCode) const;
    // Returns true when the move was a recovery from a scheduled sleep.
    bool transition(const BackendAvailability& next);
    void afterSleepRecovery(std::stop_token stop);
    void wakeLoop(bool restart);
    void loop(std::stop_token stop);
    void setNextProbeAt(std::optional<TimePoint> at);
    void persistSchedule(const MaintenanceSchedule& schedule);

    Configuration config_;
    AppSignals& signals_;

    mutable std::mutex mutex_;
    BackendAvailability availability_;
    std::optional<MaintenanceSchedule> schedule_;
    std::optional<TimePoint> unavailableSince_;
    std::optional<TimePoint> nextProbeAt_;
    int failedProbeStreak_ = 0;
    bool probing_ = false;
    bool restartRequested_ = false;
    bool refreshRequested_ = false;
    std::stop_source wake_;
    std::thread::id loopThread_;

    std::jthread thread_; // last: stopped and joined before the rest goes
};

} // namespace kelvora
