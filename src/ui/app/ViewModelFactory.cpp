#include "ui/app/ViewModelFactory.h"

#include "ui/update/UpdaterViewModel.h"

#include <utility>

#include "backend/UpdateAvailabilityCoordinator.h"
#include "ui/app/MainWindowScreenRegistry.h"
#include "ui/base/UiContext.h"
#include "ui/main/ContentViewModel.h"
#include "ui/sessions/TestSessionsViewModel.h"
#include "ui/plans/AddTestPlanViewModel.h"
#include "ui/plans/TeamTestPlanListViewModel.h"
#include "ui/suites/AddTestSuiteViewModel.h"
#include "ui/suites/TeamTestSuiteListViewModel.h"
#include "catalog/ListTestCasesUseCase.h"
#include "catalog/ListTestedApplicationsUseCase.h"
#include "organization/OrganizationApiClient.h"
#include "persistence/TestPlanRepositoryProtocol.h"
#include "persistence/TestSuiteRepositoryProtocol.h"
#include "persistence/TestedApplicationRepositoryProtocol.h"
#include "ui/team/ChangeHistoryViewModel.h"

namespace kelvora::ui {

Connection observeTeamSync(AppSignals& signals, const UiPoster& poster, std::function<void(int)> reload) {
    return poster.relay(signals.teamSyncDidComplete, [reload = std::move(reload)](int processed) { reload(processed); });
}

ViewModelFactory::ViewModelFactory(UiContext& context, WorkspaceServices services, AppRuntime runtime,
                                   std::shared_ptr<Updater> updater)
    : context_(context), services_(std::move(services)), runtime_(runtime) {
    registerMainWindowScreens(screens_, *this);
    // A build without an update feed never shows the card.
    if (updater && !std::dynamic_pointer_cast<NullUpdater>(updater)) {
        updates_ = std::make_unique<UpdateAvailabilityCoordinator>();
        updates_->setUpdater(std::move(updater));
        updates_->startProbing(updateProbeInterval);
        services_.updates = updates_.get();
        services_.checkForUpdates = [coordinator = updates_.get()](std::stop_token stop) {
            coordinator->checkForUpdates(std::move(stop));
        };
    }
    updater_ = std::make_unique<UpdaterViewModel>(updates_.get(), context_);
    services_.showUpdateCheck = [this](QWidget* parent) { checkForNewVersion(parent); };
}

void ViewModelFactory::checkForNewVersion(QWidget* parent) { runUpdateCheck(*updater_, context_, parent); }

ViewModelFactory::~ViewModelFactory() = default;

std::unique_ptr<ContentViewModel> ViewModelFactory::makeContentViewModel(std::optional<AuthSession> session,
                                                                         WindowLaunchers launchers) {
    return std::make_unique<ContentViewModel>(context_, services_, screens_, runtime_, std::move(session), launchers);
}

std::unique_ptr<ChangeHistoryViewModel> ViewModelFactory::makeChangeHistoryViewModel(const std::string& entityType,
                                                                                     const Uuid& entityId) {
    auto* useCase = context_.services().fetchChangeHistoryUseCase;
    if (!useCase) return nullptr;
    return std::make_unique<ChangeHistoryViewModel>(entityType, entityId, ChangeHistoryViewModel::fetchThrough(*useCase),
                                                    context_.executor());
}

TestSessionsViewModel* ViewModelFactory::makeTestSessionsViewModel() {
    if (testSessionsViewModel_) {
        testSessionsViewModel_->restartAfterTeardown();
        return testSessionsViewModel_.get();
    }
    if (!services_.makeTestSessionsViewModel) return nullptr;
    testSessionsViewModel_ = services_.makeTestSessionsViewModel(context_.executor(), context_.scheduler());
    return testSessionsViewModel_.get();
}

namespace {

// A catalog action as a list model's blocking use case; a missing one does nothing.
std::function<void(const Uuid&, std::stop_token)> catalogAction(const std::function<void(const Uuid&)>& action) {
    return [action](const Uuid& id, std::stop_token) {
        if (action) action(id);
    };
}

std::function<std::vector<OrganizationMemberResponse>(const Uuid&, std::stop_token)> memberLoader(
    OrganizationApiClient* client) {
    if (!client) return {};
    return [client](const Uuid& organizationId, std::stop_token stop) {
        return client->getMembers(organizationId, stop).members;
    };
}

} // namespace

TeamTestSuiteListViewModel& ViewModelFactory::makeTeamTestSuiteListViewModel(std::optional<std::string> userId,
                                                                             std::optional<Uuid> organizationId) {
    const auto& core = context_.services();
    return testSuiteList_.get(
        [&] {
            auto* suites = core.testSuiteRepository;
            auto* apps = core.testedApplicationRepository;
            return std::make_unique<TeamTestSuiteListViewModel>(
                TeamTestSuiteListViewModel::Dependencies{
                    [suites](bool includeArchived) {
                        return suites ? suites->fetchAll(includeArchived) : std::vector<TestSuite>{};
                    },
                    catalogAction(services_.catalog.archiveTestSuite), catalogAction(services_.catalog.restoreTestSuite),
                    memberLoader(core.organizationApiClient),
                    core.signals ? *core.signals : AppSignals::shared(), context_.executor()},
                [apps] { return apps ? apps->fetchAll(true) : std::vector<TestedApplication>{}; });
        },
        [&](TeamTestSuiteListViewModel& model) {
            model.setCurrentUserID(userId);
            model.setCurrentOrgID(organizationId);
        });
}

TeamTestPlanListViewModel& ViewModelFactory::makeTeamTestPlanListViewModel(std::optional<std::string> userId,
                                                                           std::optional<Uuid> organizationId) {
    const auto& core = context_.services();
    return testPlanList_.get(
        [&] {
            auto* plans = core.testPlanRepository;
            return std::make_unique<TeamTestPlanListViewModel>(TeamTestPlanListViewModel::Dependencies{
                [plans](bool includeArchived) {
                    return plans ? plans->fetchAll(includeArchived) : std::vector<TestPlan>{};
                },
                catalogAction(services_.catalog.archiveTestPlan), catalogAction(services_.catalog.restoreTestPlan),
                memberLoader(core.organizationApiClient), core.signals ? *core.signals : AppSignals::shared(),
                context_.executor()});
        },
        [&](TeamTestPlanListViewModel& model) {
            model.setCurrentUserID(userId);
            model.setCurrentOrgID(organizationId);
        });
}

std::shared_ptr<AddTestSuiteViewModel> ViewModelFactory::makeAddTestSuiteViewModel() {
    const auto& core = context_.services();
    const auto& catalog = services_.catalog;
    if (!catalog.registerTestSuite || !catalog.setTestSuiteCases) return nullptr;
    auto* apps = core.listTestedApplicationsUseCase;
    auto* cases = core.listTestCasesUseCase;
    return std::make_shared<AddTestSuiteViewModel>(AddTestSuiteViewModel::Dependencies{
        [reg = catalog.registerTestSuite](const Uuid& app, const std::string& name, const std::string& description,
                                          std::stop_token) { return reg(app, name, description); },
        [set = catalog.setTestSuiteCases](const Uuid& id, const std::vector<Uuid>& ids, std::stop_token) { set(id, ids); },
        [apps] { return apps ? apps->execute("", false) : std::vector<TestedApplication>{}; },
        [cases] { return cases ? cases->execute(false) : std::vector<TestCase>{}; },
        core.signals ? *core.signals : AppSignals::shared(), context_.executor()});
}

std::shared_ptr<AddTestPlanViewModel> ViewModelFactory::makeAddTestPlanViewModel() {
    if (!services_.catalog.registerTestPlan) return nullptr;
    return std::make_shared<AddTestPlanViewModel>(
        [reg = services_.catalog.registerTestPlan](const std::string& name, const std::string& description,
                                                   std::stop_token) { reg(name, description); },
        context_.executor());
}

} // namespace kelvora::ui
