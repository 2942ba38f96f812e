/*
 * Builds the content of the suite driver window and keeps it in step with its model. The
 * constructor lays out the header, the queue and a host for the pane, connects the model's changed
 * signal to refresh(), then calls refresh() once itself so that the first pane appears. refresh()
 * asks the model which pane is due and has makePane() build a new one when that answer differs
 * from the one on screen. Apart from this, a one-second tick rewrites the clock while the widget
 * is shown, and show and hide events start and stop the model's watching for completions.
 */
#include "ui/suitedriver/SuiteDriverView.h"

#include <chrono>
#include <memory>
#include <string_view>
#include <utility>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include "persistence/TestCaseRepositoryProtocol.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/UiContext.h"
#include "ui/devices/DeviceSetupWidgets.h"
#include "ui/livesession/SessionDriverView.h"
#include "ui/livesession/SessionRunControls.h"
#include "ui/livesession/SessionDriverViewModel.h"
#include "ui/suitedriver/PendingCasePreview.h"
#include "ui/suitedriver/QueueColumn.h"
#include "ui/testfiles/TestFileWidgets.h"

namespace kelvora::ui {

namespace {

// Each arg() call fills the lowest numbered marker left, so the calls must stay in marker order.
// The fill keeps its alpha, 0.12 for the header's badge, while name() gives #rrggbb and so drops
// the text colour's.
QString capsuleStyle(const QColor& fill, const QColor& text) {
    return QStringLiteral("QLabel { background: rgba(%1, %2, %3, %4); color: %5; border-radius: 9px; padding: 3px 8px; }")
        .arg(fill.red())
        .arg(fill.green())
        .arg(fill.blue())
        .arg(fill.alphaF())
        .arg(text.name());
}

// Both strings are text keys that localized() turns into words later; the title key also serves as
// the pane's object name. They are views, so the keys must outlive the loop that reads them.
struct StubColumn {
    std::string_view title;
    std::string_view detail;
    int minimum;
    int maximum;  // 0: no maximum
};

// Three columns standing for the live session screen's, shown while nothing is selected.
QWidget* makePlaceholder(QWidget* parent) {
    auto* splitter = new QSplitter(Qt::Horizontal, parent);
    splitter->setObjectName(QStringLiteral("suiteDriver.placeholder"));
    splitter->setChildrenCollapsible(false);
    const StubColumn columns[] = {
        {textKey("suiteDriver.stub.info.title", "SuiteDriverStrings"), textKey("suiteDriver.stub.info.detail", "SuiteDriverStrings"), 200, 300},
        {textKey("suiteDriver.stub.steps.title", "SuiteDriverStrings"), textKey("suiteDriver.stub.steps.detail", "SuiteDriverStrings"), 200, 340},
        {textKey("suiteDriver.stub.log.title", "SuiteDriverStrings"), textKey("suiteDriver.stub.log.detail", "SuiteDriverStrings"), 200, 0},
    };
    for (const auto& column : columns) {
        auto* pane = new QWidget(splitter);
        pane->setObjectName(QString::fromUtf8(column.title.data(), static_cast<qsizetype>(column.title.size())));
        pane->setAutoFillBackground(true);
        Theme::follow(pane, [pane] {
            auto palette = pane->palette();
            QColor fill = Theme::style(Hierarchy::secondary);
            fill.setAlphaF(0.04F);
            palette.setColor(QPalette::Window, fill);
            pane->setPalette(palette);
        });
        pane->setMinimumWidth(column.minimum);
        // The log column has 0 here; passing that on would pin its width to nothing instead of
        // leaving it free.
        if (column.maximum) pane->setMaximumWidth(column.maximum);
        auto* layout = new QVBoxLayout(pane);
        layout->setContentsMargins(16, 0, 16, 0);
        layout->setSpacing(8);
        layout->addStretch(1);
        auto* symbol = testfiles::symbolLabel("wrench.and.screwdriver", testfiles::secondaryColor, TextStyle::title2);
        auto* title = new QLabel(localized(column.title, "SuiteDriverStrings"), pane);
        title->setFont(Theme::font(TextStyle::headline));
        auto* detail = new QLabel(localized(column.detail, "SuiteDriverStrings"), pane);
        detail->setFont(Theme::font(TextStyle::caption));
        detail->setWordWrap(true);
        for (auto* label : {title, detail}) {
            label->setAlignment(Qt::AlignCenter);
            Theme::follow(label, [label] { Theme::setForeground(label, Theme::style(Hierarchy::secondary)); });
        }
        layout->addWidget(symbol);
        layout->addWidget(title);
        layout->addWidget(detail);
        layout->addStretch(1);
        splitter->addWidget(pane);
    }
    // The log column alone has a stretch factor, so it takes the extra width when the window
    // grows. The starting sizes add up to 900, the width the view first asks for on the pane side.
    splitter->setStretchFactor(2, 1);
    splitter->setSizes({240, 260, 400});
    return splitter;
}

} // namespace

// Takes over the model by making it a child. The order matters: makeHeader() sets the badge, clock
// and banner pointers, and the pane host gets its layout, before refresh() and refreshClock() use
// them.
SuiteDriverView::SuiteDriverView(SuiteDriverWindowModel* model, UiContext& context, QWidget* parent)
    : QWidget(parent), model_(model), context_(context), timer_(this, context.scheduler()) {
    setObjectName(QStringLiteral("suiteDriver.view"));
    model_->setParent(this);
    setMinimumSize(minimumWidth, minimumHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("suiteDriver.splitter"));
    splitter_->setChildrenCollapsible(false);
    queue_ = new QueueColumn(*model_, splitter_);
    paneHost_ = new QWidget(splitter_);
    paneHost_->setObjectName(QStringLiteral("suiteDriver.pane"));
    paneLayout_ = new QVBoxLayout(paneHost_);
    paneLayout_->setContentsMargins(0, 0, 0, 0);
    splitter_->addWidget(queue_);
    splitter_->addWidget(paneHost_);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({QueueColumn::idealWidth, 900});
    layout->addWidget(splitter_, 1);

    connect(model_, &SuiteDriverWindowModel::changed, this, &SuiteDriverView::refresh);
    refresh();
    refreshClock();
}

// Stops the tick first, as its callback reads the clock label and the model. Left to Qt, the
// children would go in the order they were added, and the model was parented before the splitter.
SuiteDriverView::~SuiteDriverView() {
    clockTick_.cancel();
    // The pane's screens go before the model they were built from.
    delete splitter_;
    splitter_ = nullptr;
}

QWidget* SuiteDriverView::makeHeader() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("suiteDriver.header"));
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(16, 10, 16, 10);

    auto* title = new QLabel(localized("suiteDriver.window.title", "SuiteDriverStrings"), header);
    title->setObjectName(QStringLiteral("suiteDriver.header.title"));
    title->setFont(Theme::font(TextStyle::headline, QFont::DemiBold));
    layout->addWidget(title);

    auto* badge = new QLabel(header);
    badge->setObjectName(QStringLiteral("suiteDriver.header.connectorBadge"));
    badge->setFont(Theme::font(TextStyle::caption, QFont::DemiBold));
    badge->setTextFormat(Qt::PlainText);
    badge->setText(localized("Driven by Claude (MCP)"));
    Theme::follow(badge, [badge] {
        badge->setStyleSheet(capsuleStyle(Theme::color(NamedColor::blue, 0.12), Theme::color(NamedColor::blue)));
    });
    auto* badgeRow = new QWidget(header);
    auto* badgeLayout = new QHBoxLayout(badgeRow);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    badgeLayout->setSpacing(2);
    auto* stars = new QLabel(badgeRow);
    Theme::follow(stars, [stars] {
        stars->setPixmap(Icons::pixmap("sparkles", Theme::color(NamedColor::blue), Icons::pixelSize(TextStyle::caption),
                                       stars->devicePixelRatioF()));
    });
    badgeLayout->addWidget(stars);
    badgeLayout->addWidget(badge);
    // The row is kept, not the label, so hiding the badge hides its stars too.
    badge_ = badgeRow;
    layout->addWidget(badge_);

    auto* clockRow = new QWidget(header);
    clockRow->setObjectName(QStringLiteral("suiteDriver.header.elapsed"));
    clockRow->setAccessibleName(localized("suiteDriver.header.elapsed", "SuiteDriverStrings"));
    auto* clockLayout = new QHBoxLayout(clockRow);
    clockLayout->setContentsMargins(0, 0, 0, 0);
    clockLayout->setSpacing(2);
    clockLayout->addWidget(testfiles::symbolLabel("clock", testfiles::secondaryColor, TextStyle::caption));
    clock_ = new QLabel(clockRow);
    clock_->setObjectName(QStringLiteral("suiteDriver.header.clock"));
    auto font = testfiles::monospacedFont(TextStyle::caption);
    font.setWeight(QFont::DemiBold);
    clock_->setFont(font);
    Theme::follow(clock_, [this] {
        clock_->setStyleSheet(capsuleStyle(Theme::color(NamedColor::gray, 0.12), Theme::style(Hierarchy::secondary)));
    });
    clockLayout->addWidget(clock_);
    layout->addWidget(clockRow);
    layout->addStretch(1);

    banner_ = new QWidget(header);
    banner_->setObjectName(QStringLiteral("suiteDriver.header.stoppingBanner"));
    auto* bannerLayout = new QHBoxLayout(banner_);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    bannerLayout->setSpacing(6);
    bannerLayout->addWidget(makeSmallSpinner(banner_));
    auto* bannerText = new QLabel(localized("Stopping the run, then the device…"), banner_);
    bannerText->setFont(Theme::font(TextStyle::callout));
    Theme::follow(bannerText, [bannerText] { Theme::setForeground(bannerText, Theme::style(Hierarchy::secondary)); });
    bannerLayout->addWidget(bannerText);
    layout->addWidget(banner_);
    return header;
}

// Runs on each change the model reports. If a case is queued behind the session on screen, the
// pane still compares equal: the screen and its state are kept and just the routing flags are
// passed on. A different kind or id replaces the widget.
void SuiteDriverView::refresh() {
    badge_->setVisible(model_->isExternallyDriven());
    banner_->setVisible(model_->isStoppingAll());
    const auto pane = model_->pane();
    // shown_ starts as a default Pane, the same value the model returns when nothing is selected.
    // Without hasPane_ the first refresh would take the placeholder for already built and leave
    // pane_ null.
    if (hasPane_ && pane == shown_) {
        if (auto* live = dynamic_cast<SessionDriverView*>(pane_))
            live->controls().setRouting(model_->ownsLiveEmulator(), model_->hasQueuedNext(), model_->isExternallyDriven());
        return;
    }
    if (pane_) {
        paneLayout_->removeWidget(pane_);
        // Deleted at once, so the old screen is gone before makePane() builds the next one.
        delete pane_;
        pane_ = nullptr;
    }
    pane_ = makePane(pane);
    shown_ = pane;
    hasPane_ = true;
    paneLayout_->addWidget(pane_);
}

// Reads the model again instead of relying on the kind alone: if the session, item or execution is
// no longer there, control falls through to the placeholder, so a widget is returned in every
// case. The pane host owns it.
QWidget* SuiteDriverView::makePane(const SuiteDriverWindowModel::Pane& pane) {
    using Kind = SuiteDriverWindowModel::Pane::Kind;
    if (pane.kind == Kind::live) {
        if (const auto session = model_->displayedSession()) {
            SessionDriverView::Options options;
            options.ownsLiveEmulator = model_->ownsLiveEmulator();
            options.hasQueuedNext = model_->hasQueuedNext();
            options.isExternallyDriven = model_->isExternallyDriven();
            // The callbacks hold the model pointer, not the view; the pane is destroyed before the
            // model, so the pointer stays valid for as long as the screen can call them.
            options.onExternalSkip = [model = model_] { model->skipSelectedExecution(); };
            options.onExternalStop = [model = model_] { model->stopSelectedExecution(); };
            // The info column's "local" badge: the build of the run shown.
            if (const auto execution = model_->selectedExecution()) options.fileOrigin = execution->testFileInfo.origin();
            auto screenModel = std::make_unique<SessionDriverViewModel>(
                *session, context_, model_->testCaseRepository(), context_.services().testSessionRepository);
            return new SessionDriverView(std::move(screenModel), context_, std::move(options), paneHost_);
        }
    }
    if (pane.kind == Kind::preview) {
        auto item = model_->selectedQueueItem();
        auto execution = model_->selectedExecution();
        if (item && execution) return new PendingCasePreview(std::move(*item), std::move(*execution), context_, paneHost_);
    }
    return makePlaceholder(paneHost_);
}

void SuiteDriverView::refreshClock() {
    const auto text = QString::fromStdString(model_->elapsedText());
    clock_->setText(text);
    clock_->parentWidget()->setAccessibleDescription(text);
}

// Also runs when the window is restored from minimised, where hideEvent() left the watcher and the
// tick going. contentShown() is then called again with no contentHidden() between, while the
// pending() test keeps a second tick from starting.
void SuiteDriverView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_->contentShown();
    refreshClock();
    if (!clockTick_.pending()) clockTick_ = timer_.every(std::chrono::seconds(1), [this] { refreshClock(); });
}

void SuiteDriverView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Minimising hides the window spontaneously: the runs must still be watched then.
    if (event->spontaneous()) return;
    // Reached when the program itself hides the widget. The clock loses no time over it, since its
    // text is worked out from the opening time and not by counting ticks.
    model_->contentHidden();
    clockTick_.cancel();
}

} // namespace kelvora::ui
