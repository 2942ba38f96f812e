#include "ui/testcases/TestCaseTableModel.h"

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

void TestCaseTableModel::setCases(std::vector<TestCase> cases) {
    beginResetModel();
    cases_ = std::move(cases);
    endResetModel();
}

int TestCaseTableModel::rowCount(const QModelIndex& parent) const {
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
    switch (left.column()) {
    case TestCaseTableModel::titleColumn: return testCaseLess(a, b, TestCaseSortKey::title);
    case TestCaseTableModel::applicationColumn: return testCaseLess(a, b, TestCaseSortKey::applicationName);
    case TestCaseTableModel::updatedColumn: return testCaseLess(a, b, TestCaseSortKey::lastChangedAt);
    default: return left.row() < right.row();
    }
}

} // namespace kelvora::ui
