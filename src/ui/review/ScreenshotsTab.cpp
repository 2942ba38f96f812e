/*
 * Shows a session's screenshots as a list beside a detail panel. Finished analyses come first,
 * followed by placeholder rows for those still downloading. The state that links the two sides is
 * selectedAnalysisId_: the list sets it through select(), and both rebuild functions read it, so a
 * selection survives when the model reports new artifacts. Each rebuild creates its widgets anew
 * from the model. A click on the panel's preview opens the image in a separate window.
 */
#include "ui/review/ScreenshotsTab.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/base/Formatting.h"
#include "ui/base/Texts.h"
#include "ui/base/UiContext.h"
#include "ui/review/ReviewWidgets.h"
#include "ui/review/ScreenshotWindow.h"
#include "ui/review/SessionReviewViewModel.h"
#include "ui/shared/CachedScreenshotImage.h"

namespace kelvora::ui {

using namespace review;

namespace {

// Holds the analysis id as text, which the selection handler parses back; pending rows do not set
// it.
constexpr int screenshotIdRole = Qt::UserRole + 1;

QString capturedAt(TimePoint t) { return formatDate(t, DateStyle::shortStyle); }

// One list row: an icon or a spinner beside a title and a caption.
QWidget* screenshotRow(QWidget* leading, const QString& title, const QString& caption, bool pending) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 4, 4, 4);
    line->setSpacing(8);
    line->addWidget(leading);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = styledLabel(title, TextStyle::callout);
    name->setWordWrap(false);
    name->setMinimumWidth(1); // one line, cut by the list's width
    if (pending) tint(name, std::nullopt);
    texts->addWidget(name);
    auto* sub = styledLabel(caption, TextStyle::caption2);
    tint(sub, std::nullopt);
    texts->addWidget(sub);
    line->addLayout(texts, 1);
    return row;
}

} // namespace

// Names win over the count: one name with a count of 5 gives one label, while no names with a
// count of 3 gives three times the generic text. The check for zero or less must come before the
// cast, which would turn a negative count into a huge size.
std::vector<std::string> ScreenshotsTab::pendingLabels(const std::vector<std::string>& names, std::int64_t count) {
    if (!names.empty()) return names;
    if (count <= 0) return {};
    return std::vector<std::string>(static_cast<std::size_t>(count), localized("Screenshot").toStdString());
}

// Returns a copy, or nothing when the id is unset or no longer among the analyses; the panel then
// falls back to its hint.
std::optional<ScreenshotAnalysis> ScreenshotsTab::selected(const std::vector<ScreenshotAnalysis>& analyses,
                                                           const std::optional<Uuid>& id) {
    if (!id) return std::nullopt;
    for (const auto& analysis : analyses)
        if (analysis.id == *id) return analysis;
    return std::nullopt;
}

ScreenshotsTab::ScreenshotsTab(SessionReviewViewModel& model, UiContext& context, QWidget* parent)
    : QWidget(parent), model_(model), context_(context) {
    setObjectName(QStringLiteral("review.screenshots"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal);
    layout->addWidget(split);

    auto* sidebar = new QWidget;
    sidebar->setMinimumWidth(240);
    auto* side = new QVBoxLayout(sidebar);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(12, 10, 12, 10);
    head->setSpacing(6);
    head->addWidget(symbolLabel("photo.on.rectangle", Theme::style(Hierarchy::primary), 16));
    header_ = styledLabel({}, TextStyle::headline, "screenshots.header");
    head->addWidget(header_, 1);
    side->addLayout(head);
    side->addWidget(horizontalDivider());
    // The order of the pages matters: rebuildList switches by index, 0 for the list and 1 for the
    // empty text.
    listArea_ = new QStackedWidget;
    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("screenshots.list"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    listArea_->addWidget(list_);
    auto* none = styledLabel(localized("No screenshots captured."), TextStyle::callout, "screenshots.none");
    none->setAlignment(Qt::AlignCenter);
    tint(none, std::nullopt);
    listArea_->addWidget(none);
    side->addWidget(listArea_, 1);
    split->addWidget(sidebar);

    panel_ = new QScrollArea;
    panel_->setObjectName(QStringLiteral("screenshots.panel"));
    panel_->setMinimumWidth(400);
    panel_->setWidgetResizable(true);
    panel_->setFrameShape(QFrame::NoFrame);
    split->addWidget(panel_);
    // The panel takes the extra width when the window grows, and the sidebar keeps its own.
    split->setStretchFactor(1, 1);
    split->setSizes({280, 500});

    // Selection, not the current row: focus alone moves the current row and selects nothing.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        // Refilling the list changes its selection too; without this check that would be taken for
        // a choice by the user.
        if (rebuilding_) return;
        const auto items = list_->selectedItems();
        // An emptied selection is ignored, so the panel goes on showing the last chosen
        // screenshot.
        if (items.isEmpty()) return;
        if (const auto id = Uuid::parse(items.front()->data(screenshotIdRole).toString().toStdString())) select(id);
    });
    connect(&model_, &SessionReviewViewModel::artifactsChanged, this, [this] {
        rebuildList();
        rebuildPanel();
    });
    rebuildList();
    rebuildPanel();
}

// Choosing the same id again does nothing, which spares the panel a rebuild and its preview a new
// widget. An empty id brings back the hint. The highlight in the list is not touched here.
void ScreenshotsTab::select(const std::optional<Uuid>& id) {
    if (id == selectedAnalysisId_) return;
    selectedAnalysisId_ = id;
    rebuildPanel();
}

void ScreenshotsTab::rebuildList() {
    rebuilding_ = true;
    const auto analyses = model_.analyses();
    const auto pending = pendingLabels(model_.pendingScreenshotNames(), model_.pendingScreenshotCount());
    // Counts both kinds of row: 4 analyses and 2 pending downloads show as 6.
    header_->setText(localized("Screenshots (%lld)", {static_cast<std::int64_t>(analyses.size() + pending.size())}));
    list_->clear();
    for (const auto& analysis : analyses) {
        // Passing the list to the constructor also appends the item, so no separate add is needed.
        auto* item = new QListWidgetItem(list_);
        item->setData(screenshotIdRole, QString::fromStdString(analysis.id.toString()));
        auto* icon = symbolLabel(analysis.analysisSuccess ? "checkmark.circle.fill" : "xmark.circle.fill",
                                 Theme::color(analysis.analysisSuccess ? NamedColor::green : NamedColor::red), 12);
        auto* row = screenshotRow(icon, QString::fromStdString(analysis.imageName), capturedAt(analysis.screenshotTakenAt),
                                  false);
        row->setObjectName(QStringLiteral("screenshots.row.") + QString::fromStdString(analysis.id.toString()));
        // The list does not ask an item's widget for its size, so the hint has to be copied to the
        // item; otherwise the row would get the height of an empty item.
        item->setSizeHint(row->sizeHint());
        list_->setItemWidget(item, row);
        // Clearing the list lost the highlight, so it is put back on the row with the remembered
        // id. If that id is absent, nothing is highlighted, but the id is kept and matches again
        // should the analysis return.
        if (selectedAnalysisId_ && analysis.id == *selectedAnalysisId_) {
            list_->setCurrentItem(item);
            item->setSelected(true);
        }
    }
    int index = 0;
    for (const auto& label : pending) {
        auto* item = new QListWidgetItem(list_);
        item->setFlags(Qt::ItemIsEnabled); // never selectable
        auto* spinner = new QProgressBar;
        // An empty range makes the bar a busy indicator, as no progress figure is available here.
        spinner->setRange(0, 0);
        spinner->setFixedSize(16, 8);
        spinner->setTextVisible(false);
        auto* row = screenshotRow(spinner, QString::fromStdString(label), localized("Downloading…"), true);
        // Numbered from 0, because placeholder labels can all be the same text and would not tell
        // the rows apart.
        row->setObjectName(QStringLiteral("screenshots.pending.%1").arg(index++));
        item->setSizeHint(row->sizeHint());
        list_->setItemWidget(item, row);
    }
    listArea_->setCurrentIndex(analyses.empty() && pending.empty() ? 1 : 0);
    rebuilding_ = false;
}

// Builds a complete page and then hands it to the scroll area, whose setWidget deletes the
// previous page with everything in it. No pointer to a widget on the page may therefore be kept
// across rebuilds. The analysis is a copy, so the page does not depend on the model's list.
void ScreenshotsTab::rebuildPanel() {
    const auto analysis = selected(model_.analyses(), selectedAnalysisId_);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!analysis) {
        page->setObjectName(QStringLiteral("screenshots.panel.empty"));
        column->addStretch();
        column->addWidget(symbolLabel("photo.on.rectangle.angled", Theme::style(Hierarchy::secondary), 48), 0,
                          Qt::AlignHCenter);
        column->addSpacing(8);
        auto* hint = styledLabel(localized("Select a screenshot analysis from the list"), TextStyle::title3,
                                 "screenshots.panel.hint");
        hint->setAlignment(Qt::AlignHCenter);
        tint(hint, std::nullopt);
        column->addWidget(hint);
        column->addStretch();
        panel_->setWidget(page);
        return;
    }
    page->setObjectName(QStringLiteral("screenshots.panel.detail"));
    auto* head = new QHBoxLayout;
    head->setContentsMargins(16, 10, 16, 10);
    head->setSpacing(6);
    head->addWidget(symbolLabel("photo", Theme::style(Hierarchy::primary), 16));
    head->addWidget(styledLabel(QString::fromStdString(analysis->imageName), TextStyle::headline, "screenshots.panel.title"), 1);
    column->addLayout(head);
    column->addWidget(horizontalDivider());
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(16);
    // The title is captured by value because the click comes long after the local analysis is
    // gone.
    auto* preview = new CachedScreenshotImage(
        context_.executor(), QString::fromStdString(analysis->imagePath), 300,
        [this, title = QString::fromStdString(analysis->imageName)](const QImage& full) {
            ScreenshotWindows::open(context_, full, title);
        });
    preview->setObjectName(QStringLiteral("screenshots.panel.preview"));
    preview->setToolTip(localized("Click to view full size"));
    body->addWidget(preview, 0, Qt::AlignLeft);
    // The comment box appears only when there is text to show; the details box below is added for
    // every analysis.
    if (analysis->analysisPrompt && !analysis->analysisPrompt->empty()) {
        QVBoxLayout* content = nullptr;
        auto* box = titledBox(localized("Comment"), "quote.bubble", "screenshots.panel.comment", &content);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(symbolLabel("text.bubble.fill", Theme::color(NamedColor::blue), 14), 0, Qt::AlignTop);
        row->addWidget(styledLabel(QString::fromStdString(*analysis->analysisPrompt), TextStyle::callout,
                                   "screenshots.panel.comment.text", true),
                       1);
        content->addLayout(row);
        body->addWidget(box);
    }
    QVBoxLayout* details = nullptr;
    auto* box = titledBox(localized("Details"), "info.circle", "screenshots.panel.details", &details);
    // The row labels also become part of the object names in addRows, so changing a label renames
    // its value widget.
    addRows(details,
            {{QStringLiteral("Image Name"), QString::fromStdString(analysis->imageName)},
             {QStringLiteral("Image Path"), QString::fromStdString(analysis->imagePath)},
             {QStringLiteral("Captured At"), capturedAt(analysis->screenshotTakenAt)}},
            "screenshots.panel.details");
    body->addWidget(box);
    // The scroll area stretches the page to its own height; this takes up the spare space and
    // keeps the boxes at the top.
    body->addStretch();
    column->addLayout(body);
    panel_->setWidget(page);
}

} // namespace kelvora::ui
