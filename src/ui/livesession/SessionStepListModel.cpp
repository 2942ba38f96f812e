#include "ui/livesession/SessionStepListModel.h"

namespace kelvora::ui {

QVariant SessionStepListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const auto& step = steps_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return QString::fromStdString(step.title);
    case SubtitleRole:
        return step.subtitle ? QVariant(QString::fromStdString(*step.subtitle)) : QVariant();
    case StateKindRole:
        return static_cast<int>(step.state.kind());
    case FailureMessageRole:
        return QString::fromStdString(step.state.message());
    case BrickTypeRole:
        return QString::fromUtf8(toRaw(step.brickType).data(), static_cast<qsizetype>(toRaw(step.brickType).size()));
    default:
        return {};
    }
}

void SessionStepListModel::replace(std::vector<ExecutableStep> steps) {
    beginResetModel();
    steps_ = std::move(steps);
    endResetModel();
}

bool SessionStepListModel::setState(std::size_t row, const StepExecutionState& state) {
    if (row >= steps_.size() || steps_[row].state == state) return false;
    steps_[row].state = state;
    const auto at = index(static_cast<int>(row));
    Q_EMIT dataChanged(at, at, {StateKindRole, FailureMessageRole});
    return true;
}

} // namespace kelvora::ui
