// Execution control, the connector run memory and the queue list with its selection: members
// of SuiteDriverViewModel.
#include <algorithm>

#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "runqueue/SuiteDriverViewModel.h"

namespace kelvora {

namespace {

bool isOpen(const RunPlanQueueItem& item) { return !isTerminal(item.status); }

const RunPlanQueueItem* findItem(const std::vector<RunPlanExecution>& executions, const Uuid& itemId,
                                 const RunPlanExecution** owner = nullptr) {
    for (const auto& e : executions) {
        for (const auto& item : e.queueItems) {
            if (item.id != itemId) continue;
            if (owner) *owner = &e;
            return &item;
        }
    }
    return nullptr;
}

} // namespace

const RunPlanExecution* SuiteDriverViewModel::find(const SuiteDriverPipeline& p, const Uuid& executionId) {
    const auto match = [&](const RunPlanExecution& e) { return e.id == executionId; };
    if (const auto h = std::find_if(p.history.begin(), p.history.end(), match); h != p.history.end()) return &*h;
    if (p.current && match(*p.current)) return &*p.current;
    if (const auto q = std::find_if(p.pending.begin(), p.pending.end(), match); q != p.pending.end()) return &*q;
    return nullptr;
}

// Execution control ---------------------------------------------------------------------------

std::optional<Uuid> SuiteDriverViewModel::sessionIdForExecution(const Uuid& executionId) {
    return withState([&](State& s) -> std::optional<Uuid> {
        const auto* e = find(s.pipeline, executionId);
        if (e && !e->queueItems.empty() && e->queueItems.front().sessionId) {
            s.connectorRunMemory[executionId].sessionId = e->queueItems.front().sessionId;
            return e->queueItems.front().sessionId;
        }
        const auto entry = s.connectorRunMemory.find(executionId);
        return entry == s.connectorRunMemory.end() ? std::nullopt : entry->second.sessionId;
    });
}

std::optional<std::string> SuiteDriverViewModel::cancellationReasonForExecution(const Uuid& executionId) const {
    std::lock_guard lock(mutex_);
    if (const auto* e = find(state_.pipeline, executionId); e && e->cancellationReason) return e->cancellationReason;
    const auto entry = state_.connectorRunMemory.find(executionId);
    return entry == state_.connectorRunMemory.end() ? std::nullopt : entry->second.cancellationReason;
}

bool SuiteDriverViewModel::executionIsTerminal(const Uuid& executionId) const {
    std::lock_guard lock(mutex_);
    const auto* e = find(state_.pipeline, executionId);
    return !e || std::none_of(e->queueItems.begin(), e->queueItems.end(), isOpen);
}

bool SuiteDriverViewModel::cancelExecution(const Uuid& executionId, const std::string& reason, bool advanceQueue,
                                           StopInitiator initiator) {
    enum class Found { nothing, execution, memory };
    std::optional<Uuid> session;
    const auto found = withState([&](State& s) {
        if (const auto* e = find(s.pipeline, executionId)) {
            const auto started = std::find_if(e->queueItems.begin(), e->queueItems.end(),
                                              [](const RunPlanQueueItem& i) { return i.sessionId.has_value(); });
            if (started != e->queueItems.end()) session = started->sessionId;
            return Found::execution;
        }
        const auto entry = s.connectorRunMemory.find(executionId);
        if (entry == s.connectorRunMemory.end()) return Found::nothing;
        session = entry->second.sessionId;
        return Found::memory;
    });
    if (found == Found::nothing) return false;
    if (session) {
        if (const auto bridge = deps_.bridges.bridge(*session)) bridge->requestStop(advanceQueue, false, initiator);
    }
    if (found == Found::execution)
        recordCancellationReason(reason, executionId);
    else
        withState([&](State& s) { s.connectorRunMemory[executionId].cancellationReason = reason; });
    return true;
}

void SuiteDriverViewModel::recordCancellationReason(const std::string& reason, const Uuid& executionId) {
    withState([&](State& s) { recordReason(s, reason, executionId); });
}

void SuiteDriverViewModel::recordReason(State& s, const std::string& reason, const Uuid& executionId) {
    s.connectorRunMemory[executionId].cancellationReason = reason;
    const auto match = [&](const RunPlanExecution& e) { return e.id == executionId; };
    s.changePipeline([&](SuiteDriverPipeline& p) {
        if (p.current && match(*p.current)) {
            p.current->cancellationReason = reason;
        } else if (const auto q = std::find_if(p.pending.begin(), p.pending.end(), match); q != p.pending.end()) {
            q->cancellationReason = reason;
        } else if (const auto h = std::find_if(p.history.begin(), p.history.end(), match); h != p.history.end()) {
            h->cancellationReason = reason;
        }
    });
}

bool SuiteDriverViewModel::pauseExecution(const Uuid& executionId) {
    const auto session = sessionIdForExecution(executionId);
    const auto bridge = session ? deps_.bridges.bridge(*session) : nullptr;
    if (!bridge) return false;
    bridge->pauseRequested.set(true);
    return true;
}

bool SuiteDriverViewModel::resumeExecution(const Uuid& executionId) {
    const auto session = sessionIdForExecution(executionId);
    const auto bridge = session ? deps_.bridges.bridge(*session) : nullptr;
    if (!bridge) return false;
    bridge->requestResume();
    return true;
}

// Queue list and selection --------------------------------------------------------------------

std::vector<SuiteDriverListItem> SuiteDriverViewModel::listItems() const {
    std::lock_guard lock(mutex_);
    std::vector<Uuid> removable;
    for (const auto& e : state_.pipeline.pending) removable.push_back(e.id);
    return SuiteDriverListItem::listOf(executionsOf(state_.pipeline), removable);
}

void SuiteDriverViewModel::selectQueueItem(const Uuid& queueItemId) {
    withState([&](State& s) {
        s.selectedQueueItemId = queueItemId;
        s.userOverrodeSelection = true;
    });
}

std::optional<RunPlanQueueItem> SuiteDriverViewModel::selectedQueueItem() const {
    std::lock_guard lock(mutex_);
    if (!state_.selectedQueueItemId) return std::nullopt;
    const auto all = executionsOf(state_.pipeline);
    const auto* item = findItem(all, *state_.selectedQueueItemId);
    return item ? std::optional(*item) : std::nullopt;
}

std::optional<RunPlanExecution> SuiteDriverViewModel::selectedExecution() const {
    std::lock_guard lock(mutex_);
    if (!state_.selectedQueueItemId) return std::nullopt;
    const auto all = executionsOf(state_.pipeline);
    const RunPlanExecution* owner = nullptr;
    findItem(all, *state_.selectedQueueItemId, &owner);
    return owner ? std::optional(*owner) : std::nullopt;
}

std::optional<Uuid> SuiteDriverViewModel::selectedSessionId() const {
    const auto item = selectedQueueItem();
    return item ? item->sessionId : std::nullopt;
}

std::optional<TestSession> SuiteDriverViewModel::displayedSession() const {
    const auto session = selectedSessionId();
    SessionResolver resolver;
    {
        std::lock_guard lock(mutex_);
        resolver = state_.sessionResolver;
    }
    // The resolver is a call-out: never under the lock.
    return session && resolver ? resolver(*session) : std::nullopt;
}

bool SuiteDriverViewModel::ownsLiveEmulator() const {
    const auto item = selectedQueueItem();
    if (!item) return false;
    if (item->status == RunPlanCaseStatus::running) return true;
    std::lock_guard lock(mutex_);
    const auto& leftover = state_.liveLeftoverFromLastExecution;
    return leftover && leftover->sessionId && item->sessionId && *leftover->sessionId == *item->sessionId;
}

bool SuiteDriverViewModel::hasQueuedNext() const {
    std::lock_guard lock(mutex_);
    const auto& p = state_.pipeline;
    if (!p.pending.empty()) return true;
    if (!p.current) return false;
    const auto i = p.current->currentCaseIndex();
    if (!i) return false;
    const auto& items = p.current->queueItems;
    return std::any_of(items.begin() + static_cast<std::ptrdiff_t>(*i) + 1, items.end(), isOpen);
}

bool SuiteDriverViewModel::isExternallyDriven() const {
    const auto e = selectedExecution();
    return e && e->initiator == RunInitiator::mcp;
}

} // namespace kelvora
