#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "control/StopInitiator.h"
#include "domain/TestSession.h"
#include "domain/script/ModeSpan.h"
#include "ui/base/ModelTimer.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"
#include "ui/livesession/ExecutableStep.h"
#include "ui/livesession/LiveLogTail.h"
#include "ui/shared/SessionViewLocale.h"

namespace kelvora {
class SessionControlBridge;
class StepProgressTracker;
class TestCaseRepositoryProtocol;
class TestSessionRepositoryProtocol;
} // namespace kelvora

namespace kelvora::ui {

class LiveLogEntryListModel;
class SessionStepListModel;
class UiContext;

// The model behind one live session window: the script's steps as rows kept in step with the
// run's tracker, the status line and its tone, and who stopped the run. It never drives the
// run. The session record is re-read by id while it is created or running (and once after it
// turns final), so status, verdict, log path and times follow the run; a vanished record keeps
// the last value. UI thread only.
class SessionDriverViewModel : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds trackerInterval{250};
    static constexpr std::chrono::milliseconds logInterval{500};

    SessionDriverViewModel(TestSession session, UiContext& context, const TestCaseRepositoryProtocol* testCases,
                           const TestSessionRepositoryProtocol* sessions, QObject* parent = nullptr);
    ~SessionDriverViewModel() override;

    // The window's calling order: steps, the log tail, the run's objects, then the tracker
    // tick; stop() ends both ticks and drops a read still in flight.
    void start();
    void stop();
    bool isRunning() const { return running_; }

    void loadSteps();
    void attachToRun();
    void refreshFromTracker();
    void syncFromTracker(const StepProgressTracker& tracker);
    // The live log tail: reset, the source chosen once, a read now and one every 0.5 s. Each
    // read (and the session record's re-read, while that is still worth it) runs through the
    // executor, one at a time: a tick that meets a read in flight is skipped.
    void startLogPolling();
    void pollLog();
    bool isLogReadInFlight() const { return tailInFlight_; }
    const std::optional<RunLogRenderer::Source>& logSource() const { return cursor_.source; }
    LiveLogEntryListModel* logEntries() const { return logEntries_; }
    const SessionViewLocale& viewLocale() const { return viewLocale_; }
    // The log is read from the run-event sidecar (not as written).
    bool isLogRenderable() const {
        return cursor_.source && cursor_.source->kind == RunLogRenderer::Source::Kind::structured;
    }

    const TestSession& session() const { return session_; }
    const std::vector<ExecutableStep>& steps() const;
    SessionStepListModel* stepsModel() const { return steps_; }
    const std::vector<ModeSpan>& modeSpans() const { return modeSpans_; }
    std::optional<std::int64_t> currentStepIndex() const { return currentStepIndex_; }
    const std::optional<std::string>& pipelinePhaseLabel() const { return phaseLabel_; }

    std::optional<std::int64_t> reachedStepNumber() const;
    std::optional<std::int64_t> lastFailedStepNumber() const;
    bool hasLiveDevice() const;
    // The run's control bridge once attachToRun found it.
    const std::shared_ptr<SessionControlBridge>& controlBridge() const { return bridge_; }
    StopInitiator effectiveStopInitiator();
    // The last stopped trace entry's initiator in the folder's execution_metadata.json; none
    // for a missing folder or file, a bad document, or an unknown value.
    static std::optional<StopInitiator> stopInitiatorFromExecutionMetadata(const std::optional<std::string>& logFolder);
    QString statusText();
    StatusTone statusTone() const;

Q_SIGNALS:
    void stepsReplaced();
    void currentStepIndexChanged();
    void statusChanged();

private:
    TestSession session_;
    UiContext& context_;
    const TestCaseRepositoryProtocol* testCases_;
    const TestSessionRepositoryProtocol* sessions_;
    SessionStepListModel* steps_;
    std::vector<ModeSpan> modeSpans_;
    std::optional<std::int64_t> currentStepIndex_;
    std::optional<std::string> phaseLabel_;
    std::shared_ptr<StepProgressTracker> tracker_;
    std::shared_ptr<SessionControlBridge> bridge_;
    std::optional<StopInitiator> persistedStopInitiator_;
    bool didReadPersistedStopInitiator_ = false;
    bool sessionFinalRead_ = false; // the read after the record turned final was made
    bool running_ = false;
    LiveLogEntryListModel* logEntries_;
    SessionViewLocale viewLocale_;
    LiveLogCursor cursor_;
    bool polling_ = false;
    bool tailInFlight_ = false;
    ModelTimer timer_;
    ScheduledWork trackerTick_;
    ScheduledWork logTick_;
    RequestGenerations generations_;
    UiPoster poster_; // last: cut before the fields go
};

} // namespace kelvora::ui
