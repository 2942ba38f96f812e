#include "ui/livesession/SessionRunControls.h"

#include <utility>

#include "control/SessionControlBridge.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

SessionRunControls::SessionRunControls(Inputs inputs, Scheduler& scheduler, DeviceStop deviceStop, QObject* parent)
    : QObject(parent), inputs_(std::move(inputs)), deviceStop_(std::move(deviceStop)), timer_(this, scheduler) {}

SessionRunControls::~SessionRunControls() = default;

std::shared_ptr<SessionControlBridge> SessionRunControls::liveBridge() const {
    return inputs_.bridge ? inputs_.bridge() : nullptr;
}

TestSessionStatus SessionRunControls::status() const {
    return inputs_.status ? inputs_.status() : TestSessionStatus::created;
}

bool SessionRunControls::showsRunSession() const { return status() == TestSessionStatus::created; }

bool SessionRunControls::showsControls() const {
    if (inputs_.isExternallyDriven || status() == TestSessionStatus::running) return true;
    if (!inputs_.ownsLiveEmulator) return false;
    const auto bridge = liveBridge();
    return bridge && (bridge->serial.get().has_value() || bridge->simulatorUDID.get().has_value());
}

bool SessionRunControls::showsPauseResume() const {
    return status() == TestSessionStatus::running && !inputs_.isExternallyDriven;
}

bool SessionRunControls::showsSkip() const { return status() == TestSessionStatus::running && inputs_.hasQueuedNext; }

bool SessionRunControls::showsStop() const { return status() == TestSessionStatus::running; }

bool SessionRunControls::showsStopEmulator() const { return !inputs_.isExternallyDriven; }

void SessionRunControls::setRouting(bool ownsLiveEmulator, bool hasQueuedNext, bool isExternallyDriven) {
    if (inputs_.ownsLiveEmulator == ownsLiveEmulator && inputs_.hasQueuedNext == hasQueuedNext &&
        inputs_.isExternallyDriven == isExternallyDriven)
        return;
    inputs_.ownsLiveEmulator = ownsLiveEmulator;
    inputs_.hasQueuedNext = hasQueuedNext;
    inputs_.isExternallyDriven = isExternallyDriven;
    Q_EMIT routingChanged();
}

void SessionRunControls::run() {
    if (inputs_.onRun) inputs_.onRun();
}

void SessionRunControls::pause() {
    const auto bridge = liveBridge();
    if (!bridge) return showToast(localized("Session has not started yet"));
    if (!bridge->isExecuting.get()) return showToast(localized("Script is not executing"));
    if (bridge->isPaused.get()) return showToast(localized("Already paused"));
    if (!bridge->pauseRequested.get()) bridge->pauseRequested.set(true);
}

void SessionRunControls::resume() {
    const auto bridge = liveBridge();
    if (!bridge) return showToast(localized("Session has not started yet"));
    if (!bridge->isPaused.get()) return showToast(localized("Script is not paused"));
    bridge->requestResume();
}

void SessionRunControls::skip() {
    if (inputs_.isExternallyDriven && inputs_.onExternalSkip) return inputs_.onExternalSkip();
    const auto bridge = liveBridge();
    if (!bridge) return showToast(localized("Session has not started yet"));
    const bool beforeFirstStep = !bridge->isRunning();
    bridge->requestStop(true, false, StopInitiator::skip);
    showToast(beforeFirstStep ? localized("Run stopped before the first step — moving to the next script")
                              : localized("Skipping the remaining steps…"));
}

void SessionRunControls::stop() {
    if (inputs_.isExternallyDriven && inputs_.onExternalStop) return inputs_.onExternalStop();
    const auto bridge = liveBridge();
    if (!bridge) return showToast(localized("Session has not started yet"));
    const bool beforeFirstStep = !bridge->isRunning();
    bridge->requestStop(false, false, StopInitiator::operator_);
    const auto current = inputs_.currentStepIndex ? inputs_.currentStepIndex() : std::nullopt;
    const auto stepNumber = static_cast<long long>(current.value_or(0) + 1);
    const auto stepTotal = static_cast<long long>(inputs_.stepCount ? inputs_.stepCount() : 0);
    if (beforeFirstStep) return showToast(localized("Run stopped before the first step — the device is still running"));
    if (stepTotal < 1) return showToast(localized("Run stopped — the device is still running"));
    showToast(localized("Run stopped at step %lld of %lld — the device is still running", {stepNumber, stepTotal}));
}

void SessionRunControls::stopEmulator() {
    const auto bridge = liveBridge();
    if (!bridge || (!bridge->serial.get().has_value() && !bridge->simulatorUDID.get().has_value())) {
        return showToast(localized("Emulator is not running"));
    }
    const bool wasRunning = status() == TestSessionStatus::running;
    if (wasRunning) {
        bridge->requestStop(false, true, StopInitiator::operator_);
        showToast(localized("Stopping the run, then the device…"));
    }
    if (deviceStop_) deviceStop_(bridge, wasRunning);
}

void SessionRunControls::showToast(const QString& message) {
    toastHide_.cancel();
    toast_ = message;
    Q_EMIT toastChanged();
    toastHide_ = timer_.after(toastDuration, [this] {
        toast_.reset();
        Q_EMIT toastChanged();
    });
}

} // namespace kelvora::ui
