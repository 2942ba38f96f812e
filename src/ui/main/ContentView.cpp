/*
 * Lays out the main window's content, a sidebar beside a detail column, and carries out what its
 * view model asks for. The column holds a banner above two nested stacks: the outer follows the
 * workspace state, the inner holds the page of the selected sidebar item. Pages are built when
 * first needed and kept. Sheets go through one presenter per slot, and suites, plans and
 * applications open in detail windows whose actions lead back to the model. The model must outlive
 * the child widgets, which the destructor sees to.
 */
#include "ui/main/ContentView.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/app/ViewModelFactory.h"
#include "ui/applications/ApplicationDetailView.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/UiContext.h"
#include "ui/main/ContentViewModel.h"
#include "ui/main/SidebarView.h"
#include "ui/main/TestCaseDetailHost.h"
#include "ui/plans/TestPlanDetailView.h"
#include "ui/suites/TeamListScreen.h"
#include "ui/suites/TestSuiteDetailView.h"
#include "ui/shared/BackendAvailabilityBannerView.h"

namespace kelvora::ui {

namespace {

// The constructor makes one presenter per entry, and updateSheet() looks it up with at(), which
// throws for a missing key. A new slot therefore has to be added here too.
constexpr SheetSlot allSlots[] = {SheetSlot::newTestSession, SheetSlot::feedback,      SheetSlot::shareSession,
                                  SheetSlot::testFileDetail, SheetSlot::changeHistory, SheetSlot::enqueueRun};

// A screen whose page is not registered yet.
QWidget* placeholderPage(SidebarItem item) {
    // The page has no parent yet; the stack in ensurePage() takes ownership when it is added.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("page.%1.placeholder").arg(QString::fromUtf8(toRaw(item).data())));
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(item == SidebarItem::testSessions || item == SidebarItem::organizationSettings
                                 ? localized("Loading…")
                                 : localized("This screen is not available yet."));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(Theme::font(TextStyle::body));
    Theme::follow(label, [label] { Theme::setForeground(label, Theme::style(Hierarchy::secondary)); });
    layout->addWidget(label);
    return page;
}

// Adds the stretch above the text but not the one below. The caller closes the layout, which lets
// the wipe-failed page put its buttons directly under the message; without that closing stretch
// the text would sit at the bottom.
QWidget* centredMessage(const char* objectName, const QString& text) {
    auto* page = new QWidget;
    page->setObjectName(objectName);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromUtf8(objectName) + QStringLiteral(".message"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout->addStretch();
    layout->addWidget(label);
    return page;
}

} // namespace

ContentView::ContentView(ViewModelFactory& factory, std::optional<AuthSession> session, QWidget* parent)
    : ContentView(factory, std::move(session), WindowLaunchers{}, parent) {}

ContentView::ContentView(ViewModelFactory& factory, std::optional<AuthSession> session,
                         const WindowLaunchers& launchers, QWidget* parent)
    : QWidget(parent),
      factory_(factory),
      model_(factory.makeContentViewModel(std::move(session), launchers)),
      detailWindows_(factory.context().windows()) {
    setObjectName("ContentView");
    setMinimumSize(minimumContentSize);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    sidebar_ = new SidebarView(*model_);
    layout->addWidget(sidebar_);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    layout->addWidget(divider);

    auto* right = new QWidget;
    right->setObjectName("ContentView.detailColumn");
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    banner_ = new BackendAvailabilityBannerView(model_->banner());
    column->addWidget(banner_);

    workspace_ = new QStackedWidget;
    preparing_ = centredMessage("workspace.preparing", localized("Preparing your workspace…"));
    // The cast holds because centredMessage() gives its page a QVBoxLayout. The same goes for the
    // two casts on the wipe-failed page.
    static_cast<QVBoxLayout*>(preparing_->layout())->addStretch();
    wipeFailed_ = centredMessage("workspace.wipeFailed",
                                 localized("The data of your previous team could not be removed from this computer. "
                                           "Nothing is synced until it is."));
    auto* buttons = new QHBoxLayout;
    auto* retry = new QPushButton(localized("Retry"));
    retry->setObjectName("workspace.wipeFailed.retry");
    auto* signOut = new QPushButton(localized("Sign Out"));
    signOut->setObjectName("workspace.wipeFailed.signOut");
    buttons->addStretch();
    buttons->addWidget(retry);
    buttons->addWidget(signOut);
    buttons->addStretch();
    // Added before the closing stretch, so that message and buttons are centred together as one
    // block.
    static_cast<QVBoxLayout*>(wipeFailed_->layout())->addLayout(buttons);
    static_cast<QVBoxLayout*>(wipeFailed_->layout())->addStretch();
    connect(retry, &QPushButton::clicked, this, [this] { model_->retryOwnershipCheck(); });
    connect(signOut, &QPushButton::clicked, this, [this] { model_->signOut(); });
    // A stack of its own inside the workspace stack: pages can be built and selected while a
    // workspace message covers them, and are there as soon as the message goes.
    detail_ = new QStackedWidget;
    detail_->setObjectName("ContentView.detail");
    workspace_->addWidget(preparing_);
    workspace_->addWidget(wipeFailed_);
    workspace_->addWidget(detail_);
    column->addWidget(workspace_, 1);
    layout->addWidget(right, 1);

    for (const auto slot : allSlots) {
        // Looks the screen up when the sheet is due, not here, so a screen registered later is
        // still found. Null means there is no dialog to show: no item, no screen for the slot, or
        // a screen that built nothing.
        auto factoryOf = [this, slot](const std::shared_ptr<const SheetItem>& item) -> QDialog* {
            const auto& screens = model_->screens();
            if (!item || !screens.hasSheet(slot)) return nullptr;
            QDialog* dialog = screens.sheets.at(slot)(*item, *model_, this);
            // The new-session wizard alone gets a set starting size; other dialogs keep their own.
            if (dialog && slot == SheetSlot::newTestSession) dialog->resize(wizardSize);
            return dialog;
        };
        sheets_[slot] = std::make_unique<SheetPresenter<std::shared_ptr<const SheetItem>>>(
            this, factoryOf, [this, slot] { model_->dismissSheet(slot); });
    }

    // From here on the model drives the view. These signals announce changes only, which is why
    // the constructor ends by rendering the current state itself.
    connect(model_.get(), &ContentViewModel::selectedItemChanged, this, [this] { showSelected(); });
    connect(model_.get(), &ContentViewModel::workspaceStateChanged, this, [this] { renderWorkspace(); });
    connect(model_.get(), &ContentViewModel::sheetChanged, this, [this](SheetSlot slot) { updateSheet(slot); });
    connect(model_.get(), &ContentViewModel::bringToFrontRequested, this, [this] {
        window()->raise();
        window()->activateWindow();
    });
    connect(model_.get(), &ContentViewModel::suiteDetailRequested, this,
            [this](const TestSuite& suite, const std::vector<TestCase>& cases, const std::optional<std::string>& owner) {
                auto& actions = model_->actions();
                // Wraps a completion so that the suites list reloads after a successful change.
                // Promote, reorder and update go through it; reading the cases and starting a run
                // do not, as they leave the list to itself.
                const auto relist = [this](ActionCompletion done) { return relisting(SidebarItem::testSuites, std::move(done)); };
                SuiteWindowHooks hooks;
                hooks.onPromoteToReady = [&actions, relist](const TestSuite& s, ActionCompletion done) {
                    actions.promoteTestSuite(s, relist(std::move(done)));
                };
                hooks.onReorderCases = [&actions, relist](const Uuid& id, const std::vector<Uuid>& ids,
                                                          ActionCompletion done) {
                    actions.setTestSuiteCases(id, ids, relist(std::move(done)));
                };
                hooks.allCasesResolver = [&actions] { return actions.allCases(); };
                hooks.onUpdateSuite = [&actions, relist](const Uuid& id, const std::string& name, const std::string& text,
                                                         ActionCompletion done) {
                    actions.updateTestSuite(id, name, text, relist(std::move(done)));
                };
                hooks.runSuite = [this](const TestSuite& s) { model_->openNewTestSession(RunTarget{s}); };
                // With nobody signed in the hook's user id keeps its default value.
                if (const auto& session = model_->session()) hooks.currentUserID = session->user.id;
                hooks.ownerName = owner;
                detailWindows_.openSuite(suite, cases, std::move(hooks));
            });
    // Tells the detail windows how to build a suite's content from the hooks filled in above.
    detailWindows_.setSuiteContent([](const TestSuite& suite, const std::vector<TestCase>& cases, SuiteWindowHooks hooks) {
        // The actions are filled by position, so this order must match their declaration.
        // onReorderCases fills two of them, the second and the fourth.
        TestSuiteDetailModel::Actions actions{hooks.onPromoteToReady, hooks.onReorderCases, hooks.allCasesResolver,
                                              hooks.onReorderCases, hooks.onUpdateSuite, hooks.runSuite};
        return new TestSuiteDetailView(std::make_unique<TestSuiteDetailModel>(suite, cases, hooks.ownerName,
                                                                              hooks.currentUserID, std::move(actions)),
                                       hooks.onSuiteNameDidChange);
    });
    connect(model_.get(), &ContentViewModel::planDetailRequested, this,
            [this](const TestPlan& plan, const std::vector<TestSuite>& suites, const std::optional<std::string>& owner) {
                auto& actions = model_->actions();
                const auto relist = [this](ActionCompletion done) { return relisting(SidebarItem::testPlans, std::move(done)); };
                PlanWindowHooks hooks;
                hooks.onPromoteToReady = [&actions, relist](const TestPlan& p, ActionCompletion done) {
                    actions.promoteTestPlan(p, relist(std::move(done)));
                };
                hooks.onReorderSuites = [&actions, relist](const Uuid& id, const std::vector<Uuid>& ids,
                                                           ActionCompletion done) {
                    actions.setTestPlanSuites(id, ids, relist(std::move(done)));
                };
                // Passes the completion on unwrapped, unlike the two hooks above: starting a run
                // does not reload the plans list.
                hooks.onRunPlan = [this](const TestPlan& p, ActionCompletion done) {
                    model_->startRunPlan(p, std::move(done));
                };
                if (const auto& session = model_->session()) hooks.currentUserID = session->user.id;
                hooks.ownerName = owner;
                detailWindows_.openPlan(plan, suites, std::move(hooks));
            });
    detailWindows_.setPlanContent([](const TestPlan& plan, const std::vector<TestSuite>& suites, PlanWindowHooks hooks) {
        // Filled by position as well: promote, reorder, run.
        TestPlanDetailModel::Actions actions{hooks.onPromoteToReady, hooks.onReorderSuites, hooks.onRunPlan};
        return new TestPlanDetailView(std::make_unique<TestPlanDetailModel>(plan, suites, hooks.ownerName,
                                                                            hooks.currentUserID, std::move(actions)));
    });
    // ensurePage() may give back a placeholder, or a page that is no TestCaseDetailHost. The cast
    // then yields null and the case opens in a detail window instead. The sidebar selection is not
    // changed here.
    connect(model_.get(), &ContentViewModel::testCaseDetailRequested, this, [this](const TestCase& testCase) {
        // The Test Cases page opens its full window, built for this if it was never shown.
        if (auto* host = dynamic_cast<TestCaseDetailHost*>(ensurePage(SidebarItem::testCases)))
            host->openTestCaseDetail(testCase);
        else
            detailWindows_.openTestCase(testCase);
    });
    // The services are read when an application window is built, so it gets the simulator
    // discovery in place at that time.
    detailWindows_.setApplicationContent([this](const TestedApplication& application) {
        auto& services = factory_.services();
        return ApplicationDetailView::make(application, factory_.context(),
                                           {AvdPickerViewModel::machineDiscovery(), services.discoverSimulators});
    });
    connect(model_.get(), &ContentViewModel::applicationDetailRequested, this,
            [this](const TestedApplication& application) { detailWindows_.openApplication(application); });

    // Picks the page first and then decides whether the workspace shows it or a message.
    showSelected();
    renderWorkspace();
}

// The order matters. The sheet presenters go first, since their dialogs were built with the model;
// then the model is told of the disappearance if it still counts as shown. The children are
// deleted by hand because QWidget's own destructor would do so only after the members, model_
// among them, were gone.
ContentView::~ContentView() {
    sheets_.clear();
    if (model_ && model_->isShown()) model_->disappear();
    // The sidebar, the pages and any sheet reach the model: they go before it.
    for (auto* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete child;
}

// Renders again because the preparing state chooses its page by isShown(), and no signal connected
// here reports a change of that.
void ContentView::appear() {
    model_->appear();
    renderWorkspace();
}

void ContentView::disappear() { model_->disappear(); }

void ContentView::setSession(std::optional<AuthSession> session) { model_->setSession(std::move(session)); }

// A plain lookup that builds nothing: null for an item not asked for yet, and possibly a
// placeholder.
QWidget* ContentView::page(SidebarItem item) const {
    const auto it = pages_.find(item);
    return it == pages_.end() ? nullptr : it->second;
}

// Gives back the item's page, building it if need be, and does not return null. A real page is
// built once. A placeholder is provisional: say plans is asked for before its screen is
// registered, then the first call stores a placeholder, the first call after registration swaps in
// the real page, and later calls return that at the top.
QWidget* ContentView::ensurePage(SidebarItem item) {
    QWidget* built = page(item);
    if (built && !placeholders_.contains(item)) return built;
    // A factory that had nothing to build (its services not ready yet) is asked again.
    const auto& screens = model_->screens();
    QWidget* made = screens.hasPage(item) ? screens.pages.at(item)(*model_, detail_) : nullptr;
    if (!made) {
        // Still nothing to build, so the placeholder already in the stack is used again instead of
        // adding a second one.
        if (built) return built;
        made = placeholderPage(item);
        placeholders_.insert(item);
    } else if (built) {
        // removeWidget() takes the page out of the stack without deleting it, hence the explicit
        // deletion. deleteLater() puts that off to the event loop, so code still running in the
        // old page is not cut short.
        detail_->removeWidget(built);
        built->deleteLater();
        placeholders_.erase(item);
    }
    pages_[item] = made;
    detail_->addWidget(made);
    return made;
}

// Returns a completion that passes the result to `done` first and then, on success, makes the list
// reload. An error leaves the list as it is.
ActionCompletion ContentView::relisting(SidebarItem list, ActionCompletion done) {
    // The action may finish after this view is gone. QPointer then reads as null: `done` has still
    // been called and just the reload is dropped.
    return [self = QPointer(this), list, done = std::move(done)](const std::optional<std::string>& error) {
        if (done) done(error);
        if (error || !self) return;
        // A list not built yet loads when it is first shown.
        if (auto* screen = dynamic_cast<TeamListScreen*>(self->page(list))) screen->appear();
    };
}

void ContentView::showSelected() { detail_->setCurrentWidget(ensurePage(model_->selectedItem())); }

// While preparing, the message appears only once the view counts as shown; before that the detail
// stack stays in front.
void ContentView::renderWorkspace() {
    switch (model_->workspaceState()) {
    case WorkspaceState::preparing: workspace_->setCurrentWidget(model_->isShown() ? preparing_ : detail_); break;
    case WorkspaceState::wipeFailed: workspace_->setCurrentWidget(wipeFailed_); break;
    case WorkspaceState::ready: workspace_->setCurrentWidget(detail_); break;
    }
}

void ContentView::updateSheet(SheetSlot slot) {
    const auto item = model_->sheet(slot);
    // A null item becomes an empty optional. Wrapping it directly would give an optional that
    // holds a null pointer, which counts as having a value, and the presenter could not tell it
    // from a sheet to show.
    sheets_.at(slot)->update(item ? std::optional(item) : std::nullopt);
}

} // namespace kelvora::ui
