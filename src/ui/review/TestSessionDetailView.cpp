/*
 * Lays out the review of one session as a header, three banners, a tab bar and a stack of pages,
 * and keeps them in step with the model. User actions go to the model, and its signals lead back
 * to showTab, refreshBanners and the dialogs. The toolbar and the pages share that same model by
 * reference. The export question and the parse error alert are opened without blocking, each
 * guarded so that a repeated signal does not put up a second one.
 */
#include "ui/review/TestSessionDetailView.h"

#include <chrono>

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Toast.h"
#include "ui/base/UiContext.h"
#include "ui/base/WindowRegistry.h"
#include "ui/review/ExecutionLogTab.h"
#include "ui/review/ReviewToolbar.h"
#include "ui/review/ReviewWidgets.h"
#include "ui/review/ScreenshotsTab.h"
#include "ui/review/SessionOverviewTab.h"
#include "ui/review/SessionReviewViewModel.h"

namespace kelvora::ui {

using namespace review;

namespace {

constexpr auto toastDuration = std::chrono::milliseconds(2500);

// A banner row over a tinted background; its content goes into the returned row.
QWidget* bannerRow(const char* objectName, NamedColor color, double opacity, QHBoxLayout** row) {
    // Created without a parent; it gets one, and with it an owner, when the caller adds it to a
    // layout.
    auto* banner = new QWidget;
    banner->setObjectName(QString::fromLatin1(objectName));
    banner->setAutoFillBackground(true);
    QPalette palette = banner->palette();
    palette.setColor(QPalette::Window, Theme::color(color, opacity));
    banner->setPalette(palette);
    auto* layout = new QHBoxLayout(banner);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    *row = layout;
    return banner;
}

} // namespace

// The model must be non-null. It is moved into model_ before the body runs, as the toolbar and the
// tabs are built from *model_.
TestSessionDetailView::TestSessionDetailView(std::unique_ptr<SessionReviewViewModel> model, UiContext& context,
                                             QWidget* parent)
    : QWidget(parent), model_(std::move(model)), context_(context) {
    setObjectName(QStringLiteral("review.detail"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    header_ = new QWidget;
    header_->setObjectName(QStringLiteral("review.header"));
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(24, 16, 24, 16);
    headerRow->setSpacing(8);
    headerRow->addWidget(new ReviewToolbar(*model_, context_));
    column->addWidget(header_);

    // Overwritten by each bannerRow call, so a banner's content must be added before the next one
    // is made. The download banner gets none here, because refreshBanners fills it.
    QHBoxLayout* row = nullptr;
    downloadBanner_ = bannerRow("review.downloadBanner", NamedColor::accent, 0.08, &row);
    column->addWidget(downloadBanner_);
    deviceBanner_ = bannerRow("review.deviceBanner", NamedColor::orange, 0.1, &row);
    row->addWidget(symbolLabel("record.circle", Theme::color(NamedColor::orange), 16));
    auto* deviceText = styledLabel(
        localized("Emulator is still running — the logcat is being written. An export made now would be incomplete."),
        TextStyle::callout, "review.deviceBanner.text");
    tint(deviceText, std::nullopt);
    row->addWidget(deviceText, 1);
    stopDevice_ = new QPushButton(Icons::icon("stop.circle", Theme::style(Hierarchy::primary), TextStyle::callout),
                                  localized("Stop Device"));
    stopDevice_->setObjectName(QStringLiteral("review.deviceBanner.stop"));
    stopDevice_->setToolTip(localized("Stops the emulator and finalizes the logcat and the artifact set."));
    connect(stopDevice_, &QPushButton::clicked, this, [this] {
        model_->logTap("Stop Device");
        model_->stopDevice();
    });
    row->addWidget(stopDevice_);
    deviceRow_ = row;
    column->addWidget(deviceBanner_);
    cloudBanner_ = bannerRow("review.cloudBanner", NamedColor::orange, 0.12, &row);
    row->addWidget(symbolLabel("exclamationmark.icloud", Theme::color(NamedColor::orange), 16));
    cloudText_ = styledLabel({}, TextStyle::callout, "review.cloudBanner.text");
    tint(cloudText_, std::nullopt);
    row->addWidget(cloudText_, 1);
    column->addWidget(cloudBanner_);
    column->addWidget(horizontalDivider());

    auto* picker = new QHBoxLayout;
    picker->setContentsMargins(24, 10, 24, 10);
    tabs_ = new QTabBar;
    tabs_->setObjectName(QStringLiteral("review.tabs"));
    tabs_->setDrawBase(false);
    // Keeps the tabs at their natural width, so the stretches on both sides can centre them.
    tabs_->setExpanding(false);
    // Tab i stands for allReviewTabs[i]; the signal handler and showTab both rely on this.
    for (const auto tab : allReviewTabs) tabs_->addTab(title(tab));
    picker->addStretch();
    picker->addWidget(tabs_);
    picker->addStretch();
    column->addLayout(picker);
    column->addWidget(horizontalDivider());

    pages_ = new QStackedWidget;
    pages_->setObjectName(QStringLiteral("review.pages"));
    // The pages must be added in the order of allReviewTabs, since showTab uses one index for the
    // tab bar and the stack. A new tab needs its page at the same position.
    pages_->addWidget(new SessionOverviewTab(*model_, context_));
    pages_->addWidget(new ExecutionLogTab(*model_, context_));
    pages_->addWidget(new ScreenshotsTab(*model_, context_));
    column->addWidget(pages_, 1);

    toast_ = new Toast(this, context_.scheduler());

    // Connected after the tabs are added: QTabBar emits currentChanged for the first one, and that
    // would overwrite the tab already selected in the model. The index is -1 when no tab is
    // current, so it is checked before it is used on the array.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(std::size(allReviewTabs))) model_->setSelectedTab(allReviewTabs[index]);
    });
    connect(model_.get(), &SessionReviewViewModel::tabChanged, this, &TestSessionDetailView::showTab);
    // These three signals share one slot, because refreshBanners works out all the banners again
    // whichever input changed.
    connect(model_.get(), &SessionReviewViewModel::artifactsChanged, this, &TestSessionDetailView::refreshBanners);
    connect(model_.get(), &SessionReviewViewModel::deviceAliveChanged, this, &TestSessionDetailView::refreshBanners);
    connect(model_.get(), &SessionReviewViewModel::sessionChanged, this, &TestSessionDetailView::refreshBanners);
    connect(model_.get(), &SessionReviewViewModel::toastRequested, this,
            [this](const QString& text) { toast_->showMessage(text, toastDuration); });
    connect(&model_->logParsing(), &LogParsingController::changed, this, &TestSessionDetailView::showParseErrorIfRaised);
    connect(model_.get(), &SessionReviewViewModel::exportGateChanged, this, &TestSessionDetailView::showExportGate);
    // Reads the state from the model both ways, so the button gets its label back and can be
    // clicked again once stopping ends, whatever the result.
    connect(model_.get(), &SessionReviewViewModel::stoppingDeviceChanged, this, [this] {
        const bool stopping = model_->isStoppingDevice();
        stopDevice_->setEnabled(!stopping);
        stopDevice_->setText(stopping ? localized("Stopping…") : localized("Stop Device"));
    });
    // The signals report later changes only, so the starting state of the banners and the tab is
    // drawn here.
    refreshBanners();
    showTab();
}

TestSessionDetailView::~TestSessionDetailView() = default;

// Runs on every show event, a restore from the minimized state included, so appear() can be called
// many times for one view.
void TestSessionDetailView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_->appear();
}

// Brings the tab bar and the page stack to the model's tab. After a click the tab bar is already
// there and just the page moves; after a change made in the model both move. A tab not found in
// allReviewTabs leaves them as they are.
void TestSessionDetailView::showTab() {
    const auto tab = model_->selectedTab();
    for (int i = 0; i < static_cast<int>(std::size(allReviewTabs)); ++i) {
        if (allReviewTabs[i] != tab) continue;
        // Moving the tab bar emits currentChanged, which sets the same tab on the model again.
        if (tabs_->currentIndex() != i) tabs_->setCurrentIndex(i);
        pages_->setCurrentIndex(i);
    }
}

// Computes the three banners from scratch, so it can be called at any time and in any order with
// the other slots.
void TestSessionDetailView::refreshBanners() {
    // The download banner is rebuilt for its phase.
    if (auto* layout = downloadBanner_->layout()) {
        // Taking an item shifts the rest down, so index 0 is taken until nothing is left. A taken
        // item belongs to the caller, and deleting it does not delete its widget, hence the two
        // separate steps.
        while (QLayoutItem* item = layout->takeAt(0)) {
            // Deferred, because the Retry button may be among these widgets while its own click is
            // still being handled; deleting it on the spot would destroy the sender of the running
            // signal.
            if (QWidget* widget = item->widget()) widget->deleteLater();
            delete item;
        }
    }
    // The cast holds because bannerRow gave this banner a QHBoxLayout. The loop above empties the
    // layout but keeps it.
    auto* row = static_cast<QHBoxLayout*>(downloadBanner_->layout());
    const auto phase = model_->loaderPhase();
    using Case = ReviewArtifactSource::Phase::Case;
    bool showDownload = false;
    if (phase && phase->kind == Case::downloading) {
        showDownload = true;
        auto* bar = new QProgressBar;
        bar->setObjectName(QStringLiteral("review.downloadBanner.progress"));
        bar->setFixedWidth(120);
        bar->setTextVisible(false);
        // The maximum is at least 1: with a total of 0 the range would be 0 to 0, which
        // QProgressBar shows as a busy indicator.
        bar->setRange(0, static_cast<int>(std::max<std::int64_t>(phase->total, 1)));
        // Capped at the maximum, since QProgressBar ignores a value outside its range. With 12
        // completed of 10, the bar gets 10 and is full, while the text still says 12 / 10; with 0
        // of 0, it gets 0 in a range of 0 to 1.
        bar->setValue(static_cast<int>(std::min(phase->completed, std::max<std::int64_t>(phase->total, 1))));
        row->addWidget(bar);
        auto* text = styledLabel(localized("Downloading artifacts… %lld / %lld", {phase->completed, phase->total}),
                                 TextStyle::callout, "review.downloadBanner.text");
        tint(text, std::nullopt);
        row->addWidget(text, 1);
        // Each phase sets its own tint, because the banner widget is reused: without this, a retry
        // after a failure would show the progress on red.
        QPalette p = downloadBanner_->palette();
        p.setColor(QPalette::Window, Theme::color(NamedColor::accent, 0.08));
        downloadBanner_->setPalette(p);
    } else if (phase && phase->kind == Case::failed) {
        showDownload = true;
        row->addWidget(symbolLabel("exclamationmark.icloud.fill", Theme::color(NamedColor::red), 16));
        auto* text = styledLabel(QString::fromStdString(phase->message), TextStyle::callout, "review.downloadBanner.text");
        tint(text, std::nullopt);
        row->addWidget(text, 1);
        auto* retry = new QPushButton(localized("Retry"));
        retry->setObjectName(QStringLiteral("review.downloadBanner.retry"));
        // Nothing is redrawn here; the banner changes when the model next signals.
        connect(retry, &QPushButton::clicked, this, [this] { model_->retryDownload(); });
        row->addWidget(retry);
        QPalette p = downloadBanner_->palette();
        p.setColor(QPalette::Window, Theme::color(NamedColor::red, 0.1));
        downloadBanner_->setPalette(p);
    } else if (phase && phase->kind == Case::waitingForServer) {
        showDownload = true;
        row->addWidget(symbolLabel("arrow.clockwise.icloud", Theme::color(NamedColor::orange), 16));
        auto* text = styledLabel(localized("Server unavailable — the download will resume automatically."),
                                 TextStyle::callout, "review.downloadBanner.text");
        tint(text, std::nullopt);
        row->addWidget(text, 1);
        QPalette p = downloadBanner_->palette();
        p.setColor(QPalette::Window, Theme::color(NamedColor::orange, 0.12));
        downloadBanner_->setPalette(p);
    }
    // With no phase, or one of another kind, the row has just been emptied and the banner is
    // hidden.
    downloadBanner_->setVisible(showDownload);
    deviceBanner_->setVisible(model_->showsDeviceBanner());
    // The notice may be absent: its label is then cleared along with hiding the banner, so no old
    // text remains.
    const auto notice = model_->effectiveCloudNotice();
    cloudText_->setText(notice.value_or(QString()));
    cloudBanner_->setVisible(notice.has_value());
}

// A format must be waiting and no gate may be set, so a signal that comes while the question is
// open does not stack a second dialog.
void TestSessionDetailView::showExportGate() {
    if (!model_->pendingExportFormat() || gate_) return;
    auto* gate = new QMessageBox(QMessageBox::Warning, localized("Logcat is still being written"),
                                 localized("The emulator is still running and the logcat file is still growing. Stop "
                                           "the device to finalize the artifact set, or export a point-in-time snapshot."),
                                 QMessageBox::NoButton, this);
    gate->setObjectName(QStringLiteral("review.exportGate"));
    // The dialog frees itself once closed; nothing here deletes it.
    gate->setAttribute(Qt::WA_DeleteOnClose);
    using Choice = SessionReviewViewModel::ExportGateChoice;
    auto* stop = gate->addButton(localized("Stop Device and Export"), QMessageBox::AcceptRole);
    stop->setObjectName(QStringLiteral("review.exportGate.stop"));
    auto* asIs = gate->addButton(localized("Export As Is"), QMessageBox::AcceptRole);
    asIs->setObjectName(QStringLiteral("review.exportGate.asIs"));
    auto* cancel = gate->addButton(localized("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("review.exportGate.cancel"));
    // Escape and the window's close button then count as Cancel.
    gate->setEscapeButton(cancel);
    // One answer however the dialog goes: a button other than the two, or none, cancels.
    connect(gate, &QMessageBox::finished, this, [this, gate, stop, asIs] {
        // Compares the buttons themselves: both export buttons have AcceptRole, so the role could
        // not tell them apart.
        const auto* clicked = gate->clickedButton();
        model_->chooseExportGate(clicked == stop   ? Choice::stopDeviceAndExport
                                 : clicked == asIs ? Choice::exportAsIs
                                                   : Choice::cancel);
    });
    // Set before opening, so the check at the top already holds if another signal arrives while
    // the dialog comes up.
    gate_ = gate;
    // Returns at once, and the answer arrives through finished; exec() would run a nested event
    // loop here instead.
    gate->open();
}

// The changed signal can come again while the error is still raised, as it stays so until
// dismissed; alertShown_ keeps that from presenting the alert twice.
void TestSessionDetailView::showParseErrorIfRaised() {
    auto& parsing = model_->logParsing();
    if (!parsing.showParseErrorAlert() || alertShown_) return;
    alertShown_ = true;
    auto* alert = presentAlert(this, localized("Log File Parsing Failed"), parsing.parseErrorMessage(), [this](int) {
        // Cleared before the dismissal, so a new error raised from then on can get its own alert.
        // The button pressed does not matter, hence the unnamed argument.
        alertShown_ = false;
        model_->logParsing().dismissParseErrorAlert();
    });
    alert->setObjectName(QStringLiteral("review.parseErrorAlert"));
}

} // namespace kelvora::ui
