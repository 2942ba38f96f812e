/*
 * Binds the upload actions of one session to the view model and builds the dialog that runs them.
 * make() returns a set of closures, most of which ask the model anew on each call;
 * makeSyncActionSheet() picks a view by the request's kind and connects it to those closures.
 * Finished callbacks carry the flow back: once an action reports its end, the sheet closes and the
 * request is cleared, and the same happens when the user dismisses the dialog.
 */
#include "ui/sessions/SessionReviewUploadControl.h"

#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

#include "support/Scheduler.h"
#include "ui/sessions/TestSessionsViewModel.h"
#include "ui/upload/ManualUploadActionView.h"
#include "ui/upload/UploadDecisionPopover.h"
#include "ui/upload/UploadStatusIndicator.h"

namespace kelvora::ui {

SessionReviewUploadControl SessionReviewUploadControl::make(const Uuid& sessionId, TestSessionsViewModel& model) {
    // The closures hold this weak pointer and their own copy of the id, so they may outlive the
    // model. They then answer with an empty state or nullopt, and the actions call `finished` at
    // once so that no caller is left waiting.
    const QPointer<TestSessionsViewModel> weak(&model);
    SessionReviewUploadControl control;
    control.state = [weak, sessionId] { return weak ? weak->uploadState(sessionId) : SessionUploadIconState{}; };
    // Copies the state closure, since `control` is a local that is returned by value.
    control.tooltip = [state = control.state] { return UploadStatusIndicator::helpText(state()); };
    control.makeRequest = [weak, sessionId]() -> std::optional<SyncActionRequest> {
        if (!weak) return std::nullopt;
        return weak->makeSyncActionRequest(sessionId);
    };
    control.triggerManualUpload = [weak, sessionId](Finished finished) {
        if (weak) weak->uploadSessionManually(sessionId, std::move(finished));
        else if (finished) finished();
    };
    control.applyDecisionSkipLogcat = [weak, sessionId](Finished finished) {
        if (weak) weak->applyUploadDecision(sessionId, UploadDecision::skipLogcat(), std::move(finished));
        else if (finished) finished();
    };
    control.applyDecisionTrim = [weak, sessionId](const TrimLogcatUseCase::Strategy& strategy, Finished finished) {
        if (weak) weak->applyUploadDecision(sessionId, UploadDecision::trimLogcat(strategy), std::move(finished));
        else if (finished) finished();
    };
    control.applyDecisionExport = [weak, sessionId](const std::string& destination, Finished finished) {
        if (weak) weak->exportSessionArchive(sessionId, destination, std::move(finished));
        else if (finished) finished();
    };
    control.backendMonitor = model.serverStatus();
    control.failureDetail = [weak, sessionId]() -> std::optional<UploadFailureDetail> {
        if (!weak) return std::nullopt;
        return weak->failureDetail(sessionId);
    };
    return control;
}

QDialog* makeSyncActionSheet(const SyncActionRequest& request, const SessionReviewUploadControl& control,
                             std::function<void()> clearRequest, ArchiveDestinationPicker pickDestination,
                             WorkExecutor& executor, Scheduler& scheduler, QWidget* parent) {
    auto* sheet = new QDialog(parent);
    sheet->setObjectName("syncActionSheet");
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    // Weak, because an action may end after the sheet is deleted. The function below is shared
    // through a shared_ptr, as copies of it would each have a `done` of their own and could clear
    // the request twice.
    const QPointer<QDialog> weakSheet(sheet);
    // Closes the sheet once: a second call (the dialog's own finish after an action) is quiet.
    auto close = std::make_shared<std::function<void()>>([weakSheet, clearRequest, done = false]() mutable {
        if (done) return;
        // Set before the calls below, because closing the dialog can emit finished and enter this
        // function again.
        done = true;
        if (clearRequest) clearRequest();
        if (weakSheet) weakSheet->close();
    });
    QObject::connect(sheet, &QDialog::finished, sheet, [close] { (*close)(); });
    // Wraps an action so that the view's own callback runs first and the sheet closes after it, as
    // closing leads to the deletion of the sheet and its view. For an upload the order is
    // upload(), then finished(), then close.
    const auto finishedThenClose = [close](auto run) {
        return [close, run](std::function<void()> finished) {
            run([close, finished] {
                if (finished) finished();
                (*close)();
            });
        };
    };

    QWidget* content = nullptr;
    switch (request.kind) {
    case SyncActionRequest::Kind::manualUpload:
        content = new ManualUploadActionView(
            request.sessionId, request.reason,
            finishedThenClose([upload = control.triggerManualUpload](std::function<void()> done) {
                // Without an upload closure the action counts as finished at once, so the sheet
                // still closes.
                if (upload) upload(std::move(done));
                else done();
            }),
            [close] { (*close)(); }, control.failureDetail ? control.failureDetail() : std::nullopt,
            scheduler.clock().now());
        break;
    case SyncActionRequest::Kind::decision:
        content = new UploadDecisionPopover(
            request.sessionId, request.oversizedArtifacts,
            finishedThenClose([skip = control.applyDecisionSkipLogcat](std::function<void()> done) {
                if (skip) skip(std::move(done));
                else done();
            }),
            [close, trim = control.applyDecisionTrim](const TrimLogcatUseCase::Strategy& strategy,
                                                       std::function<void()> finished) {
                // The extra strategy argument doesn't fit finishedThenClose, so the same order is
                // spelled out here.
                auto done = [close, finished] {
                    if (finished) finished();
                    (*close)();
                };
                if (trim) trim(strategy, done);
                else done();
            },
            finishedThenClose([pickDestination, exportTo = control.applyDecisionExport](std::function<void()> done) {
                if (!pickDestination || !exportTo) return done();
                pickDestination([exportTo, done](std::optional<std::string> destination) {
                    // No destination means nothing is exported, yet the sheet still closes.
                    if (destination) exportTo(*destination, done);
                    else done();
                });
            }),
            [close] { (*close)(); });
        break;
    case SyncActionRequest::Kind::serverStatus:
        content = new ServerUnavailablePopover(control.backendMonitor, [close] { (*close)(); }, executor, scheduler);
        break;
    }
    layout->addWidget(content);
    return sheet;
}

} // namespace kelvora::ui
