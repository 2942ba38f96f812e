#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "runqueue/RunPlanExecution.h"
#include "ui/livesession/ExecutableStep.h"

class QSplitter;

namespace kelvora::ui {

class SessionDriverViewModel;
class UiContext;

// What the Test Driver shows for a queued case with no session yet: a card of what runs where
// (platform, build file, device, test case), the case's script as pending steps (the preflight
// step first) and an empty log that has not started. It reads only the two values it is given.
class PendingCasePreview final : public QWidget {
public:
    PendingCasePreview(RunPlanQueueItem queueItem, RunPlanExecution execution, UiContext& context,
                       QWidget* parent = nullptr);
    ~PendingCasePreview() override;

    const RunPlanQueueItem& queueItem() const { return queueItem_; }
    const std::vector<ExecutableStep>& previewSteps() const;
    QSplitter& splitter() const { return *splitter_; }

private:
    QWidget* makeCard();

    RunPlanQueueItem queueItem_;
    RunPlanExecution execution_;
    class OneCaseRepository;
    std::unique_ptr<OneCaseRepository> testCases_;
    std::unique_ptr<SessionDriverViewModel> steps_;
    QSplitter* splitter_;
};

} // namespace kelvora::ui
