#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "artifacts/export/SessionExportImportHandler.h"
#include "artifacts/model/SessionArtifactBundle.h"
#include "devices/android/avd/AvdInfo.h"
#include "domain/ScreenshotAnalysis.h"
#include "domain/TestSession.h"
#include "support/Signal.h"
#include "support/Uuid.h"
#include "ui/base/SheetPresenter.h"
#include "ui/base/UiPoster.h"
#include "ui/rerun/RerunConfigSheet.h"
#include "ui/sessions/TestSessionsListing.h"
#include "ui/upload/SyncActionRequest.h"

class QButtonGroup;
class QLabel;
class QStackedWidget;
class QToolButton;

namespace kelvora {
class AppSettings;
class SessionArtifactLoading;
class SessionRerunHandler;
class SessionReviewHandler;
class UserDefaults;
} // namespace kelvora

namespace kelvora::ui {

class ErrorBannerView;

class SessionFiltersBar;
class TestSessionsEmptyState;
class TestSessionsTable;
class TestSessionsToolbar;
class TestSessionsViewModel;
class UiContext;

// The sessions screen: the toolbar, the ownership row, the filter bar, the error and
// incomplete-search banners, then the table or the empty state that explains why nothing is
// listed. Rows start, review, re-run, export, archive and share sessions; the screen presents
// the "Run Again" sheet, the review window, the upload sheets and the info sheet. It keeps
// only the stored ownership choice ("testSessions.filter") and whether the info sheet shows;
// the visible list is computed again only when one of its inputs changes. UI thread only.
class TestSessionsView : public QWidget {
public:
    static constexpr const char* filterKey = "testSessions.filter";

    // What the review window opens with.
    struct ReviewRequest {
        TestSession session;
        std::vector<ScreenshotAnalysis> screenshotAnalyses;
        std::optional<std::filesystem::path> logPath;
        std::optional<std::filesystem::path> logcatPath;
        std::optional<TimePoint> finishedAt;
        // The bundle's availability (the notice comes from it); none without a bundle.
        std::optional<SessionArtifactBundle::Availability> availability;
        std::shared_ptr<SessionArtifactLoading> loader;
        // The share action's disabled reason: the session's test file is local only.
        std::optional<QString> shareDisabledReason;
        bool hiddenForViewer = false;
    };

    // What the main window hands the screen. Empty functions and null handlers leave their
    // action out (an empty `openReview` opens nothing).
    struct Hooks {
        std::optional<Uuid> currentUserId;
        std::function<std::vector<AvdInfo>()> availableAvdsProvider;
        // Hands the provider to the session handler coordinator when the screen is shown.
        std::function<void(std::function<std::vector<AvdInfo>()>)> installAvailableAvdsProvider;
        std::function<void(const Uuid&)> runSession;
        std::function<void(const Uuid&)> reviewSession;
        SessionReviewHandler* reviewHandler = nullptr;
        SessionRerunHandler* rerunHandler = nullptr;
        AppSettings* settings = nullptr;
        std::function<void(const Uuid&)> onShareToTeam;
        std::function<void(const TestSession&, SessionExportFormat)> exportReport;
        std::function<void(const ReviewRequest&)> openReview;
        std::string contactEmail;
        UserDefaults* defaults = nullptr;
    };

    TestSessionsView(TestSessionsViewModel& model, Hooks hooks, UiContext& context, QWidget* parent = nullptr);
    ~TestSessionsView() override;

    // What showing the screen does: the effective ownership filter, the AVD provider, a load
    // and the search filters.
    void appear();

    SessionsFilter selectedFilter() const;
    // Stores the choice and hands a change to the model.
    void setSelectedFilter(SessionsFilter filter);
    void resetListFilters();
    void showInfoSheet();

    const std::vector<TestSession>& visibleSessions();
    TestSessionsContent content() const { return content_; }
    std::optional<TestSessionsEmptyKind> shownEmptyKind() const { return shownKind_; }
    TestSessionsTable& table() const { return *table_; }
    TestSessionsToolbar& toolbar() const { return *toolbar_; }
    QWidget* hint() const { return hint_; }
    QDialog* syncActionSheet() const { return syncSheets_.sheet(); }
    RerunConfigSheet* rerunSheet() const { return rerunSheet_; }
    QDialog* infoSheet() const { return infoSheet_; }
    SessionRerunHandler* rerunHandler() const { return hooks_.rerunHandler; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    SessionsListingInput listingInput() const;
    bool showHidden() const;
    void inputsChanged();
    void render();
    void renderFilterRow();
    void renderBanners();
    void renderContent();
    void openReviewIfRequested(bool requested);
    void presentRerunSheet(bool shown);
    void chooseArchiveDestination(const Uuid& sessionId, std::function<void(std::optional<std::string>)> done);
    QDialog* makeSyncSheet(const SyncActionRequest& request);

    TestSessionsViewModel& model_;
    Hooks hooks_;
    UiContext& context_;
    UiPoster poster_{this};
    std::vector<Connection> connections_;
    VisibleSessionsProxy visible_;
    TestSessionsContent content_ = TestSessionsContent::table;
    std::optional<TestSessionsEmptyKind> shownKind_;
    SessionsFilter shownHintFilter_ = SessionsFilter::all;

    TestSessionsToolbar* toolbar_;
    QWidget* filterRow_;
    QWidget* picker_;
    QButtonGroup* segments_;
    QToolButton* reset_;
    SessionFiltersBar* filtersBar_;
    QWidget* banners_;
    ErrorBannerView* errorBanner_ = nullptr;
    QWidget* offlineBanner_;
    QStackedWidget* contentStack_;
    TestSessionsEmptyState* emptyState_;
    QWidget* searching_;
    QWidget* hintHolder_;
    QWidget* hint_ = nullptr;
    TestSessionsTable* table_;
    QWidget* loadingOverlay_;
    QPointer<QDialog> infoSheet_;
    QPointer<RerunConfigSheet> rerunSheet_;
    SheetPresenter<SyncActionRequest> syncSheets_;
};

} // namespace kelvora::ui
