/*
 * Narrows a status-filtered copy of the suites by the chosen applications, and rebuilds the
 * applications on offer in afterLoad. The selection is kept apart from the offered list, so a load
 * can change the choices without touching the ids already chosen.
 */
#include "ui/suites/TeamTestSuiteListViewModel.h"

#include <algorithm>

#include <QCollator>

namespace kelvora::ui {

TeamTestSuiteListViewModel::TeamTestSuiteListViewModel(Dependencies deps, FetchApplications fetchApplications)
    : TeamListModel<TestSuite>(std::move(deps)), fetchApplications_(std::move(fetchApplications)) {}

void TeamTestSuiteListViewModel::setSelectedApplicationIds(std::set<Uuid> ids) {
    // An equal set returns before notify, so setting the same selection again causes no update.
    if (ids == selectedApplicationIds_) return;
    selectedApplicationIds_ = std::move(ids);
    notify();
}

std::vector<TestSuite> TeamTestSuiteListViewModel::filteredSuites() const {
    auto kept = statusFiltered();
    if (selectedApplicationIds_.empty()) return kept;
    // Once an id is chosen, suites without an application go too: with A chosen, suites of A, of B
    // and of none leave just those of A.
    std::erase_if(kept, [&](const TestSuite& suite) {
        return !suite.applicationId || !selectedApplicationIds_.contains(*suite.applicationId);
    });
    return kept;
}

bool TeamTestSuiteListViewModel::hasActiveFilters() const {
    return filter() != TeamListFilter::all || !selectedApplicationIds_.empty();
}

void TeamTestSuiteListViewModel::afterLoad() {
    std::vector<TestedApplication> listed;
    if (fetchApplications_) {
        try {
            // A std::exception from the fetch ends here: the load goes on with no applications to
            // offer.
            listed = fetchApplications_();
        } catch (const std::exception&) {
            listed.clear();
        }
    }
    std::erase_if(listed, [](const TestedApplication& app) { return app.isHidden; });
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(listed.begin(), listed.end(), [&](const TestedApplication& a, const TestedApplication& b) {
        return collator.compare(QString::fromStdString(a.appName), QString::fromStdString(b.appName)) < 0;
    });
    applications_ = std::move(listed);
}

std::string TeamTestSuiteListViewModel::loadedSuffix() const {
    return ", apps=" + std::to_string(applications_.size());
}

} // namespace kelvora::ui
