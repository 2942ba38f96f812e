/*
 * Stands between the suite driver and its window: reads go straight to the driver, so no copy of
 * its state is kept here, and five of the driver's signals are merged into the single changed
 * signal. A view is expected to read everything again on that signal, since it carries no detail.
 * The opening time is the one value the model holds for itself.
 */
#include "ui/suitedriver/SuiteDriverWindowModel.h"

#include <chrono>

#include "runqueue/SuiteDriverViewModel.h"
#include "sessions/SessionTimerService.h"

namespace kelvora::ui {

SuiteDriverWindowModel::SuiteDriverWindowModel(SuiteDriverViewModel& driver, Clock& clock, QObject* parent)
    : QObject(parent), driver_(driver), clock_(clock), openedAt_(clock.now()) {
    // Accepts and ignores whatever arguments a signal carries, so one callback fits all five.
    const auto redraw = [this](auto&&...) { Q_EMIT changed(); };
    connections_.push_back(poster_.relay(driver_.pipelineChanged, redraw));
    connections_.push_back(poster_.relay(driver_.isStoppingAllChanged, redraw));
    connections_.push_back(poster_.relay(driver_.selectedQueueItemIdChanged, redraw));
    connections_.push_back(poster_.relay(driver_.liveLeftoverChanged, redraw));
    connections_.push_back(poster_.relay(driver_.isShuttingDownChanged, redraw));
}

// Drops the relays before the members go, since their callback captures this model.
SuiteDriverWindowModel::~SuiteDriverWindowModel() { connections_.clear(); }

TestCaseRepositoryProtocol* SuiteDriverWindowModel::testCaseRepository() const { return driver_.testCaseRepository(); }

std::vector<SuiteDriverListItem> SuiteDriverWindowModel::listItems() const { return driver_.listItems(); }

std::optional<Uuid> SuiteDriverWindowModel::selectedQueueItemId() const {
    return driver_.withState([](SuiteDriverViewModel::State& s) { return s.selectedQueueItemId; });
}

std::optional<RunPlanQueueItem> SuiteDriverWindowModel::selectedQueueItem() const { return driver_.selectedQueueItem(); }

std::optional<RunPlanExecution> SuiteDriverWindowModel::selectedExecution() const { return driver_.selectedExecution(); }

std::optional<TestSession> SuiteDriverWindowModel::displayedSession() const { return driver_.displayedSession(); }

bool SuiteDriverWindowModel::ownsLiveEmulator() const { return driver_.ownsLiveEmulator(); }

bool SuiteDriverWindowModel::hasQueuedNext() const { return driver_.hasQueuedNext(); }

bool SuiteDriverWindowModel::isExternallyDriven() const { return driver_.isExternallyDriven(); }

bool SuiteDriverWindowModel::isStoppingAll() const {
    return driver_.withState([](SuiteDriverViewModel::State& s) { return s.isStoppingAll; });
}

std::int64_t SuiteDriverWindowModel::evictedFromHistory() const { return driver_.pipeline().evictedFromHistory; }

// A displayed session wins over a preview, even when a queue item is selected too. The id is part
// of the answer: moving from one waiting case to another keeps the kind but changes the id, which
// makes the view build a new preview. An item without its execution gives the default pane.
SuiteDriverWindowModel::Pane SuiteDriverWindowModel::pane() const {
    if (const auto session = displayedSession()) return {Pane::Kind::live, session->id};
    const auto item = selectedQueueItem();
    if (item && selectedExecution()) return {Pane::Kind::preview, item->id};
    return {};
}

void SuiteDriverWindowModel::selectQueueItem(const Uuid& queueItemId) { driver_.selectQueueItem(queueItemId); }

void SuiteDriverWindowModel::removePendingExecution(const Uuid& executionId) {
    driver_.removePendingExecution(executionId);
}

void SuiteDriverWindowModel::skipSelectedExecution() {
    const auto execution = selectedExecution();
    if (!execution) return;
    driver_.cancelExecution(execution->id, skipReason, true, StopInitiator::skip);
}

void SuiteDriverWindowModel::stopSelectedExecution() {
    const auto execution = selectedExecution();
    // Leaves before the hold is set, so a stop with nothing selected changes no state.
    if (!execution) return;
    // Held so that the case end keeps the device and does not advance the queue.
    driver_.withState([](SuiteDriverViewModel::State& s) { s.connectorStopHold = true; });
    // Comes after the hold, so that the flag is already in place if the cancel ends the case
    // straight away.
    driver_.cancelExecution(execution->id, stopReason, false, StopInitiator::operator_);
}

// Counts from the making of this model, not from the start of a run. The difference is turned into
// seconds with a fraction, so 1500 ms reaches formatElapsed() as 1.5.
std::string SuiteDriverWindowModel::elapsedText() const {
    const std::chrono::duration<double> elapsed = clock_.now() - openedAt_;
    return SessionTimerService::formatElapsed(elapsed.count());
}

void SuiteDriverWindowModel::contentShown() { driver_.startCompletionWatcher(); }

void SuiteDriverWindowModel::contentHidden() { driver_.stopCompletionWatcher(); }

} // namespace kelvora::ui
