/*
 * Edits an ordered list of case ids and derives both lists of the sheet from it on request, so the
 * two cannot drift apart. The cases themselves stay unchanged; add, remove and moveSelected alter
 * only selectedIds_, and changed is emitted only when something really changed.
 */
#include "ui/suites/AttachCasesModel.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "ui/shared/CatalogDetailSupport.h"

namespace kelvora::ui {

// selectedIds_ is copied from the member suite_, which is declared and so initialized first; the
// parameter has already been moved from. The selection starts equal to the suite's, so canSave()
// begins as false.
AttachCasesModel::AttachCasesModel(TestSuite suite, std::vector<TestCase> allCases, QObject* parent)
    : QObject(parent), suite_(std::move(suite)), allCases_(std::move(allCases)), selectedIds_(suite_.caseIds) {}

std::vector<TestCase> AttachCasesModel::applicationCases() const {
    if (!suite_.applicationId) return allCases_;
    std::vector<TestCase> cases;
    for (const auto& c : allCases_)
        if (c.applicationId == suite_.applicationId) cases.push_back(c);
    return cases;
}

// Looks in all cases, not only those of the suite's application, so an attached case of another
// application is still shown. The result follows the order of selectedIds_.
std::vector<TestCase> AttachCasesModel::selectedCases() const {
    std::unordered_map<Uuid, const TestCase*> byId;
    for (const auto& c : allCases_) byId.emplace(c.id, &c);
    std::vector<TestCase> cases;
    for (const auto& id : selectedIds_)
        if (const auto it = byId.find(id); it != byId.end()) cases.push_back(*it->second);
    return cases;
}

std::vector<TestCase> AttachCasesModel::availableCases() const {
    const std::unordered_set<Uuid> selected(selectedIds_.begin(), selectedIds_.end());
    const QString query = searchText_.trimmed();
    std::vector<TestCase> cases;
    for (const auto& c : applicationCases()) {
        if (selected.contains(c.id)) continue;
        // A case is dropped only if neither its title nor its application name contains the query;
        // a search of blanks filters nothing.
        if (!query.isEmpty() && !QString::fromStdString(c.title).contains(query, Qt::CaseInsensitive) &&
            !QString::fromStdString(c.applicationName).contains(query, Qt::CaseInsensitive))
            continue;
        cases.push_back(c);
    }
    std::stable_sort(cases.begin(), cases.end(),
                     [](const TestCase& a, const TestCase& b) { return a.createdAt > b.createdAt; });
    return cases;
}

void AttachCasesModel::setSearchText(const QString& text) {
    if (text == searchText_) return;
    searchText_ = text;
    Q_EMIT changed();
}

void AttachCasesModel::add(const Uuid& caseId) {
    if (std::find(selectedIds_.begin(), selectedIds_.end(), caseId) != selectedIds_.end()) return;
    selectedIds_.push_back(caseId);
    Q_EMIT changed();
}

void AttachCasesModel::remove(const Uuid& caseId) {
    if (std::erase(selectedIds_, caseId) > 0) Q_EMIT changed();
}

// Rows count only the shown cases, so the move is made on the shown ids and then merged into the
// full list. With A, X, B selected and X unknown, dragging row 1 before row 0 gives B, A and,
// merged, B, X, A.
void AttachCasesModel::moveSelected(const std::vector<int>& sources, int destination) {
    std::vector<Uuid> shownIds;
    for (const auto& c : selectedCases()) shownIds.push_back(c.id);
    const auto moved = movedRows(shownIds, sources, destination);
    if (moved == shownIds) return;
    selectedIds_ = mergeShownOrder(selectedIds_, moved);
    Q_EMIT changed();
}

} // namespace kelvora::ui
