/*
 * Holds the state behind the signed-in main window: the selected screen, the open sheets, the
 * workspace state and the values shown in the sidebar and banner. Service changes arrive through
 * relays on poster_, while launcher triggers are connected directly and lead to sheets or detail
 * windows. appear() creates the device checks and the sessions coordinator, then has the store
 * checked on the executor; sync begins when that check allows it. disappear() drops those objects
 * again, so the pair can be repeated. Detail windows are not opened here: the record is looked up
 * and sent out in a signal.
 */
#include "ui/main/ContentViewModel.h"

#include <exception>
#include <filesystem>
#include <future>
#include <utility>

#include "backend/BackendAvailabilityMonitor.h"
#include "backend/NetworkMonitorService.h"
#include "config/AppSignals.h"
#include "connector/server/ConnectorController.h"
#include "engine/bricks/device/InstallFileResolver.h"
#include "persistence/TestCaseRepositoryProtocol.h"
#include "persistence/TestFileInfoRepositoryProtocol.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "persistence/TestPlanRepositoryProtocol.h"
#include "persistence/TestSuiteRepositoryProtocol.h"
#include "persistence/TestedApplicationRepositoryProtocol.h"
#include "support/UserDefaults.h"
#include "team/sync/TeamSyncService.h"
#include "ui/base/DesktopServices.h"
#include "ui/base/Formatting.h"
#include "ui/base/Texts.h"
#include "ui/base/UiContext.h"

namespace kelvora::ui {

// Supplies the words for setSheet's log line. There is no default case, so a compiler that checks
// enum switches can point out a slot added without a name; the return after the switch covers any
// other value.
std::string_view sheetName(SheetSlot slot) {
    switch (slot) {
    case SheetSlot::newTestSession: return "new test session";
    case SheetSlot::feedback: return "feedback";
    case SheetSlot::shareSession: return "share session";
    case SheetSlot::testFileDetail: return "test file detail";
    case SheetSlot::changeHistory: return "change history";
    case SheetSlot::enqueueRun: return "enqueue run";
    }
    return "sheet";
}

namespace {

// A record by id through one repository; a failed fetch counts as absent.
template <class Repository>
auto lookUpById(const Repository* repository, const Uuid& id) -> decltype(repository->fetch(id)) {
    // A null repository and a thrown std::exception both come out as nullopt, so callers have one
    // case to handle and cannot tell which of them happened.
    try {
        if (repository) return repository->fetch(id);
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// The first record of that id among all stored ones, archived included; a failed fetch
// counts as an empty store.
template <class Repository>
auto firstStored(const Repository* repository, const Uuid& id)
    -> std::optional<typename decltype(repository->fetchAll(true))::value_type> {
    // Walks the whole fetched list until an id matches, so the cost grows with the store, unlike
    // lookUpById, which asks the repository for one record.
    try {
        if (repository)
            for (auto& record : repository->fetchAll(true))
                if (record.id == id) return std::move(record);
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Raises the first character and leaves the rest, so "abc" becomes "Abc". The size is passed along
// because a string_view need not end in a null, and the empty check guards text[0].
QString capitalizedRaw(std::string_view raw) {
    QString text = QString::fromUtf8(raw.data(), static_cast<int>(raw.size()));
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

} // namespace

// Wires the model up but starts no device check, sync or monitoring; those wait for appear(). The
// monitor, sync and update pointers are tested first, so an absent service leaves its values at
// their defaults.
ContentViewModel::ContentViewModel(UiContext& context, WorkspaceServices& services, const MainWindowScreens& screens,
                                   AppRuntime runtime, std::optional<AuthSession> session, WindowLaunchers launchers,
                                   QObject* parent)
    : QObject(parent),
      context_(context),
      services_(services),
      screens_(screens),
      runtime_(runtime),
      session_(std::move(session)),
      launchers_(launchers),
      poster_(this) {
    const auto& s = context_.services();
    // Retry in the banner ends in retryBackendAvailability(), which returns no result; a new state
    // reaches the banner through the monitor's relay below.
    banner_ = std::make_unique<BackendAvailabilityBannerModel>(context_.scheduler(), runtime_.mode,
                                                               [this] { retryBackendAvailability(); });
    // Shared, because the jobs and sheet callbacks made by startRunPlan() and
    // presentEnqueueSheet() keep their own copy and may outlive this model.
    enqueuer_ = std::make_shared<RunPlanEnqueuer>(s, services_.suiteDriver);
    actions_ = std::make_unique<MainWindowActions>(this, context_.executor(), s, services_.catalog);

    if (auto* monitor = s.backendAvailabilityMonitor) {
        // The state known now is applied at once, so the banner does not have to wait for the
        // first change.
        banner_->setAvailability(bannerAvailability(monitor->availability()));
        connections_.push_back(poster_.relay(monitor->availabilityChanged, [this](const BackendAvailability& a) {
            banner_->setAvailability(bannerAvailability(a));
        }));
    }
    if (auto* network = s.networkMonitorService) {
        connected_ = network->isConnected();
        connections_.push_back(poster_.relay(network->isConnectedChanged(), [this](bool connected) {
            // A repeated value is dropped here, which spares the sidebar a redraw that would show
            // nothing new.
            if (connected_ == connected) return;
            connected_ = connected;
            Q_EMIT sidebarChanged();
        }));
    }
    if (auto* sync = s.teamSyncService) {
        // Accepts any arguments, so one handler fits all four sync signals. The values are ignored
        // and nothing is stored: sidebarChanged carries no data, and its listeners have to read
        // the sync state themselves.
        const auto changed = [this](auto&&...) { Q_EMIT sidebarChanged(); };
        connections_.push_back(poster_.relay(sync->isSyncingChanged, changed));
        connections_.push_back(poster_.relay(sync->lastSyncTimestamp.changed, changed));
        connections_.push_back(poster_.relay(sync->syncError.changed, changed));
        connections_.push_back(poster_.relay(sync->teamAccessRevoked.changed, changed));
    }
    // The connector's status is reduced to one flag, listening or not. A move between two other
    // kinds therefore leaves the flag as it was and does not redraw the sidebar.
    if (services_.connectorStatus) connectorListening_ = services_.connectorStatus().kind == ConnectorStatus::Kind::listening;
    if (services_.connectorStatusChanged) {
        connections_.push_back(poster_.relay(*services_.connectorStatusChanged, [this](const ConnectorStatus& status) {
            const bool listening = status.kind == ConnectorStatus::Kind::listening;
            if (listening == connectorListening_) return;
            connectorListening_ = listening;
            Q_EMIT sidebarChanged();
        }));
    }
    if (auto* updates = services_.updates) {
        availableUpdate_ = updates->available();
        connections_.push_back(poster_.relay(updates->availableChanged(), [this](const std::optional<AvailableUpdate>& u) {
            // No comparison is made here, so each publication redraws the sidebar, even one with
            // the same update.
            availableUpdate_ = u;
            Q_EMIT sidebarChanged();
        }));
    }

    // The launchers and the menu's sign-out: served on every change, never at first appearance.
    connections_.push_back(launchers_.newTestSession.openTriggerChanged.connect([this](int trigger) {
        // The trigger number is used for the log alone; the target that came with it is taken from
        // the launcher in openAddSessionSheet().
        logger_.info("NewTestSessionLauncher fired (trigger=" + std::to_string(trigger) + ")");
        openAddSessionSheet();
    }));
    connections_.push_back(launchers_.openSuite.openTriggerChanged.connect([this](int) {
        // A trigger with no id waiting opens nothing.
        if (const auto id = launchers_.openSuite.take()) openSuiteDetail(*id);
    }));
    connections_.push_back(launchers_.openTestCase.openTriggerChanged.connect([this](int) {
        if (const auto id = launchers_.openTestCase.take()) openTestCaseDetail(*id);
    }));
    connections_.push_back(launchers_.openTestFile.openTriggerChanged.connect([this](int) { serveOpenTestFile(); }));
    // Without signals of its own in the services, the model listens to the shared AppSignals
    // instance.
    auto& signals = s.signals ? *s.signals : AppSignals::shared();
    connections_.push_back(poster_.relay(signals.signOutRequested, [this] {
        // A request that arrives while the content is not shown is dropped. signOut() makes no
        // such test, as it is the direct call.
        if (shown_ && services_.requestSignOut) services_.requestSignOut();
    }));
}

ContentViewModel::~ContentViewModel() {
    // The connections go first, so that no trigger or relay can start work on members that are
    // being taken down. The coordinator is still present here only if disappear() did not run
    // after the last appear(); the runner is then removed before it, in the same order as there.
    connections_.clear();
    if (sessionsCoordinator_) {
        if (services_.removeCaseRunner) services_.removeCaseRunner();
        sessionsCoordinator_.reset();
    }
}

// --- Session ---

void ContentViewModel::setSession(std::optional<AuthSession> session) {
    // Only the sidebar is told. The store is not checked again for the new memberships;
    // checkOwnership() reads them at the next appearance or retry, while openShareSheet() uses
    // them from its next call.
    session_ = std::move(session);
    Q_EMIT sidebarChanged();
}

std::optional<std::string> ContentViewModel::userId() const {
    if (!session_) return std::nullopt;
    return session_->user.id;
}

std::optional<Uuid> ContentViewModel::organizationId() const {
    // The first membership stands for the current organization. checkOwnership() picks the same
    // one but hands on its text unparsed, so the two must keep agreeing on which membership
    // counts.
    if (!session_ || session_->memberships.empty()) return std::nullopt;
    return Uuid::parse(session_->memberships.front().organizationId);
}

std::optional<Uuid> ContentViewModel::userUuid() const {
    if (!session_) return std::nullopt;
    return Uuid::parse(session_->user.id);
}

// --- Selection ---

void ContentViewModel::selectFromSidebar(SidebarItem item) {
    logger_.info("Sidebar: selected '" + std::string(toRaw(item)) + "' (was '" + std::string(toRaw(selectedItem_)) + "')");
    setSelectedItem(item);
}

void ContentViewModel::setSelectedItem(SidebarItem item) {
    // Choosing the current item again neither writes to the defaults nor emits, which is what lets
    // appear() restore the same screen without side effects.
    if (item == selectedItem_) return;
    selectedItem_ = item;
    // Stored before the signal, so the key already matches selectedItem_ when listeners react.
    persistActiveScreen();
    Q_EMIT selectedItemChanged(item);
}

void ContentViewModel::persistActiveScreen() {
    if (auto* defaults = context_.services().defaults) defaults->setString(lastActiveScreenKey, toRaw(selectedItem_));
}

// --- Lifecycle ---

void ContentViewModel::appear() {
    logger_.info("ContentView appeared");
    // Must be set before checkOwnership(), whose callbacks discard their result while shown_ is
    // false.
    shown_ = true;
    if (auto* defaults = context_.services().defaults) {
        std::optional<SidebarItem> restored;
        if (const auto stored = defaults->string(lastActiveScreenKey)) {
            // A stored name that fromRaw does not recognise leaves restored empty; the key is
            // still removed and the current selection stays.
            restored = fromRaw<SidebarItem>(*stored);
            if (restored) logger_.info("Restored last active screen: " + *stored);
        }
        // The removal has to come before setSelectedItem(), which writes the key again; done
        // afterwards, it would delete the value just stored.
        defaults->remove(lastActiveScreenKey);
        defaults->remove(lastActiveWorkspaceModeKey);
        // A change is written back by the selection; the same item leaves the key absent.
        if (restored) setSelectedItem(*restored);
    }

    // A second appear() without a disappear() between them keeps the existing check and what it
    // has found.
    if (!adbCheck_) {
        logger_.info("Creating AdbCheckViewModel");
        adbCheck_ = std::make_shared<DeviceCheck<AvdInfo>>(services_.discoverAvds);
    }
    if (!simCheck_) {
        logger_.info("Creating SimCheckViewModel");
        simCheck_ = std::make_shared<DeviceCheck<SimulatorInfo>>(services_.discoverSimulators);
    }
    if (sessionsCoordinator_) {
        // A coordinator kept from an earlier appear() only needs its device monitoring started
        // again. After disappear() there is none, so the other branch asks the factory for a new
        // one.
        sessionsCoordinator_->startDeviceMonitoring();
    } else {
        logger_.info("Creating TestSessionsViewModel");
        if (services_.makeSessionsCoordinator) sessionsCoordinator_ = services_.makeSessionsCoordinator();
    }
    // Tested again because the factory may be absent or may give nothing. The runner and the hooks
    // are installed at each appearance, for a kept coordinator as well as a new one.
    if (sessionsCoordinator_) {
        if (services_.installCaseRunner) services_.installCaseRunner(*sessionsCoordinator_);
        const auto& s = context_.services();
        RerunHooks hooks;
        // The two finders hold just the repository pointer, not this model, and a null repository
        // is answered with nullopt by lookUpById.
        hooks.findTestCase = [repo = s.testCaseRepository](const Uuid& id) { return lookUpById(repo, id); };
        hooks.findTestFile = [repo = s.testFileInfoRepository](const Uuid& id) { return lookUpById(repo, id); };
        hooks.enqueueRun = [this](const RunPlan& plan, Platform platform,
                                                             const RunQueueDevice& device, const TestFileInfo& file,
                                                             const RunSessionOptions& options) {
            return enqueuer_->enqueueRerun(plan, platform, device, file, options);
        };
        sessionsCoordinator_->installRerunHooks(std::move(hooks));
    }

    // The store is checked (and maybe wiped) on a worker; sync and the drain wait for it.
    checkOwnership();
    if (!networkMonitorStarted_ && services_.startNetworkMonitor) services_.startNetworkMonitor();
    networkMonitorStarted_ = true;
    // Probing is started once in the model's life. disappear() stops the network monitor and
    // clears its flag, so that one starts anew at the next appearance, but it leaves
    // probingStarted_ set.
    if (!probingStarted_ && services_.startBackendProbing) services_.startBackendProbing();
    probingStarted_ = true;
}

void ContentViewModel::checkOwnership() {
    // Set before the job is submitted, so the workspace shows as preparing for as long as the
    // check runs. It also makes a second retry do nothing meanwhile, since retryOwnershipCheck()
    // requires wipeFailed.
    setWorkspaceState(WorkspaceState::preparing);
    std::optional<std::string> organization;
    // Copied out here so that the worker does not read session_, which setSession() may replace
    // while the check runs.
    if (session_ && !session_->memberships.empty()) organization = session_->memberships.front().organizationId;
    backgroundCall(
        context_.executor(), poster_, generations_, "checkOwnership",
        [check = services_.checkOwnership, organization] {
            return check ? check(organization) : WorkspaceOwnership::unchanged;
        },
        [this](WorkspaceOwnership outcome) {
            // The answer can come after the content has gone; going on would start the periodic
            // sync that disappear() has just stopped.
            if (!shown_) return;
            // An outcome that forbids sync and a check that throws end in the same state,
            // wipeFailed. Sync stays off in both cases until a later check succeeds.
            if (!allowsSync(outcome)) {
                setWorkspaceState(WorkspaceState::wipeFailed);
                return;
            }
            setWorkspaceState(WorkspaceState::ready);
            startSync();
        },
        [this](const WorkError& error) {
            logger_.error("Store ownership check failed: " + error.text());
            if (shown_) setWorkspaceState(WorkspaceState::wipeFailed);
        });
}

void ContentViewModel::startSync() {
    if (services_.startPeriodicSync) services_.startPeriodicSync(syncIntervalSeconds);
    if (services_.requestOutboxDrain) services_.requestOutboxDrain();
}

void ContentViewModel::retryOwnershipCheck() {
    if (!shown_ || workspaceState_ != WorkspaceState::wipeFailed) return;
    checkOwnership();
}

void ContentViewModel::signOut() {
    if (services_.requestSignOut) services_.requestSignOut();
}

void ContentViewModel::setWorkspaceState(WorkspaceState state) {
    if (state == workspaceState_) return;
    workspaceState_ = state;
    Q_EMIT workspaceStateChanged(state);
}

void ContentViewModel::disappear() {
    logger_.info("ContentView disappeared — tearing down ViewModels");
    // A check may still be running on the worker; its answer belongs to the appearance that is
    // ending.
    generations_.invalidate("checkOwnership");
    if (sessionsCoordinator_) {
        // The suite driver must not reach a coordinator that is gone.
        if (services_.removeCaseRunner) services_.removeCaseRunner();
        sessionsCoordinator_.reset();
    }
    // Sheets hold these checks through weak pointers, so a discovery asked for from now on gives
    // an empty list. One already running keeps its check alive until it returns.
    adbCheck_.reset();
    simCheck_.reset();
    // appear() removed the key and wrote it back only for a changed selection, so the screen is
    // stored here even if the user never moved; otherwise the next appearance could find nothing
    // to restore.
    persistActiveScreen();
    if (services_.stopPeriodicSync) services_.stopPeriodicSync();
    if (services_.resetSyncState) services_.resetSyncState();
    if (services_.stopNetworkMonitor) services_.stopNetworkMonitor();
    networkMonitorStarted_ = false;
    shown_ = false;
    logger_.info("ContentView teardown complete — all ViewModels released");
}

// --- Sheets ---

std::shared_ptr<const SheetItem> ContentViewModel::sheet(SheetSlot slot) const {
    // A slot never used and a slot that was dismissed both read as null.
    const auto it = sheets_.find(slot);
    return it == sheets_.end() ? nullptr : it->second;
}

void ContentViewModel::setSheet(SheetSlot slot, std::shared_ptr<const SheetItem> item) {
    // Only opening is refused; a null item passes, so a dismissal does not depend on whether the
    // screen exists.
    if (item && !screens_.hasSheet(slot)) {
        logger_.warning("Not opening the " + std::string(sheetName(slot)) + " sheet: its screen is not built yet");
        return;
    }
    // A slot used for the first time starts as null, so dismissing a sheet that was never opened
    // compares null with null and emits nothing. Items are compared by pointer: two built
    // separately count as a change even with equal contents.
    auto& held = sheets_[slot];
    if (held == item) return;
    held = std::move(item);
    Q_EMIT sheetChanged(slot);
}

void ContentViewModel::dismissSheet(SheetSlot slot) { setSheet(slot, nullptr); }

void ContentViewModel::clearSessionsAddFlag() {
    if (sessionsShowAddSheet_) sessionsShowAddSheet_ = false;
}

void ContentViewModel::setSessionsShowAddSheet(bool value) {
    // Setting true twice in a row opens the sheet once. openAddSessionSheet() puts the flag back
    // to false, so that the next true counts as a change again.
    if (value == sessionsShowAddSheet_) return;
    sessionsShowAddSheet_ = value;
    if (value) openAddSessionSheet();
}

void ContentViewModel::openAddSessionSheet() {
    // A sheet already open is kept, not replaced, but the flag still has to be cleared for the
    // next request.
    if (sheet(SheetSlot::newTestSession)) {
        clearSessionsAddFlag();
        return;
    }
    auto item = std::make_shared<NewTestSessionSheetItem>();
    // Offers what the check has found so far, without waiting; a new discovery runs when the sheet
    // calls onInitAvds.
    if (adbCheck_) item->availableAvds = adbCheck_->found();
    item->prefillTarget = launchers_.newTestSession.take();
    // The weak pointer lets disappear() release the check while the sheet is open, and the locked
    // copy keeps it alive for the length of one discovery.
    item->onInitAvds = [weak = std::weak_ptr(adbCheck_)] {
        const auto check = weak.lock();
        return check ? check->discover() : std::vector<AvdInfo>{};
    };
    item->onInitSimulators = [weak = std::weak_ptr(simCheck_)] {
        const auto check = weak.lock();
        return check ? check->discover() : std::vector<SimulatorInfo>{};
    };
    item->explainNoDevices = services_.explainNoDevices;
    item->openEnvironment = services_.openEnvironment;
    item->onCompleted = [this] {
        if (onSessionAdded_) onSessionAdded_();
        // Has to stay the last step: it drops the model's hold on the item that owns this
        // function.
        dismissSheet(SheetSlot::newTestSession);
    };
    item->onCreateAndRun = [this](const TestSession&) {
        if (onSessionAdded_) onSessionAdded_();
        dismissSheet(SheetSlot::newTestSession);
    };
    setSheet(SheetSlot::newTestSession, std::move(item));
    // Runs even when setSheet() refused the item for lack of a screen, so the flag cannot stay
    // stuck at true.
    clearSessionsAddFlag();
}

void ContentViewModel::openFeedbackSheet() {
    if (sheet(SheetSlot::feedback)) return;
    setSheet(SheetSlot::feedback, std::make_shared<FeedbackSheetItem>());
}

void ContentViewModel::openShareSheet(const Uuid& sessionId) {
    const auto& s = context_.services();
    // The sheet opens only if the session is stored, its file is not known to be local, and an
    // organization can be found. Each refusal is logged and leaves the slot as it was.
    const auto session = lookUpById(s.testSessionRepository, sessionId);
    if (!session) {
        logger_.warning("openShareSheet — session " + sessionId.toString() + " not found locally");
        return;
    }
    const auto file = lookUpById(s.testFileInfoRepository, session->fileId);
    // Refuses only when the file is found and marked "local"; a file record that is absent does
    // not block sharing.
    if (file && file->originRaw == std::string("local")) {
        logger_.info("openShareSheet — refused: session " + sessionId.toString() + " references local-origin file");
        return;
    }
    const auto organization = organizationId();
    if (!organization) {
        logger_.warning("openShareSheet — could not resolve org id from current AuthSession");
        return;
    }
    auto item = std::make_shared<ShareSessionSheetItem>();
    item->session = *session;
    item->organizationId = *organization;
    // May be empty if the user's id does not give a Uuid; unlike a missing organization, that does
    // not stop the sheet.
    item->currentUserId = userUuid();
    setSheet(SheetSlot::shareSession, std::move(item));
}

void ContentViewModel::showChangeHistory(const TestFileInfo& file) {
    dismissSheet(SheetSlot::testFileDetail);
    // The history opens once the detail has gone.
    poster_.post([this, id = file.id] { showChangeHistory("TEST_FILE_INFO", id); });
}

void ContentViewModel::showChangeHistory(const std::string& entityType, const Uuid& entityId) {
    auto item = std::make_shared<ChangeHistorySheetItem>();
    item->entityType = entityType;
    item->entityId = entityId;
    setSheet(SheetSlot::changeHistory, std::move(item));
}

void ContentViewModel::serveOpenTestFile() {
    const auto id = launchers_.openTestFile.take();
    if (!id) return;
    const auto file = lookUpById(context_.services().testFileInfoRepository, *id);
    if (!file) return;
    // Asked for after the lookup, so an id with no stored file does not pull the window forward.
    Q_EMIT bringToFrontRequested();
    auto item = std::make_shared<TestFileDetailSheetItem>();
    item->file = *file;
    if (file->applicationId) item->applicationName = actions_->applicationName(*file->applicationId);
    setSheet(SheetSlot::testFileDetail, std::move(item));
}

// --- Banner ---

BannerAvailability ContentViewModel::bannerAvailability(const BackendAvailability& availability) {
    switch (availability.kind) {
    case BackendAvailability::Kind::online: return {BannerAvailability::Kind::online, std::nullopt};
    case BackendAvailability::Kind::maintenance: return {BannerAvailability::Kind::maintenance, std::nullopt};
    case BackendAvailability::Kind::offline: return {BannerAvailability::Kind::offline, std::nullopt};
    // Only this kind passes on a time; for the others the banner gets none, whatever nextWakeUp
    // holds.
    case BackendAvailability::Kind::dbAsleep: return {BannerAvailability::Kind::dbAsleep, availability.nextWakeUp};
    }
    return {};
}

void ContentViewModel::retryBackendAvailability() {
    // Independent of the window: the monitor publishes what it finds.
    if (const auto refresh = services_.refreshBackendAvailability)
        context_.executor().submit("retryBackendAvailability", [refresh] { refresh({}); });
}

// --- Sidebar ---

QString ContentViewModel::modeLabel() const {
    return localized("Mode: ") + capitalizedRaw(toRaw(runtime_.mode));
}

QString ContentViewModel::configurationLabel() const {
    return localized("Config: ") + QString::fromStdString(runtime_.configuration.displayText());
}

void ContentViewModel::checkForUpdates() {
    if (!services_.updates || !services_.checkForUpdates) return;
    // The job takes a copy of the function and nothing from the model. availableUpdate_ is not set
    // here but by the relay made in the constructor.
    context_.executor().submit("checkForUpdates", [check = services_.checkForUpdates] { check({}); });
}

// --- Detail windows ---

void ContentViewModel::openSuiteDetail(const Uuid& suiteId, const std::optional<std::string>& ownerName) {
    // Archived suites are searched too, so a link to one still opens its window.
    const auto suite = firstStored(context_.services().testSuiteRepository, suiteId);
    if (!suite) {
        logger_.warning("openSuiteDetailFromLauncher: suite " + suiteId.toString() + " not found in local cache");
        return;
    }
    // The attached cases are gathered here and sent with the suite, so the receiver of the signal
    // need not look them up.
    Q_EMIT suiteDetailRequested(*suite, actions_->attachedCases(*suite), ownerName);
}

void ContentViewModel::openPlanDetail(const Uuid& planId, const std::optional<std::string>& ownerName) {
    const auto plan = firstStored(context_.services().testPlanRepository, planId);
    if (!plan) {
        logger_.warning("openPlanDetail: plan " + planId.toString() + " not found in local cache");
        return;
    }
    Q_EMIT planDetailRequested(*plan, actions_->attachedSuites(plan->suiteIds), ownerName);
}

// Goes through the launcher instead of opening the sheet itself: the trigger leads to
// openAddSessionSheet(), which takes the target back out as prefillTarget.
void ContentViewModel::openNewTestSession(const RunTarget& target) { launchers_.newTestSession.open(target); }

void ContentViewModel::openTestCaseDetail(const Uuid& testCaseId) {
    const auto testCase = firstStored(context_.services().testCaseRepository, testCaseId);
    if (!testCase) {
        logger_.warning("openTestCaseDetailFromLauncher: TC " + testCaseId.toString() + " not found in local cache");
        return;
    }
    Q_EMIT testCaseDetailRequested(*testCase);
}

void ContentViewModel::openApplicationDetail(const Uuid& applicationId) {
    const auto application = lookUpById(context_.services().testedApplicationRepository, applicationId);
    if (!application) {
        logger_.warning("openApplicationDetail: application " + applicationId.toString() + " not found in local cache");
        return;
    }
    Q_EMIT applicationDetailRequested(*application);
}

void ContentViewModel::revealInFileManager(const TestFileInfo& file) {
    const auto path = InstallFileResolver::resolveLocalTestFilePath(context_.services().fileStorageService, file);
    // A file with no path on this machine is passed over silently.
    if (!path) return;
    context_.fileRevealer().reveal({std::filesystem::path(*path)});
}

// --- Run plans ---

void ContentViewModel::startRunPlan(const TestPlan& plan, std::function<void(const std::optional<std::string>&)> done) {
    // The plan is built on the worker from copies of the enqueuer and the plan, so the caller's
    // reference need not last. The sheet and done are handled in the callback that follows.
    backgroundCall(
        context_.executor(), poster_, generations_, "startRunPlan",
        [enqueuer = enqueuer_, plan] {
            std::string refusal;
            auto runPlan = enqueuer->buildRunPlan(plan, &refusal);
            return std::make_pair(std::move(runPlan), std::move(refusal));
        },
        [this, done = std::move(done)](std::pair<std::optional<RunPlan>, std::string> result) {
            if (result.first) presentEnqueueSheet(*result.first);
            // done receives nullopt when a plan was built and the refusal text when it was not,
            // after the sheet has been handed to its slot.
            if (done) done(result.first ? std::nullopt : std::optional<std::string>(result.second));
        });
}

void ContentViewModel::presentEnqueueSheet(const RunPlan& plan) {
    auto item = std::make_shared<EnqueueRunSheetItem>();
    item->plan = plan;
    // A single platform is chosen for the user; with two or more, selectedPlatform is left unset
    // and the choice stays open.
    if (plan.availablePlatforms.size() == 1) item->selectedPlatform = *plan.availablePlatforms.begin();
    item->loadDevices = [avds = std::weak_ptr(adbCheck_), sims = std::weak_ptr(simCheck_)] {
        const auto adb = avds.lock();
        const auto sim = sims.lock();
        // Both discoveries at once; a check that is gone gives nothing.
        auto simulators = std::async(std::launch::async, [sim] { return sim ? sim->discover() : std::vector<SimulatorInfo>{}; });
        // Runs on the calling thread while the simulators are searched on another, so searches of
        // 2 and 5 seconds take about 5 together, not 7. If this one throws, the future's
        // destructor still waits for the other to finish.
        const auto found = adb ? adb->discover() : std::vector<AvdInfo>{};
        std::vector<RunQueueDevice> devices;
        for (const auto& avd : found) devices.push_back(RunQueueDevice::android(avd));
        // get() waits for the simulator search and rethrows its exception, if there was one. The
        // Android devices are already in the list, so they come first whichever search ends
        // sooner.
        for (const auto& simulator : simulators.get()) devices.push_back(RunQueueDevice::ios(simulator));
        return devices;
    };
    item->loadTestFiles = [enqueuer = enqueuer_, applicationId = plan.applicationId] {
        return enqueuer->testFilesForApplication(applicationId);
    };
    item->submit = [this](const RunPlan& p, Platform platform, const RunQueueDevice& device, const TestFileInfo& file) {
        // Submitting leaves the sheet in its slot, unlike the callbacks of the new test session
        // sheet, which dismiss theirs.
        enqueuer_->enqueueRunPlan(p, platform, device, file);
    };
    setSheet(SheetSlot::enqueueRun, std::move(item));
}

} // namespace kelvora::ui
