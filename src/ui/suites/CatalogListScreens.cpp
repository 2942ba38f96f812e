/*
 * Adapts the suite and plan list models to one shared screen type, by wrapping their calls in the
 * callbacks of a TeamListSource. Templates supply the callbacks and row fields that both models
 * can serve, and each maker adds what differs before building its screen. Data is pulled through
 * these callbacks when the screen asks, and user actions go back to the model the same way. The
 * callbacks hold the model by reference, so it must outlive the screen, whereas the hooks they
 * need are copied.
 */
#include "ui/suites/CatalogListScreens.h"

#include "ui/base/Texts.h"
#include "ui/plans/AddTestPlanViewModel.h"
#include "ui/plans/TeamTestPlanListViewModel.h"
#include "ui/suites/AddCatalogSheets.h"
#include "ui/suites/AddTestSuiteViewModel.h"
#include "ui/suites/CatalogAddSheet.h"
#include "ui/suites/CatalogGuides.h"
#include "ui/suites/TeamListScreen.h"
#include "ui/suites/TeamTestSuiteListViewModel.h"

namespace kelvora::ui {

namespace {

// The parts of the source that both lists share.
template <class Model>
TeamListSource commonSource(Model& model) {
    // Each callback asks the model at the moment it is called, so no value is cached here and the
    // screen sees the current state. `changed` is the address of a member of the model, and is
    // bound by the same lifetime.
    TeamListSource s;
    s.isLoading = [&model] { return model.isLoading(); };
    s.errorMessage = [&model] { return model.errorMessage(); };
    s.clearError = [&model] { model.setErrorMessage(std::nullopt); };
    s.showArchived = [&model] { return model.showArchived(); };
    s.setShowArchived = [&model](bool on) { model.setShowArchived(on); };
    s.filter = [&model] { return model.filter(); };
    s.setFilter = [&model](TeamListFilter filter) { model.setFilter(filter); };
    s.showAddSheet = [&model] { return model.showAddSheet(); };
    s.setShowAddSheet = [&model](bool on) { model.setShowAddSheet(on); };
    s.loadItems = [&model] { model.loadItems(); };
    s.loadMembers = [&model] { model.loadMembersIfPossible(); };
    s.archive = [&model](const Uuid& id) { model.archive(id); };
    s.restore = [&model](const Uuid& id) { model.restore(id); };
    s.changed = &model.changed;
    return s;
}

// The values are matched to TeamListRow by position, so their order must follow that type.
// Description and suite count are parameters because the two item types differ there: suites pass
// `suiteDescription` and 0, plans pass `planDescription` and the number of their suite ids.
template <class Model, class Item>
TeamListRow rowOf(const Model& model, const Item& item, const std::string& description, int suiteCount) {
    return {item.id,       item.name,     description,    item.status,   model.ownerDisplayName(item),
            model.isOwnedByCurrentUser(item), item.createdAt, item.isArchived, item.syncState, suiteCount};
}

// The add sheet over a new model from `make`; none disables adding.
template <class Model, class Sheet>
std::function<QDialog*(QWidget*, std::function<void()>)> addSheetHook(std::function<std::shared_ptr<Model>()> make,
                                                                      Sheet sheet) {
    // An empty factory yields an empty hook, which the receiver can test before offering to add. A
    // factory that exists but returns null is handled later, at the call, by returning no dialog.
    if (!make) return {};
    // `make` runs on every call, so input from an earlier sheet does not carry over unless the
    // factory itself returns a shared model. The model is moved into the sheet builder, leaving no
    // reference here.
    return [make = std::move(make), sheet](QWidget* parent, std::function<void()> completed) -> QDialog* {
        auto model = make();
        return model ? sheet(std::move(model), std::move(completed), parent) : nullptr;
    };
}

// Opens the item's detail with the owner's name the list shows.
template <class Model>
std::function<void(const Uuid&)> detailHook(Model& model, const CatalogListHooks& hooks) {
    if (!hooks.openDetail) return {};
    // Copies the callback out of `hooks`, which is a parameter of the maker and is gone by the
    // time a row is opened.
    return [&model, open = hooks.openDetail](const Uuid& id) {
        std::optional<std::string> owner;
        // Searches `items()` rather than the filtered rows, so an item that a filter hides is
        // still found. An id that is not in the list leaves `owner` empty, and the detail opens
        // all the same.
        for (const auto& item : model.items())
            if (item.id == id) owner = model.detailOwnerName(item);
        open(id, owner);
    };
}

} // namespace

TeamListScreen* makeTestSuiteListScreen(TeamTestSuiteListViewModel& model, CatalogListHooks hooks,
                                        UserDefaults& defaults, QWidget* parent) {
    auto source = commonSource(model);
    // Rows are rebuilt from the filtered suites on each call, so a row is a snapshot and holds no
    // link to its suite.
    source.rows = [&model] {
        std::vector<TeamListRow> rows;
        for (const auto& suite : model.filteredSuites()) rows.push_back(rowOf(model, suite, suite.suiteDescription, 0));
        return rows;
    };
    source.hasActiveFilters = [&model] { return model.hasActiveFilters(); };
    // The application filter is wired for suites alone; the plan source leaves these three
    // callbacks unset.
    source.applications = [&model] { return model.applications(); };
    source.selectedApplicationIds = [&model] { return model.selectedApplicationIds(); };
    source.setSelectedApplicationIds = [&model](std::set<Uuid> ids) { model.setSelectedApplicationIds(std::move(ids)); };
    TeamListScreenHooks screenHooks;
    screenHooks.makeGuide = [](std::function<void()> onAdd) { return makeTestSuiteGuide(std::move(onAdd)); };
    screenHooks.makeAddSheet = addSheetHook(hooks.makeAddSuiteModel, makeAddTestSuiteSheet);
    screenHooks.openDetail = detailHook(model, hooks);
    auto* screen = new TeamListScreen({"testSuites", localized("Test Suites"), localized("New Test Suite"),
                                       "testSuites.filter", false},
                                      std::move(source), std::move(screenHooks), defaults, parent);
    // Called once the source and hooks have been handed over, since appearing loads through them.
    screen->appear();
    return screen;
}

TeamListScreen* makeTestPlanListScreen(TeamTestPlanListViewModel& model, CatalogListHooks hooks, UserDefaults& defaults,
                                       QWidget* parent) {
    auto source = commonSource(model);
    source.rows = [&model] {
        std::vector<TeamListRow> rows;
        // The count is the size of `suiteIds`, so a plan with three ids shows 3 whether or not
        // those suites can be loaded.
        for (const auto& plan : model.filteredPlans())
            rows.push_back(rowOf(model, plan, plan.planDescription, static_cast<int>(plan.suiteIds.size())));
        return rows;
    };
    // Derived from the list state: this is true just while the model reports `filteredEmpty`, and
    // false in every other state, even if a filter is set.
    source.hasActiveFilters = [&model] { return model.listState() == TestPlanListState::filteredEmpty; };
    TeamListScreenHooks screenHooks;
    screenHooks.makeGuide = [](std::function<void()> onAdd) { return makeTestPlanGuide(std::move(onAdd)); };
    screenHooks.makeAddSheet = addSheetHook(hooks.makeAddPlanModel, makeAddTestPlanSheet);
    screenHooks.openDetail = detailHook(model, hooks);
    auto* screen = new TeamListScreen({"testPlans", localized("Test Plans"), localized("testPlans.add"),
                                       "testPlans.filter", true},
                                      std::move(source), std::move(screenHooks), defaults, parent);
    screen->appear();
    return screen;
}

} // namespace kelvora::ui
