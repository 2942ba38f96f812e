#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QWidget>

#include "runqueue/SuiteDriverListItem.h"
#include "ui/base/Theme.h"

class QLabel;
class QListView;
class QVariantAnimation;

namespace kelvora::ui {

class SuiteDriverWindowModel;

// How a status is drawn in the queue: a symbol in a colour, or the small spinner of a run.
struct QueueStatusSymbol {
    std::string symbol;  // empty for the spinner
    std::optional<NamedColor> color;  // none: the secondary colour
    bool spinner = false;
    friend bool operator==(const QueueStatusSymbol&, const QueueStatusSymbol&) = default;
};
QueueStatusSymbol queueStatusSymbol(RunPlanCaseStatus status);
QueueStatusSymbol queueStatusSymbol(SuiteDriverListItem::AggregateStatus status);

// The queue's rows as the delegate draws them, with the row drawn as selected.
class QueueListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { ItemRole = Qt::UserRole + 1, SelectedRole };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(items_.size());
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Rows of the same ids in the same order are updated in place (the scroll stays).
    void setItems(std::vector<SuiteDriverListItem> items, std::optional<Uuid> selected);
    const std::vector<SuiteDriverListItem>& items() const { return items_; }
    const SuiteDriverListItem* item(int row) const;
    bool isSelected(int row) const;
    bool hasRunningRow() const;

private:
    std::vector<SuiteDriverListItem> items_;
    std::optional<Uuid> selected_;
};

// Draws a suite header or a case row (indent marker, status, title of at most two lines, the
// cancel symbol where the execution can still be removed) and takes the row's clicks.
class QueueRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int symbolSize = 18;
    static constexpr int cancelSize = 16;

    QueueRowDelegate(const QueueListModel& rows, QListView& view, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Where a row's cancel symbol sits.
    static QRect cancelRect(const QRect& row);
    void setSpinnerAngle(int degrees) { spinnerAngle_ = degrees; }

Q_SIGNALS:
    void caseClicked(const Uuid& queueItemId);
    void cancelClicked(const Uuid& executionId);

private:
    QRect titleRect(const QRect& row, const SuiteDriverListItem& item) const;

    const QueueListModel& rows_;
    QListView& view_;
    int spinnerAngle_ = 0;
};

// The left pane of the Test Driver window: the eviction notice, the rows of every execution
// (history, current, pending), or the empty state. A click on a case row selects it; the
// cancel symbol removes a waiting execution without asking.
class QueueColumn final : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 240;
    static constexpr int idealWidth = 280;
    static constexpr int maximumWidth = 320;

    explicit QueueColumn(SuiteDriverWindowModel& model, QWidget* parent = nullptr);

    QListView& list() const { return *list_; }
    QueueListModel& rows() const { return *rows_; }
    QSize sizeHint() const override { return {idealWidth, 400}; }
    void refresh();

private:
    SuiteDriverWindowModel& model_;
    QWidget* notice_;
    QLabel* noticeText_;
    QListView* list_;
    QWidget* empty_;
    QueueListModel* rows_;
    QueueRowDelegate* delegate_;
    QVariantAnimation* spinner_;
};

} // namespace kelvora::ui
