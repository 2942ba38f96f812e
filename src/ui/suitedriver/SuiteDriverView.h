#pragma once

#include <QWidget>

#include "support/Scheduler.h"
#include "ui/base/ModelTimer.h"
#include "ui/suitedriver/SuiteDriverWindowModel.h"

class QLabel;
class QSplitter;
class QVBoxLayout;

namespace kelvora::ui {

class QueueColumn;
class UiContext;

// The Test Driver window's content: a header (title, the connector badge of the selected
// execution, the clock since the content was made, the stopping banner) over the queue column
// and the selected case's pane, side by side in a splitter. The pane keeps one live session
// screen per displayed session, a preview per selected queue item, else the placeholder.
// While shown (not merely minimised) the suite driver's completion watcher runs. It owns its
// model.
class SuiteDriverView final : public QWidget {
public:
    static constexpr int minimumWidth = 980;
    static constexpr int minimumHeight = 560;

    SuiteDriverView(SuiteDriverWindowModel* model, UiContext& context, QWidget* parent = nullptr);
    ~SuiteDriverView() override;

    SuiteDriverWindowModel& model() const { return *model_; }
    QueueColumn& queue() const { return *queue_; }
    QSplitter& splitter() const { return *splitter_; }
    // The widget filling the pane (a live session screen, a preview or the placeholder).
    QWidget* paneContent() const { return pane_; }
    const SuiteDriverWindowModel::Pane& paneShown() const { return shown_; }
    void refresh();

private:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    QWidget* makeHeader();
    QWidget* makePane(const SuiteDriverWindowModel::Pane& pane);
    void refreshClock();

    SuiteDriverWindowModel* model_;
    UiContext& context_;
    QWidget* badge_ = nullptr;
    QLabel* clock_ = nullptr;
    QWidget* banner_ = nullptr;
    QueueColumn* queue_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QWidget* paneHost_ = nullptr;
    QVBoxLayout* paneLayout_ = nullptr;
    QWidget* pane_ = nullptr;
    SuiteDriverWindowModel::Pane shown_;
    bool hasPane_ = false;
    ModelTimer timer_;
    ScheduledWork clockTick_;
};

} // namespace kelvora::ui
