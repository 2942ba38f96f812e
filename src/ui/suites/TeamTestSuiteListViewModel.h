#pragma once

#include <functional>
#include <set>
#include <vector>

#include "domain/TestSuite.h"
#include "domain/TestedApplication.h"
#include "ui/suites/TeamListModel.h"

namespace kelvora::ui {

// The organization's test suites list: the suite list of TeamListModel with the applications
// offered as filter chips and their selection.
class TeamTestSuiteListViewModel : public TeamListModel<TestSuite> {
public:
    // Every application, hidden ones too; throws its error.
    using FetchApplications = std::function<std::vector<TestedApplication>()>;

    TeamTestSuiteListViewModel(Dependencies deps, FetchApplications fetchApplications = {});

    // Not hidden, by name (case-insensitive, equal names in stored order).
    const std::vector<TestedApplication>& applications() const { return applications_; }
    const std::set<Uuid>& selectedApplicationIds() const { return selectedApplicationIds_; }
    void setSelectedApplicationIds(std::set<Uuid> ids);
    // The suites that pass the status filter and, when applications are chosen, belong to one.
    std::vector<TestSuite> filteredSuites() const;
    bool hasActiveFilters() const;
    const std::vector<TestSuite>& suites() const { return items(); }

protected:
    void afterLoad() override;
    std::string loadedSuffix() const override;

private:
    FetchApplications fetchApplications_;
    std::vector<TestedApplication> applications_;
    std::set<Uuid> selectedApplicationIds_;
};

} // namespace kelvora::ui
