#include "runqueue/SuiteDriverListItem.h"

#include <algorithm>

namespace kelvora {

SuiteDriverListItem SuiteDriverListItem::header(const Uuid& executionId, std::string title, AggregateStatus status,
                                                bool canRemove) {
    SuiteDriverListItem item;
    item.kind = Kind::suiteHeader;
    item.executionId = executionId;
    item.title = std::move(title);
    item.aggregateStatus = status;
    item.canRemove = canRemove;
    return item;
}

SuiteDriverListItem SuiteDriverListItem::row(const Uuid& queueItemId, const Uuid& executionId, std::string title,
                                             RunPlanCaseStatus status, bool isStandalone, bool canRemove) {
    SuiteDriverListItem item;
    item.kind = Kind::caseRow;
    item.queueItemId = queueItemId;
    item.executionId = executionId;
    item.title = std::move(title);
    item.status = status;
    item.isStandalone = isStandalone;
    item.canRemove = canRemove;
    return item;
}

std::string SuiteDriverListItem::id() const {
    return kind == Kind::suiteHeader ? "suite:" + executionId.toString() : "case:" + queueItemId.toString();
}

SuiteDriverListItem::AggregateStatus SuiteDriverListItem::aggregateStatusOf(const std::vector<RunPlanQueueItem>& items) {
    const auto any = [&](RunPlanCaseStatus s) {
        return std::any_of(items.begin(), items.end(), [s](const RunPlanQueueItem& i) { return i.status == s; });
    };
    const auto all = [&](auto predicate) { return std::all_of(items.begin(), items.end(), predicate); };
    if (any(RunPlanCaseStatus::failed)) return AggregateStatus::failed;
    if (any(RunPlanCaseStatus::running)) return AggregateStatus::running;
    if (all([](const RunPlanQueueItem& i) { return isTerminal(i.status); })) return AggregateStatus::passed;
    if (all([](const RunPlanQueueItem& i) { return i.status == RunPlanCaseStatus::pending; }))
        return AggregateStatus::pending;
    return AggregateStatus::running;
}

std::vector<SuiteDriverListItem> SuiteDriverListItem::listOf(const std::vector<RunPlanExecution>& executions,
                                                             const std::vector<Uuid>& removable) {
    std::vector<SuiteDriverListItem> list;
    for (const auto& e : executions) {
        const bool canRemove = std::find(removable.begin(), removable.end(), e.id) != removable.end();
        if (const auto* adhoc = std::get_if<TestCase>(&e.plan.kind)) {
            const auto* first = e.queueItems.empty() ? nullptr : &e.queueItems.front();
            list.push_back(row(first ? first->id : adhoc->id, e.id, adhoc->title,
                               first ? first->status : RunPlanCaseStatus::pending, true, canRemove));
            continue;
        }
        list.push_back(header(e.id, e.plan.displayName(), aggregateStatusOf(e.queueItems), canRemove));
        for (const auto& item : e.queueItems)
            list.push_back(row(item.id, e.id, item.testCase.title, item.status, false, false));
    }
    return list;
}

} // namespace kelvora
