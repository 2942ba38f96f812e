#pragma once

// Values and stand-ins for tests of the run queue: cases, plans, devices and executions, and a
// store of sessions that the suite driver's resolver reads.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devices/android/avd/AvdInfo.h"
#include "devices/ios/SimulatorInfo.h"
#include "domain/TestCase.h"
#include "domain/TestFileInfo.h"
#include "domain/TestSession.h"
#include "runqueue/RunPlan.h"
#include "runqueue/RunPlanExecution.h"
#include "runqueue/RunQueueDevice.h"
#include "runqueue/RunSessionOptions.h"
#include "support/Uuid.h"

namespace kelvora::testing {

inline TestCase queueCase(const std::string& title, std::optional<Uuid> applicationId = Uuid::generate()) {
    TestCase c;
    c.id = Uuid::generate();
    c.title = title;
    c.applicationId = applicationId;
    return c;
}

inline AvdInfo queueAvd(const std::string& name) {
    AvdInfo avd;
    avd.name = name;
    avd.displayName = name + " (display)";
    avd.apiLevel = "android-34";
    avd.androidVersion = "Android 14 (API 34)";
    avd.abi = "x86_64";
    return avd;
}

inline SimulatorInfo queueSimulator(const std::string& udid, const std::string& name = "iPhone 15") {
    SimulatorInfo sim;
    sim.udid = udid;
    sim.name = name;
    sim.runtimeIdentifier = "com.apple.CoreSimulator.SimRuntime.iOS-17-2";
    sim.runtimeVersion = "17.2";
    sim.deviceTypeIdentifier = "com.apple.CoreSimulator.SimDeviceType.iPhone-15";
    return sim;
}

inline TestFileInfo queueTestFile(std::optional<std::string> platformRaw, std::optional<Uuid> applicationId = {}) {
    TestFileInfo f;
    f.id = Uuid::generate();
    f.fileName = "app.apk";
    f.platformRaw = std::move(platformRaw);
    f.applicationId = applicationId;
    f.localFilePath = "/builds/app.apk";
    return f;
}

inline RunSessionOptions queueOptions() { return RunSessionOptions{false, true, 300, true}; }

// An ad hoc plan of the given cases (a suite plan when `suite` is given).
inline RunPlan queuePlan(std::vector<TestCase> cases, std::optional<TestSuite> suite = {}) {
    RunPlan plan;
    plan.id = Uuid::generate();
    if (suite)
        plan.kind = *suite;
    else
        plan.kind = cases.empty() ? TestCase{} : cases.front();
    plan.cases = std::move(cases);
    plan.applicationId = Uuid::generate();
    return plan;
}

// A scheduled execution on an emulator whose items have the given statuses.
inline RunPlanExecution queueExecution(const std::vector<RunPlanCaseStatus>& statuses,
                                       RunInitiator initiator = RunInitiator::user) {
    std::vector<TestCase> cases;
    for (std::size_t i = 0; i < statuses.size(); ++i) cases.push_back(queueCase("case " + std::to_string(i)));
    auto e = RunPlanExecution::make(queuePlan(cases), Platform::android, RunQueueDevice::android(queueAvd("Pixel")),
                                    queueTestFile("android"), initiator, queueOptions());
    for (std::size_t i = 0; i < statuses.size(); ++i) e.queueItems[i].status = statuses[i];
    return e;
}

// The sessions the driver's resolver finds, by id; safe from any thread.
class QueueSessions {
public:
    void put(const TestSession& s) {
        std::lock_guard lock(mutex_);
        sessions_[s.id] = s;
    }
    std::optional<TestSession> get(const Uuid& id) const {
        std::lock_guard lock(mutex_);
        const auto found = sessions_.find(id);
        if (found == sessions_.end()) return std::nullopt;
        return found->second;
    }
    // Stores a session of that id in that status.
    void end(const Uuid& id, TestSessionStatus status, std::optional<bool> scriptSucceeded = {}) {
        TestSession s;
        s.id = id;
        s.statusRaw = std::string(toRaw(status));
        s.scriptSucceeded = scriptSucceeded;
        if (auto old = get(id)) {
            s = *old;
            s.statusRaw = std::string(toRaw(status));
            s.scriptSucceeded = scriptSucceeded;
        }
        put(s);
    }

private:
    mutable std::mutex mutex_;
    std::map<Uuid, TestSession> sessions_;
};

} // namespace kelvora::testing
