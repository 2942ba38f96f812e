#pragma once

#include <vector>

#include "domain/TestPlan.h"
#include "ui/suites/TeamListModel.h"

namespace kelvora::ui {

// What the plans screen shows: its table, the guide, or the filtered-empty hint.
enum class TestPlanListState { content, empty, filteredEmpty };

// The organization's test plans list: the plan list of TeamListModel and its display state.
class TeamTestPlanListViewModel : public TeamListModel<TestPlan> {
public:
    explicit TeamTestPlanListViewModel(Dependencies deps) : TeamListModel<TestPlan>(std::move(deps)) {}

    const std::vector<TestPlan>& plans() const { return items(); }
    std::vector<TestPlan> filteredPlans() const { return statusFiltered(); }
    // The table while loading or with rows; otherwise the guide without a filter, the hint with one.
    TestPlanListState listState() const;
};

} // namespace kelvora::ui
