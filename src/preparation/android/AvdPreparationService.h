#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "control/PreparationSlot.h"
#include "devices/android/avd/AvdInfo.h"
#include "domain/script/BrickTraceEntry.h"
#include "preparation/android/AvdPreparationPipeline.h"
#include "sessions/PreparationServiceProtocols.h"
#include "support/NotifyingValue.h"
#include "support/Signal.h"
#include "support/Uuid.h"

namespace kelvora {

// Prepares the emulator of a session and runs its script there. A launch returns at once; the
// run goes on a worker thread of its own, which the service owns and joins. Its state sits
// behind one mutex; observers are told of changes outside it, on the thread that made them.
class AvdPreparationService final : public AvdPreparationServiceProtocol {
public:
    using AvdsProvider = AvailableAvdsProvider;

    struct Dependencies {
        std::shared_ptr<TestSessionRepositoryProtocol> repository;
        std::shared_ptr<TestFileInfoRepositoryProtocol> testFileInfoRepository;
        std::shared_ptr<FileStorageServiceProtocol> fileStorageService;
        std::shared_ptr<TestCaseRepositoryProtocol> testCaseRepository;
        std::shared_ptr<ScreenshotAnalysisRepositoryProtocol> screenshotAnalysisRepository;
        std::shared_ptr<LogcatManager> logcatManager;
        std::shared_ptr<AvdRuntimeSupervisor> supervisor;  // may be absent
    };

    AvdPreparationService(Dependencies dependencies, AvdsProvider availableAvds,
                          AvdPreparationPipeline::RunServices services = {});
    // Waits for the running preparations to end; it does not cancel them.
    ~AvdPreparationService();
    AvdPreparationService(const AvdPreparationService&) = delete;
    AvdPreparationService& operator=(const AvdPreparationService&) = delete;

    // Starts preparing the session's AVD in the background; without an AVD name nothing
    // happens. A launch is never refused: the slot and the published run objects go to the
    // newest session, and an earlier run goes on until it returns.
    void launchAvdPreparation(const Uuid& sessionId, const std::optional<std::string>& avdName, bool wipeData,
                              const std::optional<std::string>& avdPath) override;
    // Asks the session's run to stop at its next cancellation check. The published task is
    // forgotten only when the slot holds the session.
    void cancelPreparation(const Uuid& sessionId) override;
    // Waits until the runs started so far have ended and been handled.
    void waitForPreparations();

    bool isPreparingAvd() const;
    PreparationSlot slot() const override;
    std::optional<std::string> preparationStepLabel() const;
    std::shared_ptr<StepProgressTracker> stepProgressTracker() const;
    std::shared_ptr<SessionControlBridge> controlBridge() const;
    // The number of the running preparation the service publishes (1, 2, … per launch).
    std::optional<std::uint64_t> preparationTask() const;
    bool hasPreparationTask() const override;
    // Stops the published run, whatever session it serves, and forgets it.
    void cancelPreparationTask() override;

    void setOnSessionsChanged(SessionsChanged callback) override { onSessionsChanged.set(std::move(callback)); }
    void setOnScheduleFinalization(ScheduleFinalization callback) override {
        onScheduleFinalization.set(std::move(callback));
    }
    void setOnSessionCompleted(SessionCompleted callback) override { onSessionCompleted.set(std::move(callback)); }
    void setAvailableAvdsProvider(AvailableAvdsProvider provider) override {
        availableAvdsProvider.set(std::move(provider));
    }

    Signal<bool> isPreparingAvdChanged;
    Signal<const PreparationSlot&> slotChanged;
    Signal<const std::optional<std::string>&> preparationStepLabelChanged;
    // Told on every write, equal or not.
    Signal<const std::shared_ptr<StepProgressTracker>&> stepProgressTrackerChanged;
    Signal<const std::shared_ptr<SessionControlBridge>&> controlBridgeChanged;
    Signal<const std::optional<std::uint64_t>&> preparationTaskChanged;

    NotifyingValue<AvdsProvider> availableAvdsProvider;
    NotifyingValue<SessionsChanged> onSessionsChanged;
    NotifyingValue<ScheduleFinalization> onScheduleFinalization;
    NotifyingValue<SessionCompleted> onSessionCompleted;

private:
    struct Worker;
    struct Lifeline;
    struct Changes;

    AvdPreparationContext buildContext(const Uuid& sessionId, const std::string& avdName, bool wipeData,
                                       const std::optional<std::string>& avdPath);
    std::shared_ptr<StepProgressTracker> makeTracker(const Uuid& sessionId) const;
    void runPreparation(std::stop_token stop, const AvdPreparationPipeline::RunInputs& inputs,
                        const std::shared_ptr<StepProgressTracker>& tracker);
    void settleSession(const AvdPreparationContext& context, const PipelineResult& result);
    void releaseSlot(const Uuid& sessionId);
    void setStepLabel(const std::optional<std::string>& label);
    void publish(const Changes& changes);
    void reapFinishedWorkers();

    Dependencies dependencies_;
    AvdPreparationPipeline::RunServices services_;
    std::shared_ptr<Lifeline> lifeline_;

    mutable std::mutex mutex_;
    bool isPreparingAvd_ = false;
    PreparationSlot slot_;
    std::optional<std::string> preparationStepLabel_;
    std::shared_ptr<StepProgressTracker> stepProgressTracker_;
    std::shared_ptr<SessionControlBridge> controlBridge_;
    std::optional<std::uint64_t> preparationTask_;
    std::uint64_t nextTask_ = 0;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::mutex joinMutex_;  // taken before mutex_, never under it
};

} // namespace kelvora
