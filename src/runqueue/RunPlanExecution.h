#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "domain/Platform.h"
#include "domain/TestCase.h"
#include "domain/TestFileInfo.h"
#include "runqueue/RunPlan.h"
#include "runqueue/RunQueueDevice.h"
#include "runqueue/RunSessionOptions.h"
#include "support/Clock.h"
#include "support/RawEnum.h"
#include "support/Uuid.h"

namespace kelvora {

// Where one queued case stands. done, failed, skipped and stopped are terminal.
enum class RunPlanCaseStatus { pending, running, done, failed, skipped, stopped };

template <>
struct RawEnumTraits<RunPlanCaseStatus> {
    static constexpr std::array<std::pair<RunPlanCaseStatus, std::string_view>, 6> values{{
        {RunPlanCaseStatus::pending, "pending"},
        {RunPlanCaseStatus::running, "running"},
        {RunPlanCaseStatus::done, "done"},
        {RunPlanCaseStatus::failed, "failed"},
        {RunPlanCaseStatus::skipped, "skipped"},
        {RunPlanCaseStatus::stopped, "stopped"},
    }};
};

constexpr bool isTerminal(RunPlanCaseStatus status) {
    return status != RunPlanCaseStatus::pending && status != RunPlanCaseStatus::running;
}

// How a finished execution ended.
enum class FinishOutcome { allPassed, someFailed, interrupted };

template <>
struct RawEnumTraits<FinishOutcome> {
    static constexpr std::array<std::pair<FinishOutcome, std::string_view>, 3> values{{
        {FinishOutcome::allPassed, "allPassed"},
        {FinishOutcome::someFailed, "someFailed"},
        {FinishOutcome::interrupted, "interrupted"},
    }};
};

// Who queued an execution: the user in the application, or the assistant through the connector.
enum class RunInitiator { user, mcp };

template <>
struct RawEnumTraits<RunInitiator> {
    static constexpr std::array<std::pair<RunInitiator, std::string_view>, 2> values{{
        {RunInitiator::user, "user"},
        {RunInitiator::mcp, "mcp"},
    }};
};

// scheduled, running(currentCaseIndex) or finished(outcome); equal when the same case with
// equal payloads.
class ExecutionPhase {
public:
    static ExecutionPhase scheduled() { return ExecutionPhase(std::monostate{}); }
    static ExecutionPhase running(std::int64_t currentCaseIndex) { return ExecutionPhase(currentCaseIndex); }
    static ExecutionPhase finished(FinishOutcome outcome) { return ExecutionPhase(outcome); }

    bool isScheduled() const { return std::holds_alternative<std::monostate>(value_); }
    // The index of running(i); none in the other phases.
    std::optional<std::int64_t> currentCaseIndex() const;
    // The outcome of finished(o); none in the other phases.
    std::optional<FinishOutcome> outcome() const;

    friend bool operator==(const ExecutionPhase&, const ExecutionPhase&) = default;

private:
    explicit ExecutionPhase(std::variant<std::monostate, std::int64_t, FinishOutcome> value) : value_(value) {}
    std::variant<std::monostate, std::int64_t, FinishOutcome> value_;
};

// One case of a queued execution.
struct RunPlanQueueItem {
    Uuid id{};
    TestCase testCase;
    RunPlanCaseStatus status = RunPlanCaseStatus::pending;
    std::optional<Uuid> sessionId;
};

// One queued execution of a plan on one platform, device and test file.
struct RunPlanExecution {
    Uuid id{};
    RunPlan plan;
    Platform platform = Platform::android;
    RunQueueDevice device;
    TestFileInfo testFileInfo;
    std::vector<RunPlanQueueItem> queueItems;
    ExecutionPhase phase = ExecutionPhase::scheduled();
    std::optional<TimePoint> startedAt;
    std::optional<TimePoint> finishedAt;
    RunInitiator initiator = RunInitiator::user;
    RunSessionOptions options;
    std::optional<std::string> cancellationReason;

    // A new scheduled execution with a fresh id and one pending item, with a fresh id, per case
    // of the plan.
    static RunPlanExecution make(RunPlan plan, Platform platform, RunQueueDevice device, TestFileInfo testFileInfo,
                                 RunInitiator initiator, RunSessionOptions options);

    // The index of the case in progress or next to run: i of running(i) when i is below the
    // number of items; none otherwise.
    std::optional<std::size_t> currentCaseIndex() const;
    const RunPlanQueueItem* currentItem() const;
    RunPlanQueueItem* currentItem();

    // Marks the current case running with the session, only while it is pending.
    void markCurrentCaseStarted(const std::optional<Uuid>& sessionId, TimePoint now);
    // Ends the items still open when the execution is interrupted: the running one stopped,
    // those never started skipped. Otherwise the execution would stay unfinished for anyone
    // asking whether its cases have ended.
    void closeOpenItems();
    FinishOutcome derivedOutcome() const;
};

} // namespace kelvora
