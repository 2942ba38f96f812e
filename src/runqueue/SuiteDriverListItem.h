#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runqueue/RunPlanExecution.h"
#include "support/Uuid.h"

namespace kelvora {

// One row of the Test Driver window's queue list: the header of a suite or plan execution, or
// one test case (standalone for an ad hoc single-case execution).
struct SuiteDriverListItem {
    enum class Kind { suiteHeader, caseRow };
    // What a suite header shows of its cases.
    enum class AggregateStatus { pending, running, passed, failed };

    Kind kind = Kind::caseRow;
    Uuid executionId{};
    Uuid queueItemId{};  // case rows
    std::string title;
    AggregateStatus aggregateStatus = AggregateStatus::pending;  // headers
    RunPlanCaseStatus status = RunPlanCaseStatus::pending;       // case rows
    bool isStandalone = false;
    bool canRemove = false;

    static SuiteDriverListItem header(const Uuid& executionId, std::string title, AggregateStatus status,
                                      bool canRemove);
    static SuiteDriverListItem row(const Uuid& queueItemId, const Uuid& executionId, std::string title,
                                   RunPlanCaseStatus status, bool isStandalone, bool canRemove);

    // "suite:" and the execution id for a header, "case:" and the queue item id for a row; the
    // prefixes keep the two apart even where a row uses a test case's id.
    std::string id() const;

    // failed when any item failed; else running when any runs; else passed when every item
    // has ended (also with none); else pending when none has started; else running. A suite
    // that was only stopped or skipped therefore shows passed.
    static AggregateStatus aggregateStatusOf(const std::vector<RunPlanQueueItem>& items);
    // The rows of the given executions (history, current, pending, in that order); only the
    // executions whose id is in `removable` can be removed.
    static std::vector<SuiteDriverListItem> listOf(const std::vector<RunPlanExecution>& executions,
                                                   const std::vector<Uuid>& removable);

    friend bool operator==(const SuiteDriverListItem&, const SuiteDriverListItem&) = default;
};

} // namespace kelvora
