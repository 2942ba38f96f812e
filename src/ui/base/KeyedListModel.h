#pragma once

#include <algorithm>
#include <concepts>
#include <functional>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>

#include "support/Uuid.h"
#include "ui/base/ReloadPlan.h"

namespace kelvora::ui {

// The rows of a list or table screen: value items keyed by UUID, one column per field.
// `reload` diffs the new items against the shown ones and tells the views exactly what
// changed (removed, moved, inserted and changed ranges; never a reset), so the selection,
// the current row and the scroll position follow their records. `sort` orders by a column's
// key and later reloads keep that order. UI thread only.
//
// Items are compared with == to find the changed rows (without it every kept row counts as
// changed). A key given twice keeps its first item.
template <class Item>
class KeyedListModel : public QAbstractTableModel {
public:
    struct Column {
        QString title;
        // The cell for a role (Qt::DisplayRole, Qt::DecorationRole, …); an invalid QVariant
        // for the roles it leaves alone.
        std::function<QVariant(const Item&, int role)> data;
        // Ascending order of the column; empty when it does not sort.
        std::function<bool(const Item&, const Item&)> lessThan;
    };
    using KeyOf = std::function<Uuid(const Item&)>;

    // The key of the row, as its upper-case UUID text.
    static constexpr int keyRole = Qt::UserRole + 1;

    KeyedListModel(KeyOf keyOf, std::vector<Column> columns, QObject* parent = nullptr)
        : QAbstractTableModel(parent), keyOf_(std::move(keyOf)), columns_(std::move(columns)) {}

    // An ascending order by a projection of the item (`&Item::name`, a lambda…).
    template <class Projection>
    static std::function<bool(const Item&, const Item&)> byKey(Projection projection) {
        return [projection](const Item& a, const Item& b) {
            return std::invoke(projection, a) < std::invoke(projection, b);
        };
    }

    void reload(std::vector<Item> items) {
        removeRepeatedKeys(items);
        if (sortColumn_ >= 0) sortItems(items);
        std::vector<Uuid> before;
        before.reserve(items_.size());
        for (const auto& item : items_) before.push_back(keyOf_(item));
        std::vector<Uuid> after;
        after.reserve(items.size());
        for (const auto& item : items) after.push_back(keyOf_(item));
        const ReloadPlan plan = ReloadPlan::make(before, after);

        for (const auto& removal : plan.removals) {
            beginRemoveRows({}, removal.first, removal.last);
            items_.erase(items_.begin() + removal.first, items_.begin() + removal.last + 1);
            endRemoveRows();
        }
        for (const auto& move : plan.moves) {
            beginMoveRows({}, move.from, move.from, {}, move.to);
            Item moved = std::move(items_[static_cast<std::size_t>(move.from)]);
            items_.erase(items_.begin() + move.from);
            items_.insert(items_.begin() + (move.to > move.from ? move.to - 1 : move.to), std::move(moved));
            endMoveRows();
        }
        for (const auto& insertion : plan.insertions) {
            beginInsertRows({}, insertion.at, insertion.at + insertion.count - 1);
            items_.insert(items_.begin() + insertion.at, items.begin() + insertion.at,
                          items.begin() + insertion.at + insertion.count);
            endInsertRows();
        }
        // The rows now follow the new order: what differs is a changed row.
        int runStart = -1;
        for (int row = 0; row <= static_cast<int>(items_.size()); ++row) {
            const bool changed = row < static_cast<int>(items_.size()) && differs(items_[row], items[row]);
            if (changed) {
                items_[row] = std::move(items[row]);
                if (runStart < 0) runStart = row;
            } else if (runStart >= 0) {
                Q_EMIT dataChanged(index(runStart, 0), index(row - 1, std::max(0, columnCount() - 1)));
                runStart = -1;
            }
        }
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(items_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(columns_.size());
    }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
        const Item& item = items_[static_cast<std::size_t>(index.row())];
        if (role == keyRole) return QString::fromStdString(keyOf_(item).toString());
        const auto& column = columns_[static_cast<std::size_t>(index.column())];
        return column.data ? column.data(item, role) : QVariant();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
            return {};
        return columns_[static_cast<std::size_t>(section)].title;
    }

    // Orders the rows by the column (a column without a key, or -1, keeps them as they are
    // and lets later reloads keep the order they are given).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override {
        if (column >= columnCount() || (column >= 0 && !columns_[static_cast<std::size_t>(column)].lessThan)) return;
        sortColumn_ = column;
        sortOrder_ = order;
        if (column < 0) return;
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        std::vector<int> rows(items_.size());
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int>(i);
        std::stable_sort(rows.begin(), rows.end(), [this](int a, int b) {
            return before(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]);
        });
        std::vector<int> newRow(rows.size());
        std::vector<Item> sorted;
        sorted.reserve(items_.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            newRow[static_cast<std::size_t>(rows[i])] = static_cast<int>(i);
            sorted.push_back(std::move(items_[static_cast<std::size_t>(rows[i])]));
        }
        items_ = std::move(sorted);
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        for (const QModelIndex& index : from)
            to << this->index(newRow[static_cast<std::size_t>(index.row())], index.column());
        changePersistentIndexList(from, to);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    const std::vector<Item>& items() const { return items_; }
    const Item* item(int row) const {
        return row >= 0 && row < rowCount() ? &items_[static_cast<std::size_t>(row)] : nullptr;
    }
    std::optional<Uuid> keyAt(int row) const {
        if (const Item* found = item(row)) return keyOf_(*found);
        return std::nullopt;
    }
    // The row of the key, or -1.
    int rowOf(const Uuid& key) const {
        for (int row = 0; row < rowCount(); ++row)
            if (keyOf_(items_[static_cast<std::size_t>(row)]) == key) return row;
        return -1;
    }
    QModelIndex indexOf(const Uuid& key, int column = 0) const {
        const int row = rowOf(key);
        return row < 0 ? QModelIndex() : index(row, column);
    }

private:
    bool before(const Item& a, const Item& b) const {
        const auto& less = columns_[static_cast<std::size_t>(sortColumn_)].lessThan;
        return sortOrder_ == Qt::AscendingOrder ? less(a, b) : less(b, a);
    }
    void sortItems(std::vector<Item>& items) const {
        std::stable_sort(items.begin(), items.end(), [this](const Item& a, const Item& b) { return before(a, b); });
    }
    void removeRepeatedKeys(std::vector<Item>& items) const {
        std::unordered_set<Uuid> seen;
        std::erase_if(items, [&](const Item& item) { return !seen.insert(keyOf_(item)).second; });
    }
    static bool differs(const Item& shown, const Item& fresh) {
        if constexpr (std::equality_comparable<Item>) return !(shown == fresh);
        else return true;
    }

    KeyOf keyOf_;
    std::vector<Column> columns_;
    std::vector<Item> items_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

} // namespace kelvora::ui
