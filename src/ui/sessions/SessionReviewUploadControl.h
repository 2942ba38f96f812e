#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QString>

#include "artifacts/enqueue/TrimLogcatUseCase.h"
#include "artifacts/upload/SessionUploadIconState.h"
#include "support/Uuid.h"
#include "ui/upload/ServerUnavailablePopover.h"
#include "ui/upload/SyncActionRequest.h"

class QDialog;
class QWidget;

namespace kelvora {
class Scheduler;
}

namespace kelvora::ui {

class TestSessionsViewModel;
class WorkExecutor;

// The upload side of one session as a window without the sessions model sees it: operations
// bound to the session id and to the model. The model is held weakly: once it is gone the
// state reads `none`, no request is made and every action ends at once. The asynchronous
// operations call `finished` on the UI thread when their work has returned.
struct SessionReviewUploadControl {
    using Finished = std::function<void()>;

    std::function<SessionUploadIconState()> state;
    std::function<QString()> tooltip;
    std::function<std::optional<SyncActionRequest>()> makeRequest;
    std::function<void(Finished)> triggerManualUpload;
    std::function<void(Finished)> applyDecisionSkipLogcat;
    std::function<void(const TrimLogcatUseCase::Strategy&, Finished)> applyDecisionTrim;
    std::function<void(const std::string& destination, Finished)> applyDecisionExport;
    std::optional<ServerStatusSource> backendMonitor;
    std::function<std::optional<UploadFailureDetail>()> failureDetail;

    static SessionReviewUploadControl make(const Uuid& sessionId, TestSessionsViewModel& model);
};

// Asks the user where to write the session's archive; none when cancelled.
using ArchiveDestinationPicker = std::function<void(std::function<void(std::optional<std::string>)>)>;

// The window-modal sheet that answers a request: the manual upload prompt, the decision
// popover or the server's status. Every way it closes calls `clearRequest`; an action that
// ran clears it when its work has returned.
QDialog* makeSyncActionSheet(const SyncActionRequest& request, const SessionReviewUploadControl& control,
                             std::function<void()> clearRequest, ArchiveDestinationPicker pickDestination,
                             WorkExecutor& executor, Scheduler& scheduler, QWidget* parent);

} // namespace kelvora::ui
