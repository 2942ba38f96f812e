#pragma once

#include <QScrollArea>

namespace kelvora::ui {

class SessionReviewViewModel;
class UiContext;

// The overview tab of a review window: the status header with its chips, the failure box,
// the session, origin, test file, device and log boxes. Built again from the model whenever
// the session, its summary or the parsing status change.
class SessionOverviewTab : public QScrollArea {
public:
    SessionOverviewTab(SessionReviewViewModel& model, UiContext& context, QWidget* parent = nullptr);

    void rebuild();

private:
    // Rebuilds once the current event is done: a click may have come from a widget of the page.
    void scheduleRebuild();

    QWidget* buildHeader();
    QWidget* buildFailure();
    QWidget* buildSessionInfo();
    QWidget* buildOrigin();
    QWidget* buildTestFile();
    QWidget* buildDevice();
    QWidget* buildLog();

    SessionReviewViewModel& model_;
    UiContext& context_;
    bool rebuildPending_ = false;
};

} // namespace kelvora::ui
