/*
 * Assembles the live session screen and ties its parts to one view model. The constructor builds
 * the run controls, capture controls and finalize prompt first, since the information column takes
 * references to all three, then places the columns in the splitter. Status changes refresh the
 * information and log columns; a new current step refreshes only the information column. Show and
 * hide events start and stop the model.
 */
#include "ui/livesession/SessionDriverView.h"

#include <utility>

#include <QSplitter>
#include <QVBoxLayout>

#include "ui/base/UiContext.h"
#include "ui/livesession/DeviceStopJobs.h"
#include "ui/livesession/ScriptStepsColumn.h"
#include "ui/livesession/SessionCaptureControls.h"
#include "ui/livesession/SessionDriverViewModel.h"
#include "ui/livesession/SessionFinalizePrompt.h"
#include "ui/livesession/SessionInfoColumn.h"
#include "ui/livesession/SessionLogColumn.h"
#include "ui/livesession/SessionRunControls.h"

namespace kelvora::ui {

SessionDriverView::SessionDriverView(std::unique_ptr<SessionDriverViewModel> model, UiContext& context,
                                     Options options, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    setObjectName(QStringLiteral("sessionDriverView"));
    SessionRunControls::Inputs inputs;
    // The callbacks below hold this plain pointer, so they may be called only while model_ is
    // alive.
    auto* viewModel = model_.get();
    inputs.bridge = [viewModel] { return viewModel->controlBridge(); };
    inputs.status = [viewModel] { return viewModel->session().status(); };
    inputs.currentStepIndex = [viewModel] { return viewModel->currentStepIndex(); };
    inputs.stepCount = [viewModel] { return viewModel->steps().size(); };
    inputs.ownsLiveEmulator = options.ownsLiveEmulator;
    inputs.hasQueuedNext = options.hasQueuedNext;
    inputs.isExternallyDriven = options.isExternallyDriven;
    inputs.onRun = std::move(options.onRun);
    inputs.onExternalSkip = std::move(options.onExternalSkip);
    inputs.onExternalStop = std::move(options.onExternalStop);
    Clock& clock = context.clock();
    controls_ = new SessionRunControls(
        std::move(inputs), context.scheduler(),
        [&clock](std::shared_ptr<SessionControlBridge> bridge, bool waitForRun) {
            // The stop job goes to a shared object and captures the clock, not the view, so it
            // does not depend on this widget. The clock must outlive the job.
            DeviceStopJobs::shared().start(std::move(bridge), waitForRun, clock);
        },
        this);
    SessionCaptureControls::Inputs captureInputs;
    captureInputs.bridge = [viewModel] { return viewModel->controlBridge(); };
    captureInputs.status = [viewModel] { return viewModel->session().status(); };
    // Copies the pointer to the run controls, which therefore have to be created first; capture
    // messages appear through the same toast.
    captureInputs.showToast = [controls = controls_](const QString& message) { controls->showToast(message); };
    captures_ = new SessionCaptureControls(std::move(captureInputs), context.executor(), clock, this);
    auto dispatch = std::move(options.finalizationQueue);
    // Without a queue from the options, answers run as ordinary executor jobs. The executor is
    // held by reference and must outlive the prompt's use of it.
    if (!dispatch) {
        dispatch = [&executor = context.executor()](std::function<void()> job) {
            executor.submit("finalizationAnswer", std::move(job));
        };
    }
    prompt_ = new SessionFinalizePrompt(options.finalizationHandler, model_->session().id, std::move(dispatch), this);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("sessionDriverSplitter"));
    splitter_->setChildrenCollapsible(false);
    info_ = new SessionInfoColumn({*model_, *controls_, *captures_, *prompt_, options.fileOrigin}, context, splitter_);
    info_->setMinimumWidth(220);
    info_->setMaximumWidth(300);
    steps_ = new ScriptStepsColumn(*model_, splitter_);
    steps_->setMinimumWidth(200);
    steps_->setMaximumWidth(340);
    log_ = new SessionLogColumn(*model_->logEntries(), context.clipboard(), splitter_);
    splitter_->addWidget(info_);
    splitter_->addWidget(steps_);
    splitter_->addWidget(log_);
    // Only the log column stretches, so extra width goes there; the other two start at 260, within
    // their limits, and change when the user drags a handle.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 0);
    splitter_->setStretchFactor(2, 1);
    splitter_->setSizes({260, 260, 600});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);

    connect(model_.get(), &SessionDriverViewModel::statusChanged, this, [this] { refresh(); });
    // The device fields of the bridge are not observed here: the tracker tick re-reads them.
    connect(model_.get(), &SessionDriverViewModel::currentStepIndexChanged, this, [this] { info_->refresh(); });
    refresh();
}

SessionDriverView::~SessionDriverView() {
    // Ticks stop before any column is deleted. The splitter needs an explicit delete because
    // members are destroyed before the QWidget base deletes its children, which would leave the
    // columns with a dangling model reference.
    model_->stop();
    delete splitter_; // the columns go before the model they read
}

void SessionDriverView::refresh() {
    info_->refresh();
    const auto status = model_->session().status();
    // The first two flags are never both true; in any status other than running or created both
    // are false.
    log_->setSessionState(status == TestSessionStatus::running, status == TestSessionStatus::created,
                          model_->isLogRenderable());
}

void SessionDriverView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Started before the refresh, which then picks up whatever changed while the view was hidden.
    model_->start();
    refresh();
}

void SessionDriverView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The destructor calls stop() as well, so a view hidden and then destroyed stops its model
    // twice; stop() has to allow that.
    model_->stop();
}

} // namespace kelvora::ui
