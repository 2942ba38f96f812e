#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>

#include "domain/TestSessionStatus.h"
#include "ui/base/ModelTimer.h"

namespace kelvora {
class Scheduler;
class SessionControlBridge;
} // namespace kelvora

namespace kelvora::ui {

// The run controls of a live session: which buttons show, what each press asks of the
// session's control bridge, and the toast that answers it. No button is ever disabled: the
// rules are tested on the press. UI thread only.
class SessionRunControls : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds toastDuration{2500};
    // How long Stop Emulator waits for a running script to yield before stopping the device.
    static constexpr double stopWaitSeconds = 20.0;

    struct Inputs {
        std::function<std::shared_ptr<SessionControlBridge>()> bridge;
        std::function<TestSessionStatus()> status;
        std::function<std::optional<std::int64_t>()> currentStepIndex;
        std::function<std::size_t()> stepCount;
        bool ownsLiveEmulator = false;
        bool hasQueuedNext = false;
        bool isExternallyDriven = false;
        std::function<void()> onRun;
        std::function<void()> onExternalSkip;
        std::function<void()> onExternalStop;
    };
    // Stops the bridge's device off the UI thread, after waiting for the run to yield when
    // `waitForRun`; it holds the bridge and outlives the controls.
    using DeviceStop = std::function<void(std::shared_ptr<SessionControlBridge> bridge, bool waitForRun)>;

    SessionRunControls(Inputs inputs, Scheduler& scheduler, DeviceStop deviceStop, QObject* parent = nullptr);
    ~SessionRunControls() override;

    bool showsRunSession() const;
    bool showsControls() const;
    bool showsPauseResume() const;
    bool showsSkip() const;
    bool showsStop() const;
    bool showsStopEmulator() const;

    void run();
    void pause();
    void resume();
    void skip();
    void stop();
    void stopEmulator();

    // Who drives the session and what follows it can change while it is shown (a case queued
    // behind the running one, a connector run): the buttons follow.
    void setRouting(bool ownsLiveEmulator, bool hasQueuedNext, bool isExternallyDriven);

    // Replaces the toast and shows it for toastDuration from now.
    void showToast(const QString& message);
    const std::optional<QString>& toastMessage() const { return toast_; }

Q_SIGNALS:
    void toastChanged();
    void routingChanged();

private:
    std::shared_ptr<SessionControlBridge> liveBridge() const;
    TestSessionStatus status() const;

    Inputs inputs_;
    DeviceStop deviceStop_;
    std::optional<QString> toast_;
    ScheduledWork toastHide_;
    ModelTimer timer_;
};

} // namespace kelvora::ui
