/*
 * Draws a session's log tail as a table of rows, under a note and a banner that come and go with
 * the tail. The constructor builds the fixed widgets once, while rebuild() replaces the whole page
 * of rows whenever the model signals logTailChanged. Showing the tab, or a new log path while it
 * is visible, calls loadLogTail on the model; rebuild() and buildRow() then read logTail() from
 * it. The execlog functions settle a row's text, caveat and screenshot name. Of the log itself the
 * tab remembers just the path it last asked for.
 */
#include "ui/review/ExecutionLogTab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/UiContext.h"
#include "ui/review/ReviewWidgets.h"
#include "ui/review/ScreenshotWindow.h"
#include "ui/review/SessionReviewViewModel.h"
#include "ui/shared/CachedScreenshotImage.h"
#include "ui/shared/MCPLogRowHighlight.h"
#include "ui/shared/RunLogAsWrittenNote.h"
#include "ui/shared/VerdictCaveatInfoButton.h"

namespace kelvora::ui {

using namespace review;

namespace {

// Info leaves the switch for the ordinary text colour, which a value outside the four cases would
// get as well.
QColor levelColor(SessionLogService::LogLevel level) {
    switch (level) {
    case SessionLogService::LogLevel::ok: return Theme::color(NamedColor::green);
    case SessionLogService::LogLevel::error: return Theme::color(NamedColor::red);
    case SessionLogService::LogLevel::warn: return Theme::color(NamedColor::orange);
    case SessionLogService::LogLevel::info: break;
    }
    return Theme::style(Hierarchy::primary);
}

// A log row with the connector's tint and bar behind it when the line came from the connector.
class LogRowFrame final : public QWidget {
public:
    explicit LogRowFrame(bool fromConnector) : fromConnector_(fromConnector) {}

protected:
    void paintEvent(QPaintEvent*) override {
        if (!fromConnector_) return;
        QPainter painter(this);
        MCPLogRowHighlight::paintBackground(painter, rect(), true);
    }

private:
    bool fromConnector_;
};

// The fixed 16 px origin column; empty on script rows so every message starts alike.
class OriginGlyph final : public QWidget {
public:
    explicit OriginGlyph(bool fromConnector) : fromConnector_(fromConnector) {
        setFixedWidth(MCPLogRowHighlight::glyphSlotWidth);
        setAccessibleName(MCPLogRowHighlight::accessibleName(fromConnector));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!fromConnector_) return;
        QPainter painter(this);
        MCPLogRowHighlight::paintOriginGlyph(painter, QRect(0, 0, width(), 16), 0, true);
    }

private:
    bool fromConnector_;
};

} // namespace

ExecutionLogTab::ExecutionLogTab(SessionReviewViewModel& model, UiContext& context, QWidget* parent)
    : QWidget(parent), model_(model), context_(context) {
    setObjectName(QStringLiteral("review.executionLog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 6, 16, 6);
    note_ = new RunLogAsWrittenNote;
    note_->setObjectName(QStringLiteral("executionLog.asWrittenNote"));
    header->addWidget(note_);
    header->addStretch();
    column->addLayout(header);
    column->addWidget(horizontalDivider());

    banner_ = new QWidget;
    banner_->setObjectName(QStringLiteral("executionLog.banner"));
    auto* bannerColumn = new QVBoxLayout(banner_);
    bannerColumn->setContentsMargins(16, 10, 16, 10);
    auto* bannerRow = new QHBoxLayout;
    bannerRow->setSpacing(8);
    bannerRow->addWidget(symbolLabel("memorychip", Theme::style(Hierarchy::secondary), 14));
    auto* bannerText = styledLabel(
        localized("Showing the most recent %lld execution log entries to keep memory usage bounded.",
                  {static_cast<std::int64_t>(execlog::keptLines)}),
        TextStyle::caption, "executionLog.banner.text");
    tint(bannerText, std::nullopt);
    bannerRow->addWidget(bannerText, 1);
    openFullLog_ = new QPushButton(localized("Open Full Log"));
    openFullLog_->setObjectName(QStringLiteral("executionLog.openFullLog"));
    // The path is asked for at the click, not when the button is built, because the session's log
    // can change in between; with no path the click does nothing. The false marks this as not a
    // device log, so the parse status can refuse the window.
    connect(openFullLog_, &QPushButton::clicked, this, [this] {
        if (const auto path = model_.effectiveLogPath()) model_.logParsing().openInWindow(*path, false, model_.session());
    });
    bannerRow->addWidget(openFullLog_);
    bannerColumn->addLayout(bannerRow);
    // A plain label inside the banner, below the button that raises it, so it can be seen only
    // while the banner is shown.
    popover_ = styledLabel(localized("Log file is being parsed. Please wait…"), TextStyle::callout,
                           "executionLog.parsingPopover");
    popover_->setAlignment(Qt::AlignRight);
    bannerColumn->addWidget(popover_);
    column->addWidget(banner_);

    empty_ = new QWidget;
    empty_->setObjectName(QStringLiteral("executionLog.empty"));
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->addStretch();
    auto* icon = symbolLabel("doc.text", Theme::style(Hierarchy::secondary), 48);
    emptyColumn->addWidget(icon, 0, Qt::AlignHCenter);
    auto* emptyText = styledLabel(localized("No log entries recorded."), TextStyle::title3, "executionLog.empty.text");
    emptyText->setAlignment(Qt::AlignHCenter);
    tint(emptyText, std::nullopt);
    emptyColumn->addSpacing(8);
    emptyColumn->addWidget(emptyText);
    emptyColumn->addStretch();
    column->addWidget(empty_, 1);

    table_ = new QScrollArea;
    table_->setObjectName(QStringLiteral("executionLog.table"));
    table_->setWidgetResizable(true);
    table_->setFrameShape(QFrame::NoFrame);
    column->addWidget(table_, 1);

    connect(&model_, &SessionReviewViewModel::logTailChanged, this, &ExecutionLogTab::rebuild);
    // A hidden tab returns without noting the new path, since showEvent reads the log anyway. The
    // path is stored before loading, so a further sessionChanged with the same path starts no
    // second read: going from none to "a.log" loads once, and the next signal still carrying
    // "a.log" returns here.
    connect(&model_, &SessionReviewViewModel::sessionChanged, this, [this] {
        if (!isVisible() || model_.session().logFilePath == shownLogFile_) return;
        shownLogFile_ = model_.session().logFilePath;
        model_.loadLogTail();
    });
    connect(&model_.logParsing(), &LogParsingController::changed, this, &ExecutionLogTab::refreshPopover);
    // Sets the first visibility of the note, banner, popover, empty view and table; without it
    // they would all appear together until the first tail arrives.
    rebuild();
}

// Loads even when the path is unchanged, because the file may have grown while the tab was hidden.
// Recording the path here keeps the sessionChanged handler from reading the same log again.
void ExecutionLogTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    shownLogFile_ = model_.session().logFilePath;
    model_.loadLogTail();
}

// Kept apart from rebuild() because the controller's changed signal also fires for status and
// alert changes, which need no new rows.
void ExecutionLogTab::refreshPopover() { popover_->setVisible(model_.logParsing().showParsingInProgressPopover()); }

void ExecutionLogTab::rebuild() {
    const auto& tail = model_.logTail();
    note_->setVisible(!tail.isLogRenderable);
    banner_->setVisible(tail.isShowingRecentEntriesOnly);
    openFullLog_->setVisible(model_.effectiveLogPath().has_value());
    refreshPopover();
    // Exactly one of the empty view and the table is visible; both have stretch 1, so whichever is
    // shown fills the space below the banner.
    empty_->setVisible(tail.entries.empty());
    table_->setVisible(!tail.entries.empty());

    auto* page = new QWidget;
    auto* rows = new QVBoxLayout(page);
    rows->setContentsMargins(0, 0, 0, 16);
    rows->setSpacing(0);
    auto* head = new QWidget;
    head->setObjectName(QStringLiteral("executionLog.tableHeader"));
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(16, 8, 16, 8);
    headRow->setSpacing(0);
    auto* timestamp = styledLabel(localized("Timestamp"), TextStyle::caption);
    timestamp->setFont(Theme::font(TextStyle::caption, QFont::Medium));
    timestamp->setFixedWidth(timestampWidth);
    tint(timestamp, std::nullopt);
    headRow->addWidget(timestamp);
    auto* event = styledLabel(localized("Event"), TextStyle::caption);
    event->setFont(Theme::font(TextStyle::caption, QFont::Medium));
    tint(event, std::nullopt);
    headRow->addWidget(event, 1);
    // The heading is part of the page, so it scrolls away with the rows and is rebuilt along with
    // them.
    rows->addWidget(head);
    for (int i = 0; i < static_cast<int>(tail.entries.size()); ++i) {
        rows->addWidget(buildRow(i));
        rows->addWidget(horizontalDivider());
    }
    // The scroll area stretches the page to its viewport; this spacer takes the surplus height, so
    // a few rows stay at the top instead of spreading out.
    rows->addStretch();
    // QScrollArea deletes its previous widget here, and with it the old rows, so no pointer to a
    // row or thumbnail may be kept across a rebuild.
    table_->setWidget(page);
}

// The index must lie within the current tail's entries, as it is not checked. The row comes back
// without a parent; rebuild() gives it one by adding it to the page's layout.
QWidget* ExecutionLogTab::buildRow(int index) {
    const auto& tail = model_.logTail();
    const auto& entry = tail.entries[static_cast<std::size_t>(index)];
    const bool fromConnector = entry.origin == SessionLogService::LogOrigin::mcp;
    auto* row = new LogRowFrame(fromConnector);
    row->setObjectName(QStringLiteral("executionLog.row.%1").arg(index));
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(16, 6, 16, 6);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    auto* time = styledLabel(QString::fromStdString(entry.timestamp), TextStyle::caption2);
    time->setFixedWidth(timestampWidth);
    time->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tint(time, std::nullopt);
    line->addWidget(time, 0, Qt::AlignTop);
    line->addWidget(new OriginGlyph(fromConnector), 0, Qt::AlignTop);

    const auto cell = execlog::cellFor(entry, tail.caveats);
    // The name is searched for in the raw entry.message, not in cell.text, which is the text
    // prepared for display.
    std::optional<std::string> screenshot;
    auto* message = new QWidget;
    message->setObjectName(QStringLiteral("executionLog.row.%1.message").arg(index));
    auto* messageRow = new QHBoxLayout(message);
    messageRow->setContentsMargins(0, 0, 0, 0);
    messageRow->setSpacing(6);
    auto* text = styledLabel(QString::fromStdString(cell.text), TextStyle::callout, "executionLog.text", true);
    switch (cell.kind) {
    // Comments keep the label's own colour whatever their level, and their screenshot comes from
    // the explicit marker: "[screenshot=a.png]" names a.png.
    case execlog::Cell::Kind::comment:
        messageRow->addWidget(symbolLabel("text.bubble.fill", Theme::color(NamedColor::blue), 14), 0, Qt::AlignTop);
        messageRow->addWidget(text, 1);
        screenshot = execlog::commentScreenshotName(entry.message);
        break;
    case execlog::Cell::Kind::caveat: {
        Theme::setForeground(text, levelColor(entry.level));
        messageRow->addWidget(text, 1);
        auto* info = new VerdictCaveatInfoButton(QString::fromStdString(cell.caveat));
        info->setObjectName(QStringLiteral("executionLog.caveat"));
        messageRow->addWidget(info, 0, Qt::AlignTop);
        screenshot = execlog::screenshotFileName(entry.message);
        break;
    }
    case execlog::Cell::Kind::plain:
        Theme::setForeground(text, levelColor(entry.level));
        messageRow->addWidget(text, 1);
        // Without a marker the first token with an image extension counts, so "saved: step1.png"
        // names step1.png.
        screenshot = execlog::screenshotFileName(entry.message);
        break;
    }
    line->addWidget(message, 1);
    column->addLayout(line);
    // A message can name an image that does not resolve to an accepted file; the row then simply
    // has no picture.
    if (screenshot)
        if (auto* image = thumbnail(*screenshot)) {
            auto* imageRow = new QHBoxLayout;
            // Indents the picture by the time column, 200 px, plus the glyph slot, so that its
            // left edge falls under the message rather than under the timestamp.
            imageRow->setContentsMargins(timestampWidth + MCPLogRowHighlight::glyphSlotWidth, 4, 0, 0);
            imageRow->addWidget(image);
            imageRow->addStretch();
            column->addLayout(imageRow);
        }
    return row;
}

// The name is text from the log, so it becomes a path only through resolveScreenshotPath; a null
// result means there is nothing to show, and callers must test for it.
QWidget* ExecutionLogTab::thumbnail(const std::string& name) {
    const auto path =
        execlog::resolveScreenshotPath(name, model_.analyses(), model_.session().logFolderPath);
    if (!path) return nullptr;
    // The title is copied into the callback because name refers to a local of buildRow(), which is
    // gone by the time the full image is opened.
    auto* image = new CachedScreenshotImage(
        context_.executor(), QString::fromStdString(path->string()), thumbnailHeight,
        [this, title = QString::fromStdString(name)](const QImage& full) { ScreenshotWindows::open(context_, full, title); });
    image->setObjectName(QStringLiteral("executionLog.thumbnail"));
    return image;
}

} // namespace kelvora::ui
