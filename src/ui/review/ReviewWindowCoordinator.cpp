/*
 * Opens review windows and keeps a process-wide list of them, through which later store changes
 * reach each open view. Opening binds the coordinator's actions to the session, builds a model
 * from them, hands it to a view inside a registered window, and only then starts loading
 * artifacts. When the window is destroyed, its list entry is dropped and its loader cancelled. The
 * actions must be set before open, since each window keeps the ones bound at that time.
 */
#include "ui/review/ReviewWindowCoordinator.h"

#include <utility>

#include <QVBoxLayout>

#include "sessions/SessionArtifactLoading.h"
#include "ui/app/AccountScopedWindows.h"
#include "ui/base/Texts.h"
#include "ui/base/UiContext.h"
#include "ui/base/WindowRegistry.h"
#include "ui/review/TestSessionDetailView.h"

namespace kelvora::ui {

namespace {

// QPointer turns null when its object is destroyed, so a null window marks an entry as closed
// without any explicit removal.
struct OpenReview {
    QPointer<QWidget> window;
    QPointer<TestSessionDetailView> view;
};

// The process's open review windows; UI thread only.
std::vector<OpenReview>& openReviews() {
    // One list for the process, not one per coordinator: openWindows and notifySessionsChanged
    // also cover windows that another coordinator opened.
    static std::vector<OpenReview> reviews;
    return reviews;
}

void dropClosedReviews() {
    auto& reviews = openReviews();
    std::erase_if(reviews, [](const OpenReview& review) { return review.window.isNull(); });
}

} // namespace

ReviewWindowCoordinator::ReviewWindowCoordinator(UiContext& context, SessionReviewServices services)
    : context_(context), services_(std::move(services)) {}

QString ReviewWindowCoordinator::windowTitle(const TestSession& session) {
    return localized("Session Review") + QStringLiteral(" — ") + QString::fromStdString(session.applicationName);
}

std::vector<QWidget*> ReviewWindowCoordinator::openWindows() {
    dropClosedReviews();
    std::vector<QWidget*> windows;
    for (const auto& review : openReviews()) windows.push_back(review.window.data());
    return windows;
}

QWidget* ReviewWindowCoordinator::open(const TestSession& session, std::vector<ScreenshotAnalysis> screenshotAnalyses,
                                       std::optional<std::filesystem::path> overrideLogPath,
                                       std::optional<std::filesystem::path> overrideLogcatPath,
                                       std::optional<TimePoint> overrideFinishedAt,
                                       std::optional<QString> cloudAvailabilityNotice,
                                       std::shared_ptr<SessionArtifactLoading> artifactLoader) {
    SessionReviewInputs inputs{session,
                               std::move(screenshotAnalyses),
                               pathText(overrideLogPath),
                               pathText(overrideLogcatPath),
                               overrideFinishedAt,
                               std::move(cloudAvailabilityNotice),
                               ReviewArtifactSource::of(artifactLoader)};
    std::function<void()> cancel;
    if (artifactLoader) cancel = [artifactLoader] { artifactLoader->cancelLoadTask(); };
    return open(std::move(inputs), std::move(cancel));
}

// Each bound callback holds its own copy of the action and of the id or session, so later changes
// to actions do not affect a window already open. Empty actions stay empty, since wrapping one
// would make its control appear and the call throw. Export and archive receive the session as it
// was when bound.
ReviewActions ReviewWindowCoordinator::bind(const TestSession& session) const {
    ReviewActions bound;
    const Uuid id = session.id;
    if (actions.onRerun) bound.onRerun = [call = actions.onRerun, id] { call(id); };
    if (actions.onShare) bound.onShare = [call = actions.onShare, id] { call(id); };
    if (actions.onExport)
        bound.onExport = [call = actions.onExport, session](SessionExportFormat format) { call(session, format); };
    if (actions.onToggleArchive) bound.onToggleArchive = [call = actions.onToggleArchive, session] { call(session); };
    if (actions.shareDisabledReasonProvider) bound.shareDisabledReason = actions.shareDisabledReasonProvider(session);
    if (actions.uploadControlProvider) bound.uploadControl = actions.uploadControlProvider(session);
    bound.currentUserId = actions.currentUserId;
    return bound;
}

QWidget* ReviewWindowCoordinator::open(SessionReviewInputs inputs, std::function<void()> cancelLoader) {
    // Copied before inputs is moved into the model, as the title, the log line and the close
    // handler still need it.
    const TestSession session = inputs.session;
    inputs.actions = bind(session);
    auto source = inputs.artifactLoader;
    // A cancel function from the caller wins; otherwise the source's own cancel is used. With
    // neither, closing cancels nothing.
    if (source && !cancelLoader) cancelLoader = [source] { source->cancel(); };
    auto model = std::make_unique<SessionReviewViewModel>(std::move(inputs), services_, context_.executor(),
                                                          context_.scheduler());
    TestSessionDetailView* view = nullptr;
    // The fresh id gives every window its own key, even for a session already shown. The builder
    // captures locals by reference, moves the model out and sets view, so it has to run before the
    // registry's open returns.
    QWidget* window = context_.windows().open(AccountScopedWindows::reviewKind, Uuid::generate().toString(), [&] {
        auto* w = new QWidget(nullptr, Qt::Window);
        w->setObjectName(QStringLiteral("review.window"));
        w->setWindowTitle(windowTitle(session));
        w->setMinimumSize(minimumWidth, minimumHeight);
        w->resize(defaultWidth, defaultHeight);
        auto* layout = new QVBoxLayout(w);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new TestSessionDetailView(std::move(model), context_);
        layout->addWidget(view);
        centreOnScreen(w);
        return w;
    });
    if (!window) return nullptr;
    logger_.info("🪟 Opened review window for session=" + session.id.toString());
    dropClosedReviews();
    openReviews().push_back({window, view});
    // Placed after the null check, so a window that could not be opened starts no loading.
    if (source) source->load();
    // Captures no this, because the window may outlive the coordinator; hence the logger made on
    // the spot. Qt clears QPointers before it emits destroyed, so dropClosedReviews already finds
    // this window's entry null.
    QObject::connect(window, &QObject::destroyed, [id = session.id, cancelLoader = std::move(cancelLoader)] {
        dropClosedReviews();
        if (!cancelLoader) return;
        AppLogger("ReviewWindowCoordinator")
            .info("🪟 Review window closed — cancelling artifact loader (session=" + id.toString() + ")");
        cancelLoader();
    });
    return window;
}

void ReviewWindowCoordinator::notifySessionsChanged() {
    dropClosedReviews();
    for (const auto& review : openReviews())
        if (review.view) review.view->model().refreshSession();
}

} // namespace kelvora::ui
