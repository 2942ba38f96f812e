/*
 * Chooses what the plans screen shows, with loading or existing rows taking precedence over both
 * empty states.
 */
#include "ui/plans/TeamTestPlanListViewModel.h"

namespace kelvora::ui {

TestPlanListState TeamTestPlanListViewModel::listState() const {
    if (isLoading() || !filteredPlans().empty()) return TestPlanListState::content;
    return filter() == TeamListFilter::all ? TestPlanListState::empty : TestPlanListState::filteredEmpty;
}

} // namespace kelvora::ui
