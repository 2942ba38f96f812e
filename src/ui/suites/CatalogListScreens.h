#pragma once

#include <functional>
#include <memory>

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
    std::function<void(const Uuid&)> openDetail{};
};

// The screens over their list models; the filter is kept under "testSuites.filter" and
// "testPlans.filter" in `defaults`. Each appears (stored filter, load, members) when built.
TeamListScreen* makeTestSuiteListScreen(TeamTestSuiteListViewModel& model, CatalogListHooks hooks,
                                        UserDefaults& defaults, QWidget* parent = nullptr);
TeamListScreen* makeTestPlanListScreen(TeamTestPlanListViewModel& model, CatalogListHooks hooks, UserDefaults& defaults,
                                       QWidget* parent = nullptr);

} // namespace kelvora::ui
