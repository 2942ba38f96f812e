#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "support/Uuid.h"

class QWidget;

namespace kelvora {
class UserDefaults;
}

namespace kelvora::ui {

class AddTestPlanViewModel;
class AddTestSuiteViewModel;
class TeamListScreen;
class TeamTestPlanListViewModel;
class TeamTestSuiteListViewModel;

// What the suite and plan screens open: a new add model per sheet (none disables adding) and
// the detail of an item.
struct CatalogListHooks {
    std::function<std::shared_ptr<AddTestSuiteViewModel>()> makeAddSuiteModel{};
    std::function<std::shared_ptr<AddTestPlanViewModel>()> makeAddPlanModel{};
    // The item and the owner's name as the list shows it (none when only the id is known).
    std::function<void(const Uuid&, const std::optional<std::string>& ownerName)> openDetail{};
};

// The screens over their list models; the filter is kept under "testSuites.filter" and
// "testPlans.filter" in `defaults`. Each appears (stored filter, load, members) when built and
// each time it is shown again.
TeamListScreen* makeTestSuiteListScreen(TeamTestSuiteListViewModel& model, CatalogListHooks hooks,
                                        UserDefaults& defaults, QWidget* parent = nullptr);
TeamListScreen* makeTestPlanListScreen(TeamTestPlanListViewModel& model, CatalogListHooks hooks, UserDefaults& defaults,
                                       QWidget* parent = nullptr);

} // namespace kelvora::ui
