/*
 * Builds the scrolling overview page out of the review model and the values worked out by the
 * overview functions. A change signal from the model or its log parsing queues one rebuild, which
 * creates the whole page anew and replaces the old one, so widgets are not kept in step one by
 * one. Each build function reads the model as it stands, returns a box without a parent for the
 * page's layout to adopt, and may leave out what does not apply. Clicks go back to the model, to
 * the window launchers or to the context's clipboard and URL opener. Since a page can be replaced
 * at any later turn of the event loop, click handlers hold copies or go through the model instead
 * of pointing into its data.
 */
#include "ui/review/SessionOverviewTab.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/app/WindowLaunchers.h"
#include "ui/base/DesktopServices.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/UiContext.h"
#include "ui/review/ReviewWidgets.h"
#include "ui/review/SessionReviewViewModel.h"
#include "ui/shared/CachedScreenshotImage.h"

namespace kelvora::ui {

using namespace review;

namespace {

// A tone without a named colour is the secondary foreground; header() uses it for a completed
// session with no verdict.
QColor toneColor(const overview::HeaderTone& tone) {
    return tone.color ? Theme::color(*tone.color) : Theme::style(Hierarchy::secondary);
}

QColor parseDotColor(LogParseStatus::Kind kind) {
    switch (kind) {
    case LogParseStatus::Kind::idle: return Theme::color(NamedColor::gray);
    case LogParseStatus::Kind::parsing: return Theme::color(NamedColor::yellow);
    case LogParseStatus::Kind::success: return Theme::color(NamedColor::green);
    case LogParseStatus::Kind::failed: return Theme::color(NamedColor::red);
    }
    // Covers a kind that no case names, which then looks like idle.
    return Theme::color(NamedColor::gray);
}

// The 10 px status dot of the log box.
class ParseDot final : public QWidget {
public:
    // The colour is fixed for the dot's lifetime: a new parse status shows because the rebuild
    // makes a new dot, not because this one is repainted.
    explicit ParseDot(QColor color) : color_(color) { setFixedSize(10, 10); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The painter's default pen would draw an outline around the dot.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color_);
        painter.drawEllipse(rect());
    }

private:
    QColor color_;
};

} // namespace

SessionOverviewTab::SessionOverviewTab(SessionReviewViewModel& model, UiContext& context, QWidget* parent)
    : QScrollArea(parent), model_(model), context_(context) {
    setObjectName(QStringLiteral("review.overview"));
    // Lets the page follow the width of the viewport, so that word-wrapped labels and the two
    // columns use the room there is; otherwise the page would keep its own size.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // These signals feed the same queued rebuild, as one model update may raise several of them.
    // With the tab as receiver, the connections end when it is destroyed.
    connect(&model_, &SessionReviewViewModel::sessionChanged, this, &SessionOverviewTab::scheduleRebuild);
    connect(&model_, &SessionReviewViewModel::summaryChanged, this, &SessionOverviewTab::scheduleRebuild);
    connect(&model_, &SessionReviewViewModel::artifactsChanged, this, &SessionOverviewTab::scheduleRebuild);
    connect(&model_.logParsing(), &LogParsingController::changed, this, &SessionOverviewTab::scheduleRebuild);
    // The first build runs directly, so the tab has its content as soon as it is constructed.
    rebuild();
}

// Joins a burst of signals into one rebuild: if session, summary and artifacts change in the same
// turn of the event loop, the first call queues the work and the other two return at once.
// Queueing also matters for lifetime, because a rebuild deletes the old page, and doing that
// directly from a signal could destroy a button whose click is still being handled.
void SessionOverviewTab::scheduleRebuild() {
    if (rebuildPending_) return;
    rebuildPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the rebuild, so that a change signalled while the page is being built
            // queues another one and is not lost.
            rebuildPending_ = false;
            rebuild();
        },
        Qt::QueuedConnection);
}

void SessionOverviewTab::rebuild() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    // The header is null for a created session and the failure box is null unless a failure is to
    // be shown; adding neither leaves no gap at the top.
    if (auto* header = buildHeader()) column->addWidget(header);
    if (auto* failure = buildFailure()) column->addWidget(failure);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    auto* left = new QVBoxLayout;
    left->setSpacing(16);
    left->addWidget(buildSessionInfo());
    left->addWidget(buildOrigin());
    // The columns are seldom equally tall; the stretch takes up the spare height and keeps the
    // boxes at the top.
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->setSpacing(16);
    right->addWidget(buildTestFile());
    right->addWidget(buildDevice());
    right->addStretch();
    // Equal stretch factors let both columns share spare width evenly; the boxes' minimum widths
    // still hold.
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    column->addLayout(columns);
    column->addWidget(buildLog());
    column->addStretch();
    setWidget(page); // the former page goes with its widgets
}

QWidget* SessionOverviewTab::buildHeader() {
    const auto& session = model_.session();
    const auto header = overview::header(session, model_.summary(), model_.plannedTotal());
    if (!header) return nullptr;
    // One colour carries the verdict through the icon, the title, the step count and the
    // background.
    const QColor color = toneColor(header->tone);
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("overview.header"));
    // A plain frame does not paint its own window colour, so without this the fill set in the
    // palette below would not be seen.
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    // Faded on a copy, as the opaque colour is still needed for the icon and the texts.
    QColor fill = color;
    fill.setAlphaF(0.1);
    palette.setColor(QPalette::Window, fill);
    box->setPalette(palette);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(symbolLabel(header->icon.c_str(), color, 28));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = styledLabel(header->title, TextStyle::title3, "overview.header.title");
    title->setFont(Theme::font(TextStyle::title3, QFont::DemiBold));
    Theme::setForeground(title, color);
    texts->addWidget(title);
    auto* subtitle = styledLabel(overview::headerSubtitle(session), TextStyle::caption, "overview.header.subtitle");
    subtitle->setWordWrap(false);
    tint(subtitle, std::nullopt);
    texts->addWidget(subtitle);
    row->addLayout(texts);
    row->addStretch();
    auto* trailing = new QVBoxLayout;
    trailing->setSpacing(2);
    // The label is made even without a summary; its text is then empty.
    auto* steps = styledLabel(overview::stepsProgressText(model_.summary()), TextStyle::title3, "overview.header.steps");
    steps->setFont(Theme::font(TextStyle::title3, QFont::DemiBold));
    steps->setAlignment(Qt::AlignRight);
    Theme::setForeground(steps, color);
    trailing->addWidget(steps);
    // The session's own finish goes before the one held by the model. With neither, the elapsed
    // time runs to the model's current time at this build, so the text moves on when the page is
    // rebuilt and not by itself.
    const auto finished = overview::resolvedFinishedAt(session, model_.effectiveFinishedAt());
    auto* elapsed = styledLabel(overview::elapsedText(session, finished, model_.now()), TextStyle::caption,
                                "overview.header.elapsed");
    elapsed->setAlignment(Qt::AlignRight);
    tint(elapsed, std::nullopt);
    trailing->addWidget(elapsed);
    row->addLayout(trailing);
    layout->addLayout(row);

    // The flag alone is not enough: an ended session may still lack its summary, which is read
    // without a check inside.
    if (header->showsStatistics && model_.summary()) {
        auto* chipsRow = new QHBoxLayout;
        chipsRow->setSpacing(6);
        int index = 0;
        // Both actions are offered, as the review window has a tab for each. That leaves the OK
        // chip as the one without an action, shown as a plain label, while the others become
        // buttons.
        for (const auto& chip : overview::chips(*model_.summary(), model_.screenshotCount(), true, true)) {
            // Names follow the position in the row, not the kind of chip: with nothing skipped,
            // the ignored errors are "overview.chip.1", otherwise "overview.chip.2".
            const QString name = QStringLiteral("overview.chip.%1").arg(index++);
            QWidget* widget = nullptr;
            if (chip.action == overview::Chip::Action::none) {
                auto* label = styledLabel(chip.text, TextStyle::caption);
                label->setWordWrap(false);
                widget = label;
            } else {
                auto* button = new QToolButton;
                button->setText(chip.text);
                button->setFont(Theme::font(TextStyle::caption));
                // The icon gets its colour when it is drawn, apart from the foreground set further
                // down, so a warning chip needs orange in both places.
                button->setIcon(Icons::icon("chevron.right", chip.isWarning ? Theme::color(NamedColor::orange)
                                                                            : Theme::style(Hierarchy::primary), 8));
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
                // Puts the arrow after the text; a tool button would place its icon first in a
                // left-to-right layout.
                button->setLayoutDirection(Qt::RightToLeft);
                button->setAutoRaise(true);
                const auto tab = chip.action == overview::Chip::Action::showScreenshots ? ReviewTab::screenshots
                                                                                         : ReviewTab::executionLog;
                // The tab is captured by value, since the chip list is a temporary that is gone by
                // the time of a click.
                connect(button, &QToolButton::clicked, this, [this, tab] { model_.setSelectedTab(tab); });
                widget = button;
            }
            widget->setObjectName(name);
            if (chip.isWarning) Theme::setForeground(widget, Theme::color(NamedColor::orange));
            chipsRow->addWidget(widget);
        }
        chipsRow->addStretch();
        layout->addLayout(chipsRow);
    }
    return box;
}

QWidget* SessionOverviewTab::buildFailure() {
    const auto& summary = model_.summary();
    // This check is what allows the summary and its failure to be read below without testing them
    // again.
    if (!overview::showsFailure(model_.session(), summary)) return nullptr;
    const auto& failure = *summary->failure;
    QVBoxLayout* content = nullptr;
    auto* box = titledBox(localized("Failure"), "exclamationmark.triangle", "overview.failure", &content);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // The picture and its open button, further down, depend on the same path and so appear or
    // vanish together; without it the texts take the full width of the row.
    if (failure.postMortemPath) {
        auto* image = new CachedScreenshotImage(context_.executor(), QString::fromStdString(*failure.postMortemPath), 84);
        image->setMaximumWidth(150);
        image->setObjectName(QStringLiteral("overview.failure.screenshot"));
        row->addWidget(image, 0, Qt::AlignTop);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* message = styledLabel(QString::fromStdString(failure.message), TextStyle::caption, "overview.failure.message", true);
    // Starts from the label's own font, so that the caption size is kept and only the family
    // changes; the style hint helps Qt find a fixed-width font if the named family is missing.
    QFont mono = message->font();
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily(QStringLiteral("monospace"));
    message->setFont(mono);
    Theme::setForeground(message, Theme::color(NamedColor::red));
    texts->addWidget(message);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* showInLog = new QPushButton(localized("Show in log"));
    showInLog->setObjectName(QStringLiteral("overview.failure.showInLog"));
    connect(showInLog, &QPushButton::clicked, this, [this] { model_.setSelectedTab(ReviewTab::executionLog); });
    buttons->addWidget(showInLog);
    if (failure.postMortemPath) {
        auto* open = new QPushButton(localized("Open screenshot"));
        open->setObjectName(QStringLiteral("overview.failure.openScreenshot"));
        // The path is copied into the handler because `failure` refers into the model's summary,
        // which may have been replaced before the click.
        connect(open, &QPushButton::clicked, this, [this, path = *failure.postMortemPath] {
            // The opener is given a URL as text, so the file path is first turned into a file URL.
            context_.urlOpener().openUrl(QUrl::fromLocalFile(QString::fromStdString(path)).toString().toStdString());
        });
        buttons->addWidget(open);
    }
    buttons->addStretch();
    texts->addLayout(buttons);
    row->addLayout(texts, 1);
    content->addLayout(row);
    return box;
}

QWidget* SessionOverviewTab::buildSessionInfo() {
    const auto& session = model_.session();
    QVBoxLayout* content = nullptr;
    auto* box = titledBox(localized("Session Info"), "info.circle", "overview.info", &content);
    // Same finish rule as in the header, so once a finish is known both boxes show the same
    // elapsed time.
    const auto finished = overview::resolvedFinishedAt(session, model_.effectiveFinishedAt());
    addRows(content, overview::sessionInfoRows(session, finished, model_.now()), "overview.info");
    content->addWidget(horizontalDivider());
    auto* idRow = new QHBoxLayout;
    idRow->setSpacing(6);
    auto* id = styledLabel(QString::fromStdString(session.id.toString()), TextStyle::caption2, "overview.info.id", true);
    id->setWordWrap(false);
    tint(id, std::nullopt);
    idRow->addWidget(id);
    idRow->addStretch();
    auto* copy = new QToolButton;
    copy->setObjectName(QStringLiteral("overview.info.copyId"));
    copy->setAutoRaise(true);
    copy->setIcon(Icons::icon("doc.on.doc", Theme::style(Hierarchy::secondary), TextStyle::caption));
    copy->setToolTip(localized("Copy session ID"));
    // Reads the id from the model at the time of the click, so nothing of the session has to be
    // kept in the handler.
    connect(copy, &QToolButton::clicked, this,
            [this] { context_.clipboard().copyText(model_.session().id.toString()); });
    idRow->addWidget(copy);
    content->addLayout(idRow);
    return box;
}

// Shows where the run came from as one line of text with links in it. A suite run names the suite
// first and then the test case, another known origin names just the test case, and a session
// without an origin gets a single note.
QWidget* SessionOverviewTab::buildOrigin() {
    const auto& session = model_.session();
    QVBoxLayout* content = nullptr;
    auto* box = titledBox(localized("sessionDetail.origin.title"),
                          "point.topleft.down.curvedto.point.bottomright.up", "overview.origin", &content);
    const auto origin = session.origin();
    if (!origin) {
        auto* none = styledLabel(localized("sessionDetail.origin.none"), TextStyle::callout, "overview.origin.none");
        tint(none, std::nullopt);
        content->addWidget(none);
        return box;
    }
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    const auto secondary = [](const QString& text) {
        auto* label = styledLabel(text, TextStyle::callout);
        label->setWordWrap(false);
        tint(label, std::nullopt);
        return label;
    };
    // Adds a link button for an available record, or a plain label with the same object name and a
    // tooltip telling why it can't be opened. It captures by reference, which holds because it is
    // called only while this function runs.
    const auto addLink = [&](const overview::OriginLink& link, const char* objectName) {
        if (link.available) {
            auto* button = linkButton(link.name, objectName);
            button->setToolTip(link.help);
            const bool testCase = link.kind == overview::OriginLink::Kind::testCase;
            // An available link has its id set, so it can be read here. The id and the kind are
            // copied, as the button outlives the link and this function.
            connect(button, &QPushButton::clicked, this, [id = *link.id, testCase] {
                if (testCase) OpenTestCaseLauncher::shared().open(id);
                else OpenSuiteLauncher::shared().open(id);
            });
            row->addWidget(button);
        } else {
            auto* label = secondary(link.name);
            label->setObjectName(QString::fromLatin1(objectName));
            label->setToolTip(link.help);
            row->addWidget(label);
        }
    };
    // Existence is asked while the page is being built, so a link's state reflects the records at
    // the last rebuild.
    const auto caseExists = [this](const Uuid& id) { return model_.testCaseExists(id); };
    // Worked out ahead of the branch because both wordings end with the test case link.
    const auto caseLink = overview::originLink(overview::OriginLink::Kind::testCase, session.testCaseName,
                                               session.testCaseId, caseExists);
    if (*origin == TargetKind::suite) {
        row->addWidget(secondary(localized("sessionDetail.origin.suite.prefix")));
        addLink(overview::originLink(overview::OriginLink::Kind::suite, session.originSuiteName, session.originSuiteId,
                                     [this](const Uuid& id) { return model_.testSuiteExists(id); }),
                "overview.origin.suite");
        row->addWidget(secondary(localized("→")));
        row->addWidget(secondary(localized("sessionDetail.origin.testCase.midSentence")));
    } else {
        row->addWidget(secondary(localized("sessionDetail.origin.testCase.prefix")));
    }
    addLink(caseLink, "overview.origin.testCase");
    row->addStretch();
    content->addLayout(row);
    return box;
}

QWidget* SessionOverviewTab::buildTestFile() {
    QVBoxLayout* content = nullptr;
    auto* box = titledBox(localized("sessionDetail.testFile.title"), "shippingbox", "overview.testFile", &content);
    const auto file = model_.fileInfo();
    // Without a file record the session still knows the file's name; it is shown as plain text
    // with a note, since there is no record to open or detail to list.
    if (!file) {
        content->addWidget(styledLabel(QString::fromStdString(model_.session().fileName), TextStyle::callout,
                                       "overview.testFile.name", true));
        auto* missing = styledLabel(localized("sessionDetail.testFile.recordUnavailable"), TextStyle::callout,
                                    "overview.testFile.unavailable");
        tint(missing, std::nullopt);
        content->addWidget(missing);
        return box;
    }
    auto* name = linkButton(QString::fromStdString(file->fileName), "overview.testFile.name");
    name->setIcon(Icons::icon("arrow.up.forward.square", Theme::color(NamedColor::accent), TextStyle::caption));
    name->setLayoutDirection(Qt::RightToLeft);
    name->setToolTip(localized("sessionDetail.testFile.openRecord.help"));
    connect(name, &QPushButton::clicked, this, [id = file->id] { OpenTestFileLauncher::shared().open(id); });
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(name);
    nameRow->addStretch();
    content->addLayout(nameRow);
    auto* summary = styledLabel(overview::testFileSummaryText(*file), TextStyle::caption, "overview.testFile.summary");
    tint(summary, std::nullopt);
    content->addWidget(summary);
    // The rows start hidden under a right arrow. The open state lives in this button alone, so a
    // rebuilt page starts with the details closed again.
    auto* toggle = new QToolButton;
    toggle->setObjectName(QStringLiteral("overview.testFile.details"));
    toggle->setText(localized("Details"));
    toggle->setCheckable(true);
    toggle->setAutoRaise(true);
    toggle->setArrowType(Qt::RightArrow);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    content->addWidget(toggle);
    auto* details = new QWidget;
    details->setObjectName(QStringLiteral("overview.testFile.detailRows"));
    auto* rows = new QVBoxLayout(details);
    rows->setContentsMargins(0, 4, 0, 0);
    rows->setSpacing(6);
    addRows(rows, overview::testFileDetails(*file), "overview.testFile");
    details->setVisible(false);
    // The handler holds plain pointers to the button and the rows; both belong to the same page
    // and are destroyed with it, and naming `details` as receiver ends the connection when the
    // rows go.
    connect(toggle, &QToolButton::toggled, details, [toggle, details](bool open) {
        toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        details->setVisible(open);
    });
    content->addWidget(details);
    return box;
}

QWidget* SessionOverviewTab::buildDevice() {
    // Picks just the title and the icon; deviceRows makes the same platform choice for the rows,
    // so the two must agree on it.
    const bool android = model_.session().platform() == Platform::android;
    QVBoxLayout* content = nullptr;
    auto* box = titledBox(android ? localized("AVD Configuration") : localized("Simulator Configuration"),
                          android ? "desktopcomputer" : "iphone", "overview.device", &content);
    addRows(content, overview::deviceRows(model_.session()), "overview.device");
    return box;
}

QWidget* SessionOverviewTab::buildLog() {
    const auto& session = model_.session();
    const bool android = session.platform() == Platform::android;
    QVBoxLayout* content = nullptr;
    auto* box = titledBox(android ? localized("AVD Log") : localized("Session Log"), "doc.text", "overview.log", &content);
    // A device log path from the model overrides the session's paths. On Android the result may
    // still be the session log, when the folder has no device log, and the box keeps its "AVD Log"
    // title.
    const auto path = overview::displayedLogPath(session, model_.effectiveLogcatPath());
    if (!path) {
        auto* none = styledLabel(localized("No log file available."), TextStyle::callout, "overview.log.none");
        tint(none, std::nullopt);
        content->addWidget(none);
        return box;
    }
    auto& parsing = model_.logParsing();
    // Read once and used for both the dot's tooltip and the status line, so the two can't differ
    // within a page.
    const QString status = parsing.statusMessage();
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* dot = new ParseDot(parseDotColor(parsing.status().kind));
    dot->setObjectName(QStringLiteral("overview.log.dot"));
    dot->setToolTip(status);
    row->addWidget(dot);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* pathLabel = styledLabel(QString::fromStdString(*path), TextStyle::caption, "overview.log.path", true);
    tint(pathLabel, std::nullopt);
    texts->addWidget(pathLabel);
    auto* statusLabel = styledLabel(status, TextStyle::caption2, "overview.log.status");
    Theme::setForeground(statusLabel, Theme::style(Hierarchy::tertiary));
    texts->addWidget(statusLabel);
    row->addLayout(texts, 1);
    auto* open = new QPushButton(localized("Open"));
    open->setObjectName(QStringLiteral("overview.log.open"));
    // The box's path opens as the device log on both platforms, as the session log's own
    // import status does not apply to it.
    connect(open, &QPushButton::clicked, this, [this, file = *path] {
        model_.logParsing().openInWindow(file, true, model_.session());
    });
    row->addWidget(open);
    auto* copy = new QPushButton(localized("Copy Path"));
    copy->setObjectName(QStringLiteral("overview.log.copyPath"));
    connect(copy, &QPushButton::clicked, this, [this, file = *path] { context_.clipboard().copyText(file); });
    row->addWidget(copy);
    content->addLayout(row);
    // The wait note is part of the page, not a window of its own: it stays until a change signal
    // leads to a build in which the flag is no longer set.
    if (parsing.showParsingInProgressPopover()) {
        auto* wait = styledLabel(localized("Log file is being parsed. Please wait…"), TextStyle::callout,
                                 "overview.log.parsingPopover");
        content->addWidget(wait);
    }
    return box;
}

} // namespace kelvora::ui
