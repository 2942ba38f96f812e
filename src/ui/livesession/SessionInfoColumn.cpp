/*
 * Builds the info side of a live session window: fact groups and run controls in a scroll area, a
 * bottom area that switches between pages, and a floating toast. The constructor creates the
 * widgets once, and refresh() then fills them and sets their visibility from the driver model, the
 * run controls and the prompt. Button clicks go straight to those parts, whose signals lead back
 * to a full or partial refresh. Two timers fill the gaps: one advances the elapsed time, the other
 * notices when the controls should appear or vanish.
 */
#include "ui/livesession/SessionInfoColumn.h"

#include <algorithm>
#include <chrono>

#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "domain/TestSession.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/UiContext.h"
#include "ui/base/WindowRegistry.h"
#include "ui/livesession/CommentSheet.h"
#include "ui/livesession/LiveColumnParts.h"
#include "ui/livesession/SessionCaptureControls.h"
#include "ui/livesession/SessionDriverViewModel.h"
#include "ui/livesession/SessionFinalizePrompt.h"
#include "ui/livesession/SessionRunControls.h"

namespace kelvora::ui {
namespace {

constexpr int standardPadding = 12;
// Three digits reserve the width for any countdown up to 999, so the layout does not shift as the
// number gets shorter.
const QString sizingDigits = QStringLiteral("000");

enum class ControlButtonStyle { bordered, prominent };

// A full-width control button; a tint colours a bordered button's text and symbol, and fills
// a prominent one.
QPushButton* controlButton(const QString& title, const char* symbol, const char* name, QWidget* parent,
                           ControlButtonStyle style = ControlButtonStyle::bordered, std::optional<NamedColor> tint = {}) {
    auto* button = new QPushButton(title, parent);
    // The name must be set before the style sheet is built, because the selector below uses it to
    // keep the rule to this one button.
    button->setObjectName(QString::fromLatin1(name));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // In a dialog, Qt would otherwise let Return press this button when it has the focus.
    button->setAutoDefault(false);
    QColor ink = Theme::style(Hierarchy::primary);
    if (tint) {
        const QColor color = Theme::color(*tint);
        // The icon is drawn in a fixed colour and does not follow the style sheet, so it gets the
        // text's colour here: white on a red prominent button, orange on an orange bordered one.
        // Without a tint it takes the primary text colour.
        ink = style == ControlButtonStyle::prominent ? QColor(Qt::white) : color;
        const QString selector = QStringLiteral("QPushButton#") + button->objectName();
        button->setStyleSheet(style == ControlButtonStyle::prominent
                                  ? selector + QStringLiteral(" { color: white; background: %1; border-radius: 5px;"
                                                              " padding: 4px 8px; }")
                                                   .arg(color.name())
                                  : selector + QStringLiteral(" { color: %1; }").arg(color.name()));
    }
    button->setIcon(Icons::icon(symbol, ink, TextStyle::body));
    return button;
}

// A group box: a headline label with its symbol over the group's content.
QVBoxLayout* infoGroup(QVBoxLayout* column, QWidget* parent, const char* symbol, const QString& title,
                       const char* name, QLabel** titleLabel = nullptr) {
    auto* box = new QFrame(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* icon = new QLabel(box);
    icon->setPixmap(Icons::pixmap(symbol, Theme::style(Hierarchy::primary), Icons::pixelSize(TextStyle::headline)));
    auto* label = new QLabel(title, box);
    label->setFont(Theme::font(TextStyle::headline));
    header->addWidget(icon);
    header->addWidget(label, 1);
    layout->addLayout(header);
    // Callers get this inner layout, not the box's own, so replaceRows can empty it without
    // removing the header.
    auto* content = new QVBoxLayout;
    content->setSpacing(4);
    layout->addLayout(content);
    column->addWidget(box);
    if (titleLabel) *titleLabel = label;
    return content;
}

// A labelled row: the title, then its value, in the callout font.
QLabel* addRow(QVBoxLayout* layout, QWidget* parent, const QString& title, const QString& value) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* titleLabel = new QLabel(title, row);
    titleLabel->setFont(Theme::font(TextStyle::callout));
    auto* valueLabel = new QLabel(value, row);
    // The name contains the title as passed in, so it changes with the display language.
    valueLabel->setObjectName(QStringLiteral("infoValue:") + title);
    valueLabel->setFont(Theme::font(TextStyle::callout));
    valueLabel->setWordWrap(true);
    valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Selectable values are one reason to rebuild rows only on a change: a rebuild deletes the
    // label together with the user's selection.
    valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(titleLabel);
    line->addWidget(valueLabel, 1);
    layout->addWidget(row);
    return valueLabel;
}

// Deletes the old rows at once, so a label pointer kept from addRow would dangle. Only layouts
// whose labels nobody holds may be passed here; the file group, whose value label is a member, is
// updated in place instead.
void replaceRows(QVBoxLayout* layout, QWidget* parent, const std::vector<SessionInfoFacts::Row>& rows) {
    // takeAt hands over the item but not its widget, so both are deleted; the row widget takes its
    // two labels with it.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& row : rows) addRow(layout, parent, row.title, row.value);
}

// Running and other share orange, so the colour alone does not tell a running session from an
// interrupted one; the status text does.
QColor toneColor(StatusTone tone) {
    switch (tone) {
    case StatusTone::passed: return Theme::color(NamedColor::green);
    case StatusTone::failed: return Theme::color(NamedColor::red);
    case StatusTone::neutral: return Theme::style(Hierarchy::secondary);
    case StatusTone::running:
    case StatusTone::other: break;
    }
    return Theme::color(NamedColor::orange);
}

} // namespace

// The parts are used through references and must outlive the column. Construction order matters:
// the layouts have to sit on their widgets before the groups are added, and the closing refresh()
// needs every widget in place.
SessionInfoColumn::SessionInfoColumn(Parts parts, UiContext& context, QWidget* parent)
    : QWidget(parent), parts_(parts), context_(context), timer_(this, context.scheduler()) {
    setObjectName(QStringLiteral("sessionInfoColumn"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sessionInfoScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With no horizontal scrolling, long values have to wrap, which addRow's labels do.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(standardPadding, standardPadding, standardPadding, standardPadding);
    column->setSpacing(12);
    // This reads the parent widget from the column layout, which works because the layout was
    // created on content.
    buildInfoGroups(column);
    group_ = buildControlsGroup();
    group_->setParent(content);
    column->addWidget(group_);
    column->addStretch(1);
    scroll->setWidget(content);
    // The scroll area takes the spare height, so the bottom area keeps its place under it.
    layout->addWidget(scroll, 1);
    layout->addWidget(LiveColumnParts::divider(this));

    // The bottom area: one page at a time, sized by all of them, the hidden "000" copy included.
    bottom_ = new QWidget(this);
    bottom_->setObjectName(QStringLiteral("sessionBottomArea"));
    auto* bottomLayout = new QVBoxLayout(bottom_);
    bottomLayout->setContentsMargins(standardPadding, standardPadding, standardPadding, standardPadding);
    bottomStack_ = new QStackedLayout;
    bottomLayout->addLayout(bottomStack_);
    // Added first, so it has index 0 and would be the page on show until refreshBottom() picks
    // another. It is never chosen later and serves only the size calculation.
    const Block sizing = finalizeBlock(true);
    sizing.page->setObjectName(QStringLiteral("finalizeSizingCopy"));
    bottomStack_->addWidget(sizing.page);

    auto* runPage = new QWidget(bottom_);
    auto* runLayout = new QVBoxLayout(runPage);
    runLayout->setContentsMargins(0, 0, 0, 0);
    runSession_ = new QPushButton(localized("Run Session"), runPage);
    runSession_->setObjectName(QStringLiteral("runSessionButton"));
    runSession_->setIcon(Icons::icon("play.fill", QColor(Qt::white), TextStyle::title3));
    runSession_->setFont(Theme::font(TextStyle::title3));
    runSession_->setStyleSheet(QStringLiteral("QPushButton#runSessionButton { padding: 10px 24px; color: white;"
                                              " background: %1; border-radius: 6px; }")
                                   .arg(Theme::color(NamedColor::green).name()));
    runLayout->addWidget(runSession_, 0, Qt::AlignCenter);
    // This page has index 1, which refreshBottom() uses as a number; inserting a page before it
    // would show the wrong one.
    bottomStack_->addWidget(runPage);

    finalize_ = finalizeBlock(false);
    finalize_.page->setObjectName(QStringLiteral("finalizeBlock"));
    bottomStack_->addWidget(finalize_.page);

    elapsedPage_ = new QWidget(bottom_);
    elapsedPage_->setObjectName(QStringLiteral("elapsedPage"));
    auto* elapsedLayout = new QVBoxLayout(elapsedPage_);
    elapsedLayout->setContentsMargins(0, 0, 0, 0);
    elapsedLayout->setSpacing(6);
    elapsedLayout->addStretch(1);
    elapsed_ = new QLabel(elapsedPage_);
    elapsed_->setObjectName(QStringLiteral("elapsedTime"));
    elapsed_->setAccessibleName(localized("Elapsed time"));
    QFont mono = Theme::font(TextStyle::largeTitle, QFont::DemiBold);
    // Fixed-width digits keep the centred time from jittering as it counts. The hint helps Qt
    // choose a substitute if the family is not installed.
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily(QStringLiteral("monospace"));
    elapsed_->setFont(mono);
    elapsed_->setAlignment(Qt::AlignCenter);
    bottomStatus_ = new QLabel(elapsedPage_);
    bottomStatus_->setObjectName(QStringLiteral("bottomStatusText"));
    bottomStatus_->setFont(Theme::font(TextStyle::title2));
    bottomStatus_->setWordWrap(true);
    bottomStatus_->setAlignment(Qt::AlignCenter);
    Theme::setForeground(bottomStatus_, Theme::style(Hierarchy::secondary));
    elapsedLayout->addWidget(elapsed_);
    elapsedLayout->addWidget(bottomStatus_);
    elapsedLayout->addStretch(1);
    bottomStack_->addWidget(elapsedPage_);
    layout->addWidget(bottom_);

    // The toast is in no layout, so it can float over the column; placeToast() has to position it
    // after each message and each resize.
    toast_ = new QLabel(this);
    toast_->setObjectName(QStringLiteral("toast"));
    toast_->setWordWrap(true);
    toast_->setAlignment(Qt::AlignCenter);
    toast_->setFont(Theme::font(TextStyle::callout));
    toast_->setStyleSheet(QStringLiteral("color: white; background: rgba(64, 64, 64, 235); border-radius: 8px;"
                                         " padding: 8px 14px;"));
    toast_->hide();

    connect(runSession_, &QPushButton::clicked, this, [this] { parts_.controls.run(); });
    connect(finalize_.confirm, &QPushButton::clicked, this, [this] { parts_.prompt.confirm(); });
    connect(finalize_.extra, &QPushButton::clicked, this, [this] { parts_.prompt.takeExtraTime(); });
    // Return presses "Finalize Now" while the block is shown (a hidden button's shortcut is off).
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), finalize_.confirm);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { parts_.prompt.confirm(); });
    }
    // The prompt also signals each countdown step, so only the bottom area is redone and not the
    // facts.
    connect(&parts_.prompt, &SessionFinalizePrompt::changed, this, [this] { refreshBottom(); });
    connect(&parts_.captures, &SessionCaptureControls::commentStateChanged, this, [this] { updateCommentSheet(); });
    connect(&parts_.controls, &SessionRunControls::routingChanged, this, [this] { refresh(); });
    connect(&parts_.controls, &SessionRunControls::toastChanged, this, [this] {
        const auto& message = parts_.controls.toastMessage();
        toast_->setText(message.value_or(QString()));
        // Shown before it is placed, because placeToast() ignores a hidden toast. An empty message
        // hides it.
        toast_->setVisible(message.has_value());
        placeToast();
    });
    // Fills the still empty device and session rows and picks the first real bottom page.
    refresh();
}

SessionInfoColumn::~SessionInfoColumn() {
    // The sheet is a child of the window, not of the column, and its callbacks capture this, so it
    // must not stay open after the column is gone.
    if (sheet_) sheet_->dismiss();
}

// Creates the groups from top to bottom. The platform row and the group titles are written once
// here, while the device and session groups stay empty until refreshFacts().
void SessionInfoColumn::buildInfoGroups(QVBoxLayout* column) {
    QWidget* owner = column->parentWidget();
    const TestSession& session = parts_.model.session();
    auto* platform = infoGroup(column, owner, "desktopcomputer", localized("Platform"), "platformGroup");
    addRow(platform, owner, localized("Platform"), SessionInfoFacts::platformText(session));

    auto* file = infoGroup(column, owner, "doc", SessionInfoFacts::fileTitle(session), "testFileGroup");
    fileValue_ = addRow(file, owner, SessionInfoFacts::fileTitle(session), QString::fromStdString(session.fileName));
    auto* badge = new QLabel(localized("file.origin.local.badge"), owner);
    badge->setObjectName(QStringLiteral("localOriginBadge"));
    QFont badgeFont = Theme::font(TextStyle::caption2, QFont::Bold);
    badge->setFont(badgeFont);
    const QColor purple = Theme::color(NamedColor::purple);
    // The badge's background is the text's purple at alpha 46 of 255, about 18 %.
    badge->setStyleSheet(QStringLiteral("QLabel#localOriginBadge { color: %1; background: rgba(%2, %3, %4, 46);"
                                        " border-radius: 7px; padding: 1px 5px; }")
                             .arg(purple.name())
                             .arg(purple.red())
                             .arg(purple.green())
                             .arg(purple.blue()));
    badge->setVisible(parts_.fileOrigin == TestFileOrigin::local);
    file->addWidget(badge, 0, Qt::AlignLeft);
    localBadge_ = badge;

    deviceRows_ = infoGroup(column, owner, SessionInfoFacts::deviceSymbol(session), localized("Device"), "deviceGroup");
    sessionRows_ = infoGroup(column, owner, "testtube.2", localized("Test Session"), "testSessionGroup");
    auto* status = new QWidget(owner);
    auto* statusLayout = new QVBoxLayout(status);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(2);
    auto* statusTitle = new QLabel(localized("Status"), status);
    statusTitle->setFont(Theme::font(TextStyle::callout));
    Theme::setForeground(statusTitle, Theme::style(Hierarchy::secondary));
    statusText_ = new QLabel(status);
    statusText_->setObjectName(QStringLiteral("statusText"));
    statusText_->setFont(Theme::font(TextStyle::callout));
    statusText_->setWordWrap(true);
    statusLayout->addWidget(statusTitle);
    statusLayout->addWidget(statusText_);
    // The status block sits under the session rows, which are rebuilt above it.
    auto* sessionBox = static_cast<QVBoxLayout*>(sessionRows_->parent());
    sessionBox->addWidget(status);
}

// Returns a host widget around the box, so that one setVisible call on it hides the whole group.
// Only widgets whose visibility changes on their own become members; Screenshot and Add Comment
// come and go with the group.
QWidget* SessionInfoColumn::buildControlsGroup() {
    auto* host = new QWidget(this);
    auto* hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    auto* groupLayout = infoGroup(hostLayout, host, "slider.horizontal.3", localized("Controls"), "controlsBox");
    host->setObjectName(QStringLiteral("controlsGroup"));
    groupLayout->setSpacing(8);

    // Pause and Resume share a row widget and are shown or hidden together.
    pauseRow_ = new QWidget(host);
    auto* pauseLayout = new QHBoxLayout(pauseRow_);
    pauseLayout->setContentsMargins(0, 0, 0, 0);
    pauseLayout->setSpacing(8);
    auto* pause = controlButton(localized("Pause"), "pause.fill", "pauseButton", pauseRow_, ControlButtonStyle::prominent,
                                NamedColor::orange);
    auto* resume = controlButton(localized("Resume"), "play.fill", "resumeButton", pauseRow_, ControlButtonStyle::prominent,
                                 NamedColor::green);
    pauseLayout->addWidget(pause);
    pauseLayout->addWidget(resume);
    groupLayout->addWidget(pauseRow_);
    skip_ = controlButton(localized("Skip to next script"), "forward.end.fill", "skipButton", host,
                          ControlButtonStyle::bordered, NamedColor::orange);
    stop_ = controlButton(localized("Stop"), "stop.fill", "stopButton", host, ControlButtonStyle::prominent, NamedColor::red);
    auto* screenshot = controlButton(localized("Screenshot"), "camera", "screenshotButton", host);
    stopEmulator_ = controlButton(localized("Stop Emulator"), "stop.circle", "stopEmulatorButton", host,
                                  ControlButtonStyle::bordered, NamedColor::red);
    auto* comment = controlButton(localized("Add Comment"), "text.bubble", "addCommentButton", host);
    groupLayout->addWidget(skip_);
    groupLayout->addWidget(stop_);
    groupLayout->addWidget(screenshot);
    groupLayout->addWidget(stopEmulator_);
    groupLayout->addWidget(LiveColumnParts::divider(host));
    groupLayout->addWidget(comment);

    connect(pause, &QPushButton::clicked, this, [this] { parts_.controls.pause(); });
    connect(resume, &QPushButton::clicked, this, [this] { parts_.controls.resume(); });
    connect(skip_, &QPushButton::clicked, this, [this] { parts_.controls.skip(); });
    connect(stop_, &QPushButton::clicked, this, [this] { parts_.controls.stop(); });
    connect(stopEmulator_, &QPushButton::clicked, this, [this] { parts_.controls.stopEmulator(); });
    connect(screenshot, &QPushButton::clicked, this, [this] { parts_.captures.screenshot(); });
    connect(comment, &QPushButton::clicked, this, [this] { parts_.captures.addComment(); });
    return host;
}

// Builds the same block twice, so the hidden copy has exactly the fonts, spacing and buttons of
// the real one. bottom_ must exist already, as it is the parent of both pages.
SessionInfoColumn::Block SessionInfoColumn::finalizeBlock(bool sizingCopy) {
    auto* page = new QWidget(bottom_);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* title = new QLabel(localized("Finalize Session"), page);
    title->setFont(Theme::font(TextStyle::headline));
    title->setAlignment(Qt::AlignCenter);
    auto* countdown = new QLabel(page);
    countdown->setTextFormat(Qt::RichText);
    countdown->setFont(Theme::font(TextStyle::callout));
    countdown->setAlignment(Qt::AlignCenter);
    Theme::setForeground(countdown, Theme::style(Hierarchy::secondary));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* confirm = new QPushButton(localized("Finalize Now"), page);
    confirm->setObjectName(QStringLiteral("finalizeNowButton")); // the style sheet's selector
    confirm->setAutoDefault(false);
    confirm->setStyleSheet(QStringLiteral("QPushButton#finalizeNowButton { color: white; background: %1;"
                                          " border-radius: 5px; padding: 4px 10px; }")
                               .arg(Theme::color(NamedColor::red).name()));
    auto* extra = new QPushButton(page);
    extra->setAutoDefault(false);
    row->addStretch(1);
    row->addWidget(confirm);
    row->addWidget(extra);
    row->addStretch(1);
    layout->addWidget(title);
    layout->addWidget(countdown);
    layout->addLayout(row);
    // Only the real block names its countdown and extra button, and its texts stay empty until
    // refreshBottom() fills them. The copy gets its digits here, once.
    if (!sizingCopy) {
        countdown->setObjectName(QStringLiteral("finalizeCountdown"));
        extra->setObjectName(QStringLiteral("takeExtraTimeButton"));
    } else {
        countdown->setText(SessionFinalizePrompt::countdownText(sizingDigits));
        extra->setText(SessionFinalizePrompt::extraTimeText(sizingDigits));
        page->setEnabled(false); // its buttons do nothing
    }
    return {page, countdown, confirm, extra};
}

// Brings the whole column in line with the parts, and can be repeated at will. The facts come
// first; the bottom area comes last, after a comment may have been cancelled.
void SessionInfoColumn::refresh() {
    refreshFacts();
    const bool controls = parts_.controls.showsControls();
    // Remembered for the watch in showEvent, which compares it with the current answer; without
    // this line the watch would refresh on every tick.
    controlsShown_ = controls;
    group_->setVisible(controls);
    pauseRow_->setVisible(parts_.controls.showsPauseResume());
    skip_->setVisible(parts_.controls.showsSkip());
    stop_->setVisible(parts_.controls.showsStop());
    stopEmulator_->setVisible(parts_.controls.showsStopEmulator());
    // The comment sheet belongs to the controls: it goes with them.
    if (!controls && parts_.captures.showsCommentSheet()) parts_.captures.cancelComment();
    refreshBottom();
}

void SessionInfoColumn::refreshFacts() {
    const TestSession& session = parts_.model.session();
    fileValue_->setText(QString::fromStdString(session.fileName));
    localBadge_->setVisible(parts_.fileOrigin == TestFileOrigin::local);
    auto device = SessionInfoFacts::deviceRows(session);
    // Rows are rebuilt only when their content differs from what is shown, which spares the
    // widgets and any selected text on most refreshes.
    if (device != shownDeviceRows_) {
        replaceRows(deviceRows_, deviceRows_->parentWidget(), device);
        shownDeviceRows_ = std::move(device);
    }
    auto rows = SessionInfoFacts::sessionRows(session);
    if (rows != shownSessionRows_) {
        replaceRows(sessionRows_, sessionRows_->parentWidget(), rows);
        shownSessionRows_ = std::move(rows);
    }
    // Fetched once for both labels, so they cannot disagree; the call may also read the run's
    // metadata from disk the first time.
    const QString status = parts_.model.statusText();
    statusText_->setText(status);
    Theme::setForeground(statusText_, toneColor(parts_.model.statusTone()));
    bottomStatus_->setText(status);
}

// Chooses the page by priority: a session not yet started shows Run Session, then an open finalize
// question wins, and otherwise the elapsed time is shown.
void SessionInfoColumn::refreshBottom() {
    if (parts_.model.session().status() == TestSessionStatus::created) {
        // Nothing is running yet, so a tick from an earlier state has no time to count.
        elapsedTick_.cancel();
        bottomStack_->setCurrentIndex(1);
        return;
    }
    if (parts_.prompt.isShown()) {
        finalize_.countdown->setText(SessionFinalizePrompt::countdownText(QString::number(parts_.prompt.countdown())));
        finalize_.extra->setText(SessionFinalizePrompt::extraTimeText(QString::number(parts_.prompt.extraTimeSeconds())));
        bottomStack_->setCurrentWidget(finalize_.page);
    } else {
        bottomStack_->setCurrentWidget(elapsedPage_);
    }
    // Runs behind the finalize page too, so the time is up to date when the question closes.
    refreshElapsed();
}

// Both draws the time and manages its own tick. No value hides the label but leaves the status
// text under it; a final value is drawn once in grey; a live one is orange and keeps the tick
// going.
void SessionInfoColumn::refreshElapsed() {
    const auto elapsed = SessionInfoFacts::elapsed(parts_.model.session(), context_.clock().now());
    elapsed_->setVisible(elapsed.has_value());
    // Stops the tick in the same call that sees the session end, even when that call came from the
    // tick itself.
    if (!elapsed || !elapsed->live) elapsedTick_.cancel();
    if (!elapsed) return;
    elapsed_->setText(elapsed->text);
    elapsed_->setAccessibleDescription(elapsed->text);
    Theme::setForeground(elapsed_, elapsed->live ? Theme::color(NamedColor::orange) : Theme::style(Hierarchy::secondary));
    // The check for a pending tick matters because refreshBottom() also gets here on each prompt
    // change: restarting every time would keep pushing the next second back.
    if (elapsed->live && !elapsedTick_.pending()) {
        elapsedTick_ = timer_.every(std::chrono::seconds(1), [this] { refreshElapsed(); });
    }
}

// Makes the sheet follow the capture state: closes it when no comment is wanted, and opens one if
// none is open. An open sheet is left alone, so text being typed is not lost.
void SessionInfoColumn::updateCommentSheet() {
    const bool shows = parts_.captures.showsCommentSheet();
    if (!shows) {
        if (sheet_) sheet_->dismiss();
        return;
    }
    if (sheet_) return;
    // In a hidden column the group counts as invisible too, so the second test singles out the
    // case where the controls alone are hidden. Only then is the comment cancelled.
    if (!group_->isVisible() && isVisible()) {
        parts_.captures.cancelComment(); // the controls went away while the picture was taken
        return;
    }
    const auto& path = parts_.captures.commentScreenshotPath();
    // A comment without a screenshot is allowed and passes no path. The sheet's two answers lead
    // back to the captures, which own the comment state.
    sheet_ = new CommentSheet(
        context_.executor(), path ? std::optional<QString>(QString::fromStdString(path->string())) : std::nullopt,
        [this](const QString& text) { parts_.captures.confirmComment(text); },
        [this] { parts_.captures.cancelComment(); }, window());
    presentSheet(sheet_, window());
}

void SessionInfoColumn::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Replaces any earlier watch, so repeated show events do not stack timers.
    deviceWatch_.cancel();
    deviceWatch_ = timer_.every(SessionDriverViewModel::trackerInterval, [this] {
        // Catches a change of showsControls() that came without a routingChanged signal. refresh()
        // stores the new answer, so each change costs one refresh, and the other ticks only
        // compare a flag.
        if (parts_.controls.showsControls() != controlsShown_) refresh();
    });
}

void SessionInfoColumn::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hidden column need not poll; the next showEvent starts the watch again.
    deviceWatch_.cancel();
}

void SessionInfoColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The toast's width and position derive from the column's size, and no layout moves it.
    placeToast();
}

void SessionInfoColumn::placeToast() {
    if (!toast_->isVisible()) return;
    // Leaves 12 pixels on each side: a column 300 wide gives a toast of 276. The lower bound of 1
    // keeps the width positive in a very narrow column.
    const int width = std::max(1, this->width() - 24);
    toast_->setFixedWidth(width);
    // The width has to be fixed first, because the height of a word-wrapped label depends on it.
    toast_->adjustSize();
    // Uses the height just computed: in a column 600 high, a toast of 40 starts at 548 and ends 12
    // above the bottom edge.
    toast_->move(12, height() - 12 - toast_->height());
    toast_->raise();
}

} // namespace kelvora::ui
