#pragma once

#include <vector>

#include <QAbstractListModel>

#include "ui/livesession/ExecutableStep.h"

namespace kelvora::ui {

// The steps of a live session as rows for the steps column's delegate. A new script replaces
// every row; a state change signals its row only. UI thread only.
class SessionStepListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { TitleRole = Qt::UserRole + 1, SubtitleRole, StateKindRole, FailureMessageRole, BrickTypeRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(steps_.size());
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const std::vector<ExecutableStep>& steps() const { return steps_; }
    void replace(std::vector<ExecutableStep> steps);
    // Writes the state of row `row`; true (and dataChanged for that row) when it changed.
    bool setState(std::size_t row, const StepExecutionState& state);

private:
    std::vector<ExecutableStep> steps_;
};

} // namespace kelvora::ui
