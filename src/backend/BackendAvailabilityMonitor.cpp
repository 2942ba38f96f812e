#include "backend/BackendAvailabilityMonitor.h"

#include <array>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "backend/BootTimeClock.h"
#include "config/AppEnvironment.h"
#include "config/AppSignals.h"
#include "platform/http/UrlBuilder.h"
#include "platform/http/UrlError.h"
#include "support/KelvoraError.h"
#include "support/OutageError.h"
#include "support/UserDefaults.h"

namespace kelvora {

namespace {

using namespace std::chrono_literals;

constexpr std::array<Duration, 3> backOff{5s, 30s, 60s};

HttpRequest plainGet(const std::string& base, std::string_view path) {
    HttpRequest request;
    request.url = UrlBuilder(base).appendingPath(path).url();
    request.timeout = BackendAvailabilityMonitor::requestTimeout;
    return request;
}

} // namespace

BackendAvailabilityMonitor::Configuration BackendAvailabilityMonitor::configuration(const AppEnvironment& environment) {
    Configuration c;
    c.apiBaseURL = environment.apiBaseURL;
    c.isDetectionEnabled = environment.environment != AppMode::local;
    c.fetchData = [](const HttpRequest& request, std::stop_token stop) { return HttpClient::shared().send(request, stop); };
    c.userDefaults = &UserDefaults::standard();
    c.clock = &BootTimeClock::shared();
    return c;
}

BackendAvailabilityMonitor::BackendAvailabilityMonitor(Configuration configuration)
    : BackendAvailabilityMonitor(std::move(configuration), AppSignals::shared()) {}

BackendAvailabilityMonitor::BackendAvailabilityMonitor(Configuration configuration, AppSignals& signals)
    : config_(std::move(configuration)), signals_(signals) {
    if (!config_.clock) config_.clock = &BootTimeClock::shared();
    if (!config_.userDefaults) config_.userDefaults = &UserDefaults::standard();
    if (!config_.fetchData)
        config_.fetchData = [](const HttpRequest& r, std::stop_token stop) { return HttpClient::shared().send(r, stop); };
    schedule_ = loadCachedSchedule(*config_.userDefaults);
}

BackendAvailabilityMonitor::~BackendAvailabilityMonitor() {
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
}

BackendAvailability BackendAvailabilityMonitor::availability() const {
    std::lock_guard lock(mutex_);
    return availability_;
}

std::optional<MaintenanceSchedule> BackendAvailabilityMonitor::schedule() const {
    std::lock_guard lock(mutex_);
    return schedule_;
}

std::optional<TimePoint> BackendAvailabilityMonitor::unavailableSince() const {
    std::lock_guard lock(mutex_);
    return unavailableSince_;
}

std::optional<TimePoint> BackendAvailabilityMonitor::nextProbeAt() const {
    std::lock_guard lock(mutex_);
    return nextProbeAt_;
}

int BackendAvailabilityMonitor::failedProbeStreak() const {
    std::lock_guard lock(mutex_);
    return failedProbeStreak_;
}

bool BackendAvailabilityMonitor::isProbing() const {
    std::lock_guard lock(mutex_);
    return probing_;
}

void BackendAvailabilityMonitor::startProbing() {
    if (!config_.isDetectionEnabled) return;
    {
        std::lock_guard lock(mutex_);
        if (probing_) return;
        probing_ = true;
    }
    thread_ = std::jthread([this](std::stop_token stop) { loop(stop); });
}

void BackendAvailabilityMonitor::loop(std::stop_token stop) {
    {
        std::lock_guard lock(mutex_);
        loopThread_ = std::this_thread::get_id();
    }
    bool fresh = true;
    while (!stop.stop_requested()) {
        if (fresh) {
            fresh = false;
            fetchMaintenanceSchedule(stop);
            probeHealth(stop);
            continue;
        }
        Duration delay;
        std::stop_source wake;
        bool refresh = false;
        {
            std::lock_guard lock(mutex_);
            if (restartRequested_) {
                restartRequested_ = refreshRequested_ = false;
                fresh = true;
                continue;
            }
            refresh = std::exchange(refreshRequested_, false);
            delay = availability_.isUsable()
                        ? Duration(onlineInterval)
                        : backOff[static_cast<std::size_t>(std::min(std::max(failedProbeStreak_ - 1, 0), 2))];
            wake_ = wake;
        }
        if (refresh) {
            fetchMaintenanceSchedule(stop);
            continue;
        }
        setNextProbeAt(config_.clock->now() + delay);
        {
            std::stop_callback relay(stop, [&wake] { wake.request_stop(); });
            try {
                config_.clock->sleepFor(delay, wake.get_token());
            } catch (const CancellationError&) {
            }
        }
        if (stop.stop_requested()) return;
        {
            std::lock_guard lock(mutex_);
            // A report woke the loop: handled at the top.
            if (restartRequested_ || refreshRequested_) continue;
        }
        if (!availability().isUsable()) probeHealth(stop);
    }
}

void BackendAvailabilityMonitor::wakeLoop(bool restart) {
    std::lock_guard lock(mutex_);
    (restart ? restartRequested_ : refreshRequested_) = true;
    wake_.request_stop();
}

void BackendAvailabilityMonitor::setNextProbeAt(std::optional<TimePoint> at) {
    {
        std::lock_guard lock(mutex_);
        if (nextProbeAt_ == at) return;
        nextProbeAt_ = at;
    }
    nextProbeAtChanged.emit(at);
}

void BackendAvailabilityMonitor::probeHealth(std::stop_token stop) {
    if (!config_.isDetectionEnabled) return;
    BackendAvailability next = BackendAvailability::offline();
    try {
        const auto response = config_.fetchData(plainGet(config_.apiBaseURL, "actuator/health"), stop);
        if (response.statusCode >= 200 && response.statusCode <= 299) {
            next = BackendAvailability::online();
        } else if (response.statusCode == 503) {
            next = classifyServerStatus(503, healthErrorCode(response.body));
        }
    } catch (const std::exception&) {
        // The monitor is going away: nothing to record.
        if (stop.stop_requested()) return;
    }
    if (!next.isUsable()) {
        std::lock_guard lock(mutex_);
        ++failedProbeStreak_;
    }
    if (transition(next)) afterSleepRecovery(stop);
}

void BackendAvailabilityMonitor::fetchMaintenanceSchedule(std::stop_token stop) {
    if (!config_.isDetectionEnabled) return;
    MaintenanceSchedule fetched;
    try {
        auto request = plainGet(config_.apiBaseURL, "api/v1/public/maintenance");
        request.setHeader("Accept", "application/json");
        const auto response = config_.fetchData(request, stop);
        if (response.statusCode != 200) return;
        fetched = MaintenanceResponseDTO::decode(nlohmann::json::parse(response.body)).toSchedule();
    } catch (const std::exception&) {
        return; // the previous schedule stays in force
    }
    bool changed = false;
    {
        std::lock_guard lock(mutex_);
        if (schedule_ != fetched) {
            schedule_ = fetched;
            changed = true;
        }
    }
    if (changed) scheduleChanged.emit(std::optional(fetched));
    persistSchedule(fetched);
}

void BackendAvailabilityMonitor::persistSchedule(const MaintenanceSchedule& schedule) {
    try {
        config_.userDefaults->setValue(scheduleCacheKey, schedule.toJson());
    } catch (const std::exception&) {
    }
}

std::optional<MaintenanceSchedule> BackendAvailabilityMonitor::loadCachedSchedule(const UserDefaults& defaults) {
    const auto value = defaults.value(scheduleCacheKey);
    if (!value) return std::nullopt;
    try {
        return MaintenanceSchedule::fromJson(*value);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> BackendAvailabilityMonitor::healthErrorCode(std::string_view body) {
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    if (const auto code = json.find("errorCode"); code != json.end() && code->is_string()) return code->get<std::string>();
    if (const auto status = json.find("status"); status != json.end() && status->is_string()) {
        const auto& s = status->get_ref<const std::string&>();
        if (s == "DOWN" || s == "OUT_OF_SERVICE") return "DB_UNAVAILABLE";
    }
    return std::nullopt;
}

BackendAvailability BackendAvailabilityMonitor::classifyServerStatus(int status,
                                                                     const std::optional<std::string>& errorCode) const {
    if (status != 503) return BackendAvailability::online();
    std::optional<MaintenanceSchedule> schedule;
    {
        std::lock_guard lock(mutex_);
        schedule = schedule_;
    }
    const auto now = config_.clock->now();
    if (errorCode == "DB_UNAVAILABLE" && schedule && schedule->enabled && !schedule->isAwake(now))
        return BackendAvailability::dbAsleep(schedule->nextWakeUp(now));
    return BackendAvailability::maintenance();
}

bool BackendAvailabilityMonitor::transition(const BackendAvailability& next) {
    bool wasUsable = false;
    bool recovered = false;
    bool fromSleep = false;
    std::optional<TimePoint> since;
    std::optional<TimePoint> stamped;
    bool nextProbeCleared = false;
    const auto now = config_.clock->now();
    {
        std::lock_guard lock(mutex_);
        if (next == availability_) return false;
        wasUsable = availability_.isUsable();
        fromSleep = availability_.kind == BackendAvailability::Kind::dbAsleep;
        availability_ = next;
        if (wasUsable) {
            unavailableSince_ = now;
            stamped = now;
        } else if (next.isUsable()) {
            recovered = true;
            since = std::exchange(unavailableSince_, std::nullopt);
            nextProbeCleared = std::exchange(nextProbeAt_, std::nullopt).has_value();
            failedProbeStreak_ = 0;
        }
    }
    config_.logger.info("🔌 Availability: " + next.description() + " (was usable=" + (wasUsable ? "true" : "false") + ")");
    availabilityChanged.emit(next);
    if (stamped) unavailableSinceChanged.emit(stamped);
    if (!recovered) return false;
    if (since) unavailableSinceChanged.emit(std::nullopt);
    if (nextProbeCleared) nextProbeAtChanged.emit(std::nullopt);
    const std::string elapsed =
        since ? fmt::format("{:.0f}s", std::chrono::duration<double>(now - *since).count()) : std::string("?");
    config_.logger.info("🔌 Backend recovered after " + elapsed + " — posting backendDidRecover");
    signals_.backendDidRecover.emit();
    return fromSleep;
}

void BackendAvailabilityMonitor::afterSleepRecovery(std::stop_token stop) {
    // A recovery from a scheduled sleep refreshes the schedule: on the probe thread when it
    // runs, so no reporting client waits for it.
    bool handOver = false;
    {
        std::lock_guard lock(mutex_);
        handOver = probing_ && loopThread_ != std::this_thread::get_id();
    }
    if (handOver) {
        wakeLoop(false);
    } else {
        fetchMaintenanceSchedule(stop);
    }
}

void BackendAvailabilityMonitor::noteBackendUnreachable(const std::string& detail) {
    if (!config_.isDetectionEnabled) return;
    {
        std::lock_guard lock(mutex_);
        if (!availability_.isUsable()) return; // an outage already known
        failedProbeStreak_ = 0;
    }
    config_.logger.warning("🔌 Backend reported unreachable — " + detail);
    transition(BackendAvailability::offline());
    if (isProbing()) wakeLoop(true);
}

void BackendAvailabilityMonitor::noteServerStatus(std::optional<int> httpStatus, std::optional<std::string> errorCode) {
    if (!config_.isDetectionEnabled || httpStatus != 503) return;
    transition(classifyServerStatus(503, errorCode));
}

void BackendAvailabilityMonitor::noteBackendReachable() {
    if (!config_.isDetectionEnabled) return;
    if (transition(BackendAvailability::online())) afterSleepRecovery({});
}

void BackendAvailabilityMonitor::report(const BackendHealthEvent& event) {
    switch (event.kind) {
    case BackendHealthEvent::Kind::dbUnavailable:
        noteServerStatus(event.httpStatus, std::string("DB_UNAVAILABLE"));
        break;
    case BackendHealthEvent::Kind::unreachable:
        noteBackendUnreachable(event.detail);
        break;
    }
}

std::function<void(const BackendHealthEvent&)> BackendAvailabilityMonitor::healthReporter() {
    return [this](const BackendHealthEvent& event) { report(event); };
}

std::optional<std::string> BackendAvailabilityMonitor::maintenanceMessage(std::optional<TimePoint> at,
                                                                          std::stop_token stop) {
    if (!config_.isDetectionEnabled) return std::nullopt;
    fetchMaintenanceSchedule(stop);
    const TimePoint moment = at.value_or(config_.clock->now());
    const auto current = schedule();
    if (!current || !current->enabled || current->isAwake(moment)) return std::nullopt;
    return BackendAvailability::asleepNotice(current->nextWakeUp(moment), moment);
}

bool BackendAvailabilityMonitor::isOutageError(const std::exception& error) {
    if (const auto* url = dynamic_cast<const UrlError*>(&error)) return isTransientTransportCode(url->codeValue());
    if (const auto* classified = dynamic_cast<const OutageClassifiable*>(&error)) return classified->isOutage();
    return false;
}

bool BackendAvailabilityMonitor::isOutageError(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return isOutageError(e);
    } catch (...) {
        return false;
    }
}

} // namespace kelvora
