/*
 * Builds one row of controls from the model's current session and actions, and on a change throws
 * the whole row away and builds it again instead of patching it. An action whose callback is empty
 * gets no control, and the click handlers go back to the model rather than keep references from
 * the build. The upload item leads to openUploadSheet, which allows one sheet at a time through
 * sheetOpen_, a flag that outlives rebuilds.
 */
#include "ui/review/ReviewToolbar.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

#include "artifacts/export/SessionExportImportHandler.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/UiContext.h"
#include "ui/base/WindowRegistry.h"
#include "ui/review/ReviewWidgets.h"
#include "ui/review/SessionReviewViewModel.h"
#include "ui/upload/UploadStatusIndicator.h"

namespace kelvora::ui {

using namespace review;

namespace {

QPushButton* toolbarButton(const QString& text, const char* symbol, const char* objectName) {
    auto* button = new QPushButton(Icons::icon(symbol, Theme::style(Hierarchy::primary), TextStyle::callout), text);
    button->setObjectName(QString::fromLatin1(objectName));
    return button;
}

// Gates Share and Export in rebuild(): a status outside these three hides both, while Re-run, the
// upload item and the archive menu do not look at it.
bool isFinished(TestSessionStatus status) {
    return status == TestSessionStatus::completed || status == TestSessionStatus::stopped ||
           status == TestSessionStatus::interrupted;
}

using UploadCase = SessionUploadIconState::Case;

} // namespace

ReviewToolbar::ReviewToolbar(SessionReviewViewModel& model, UiContext& context, QWidget* parent)
    : QWidget(parent), model_(model), context_(context) {
    setObjectName(QStringLiteral("review.toolbar"));
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(8);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        model_.logger().info("🖱️ User tapped 'Close' in session detail");
        closeOwnWindow();
    });
    // Queued, so the rebuild runs from the event loop after the code that emitted the signal has
    // returned; that code may be a click handler of a button about to be replaced. With the
    // toolbar as context object, a call still waiting when it is destroyed is dropped.
    connect(&model_, &SessionReviewViewModel::sessionChanged, this, [this] {
        QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
    });
    rebuild();
}

// window() is asked at the moment of closing; a toolbar without a parent is its own window and
// closes itself.
void ReviewToolbar::closeOwnWindow() {
    // The window this toolbar is in, whichever window has the focus.
    if (QWidget* own = window()) own->close();
}

void ReviewToolbar::rebuild() {
    // takeAt hands over the layout item but not its widget, so the two are disposed of separately;
    // the stretch has no widget. Widgets are hidden at once because deleteLater acts only back in
    // the event loop, and until then the old buttons would stay visible beside the new row.
    while (QLayoutItem* item = row_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const auto& actions = model_.actions();
    const auto& session = model_.session();
    auto* title = styledLabel(localized("Session Review"), TextStyle::title2, "review.toolbar.title");
    // styledLabel sets the style's plain font and turns wrapping on; the title overrides both to
    // stay on one heavier line.
    title->setFont(Theme::font(TextStyle::title2, QFont::DemiBold));
    title->setWordWrap(false);
    row_->addWidget(title);
    row_->addStretch();

    if (actions.onRerun) {
        auto* rerun = toolbarButton(localized("sessionMenu.rerun"), "arrow.counterclockwise", "review.toolbar.rerun");
        connect(rerun, &QPushButton::clicked, this, [this] {
            model_.logTap("Re-run");
            // Copied out first, so that the call after the close does not depend on the model
            // still holding its actions.
            const auto onRerun = model_.actions().onRerun; // the window goes before the run starts
            closeOwnWindow();
            onRerun();
        });
        row_->addWidget(rerun);
    }
    const bool finished = isFinished(session.status());
    if (finished && actions.onShare) {
        auto* share = toolbarButton(localized("sessionMenu.share"), "person.2", "review.toolbar.share");
        // A reason, when present, both disables the button and becomes its tooltip, so the user
        // can read why sharing is off.
        share->setEnabled(!actions.shareDisabledReason);
        share->setToolTip(QString::fromStdString(actions.shareDisabledReason.value_or(std::string())));
        connect(share, &QPushButton::clicked, this, [this] {
            model_.logTap("Share");
            model_.actions().onShare();
        });
        row_->addWidget(share);
    }
    if (finished && actions.onExport) {
        auto* exportButton = new QToolButton;
        exportButton->setObjectName(QStringLiteral("review.toolbar.export"));
        exportButton->setText(localized("sessionMenu.export"));
        exportButton->setIcon(Icons::icon("square.and.arrow.up", Theme::style(Hierarchy::primary), TextStyle::callout));
        exportButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // A click opens the menu straight away, as the button has no action of its own. setMenu
        // does not take ownership, so the menu is parented to the button and goes with it on a
        // rebuild.
        exportButton->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(exportButton);
        menu->setObjectName(QStringLiteral("review.toolbar.exportMenu"));
        menu->addAction(localized("exportFormat.archive"), this,
                        [this] { model_.requestExport(SessionExportFormat::zipArchive); });
        menu->addAction(localized("exportFormat.folder"), this, [this] { model_.requestExport(SessionExportFormat::folder); });
        exportButton->setMenu(menu);
        row_->addWidget(exportButton);
    }
    // The control must be able to report a state, while its tooltip callback is optional. Both are
    // asked once per rebuild, so the item's look and its click handler rest on the same state.
    if (const auto& control = actions.uploadControl; control && control->state) {
        const auto state = control->state();
        const QString help = control->tooltip ? control->tooltip() : QString();
        // There are three outcomes: none adds nothing, the five listed cases add a button that
        // opens the sheet, and the rest add a bare indicator without a click handler. For example,
        // failed gives a raised button with indicator and text, while waitingForServer gives a
        // flat one with the indicator alone.
        switch (state.kind) {
        case UploadCase::none: break;
        case UploadCase::partial:
        case UploadCase::failed:
        case UploadCase::localOnly:
        case UploadCase::awaitingDecision:
        case UploadCase::waitingForServer: {
            auto* button = new QPushButton;
            button->setObjectName(QStringLiteral("review.toolbar.upload"));
            auto* inside = new QHBoxLayout(button);
            inside->setContentsMargins(8, 2, 8, 2);
            inside->setSpacing(6);
            auto* indicator = new UploadStatusIndicator;
            indicator->setState(state);
            inside->addWidget(indicator);
            const bool waiting = state.kind == UploadCase::waitingForServer;
            if (!waiting) inside->addWidget(new QLabel(localized("Upload to Cloud")));
            button->setFlat(waiting);
            // A QPushButton sizes itself from its own text and icon, both unset here, and not from
            // a layout inside it; without this minimum the contents would be squeezed.
            button->setMinimumSize(inside->sizeHint());
            button->setToolTip(help);
            connect(button, &QPushButton::clicked, this, [this, waiting] {
                model_.logger().info(std::string("🖱️ User tapped '") +
                                     (waiting ? "waiting for server' icon" : "Upload to Cloud'") +
                                     " in session review — session=" + model_.session().id.toString());
                openUploadSheet();
            });
            row_->addWidget(button);
            break;
        }
        default: {
            auto* indicator = new UploadStatusIndicator;
            indicator->setObjectName(QStringLiteral("review.toolbar.uploadState"));
            indicator->setState(state);
            indicator->setToolTip(help);
            row_->addWidget(indicator);
            break;
        }
        }
    }
    if (actions.onToggleArchive) {
        auto* more = new QToolButton;
        more->setObjectName(QStringLiteral("review.toolbar.archiveMenu"));
        more->setIcon(Icons::icon("ellipsis.circle", Theme::style(Hierarchy::primary), TextStyle::body));
        more->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(more);
        menu->setObjectName(QStringLiteral("review.toolbar.archiveItems"));
        // Read once and captured, so that the icon, the text and the logged word agree.
        const bool archived = model_.isArchivedForCurrentUser();
        auto* item = menu->addAction(
            Icons::icon(archived ? "tray.and.arrow.up" : "archivebox", Theme::style(Hierarchy::primary), TextStyle::body),
            archived ? localized("Restore") : localized("Archive"));
        connect(item, &QAction::triggered, this, [this, archived] {
            model_.logTap(archived ? "Restore" : "Archive");
            model_.actions().onToggleArchive();
        });
        more->setMenu(menu);
        row_->addWidget(more);
    }
    auto* close = new QPushButton(localized("Close"));
    close->setObjectName(QStringLiteral("review.toolbar.close"));
    connect(close, &QPushButton::clicked, this, [this] {
        model_.logger().info("🖱️ User tapped 'Close' in session detail");
        closeOwnWindow();
    });
    row_->addWidget(close);
}

void ReviewToolbar::openUploadSheet() {
    const auto& control = model_.actions().uploadControl;
    if (!control || !control->makeRequest || sheetOpen_) return;
    const auto request = control->makeRequest();
    if (!request) return;
    sheetOpen_ = true;
    const Uuid applicationId = model_.session().applicationId;
    const Uuid sessionId = request->sessionId;
    // The sheet may call this after openUploadSheet has returned, so the ids are captured by
    // value. The panel callback keeps its own copy of done and passes on nullopt when no path was
    // chosen.
    auto pick = [this, applicationId, sessionId](std::function<void(std::optional<std::string>)> done) {
        FilePanelRequest panel;
        panel.kind = FilePanelKind::save;
        panel.title = localized("Export Session Archive");
        panel.suggestedName = QString::fromStdString("TestSession_" + sessionId.toString() + ".zip");
        panel.nameFilters = {QStringLiteral("ZIP archive (*.zip)")};
        context_.presentFilePanel(window(), PanelPurpose::archiveExport, applicationId, panel,
                                  [done](std::optional<std::filesystem::path> chosen) {
                                      done(chosen ? std::optional(chosen->string()) : std::nullopt);
                                  });
    };
    // The callback clears sheetOpen_ to allow the next sheet. When no sheet is made, the flag is
    // cleared below instead, or later clicks would be turned away at the top.
    auto* sheet = makeSyncActionSheet(*request, *control, [this] { sheetOpen_ = false; }, std::move(pick),
                                      context_.executor(), context_.scheduler(), window());
    if (!sheet) {
        sheetOpen_ = false;
        return;
    }
    sheet->setObjectName(QStringLiteral("review.uploadSheet"));
    presentSheet(sheet, window());
}

} // namespace kelvora::ui
