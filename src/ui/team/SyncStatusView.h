#pragma once

#include <QWidget>

#include "support/Signal.h"

class QLabel;
class QProgressBar;

namespace kelvora::ui {

class SyncStatusModel;

// The one-row sync status line: the leading symbol (or a small spinner while syncing) and the
// text, top-aligned, 36 px high; two-line texts keep their full height. Renders its model.
class SyncStatusView : public QWidget {
public:
    static constexpr int rowHeight = 36;

    explicit SyncStatusView(SyncStatusModel& model, QWidget* parent = nullptr);

    QLabel* textLabel() const { return text_; }

private:
    void render();

    SyncStatusModel& model_;
    QLabel* symbol_;
    QProgressBar* spinner_;
    QLabel* text_;
    Connection connection_;
};

} // namespace kelvora::ui
