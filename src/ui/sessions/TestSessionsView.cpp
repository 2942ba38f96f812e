/*
 * Builds the sessions screen and keeps it in step with the view model, the search coordinator and
 * the handlers passed in as hooks. Changes to what is listed go through inputsChanged, which drops
 * the cached list and renders; loading and search-state changes call render alone. User actions go
 * the other way, into the model, its coordinator or a hook, and the screen follows when the
 * resulting signal comes back. The content area is a stack of four pages, and renderContent picks
 * one from the loaded sessions, the visible ones and the loading and search states.
 */
#include "ui/sessions/TestSessionsView.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCollator>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "config/AppSettings.h"
#include "runqueue/SessionRerunHandler.h"
#include "sessions/SessionReviewHandler.h"
#include "sessions/SessionSearchCoordinator.h"
#include "sessions/SessionTimerService.h"
#include "support/UserDefaults.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/UiContext.h"
#include "ui/sessions/SessionFiltersBar.h"
#include "ui/sessions/SessionReviewUploadControl.h"
#include "ui/sessions/TestSessionsEmptyState.h"
#include "ui/sessions/TestSessionsHints.h"
#include "ui/sessions/TestSessionsTable.h"
#include "ui/sessions/TestSessionsToolbar.h"
#include "ui/sessions/TestSessionsViewModel.h"
#include "ui/shared/ErrorBannerView.h"
#include "ui/shared/InfoSheet.h"
#include "ui/upload/UploadStatusIndicator.h"

namespace kelvora::ui {

namespace {


// The plain text format keeps characters such as "<" in a translation from being read as markup.
// Only a secondary label follows the theme here; the other kind keeps the colour it inherits.
QLabel* captionLabel(const QString& text, bool secondary) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Theme::font(TextStyle::caption));
    if (secondary) Theme::follow(label, [label] { Theme::setForeground(label, Theme::style(Hierarchy::secondary)); });
    return label;
}

QProgressBar* smallSpinner() {
    auto* spinner = new QProgressBar;
    // An equal minimum and maximum put a QProgressBar in its busy state, which shows activity
    // without a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(16, 16);
    return spinner;
}

// The filter bar's applications: the active ones by name, case-insensitively in the locale.
std::vector<TestedApplication> filterBarApplications(const std::map<Uuid, TestedApplication>& byId) {
    std::vector<TestedApplication> applications;
    for (const auto& [id, application] : byId)
        if (!application.isHidden) applications.push_back(application);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The map is walked in id order and the sort is stable, so names that compare equal, such as
    // "Demo" and "demo", stay in id order and do not swap places when the bar is filled again.
    std::stable_sort(applications.begin(), applications.end(), [&](const auto& a, const auto& b) {
        return collator.compare(QString::fromStdString(a.appName), QString::fromStdString(b.appName)) < 0;
    });
    return applications;
}

} // namespace

// The model and the context are held by reference and must outlive the view. The sheet presenter
// gets a function that builds the sheet for a request and one that clears the model's active
// action; activeSyncActionChanged hands it the requests.
TestSessionsView::TestSessionsView(TestSessionsViewModel& model, Hooks hooks, UiContext& context, QWidget* parent)
    : QWidget(parent),
      model_(model),
      hooks_(std::move(hooks)),
      context_(context),
      syncSheets_(
          this, [this](const SyncActionRequest& request) { return makeSyncSheet(request); },
          [this] { model_.setActiveSyncAction(std::nullopt); }) {
    setObjectName("testSessions");
    // The store from the hooks comes first, then the one from the services, then the standard one.
    // hooks_.defaults is therefore set from here on, and selectedFilter and setSelectedFilter use
    // it unchecked. The settings have no such last resort and can stay null, which
    // presentRerunSheet checks.
    if (!hooks_.defaults) hooks_.defaults = context_.services().defaults ? context_.services().defaults : &UserDefaults::standard();
    if (!hooks_.settings) hooks_.settings = context_.services().settings;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    TestSessionsToolbar::Actions actions;
    actions.onRefresh = [this] { model_.loadSessions(); };
    actions.onToggleShowHidden = [this] { model_.coordinator().toggleShowHidden(); };
    actions.onInfo = [this] { showInfoSheet(); };
    // The starting state is read from the coordinator, so the toggle has the right label before
    // any change is signalled.
    toolbar_ = new TestSessionsToolbar(showHidden(), std::move(actions));
    column->addWidget(toolbar_);

    filterRow_ = new QWidget;
    filterRow_->setObjectName("testSessions.filterRow");
    auto* filterLayout = new QHBoxLayout(filterRow_);
    filterLayout->setContentsMargins(16, 6, 16, 6);
    picker_ = new QWidget;
    picker_->setObjectName("testSessions.ownership");
    picker_->setMaximumWidth(360);
    auto* pickerLayout = new QHBoxLayout(picker_);
    pickerLayout->setContentsMargins(0, 0, 0, 0);
    pickerLayout->setSpacing(0);
    segments_ = new QButtonGroup(this);
    segments_->setExclusive(true);
    const struct {
        SessionsFilter filter;
        const char* key;
    } segments[] = {{SessionsFilter::all, "sessionsFilter.all"},
                    {SessionsFilter::mine, "sessionsFilter.mine"},
                    {SessionsFilter::sharedWithMe, "sessionsFilter.sharedWithMe"}};
    for (const auto& segment : segments) {
        auto* button = new QToolButton;
        button->setObjectName(QStringLiteral("testSessions.ownership.") +
                              QString::fromUtf8(sessionsFilterRaw(segment.filter).data()));
        button->setText(localized(segment.key, "SessionStrings"));
        button->setCheckable(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The filter's enum value is the button's id: idClicked casts it back to a filter, and
        // renderFilterRow finds the button to check by the same number. QButtonGroup takes -1 as a
        // request to choose an id itself, so no filter may have that value.
        segments_->addButton(button, static_cast<int>(segment.filter));
        pickerLayout->addWidget(button);
    }
    // idClicked comes from a click and not from setChecked, so the check mark set in
    // renderFilterRow does not come back here as a new choice.
    connect(segments_, &QButtonGroup::idClicked, this,
            [this](int id) { setSelectedFilter(static_cast<SessionsFilter>(id)); });
    filterLayout->addWidget(picker_, 1);
    filterLayout->addStretch(1);
    reset_ = new QToolButton;
    reset_->setObjectName("testSessions.reset");
    reset_->setText(localized("filters.reset"));
    reset_->setAutoRaise(true);
    reset_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Theme::follow(reset_, [this] {
        reset_->setIcon(Icons::icon("xmark.circle.fill", Theme::style(Hierarchy::secondary), TextStyle::footnote));
    });
    connect(reset_, &QToolButton::clicked, this, [this] { resetListFilters(); });
    filterLayout->addWidget(reset_);
    column->addWidget(filterRow_);

    filtersBar_ = new SessionFiltersBar(model_, context_.clock());
    filtersBar_->setContentsMargins(16, 6, 16, 6);
    column->addWidget(filtersBar_);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    column->addWidget(divider);

    // This container keeps the place for both banners. The offline banner is built once and shown
    // or hidden; the error banner is made on demand by renderBanners and put above it.
    banners_ = new QWidget;
    auto* bannerLayout = new QVBoxLayout(banners_);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    bannerLayout->setSpacing(0);
    offlineBanner_ = new QWidget;
    offlineBanner_->setObjectName("testSessions.searchIncomplete");
    // Without this a child widget paints no background of its own, and the tint set through the
    // palette below would not show.
    offlineBanner_->setAutoFillBackground(true);
    auto* offline = new QHBoxLayout(offlineBanner_);
    offline->setContentsMargins(8, 8, 8, 8);
    offline->setSpacing(8);
    auto* cloud = new QLabel;
    // One function redraws both the icon and the banner's 12 % orange tint, so they change
    // together. The label becomes a child of the banner, so the captured banner pointer holds for
    // as long as the label exists.
    Theme::follow(cloud, [cloud, banner = offlineBanner_] {
        cloud->setPixmap(Icons::pixmap("exclamationmark.icloud", Theme::style(Hierarchy::secondary),
                                       Icons::pixelSize(TextStyle::caption), cloud->devicePixelRatioF()));
        QPalette palette = banner->palette();
        palette.setColor(QPalette::Window, Theme::color(NamedColor::orange, 0.12));
        banner->setPalette(palette);
    });
    offline->addWidget(cloud);
    offline->addWidget(captionLabel(localized("search.incomplete.offline", "SessionStrings"), false), 1);
    bannerLayout->addWidget(offlineBanner_);
    column->addWidget(banners_);

    contentStack_ = new QStackedWidget;
    contentStack_->setObjectName("testSessions.content");
    emptyState_ = new TestSessionsEmptyState(hooks_.contactEmail, context_.clipboard(), context_.scheduler());
    contentStack_->addWidget(emptyState_);
    searching_ = new QWidget;
    searching_->setObjectName("testSessions.searching");
    auto* searchingLayout = new QVBoxLayout(searching_);
    searchingLayout->setSpacing(8);
    searchingLayout->addStretch(1);
    searchingLayout->addWidget(smallSpinner(), 0, Qt::AlignHCenter);
    auto* searchingText = captionLabel(localized("search.searching", "SessionStrings"), true);
    searchingText->setAlignment(Qt::AlignCenter);
    searchingLayout->addWidget(searchingText, 0, Qt::AlignHCenter);
    searchingLayout->addStretch(1);
    contentStack_->addWidget(searching_);
    // The holder stays in the stack for good, while renderContent replaces the hint inside it.
    hintHolder_ = new QWidget;
    auto* hintLayout = new QVBoxLayout(hintHolder_);
    hintLayout->setContentsMargins(0, 0, 0, 0);
    contentStack_->addWidget(hintHolder_);

    TestSessionsTable::Callbacks callbacks;
    callbacks.elapsedTime = [this](const TestSession& s) {
        return QString::fromStdString(model_.timerService().elapsedText(s));
    };
    // A file id that is not in the model's lookup gives no value, so the table has to cope with a
    // session whose file is unknown.
    callbacks.lookupFile = [this](const Uuid& id) -> std::optional<TestFileInfo> {
        const auto& files = model_.filesById();
        const auto it = files.find(id);
        if (it == files.end()) return std::nullopt;
        return it->second;
    };
    // The row's copy action asks for a rerun. A refusal comes back as the model's error message.
    callbacks.onCopy = [this](const Uuid& id) { model_.rerunSession(id); };
    callbacks.onExport = [this](const TestSession& s, SessionExportFormat format) {
        if (hooks_.exportReport) hooks_.exportReport(s, format);
    };
    callbacks.onHide = [this](const Uuid& id) { model_.hideSession(id); };
    callbacks.onUnhide = [this](const Uuid& id) { model_.unhideSession(id); };
    // The old error is cleared first, so that its banner does not stay after the user has moved on
    // to a session. This happens even when no hook is set to open it.
    callbacks.onSelectCreated = [this](const Uuid& id) {
        model_.setErrorMessage(std::nullopt);
        if (hooks_.runSession) hooks_.runSession(id);
    };
    callbacks.onSelectCompleted = [this](const Uuid& id) {
        model_.setErrorMessage(std::nullopt);
        if (hooks_.reviewSession) hooks_.reviewSession(id);
    };
    callbacks.onShareToTeam = hooks_.onShareToTeam;
    // The table gets its own copy of the viewer's id, taken once here. The view has no way to
    // change the id later either, so another user needs a new view.
    callbacks.currentUserId = hooks_.currentUserId;
    callbacks.uploadIconState = [this](const TestSession& s) { return model_.uploadState(s.id); };
    callbacks.syncTooltip = [this](const TestSession& s) { return UploadStatusIndicator::helpText(model_.uploadState(s.id)); };
    callbacks.onSyncIconClick = [this](const Uuid& id) { model_.handleSyncIconClick(id); };
    callbacks.now = [this] { return context_.clock().now(); };
    // The callbacks are moved into the table, so each of them has to be set above this line.
    table_ = new TestSessionsTable(std::move(callbacks));
    contentStack_->addWidget(table_);
    column->addWidget(contentStack_, 1);

    // This is a row of the column and not a layer over the content: while it shows, the stack
    // above it gives up some height.
    loadingOverlay_ = new QFrame;
    loadingOverlay_->setObjectName("testSessions.reviewLoading");
    auto* overlay = new QHBoxLayout(loadingOverlay_);
    overlay->setContentsMargins(8, 8, 8, 8);
    overlay->setSpacing(8);
    overlay->addWidget(smallSpinner());
    overlay->addWidget(captionLabel(localized("Loading session artifacts…"), false));
    column->addWidget(loadingOverlay_, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    loadingOverlay_->hide();

    // The signals are connected after the widgets are built, because render and the other
    // receivers use the toolbar, the banners, the table and the stack without checking them.
    connect(&model_, &TestSessionsViewModel::sessionsChanged, this, [this] { inputsChanged(); });
    // A lookup change can add, rename or archive an application, so the filter bar gets a new
    // sorted list before the screen renders.
    connect(&model_, &TestSessionsViewModel::lookupsChanged, this, [this] {
        filtersBar_->setApplications(filterBarApplications(model_.applicationsById()));
        inputsChanged();
    });
    // Loading decides which page shows but is not an input of the list, so the cached list is
    // kept.
    connect(&model_, &TestSessionsViewModel::loadingChanged, this, [this] { render(); });
    connect(&model_, &TestSessionsViewModel::filterChanged, this, [this] { inputsChanged(); });
    connect(&model_, &TestSessionsViewModel::listFiltersChanged, this, [this] {
        // The model hands the new filters to the search itself.
        inputsChanged();
    });
    connect(&model_, &TestSessionsViewModel::errorMessageChanged, this, [this] {
        renderBanners();
        // The banner lies behind an open "Run Again" sheet: what the rerun refused shows in it too.
        if (rerunSheet_ && rerunSheet_->isVisible() && model_.errorMessage())
            rerunSheet_->showError(QString::fromStdString(*model_.errorMessage()));
    });
    // An upload state does not decide which sessions are listed. Refreshing the sync cells is
    // enough, and the page and the rows stay.
    connect(&model_, &TestSessionsViewModel::uploadStatesChanged, this, [this] { table_->refreshSyncCells(); });
    connect(&model_, &TestSessionsViewModel::activeSyncActionChanged, this,
            [this] { syncSheets_.update(model_.activeSyncAction()); });
    // The coordinator may offer no such signal. The toolbar then gets the value from render, which
    // reads it each time. The connections made through the poster are collected in connections_,
    // so that the destructor can end them together.
    if (auto* changed = model_.coordinator().showHiddenChanged())
        connections_.push_back(poster_.relay(*changed, [this](bool hidden) {
            toolbar_->setShowHidden(hidden);
            inputsChanged();
        }));
    // isActive and matchedIds are inputs of the list, so a change drops the cached one. uiState
    // only steers the searching page and the offline banner, and a render is enough.
    if (auto* search = model_.searchCoordinator()) {
        connections_.push_back(poster_.relay(search->isActive.changed, [this](bool) { inputsChanged(); }));
        connections_.push_back(poster_.relay(search->uiState.changed, [this](const auto&) { render(); }));
        connections_.push_back(poster_.relay(search->matchedIds.changed, [this](const auto&) { inputsChanged(); }));
    }
    connections_.push_back(poster_.relay(model_.timerService().timerTick.changed, [this](std::uint64_t tick) {
        table_->refreshTimes();
        // A period counted back from now moves with the clock: the list follows it once a minute.
        using Kind = SessionListFilters::DateChoice::Kind;
        const Kind period = model_.listFilters().date.kind;
        // Tick 120 filters the list again, while tick 121 only refreshes the times in the table.
        // allTime and custom are left out because neither is counted back from now.
        if (tick % 60 == 0 && period != Kind::allTime && period != Kind::custom) inputsChanged();
    }));
    if (auto* review = hooks_.reviewHandler) {
        connections_.push_back(poster_.relay(review->showReviewSheet.changed, [this](bool requested) {
            openReviewIfRequested(requested);
        }));
        connections_.push_back(poster_.relay(review->isReviewLoading.changed, [this](bool loading) {
            loadingOverlay_->setVisible(loading);
        }));
    }
    if (auto* rerun = hooks_.rerunHandler)
        connections_.push_back(poster_.relay(rerun->showRerunSheet.changed, [this](bool shown) { presentRerunSheet(shown); }));

    // The model may already hold applications and sessions from before the signals were connected,
    // so the first display takes its current state directly.
    filtersBar_->setApplications(filterBarApplications(model_.applicationsById()));
    render();
}

// The connections are ended first, while everything their callbacks use still exists. Left to
// member destruction, they would go only after the members declared below them, such as visible_
// and syncSheets_.
TestSessionsView::~TestSessionsView() { connections_.clear(); }

void TestSessionsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt marks a show event as spontaneous when the window system caused it, for example when a
    // minimised window is restored. Only a show made by the program counts as opening the screen,
    // so a restore does not load the sessions again.
    if (!event->spontaneous()) appear();
}

void TestSessionsView::appear() {
    // Without a user id the ownership picker is hidden, so a stored "mine" gives way to all. The
    // stored choice is not overwritten and applies again in a view that has a user id.
    const SessionsFilter effective = hooks_.currentUserId ? selectedFilter() : SessionsFilter::all;
    if (effective != model_.filter()) model_.setFilter(effective);
    if (hooks_.installAvailableAvdsProvider) hooks_.installAvailableAvdsProvider(hooks_.availableAvdsProvider);
    model_.loadSessions();
    // The model passes list filters to the search when they change. Opening the screen changes
    // none, so the current ones are handed over here.
    model_.updateSearchFilters(model_.listFilters());
    render();
}

SessionsFilter TestSessionsView::selectedFilter() const {
    // A choice that was never stored reads as "all".
    return sessionsFilterFromRaw(hooks_.defaults->string(filterKey).value_or("all"));
}

void TestSessionsView::setSelectedFilter(SessionsFilter filter) {
    // The choice is stored even if the model already has this filter, because the two can differ:
    // without a user id, appear sets the model to all and leaves the stored value alone.
    hooks_.defaults->setString(filterKey, std::string(sessionsFilterRaw(filter)));
    if (model_.filter() != filter) model_.setFilter(filter);
    renderFilterRow();
}

// Default-constructed filters are the cleared state. The ownership choice and the archive toggle
// are separate and keep their values.
void TestSessionsView::resetListFilters() { model_.setListFilters(SessionListFilters{}); }

void TestSessionsView::showInfoSheet() {
    // The QPointer becomes null when the sheet is destroyed, so a further tap on Info does nothing
    // while a sheet exists and opens a new one afterwards.
    if (infoSheet_) return;
    // The sheet needs its own explanatory page: a widget has one parent, and handing over
    // emptyState_ would take it out of the content stack.
    auto* sheet = new InfoSheet(localized("What is a Test Session?"),
                                new TestSessionsEmptyState(hooks_.contactEmail, context_.clipboard(), context_.scheduler()),
                                this);
    sheet->setObjectName("testSessions.infoSheet");
    infoSheet_ = sheet;
    presentSheet(sheet, this);
}

bool TestSessionsView::showHidden() const { return model_.coordinator().showHidden(); }

// Gathers everything the visible list depends on. visibleSessions and the choice of the empty hint
// both use it, so the hint explains the same conditions that emptied the list. A new input added
// here also needs its change signal to reach inputsChanged, or the cached list goes stale.
SessionsListingInput TestSessionsView::listingInput() const {
    SessionsListingInput input;
    input.filter = model_.filter();
    input.viewer = hooks_.currentUserId;
    input.showHidden = showHidden();
    input.listFilters = model_.listFilters();
    input.now = context_.clock().now();
    input.searchText = [this](const TestSession& session) {
        const auto& cache = model_.sessionSearchTextById();
        const auto it = cache.find(session.id);
        // A session whose text is not in the cache yet has it built on the spot, so it can be
        // found all the same.
        return it != cache.end() ? it->second : model_.searchText(session);
    };
    // Matches left over from an earlier search must not narrow the list, so they are passed on
    // only while the search is active.
    if (auto* search = model_.searchCoordinator(); search && search->isActive.get())
        input.matchedIds = search->matchedIds.get();
    return input;
}

// Use the returned reference at once and do not keep it: the next inputsChanged invalidates the
// proxy behind it.
const std::vector<TestSession>& TestSessionsView::visibleSessions() {
    return visible_.sessions(model_.sessions(), listingInput());
}

// The order counts: render asks for the visible sessions and would be given the old list if the
// cache were dropped afterwards.
void TestSessionsView::inputsChanged() {
    visible_.invalidate();
    render();
}

// Takes no arguments and reads the current state of the model and the search, so it can follow any
// signal, whatever order they arrive in.
void TestSessionsView::render() {
    toolbar_->setShowHidden(showHidden());
    renderFilterRow();
    renderBanners();
    renderContent();
}

void TestSessionsView::renderFilterRow() {
    const bool filtersActive = model_.listFilters().isActive();
    // The row shows only when it has something to offer. With no user id but an active date filter
    // it holds the reset button alone; with neither it is hidden.
    filterRow_->setVisible(hooks_.currentUserId.has_value() || filtersActive);
    picker_->setVisible(hooks_.currentUserId.has_value());
    reset_->setVisible(filtersActive);
    // The group is exclusive, so checking one button unchecks the previous one. button() returns
    // null for an id without a segment.
    if (auto* button = segments_->button(static_cast<int>(model_.filter()))) button->setChecked(true);
}

void TestSessionsView::renderBanners() {
    const auto& message = model_.errorMessage();
    // The banner exists only while there is a message: the first one creates it, a following one
    // changes its text in place, and none removes it.
    if (message && !errorBanner_) {
        errorBanner_ = new ErrorBannerView(QString::fromStdString(*message), [this] { model_.setErrorMessage(std::nullopt); });
        errorBanner_->setObjectName("testSessions.error");
        static_cast<QVBoxLayout*>(banners_->layout())->insertWidget(0, errorBanner_);
    } else if (message) {
        errorBanner_->setMessage(QString::fromStdString(*message));
    } else if (errorBanner_) {
        // The dismissal can start in the banner's own callback, which clears the message and so
        // leads here while the banner's code is still running. deleteLater waits until that has
        // returned, hide takes the banner off the screen at once, and the null pointer lets the
        // next message create a new one.
        errorBanner_->deleteLater();
        errorBanner_->hide();
        errorBanner_ = nullptr;
    }
    auto* search = model_.searchCoordinator();
    offlineBanner_->setVisible(search && search->isActive.get() &&
                               search->uiState.get() == SessionSearchState::UIState::partialOffline);
}

void TestSessionsView::renderContent() {
    const auto& visible = visibleSessions();
    auto* search = model_.searchCoordinator();
    const bool searchLoading =
        search && search->isActive.get() && search->uiState.get() == SessionSearchState::UIState::loading;
    // Loaded and visible sessions are passed separately, so that 12 loaded sessions with none
    // visible can be told apart from having no sessions at all.
    content_ = contentFor(!model_.sessions().empty(), model_.isLoading(), !visible.empty(), searchLoading);
    switch (content_) {
    case TestSessionsContent::explanatoryPage:
        // Leaving the hint page clears the kind, so shownEmptyKind has a value only while a hint
        // is the page chosen, and the next visit builds a new hint.
        shownKind_.reset();
        contentStack_->setCurrentWidget(emptyState_);
        break;
    case TestSessionsContent::searching:
        shownKind_.reset();
        contentStack_->setCurrentWidget(searching_);
        break;
    case TestSessionsContent::emptyHint: {
        const auto kind = emptyKind(model_.sessions(), listingInput());
        // The ownership filter is compared too, because the hint is built from it as well as from
        // the kind. A render that changes neither keeps the existing widget.
        if (!hint_ || shownKind_ != kind || shownHintFilter_ != model_.filter()) {
            if (hint_) {
                // The hint's own button can cause its replacement, so it is deleted later and not
                // while its click is being handled. Until then it still sits in the layout, and
                // hiding it keeps two hints from showing together.
                hint_->hide();
                hint_->deleteLater();
            }
            std::function<void()> action;
            // The action undoes what emptied the list. Both archive cases share the toggle, since
            // it leads from the active sessions to the archive and back.
            switch (kind) {
            case TestSessionsEmptyKind::filterEmpty: action = [this] { setSelectedFilter(SessionsFilter::all); }; break;
            case TestSessionsEmptyKind::filtersEmpty: action = [this] { resetListFilters(); }; break;
            case TestSessionsEmptyKind::allArchived:
            case TestSessionsEmptyKind::archivedEmpty: action = [this] { model_.coordinator().toggleShowHidden(); }; break;
            }
            hint_ = makeTestSessionsHint(kind, model_.filter(), std::move(action));
            hintHolder_->layout()->addWidget(hint_);
            shownKind_ = kind;
            shownHintFilter_ = model_.filter();
        }
        contentStack_->setCurrentWidget(hintHolder_);
        break;
    }
    case TestSessionsContent::table:
        shownKind_.reset();
        table_->setSessions(visible);
        contentStack_->setCurrentWidget(table_);
        break;
    }
}

// The handler's session, and its bundle or analyses, have to be in place before showReviewSheet is
// raised, because they are read here in response to it.
void TestSessionsView::openReviewIfRequested(bool requested) {
    auto* handler = hooks_.reviewHandler;
    if (!requested || !handler) return;
    const auto session = handler->reviewSession.get();
    if (!session) return;
    ReviewRequest request;
    request.session = *session;
    if (const auto bundle = handler->reviewBundle.get()) {
        // The request takes over the handler's loader. Its reference is copied before the
        // handler's is cleared, so the loader survives the handover and the handler does not keep
        // it alive after the review.
        request.loader = handler->reviewLoader.get();
        handler->reviewLoader.set(nullptr);
        request.screenshotAnalyses = bundle->screenshotAnalyses;
        request.logPath = bundle->resolvedLogPath;
        request.logcatPath = bundle->resolvedLogcatPath;
        request.finishedAt = bundle->resolvedFinishedAt;
        request.availability = bundle->availability;
    } else {
        // Without a bundle only the analyses are known; the paths, the finish time, the
        // availability and the loader stay empty.
        request.screenshotAnalyses = handler->reviewAnalyses.get();
    }
    const auto& files = model_.filesById();
    // Only a file known to be local disables sharing. One that is missing from the lookup gives no
    // reason.
    if (const auto it = files.find(session->fileId); it != files.end() && it->second.origin() == TestFileOrigin::local)
        request.shareDisabledReason = localized("share.disabled.localFile", "SessionStrings");
    request.hiddenForViewer = isHiddenForViewer(*session, hooks_.currentUserId);
    if (hooks_.openReview) hooks_.openReview(request);
    // Lowered again so that the next review request is a change.
    handler->showReviewSheet.set(false);
}

void TestSessionsView::presentRerunSheet(bool shown) {
    // Lowering the flag does not close a sheet from here, and a request that arrives while one
    // exists is ignored.
    if (!shown || !hooks_.rerunHandler || !hooks_.settings || rerunSheet_) return;
    auto* sheet = new RerunConfigSheet(*hooks_.rerunHandler, *hooks_.settings, this);
    rerunSheet_ = sheet;
    presentSheet(sheet, this);
}

void TestSessionsView::chooseArchiveDestination(const Uuid& sessionId,
                                                std::function<void(std::optional<std::string>)> done) {
    // The panel request carries the session's application id, which stays empty if the session is
    // not in the model's list.
    std::optional<Uuid> applicationId;
    for (const auto& session : model_.sessions())
        if (session.id == sessionId) applicationId = session.applicationId;
    FilePanelRequest request;
    request.kind = FilePanelKind::save;
    request.title = localized("Export Session Archive");
    request.suggestedName = QStringLiteral("TestSession_%1.zip").arg(QString::fromStdString(sessionId.toString()));
    request.nameFilters = {localized("ZIP archives") + QStringLiteral(" (*.zip)")};
    // The answer arrives through the callback, and done is called whether or not a file was
    // chosen. The sheet waiting for it learns of a panel closed without a choice from the empty
    // value.
    context_.presentFilePanel(this, PanelPurpose::archiveExport, applicationId, std::move(request),
                              [done = std::move(done)](std::optional<std::filesystem::path> chosen) {
                                  if (chosen) done(chosen->string());
                                  else done(std::nullopt);
                              });
}

QDialog* TestSessionsView::makeSyncSheet(const SyncActionRequest& request) {
    // The destination function keeps its own copy of the session id, because it can run long after
    // this call, when the request reference may no longer be valid.
    return makeSyncActionSheet(
        request, SessionReviewUploadControl::make(request.sessionId, model_),
        [this] { model_.setActiveSyncAction(std::nullopt); },
        [this, sessionId = request.sessionId](std::function<void(std::optional<std::string>)> done) {
            chooseArchiveDestination(sessionId, std::move(done));
        },
        context_.executor(), context_.scheduler(), this);
}

} // namespace kelvora::ui
