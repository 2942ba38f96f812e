#pragma once

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include "domain/TestCase.h"

namespace kelvora::ui {

class TestingViewModel;

// The visible test cases as table rows, in the list model's order; the sort proxy above it
// orders them. Archived rows draw their cells (but the actions column) at 60 %.
class TestCaseTableModel : public QAbstractTableModel {
public:
    enum Column { titleColumn, applicationColumn, authorColumn, updatedColumn, actionsColumn };
    static constexpr int columns = 5;
    static constexpr double archivedOpacity = 0.6;

    // `names` gives the author cell's text; may be null (then the owner id).
    explicit TestCaseTableModel(const TestingViewModel* names, QObject* parent = nullptr);

    // Every case the rows may come from: ranks them once by each text column, so that a new
    // set of rows (a keystroke of the search) sorts by integers.
    void setCatalogue(const std::vector<TestCase>& all);
    void setCases(std::vector<TestCase> cases);
    // The row's place by a text column among the catalogue's cases; none when not ranked.
    std::optional<int> rank(int row, int column) const;
    const std::vector<TestCase>& cases() const { return cases_; }
    const TestCase& caseAt(int row) const { return cases_[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const TestingViewModel* names_;
    std::vector<TestCase> cases_;
    std::unordered_map<Uuid, std::pair<int, int>> ranks_; // title, application name
    std::vector<std::optional<std::pair<int, int>>> rowRanks_;
};

// Sorts by the clicked column: texts as people read them, the date by time; rows equal under
// the key keep the list model's order (the proxy's sort is stable over source rows).
class TestCaseSortProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

} // namespace kelvora::ui
