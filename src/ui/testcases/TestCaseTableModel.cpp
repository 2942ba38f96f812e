/*
 * Serves test cases to a Qt table and sorts them by precomputed integers, so that texts need not
 * be compared anew for each set of rows. setCatalogue ranks the known cases by title and by
 * application name into ranks_, setCases copies those ranks beside the rows it takes, and the
 * proxy's lessThan reads them through rank. The catalogue therefore has to be set before the rows;
 * a row without a rank is still shown and is compared by its texts.
 */
#include "ui/testcases/TestCaseTableModel.h"

#include <algorithm>
#include <utility>

#include <QColor>

#include "ui/base/Formatting.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/testcases/TestCaseListCounts.h"
#include "ui/testcases/TestingViewModel.h"

namespace kelvora::ui {

TestCaseTableModel::TestCaseTableModel(const TestingViewModel* names, QObject* parent)
    : QAbstractTableModel(parent), names_(names) {}

void TestCaseTableModel::setCatalogue(const std::vector<TestCase>& all) {
    ranks_.clear();
    std::vector<std::size_t> order(all.size());
    // Each call refills `order`, sorts it by one key and walks it; the rank grows only where a
    // case is greater than its predecessor. Titles "a2", "A2" and "a10" get 0, 0 and 1, since case
    // is ignored and digit runs compare by value.
    const auto rankBy = [&](TestCaseSortKey key, auto assign) {
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return testCaseLess(all[a], all[b], key); });
        int rank = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            // Equal texts share a rank, so that the sort keeps their order.
            if (i > 0 && testCaseLess(all[order[i - 1]], all[order[i]], key)) ++rank;
            assign(ranks_[all[order[i]].id], rank);
        }
    };
    rankBy(TestCaseSortKey::title, [](std::pair<int, int>& r, int rank) { r.first = rank; });
    rankBy(TestCaseSortKey::applicationName, [](std::pair<int, int>& r, int rank) { r.second = rank; });
}

std::optional<int> TestCaseTableModel::rank(int row, int column) const {
    const auto& ranks = rowRanks_[static_cast<std::size_t>(row)];
    if (!ranks) return std::nullopt;
    if (column == titleColumn) return ranks->first;
    if (column == applicationColumn) return ranks->second;
    return std::nullopt;
}

void TestCaseTableModel::setCases(std::vector<TestCase> cases) {
    beginResetModel();
    cases_ = std::move(cases);
    rowRanks_.clear();
    rowRanks_.reserve(cases_.size());
    // The copy spares the sort a hash lookup per comparison. It also means that a later
    // setCatalogue reaches the rows only with the next setCases.
    for (const auto& c : cases_) {
        const auto it = ranks_.find(c.id);
        rowRanks_.push_back(it == ranks_.end() ? std::nullopt : std::optional<std::pair<int, int>>(it->second));
    }
    endResetModel();
}

int TestCaseTableModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children in a table, so a valid parent reports none.
    return parent.isValid() ? 0 : static_cast<int>(cases_.size());
}

int TestCaseTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns; }

QVariant TestCaseTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& c = caseAt(index.row());
    const bool dimmed = c.isArchived && index.column() != actionsColumn;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case titleColumn: return QString::fromStdString(c.title);
        case applicationColumn:
            return c.applicationName.empty() ? QStringLiteral("—") : QString::fromStdString(c.applicationName);
        case authorColumn:
            return QString::fromStdString(names_ ? names_->authorName(c) : c.ownerID.value_or(std::string()));
        case updatedColumn: return formatDate(lastChangedAt(c), DateStyle::longStyle, false);
        default: return {};
        }
    case Qt::ForegroundRole: {
        QColor color = index.column() == titleColumn ? Theme::color(NamedColor::blue)
                       : index.column() == updatedColumn ? Theme::style(Hierarchy::secondary)
                                                         : Theme::style(Hierarchy::primary);
        // Multiplied rather than set, so a translucent colour keeps its relative weight: alpha 0.5
        // becomes 0.3 in an archived row.
        if (dimmed) color.setAlphaF(color.alphaF() * archivedOpacity);
        return color;
    }
    case Qt::ToolTipRole:
        if (index.column() == actionsColumn) return localized("Actions");
        return {};
    default: return {};
    }
}

QVariant TestCaseTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case titleColumn: return localized("Title");
    case applicationColumn: return localized("Application");
    case authorColumn: return localized("Created by");
    case updatedColumn: return localized("Updated");
    default: return QString();
    }
}

bool TestCaseSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const auto* source = static_cast<const TestCaseTableModel*>(sourceModel());
    const auto& a = source->caseAt(left.row());
    const auto& b = source->caseAt(right.row());
    // Integers decide only when both rows are ranked; ranks exist for title and application alone.
    // For the date column, or when one row was not in the catalogue, the switch below compares the
    // cases themselves.
    if (const auto ra = source->rank(left.row(), left.column())) {
        if (const auto rb = source->rank(right.row(), left.column())) return *ra < *rb;
    }
    switch (left.column()) {
    case TestCaseTableModel::titleColumn: return testCaseLess(a, b, TestCaseSortKey::title);
    case TestCaseTableModel::applicationColumn: return testCaseLess(a, b, TestCaseSortKey::applicationName);
    case TestCaseTableModel::updatedColumn: return testCaseLess(a, b, TestCaseSortKey::lastChangedAt);
    // Author and actions have no key of their own, so source order stands in and the comparison
    // stays a valid strict ordering.
    default: return left.row() < right.row();
    }
}

} // namespace kelvora::ui
