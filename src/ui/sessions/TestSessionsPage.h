#pragma once

#include <functional>
#include <optional>

#include "support/Uuid.h"
#include "ui/main/WorkspaceServices.h"
#include "ui/sessions/TestSessionsView.h"

class QWidget;

namespace kelvora::ui {

class TestSessionsViewModel;
class UiContext;

// What the main window brings to the sessions page beyond its model.
struct TestSessionsPageInputs {
    std::optional<Uuid> currentUserId;
    std::function<void(const Uuid&)> onShareToTeam;
    // The re-run's enqueue into the run queue; the look-ups default to the stores.
    RerunHooks rerun;
    // Where the review window and the report export are reached; empty ones do nothing.
    std::function<void(const TestSessionsView::ReviewRequest&)> openReview;
    std::function<void(const TestSession&, SessionExportFormat)> exportReport;
};

// The sessions screen over the model and the handlers of the coordinator the model owns.
TestSessionsView* makeTestSessionsPage(TestSessionsViewModel& model, TestSessionsPageInputs inputs, UiContext& context,
                                       QWidget* parent);

} // namespace kelvora::ui
