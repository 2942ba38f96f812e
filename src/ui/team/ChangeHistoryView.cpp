/*
 * Builds the loading, list and empty pages once and lets render choose among them from the model's
 * state. Showing the dialog starts a reload, and each `changed` from the model leads back to
 * render, which also brings the rows and the snapshot sheet up to date. A click on a row only sets
 * the model's selected record; the sheet opens through the render that follows.
 */
#include "ui/team/ChangeHistoryView.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/team/ChangeHistoryViewModel.h"
#include "ui/team/ChangeRecordRow.h"
#include "ui/team/SheetTitleBar.h"
#include "ui/team/SnapshotDetailView.h"
#include "ui/team/TeamErrorBanner.h"

namespace kelvora::ui {

namespace {

// Adds just the upper stretch. The caller appends its widgets and then a second stretch, and the
// two together hold the content in the middle.
QWidget* centredStack(const char* objectName) {
    auto* page = new QWidget;
    page->setObjectName(objectName);
    auto* stack = new QVBoxLayout(page);
    stack->setSpacing(12);
    stack->addStretch();
    return page;
}

} // namespace

// Dismissing the snapshot sheet clears the selection. If it stayed set, a second click on the same
// record would count as no change in setSelectedRecord and open nothing.
ChangeHistoryView::ChangeHistoryView(std::shared_ptr<ChangeHistoryViewModel> model, QWidget* parent)
    : QDialog(parent), model_(std::move(model)),
      snapshots_(
          this, [this](const ChangeRecord& record) -> QDialog* { return new SnapshotDetailView(record, this); },
          [this] { model_->setSelectedRecord(std::nullopt); }) {
    setObjectName("changeHistory");
    setMinimumSize(minimumWidth, minimumHeight);
    setWindowTitle(localized("Change History"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    addSheetTitleBar(*this, *column, localized("Change History"));

    banner_ = new TeamErrorBanner({}, [this] { model_->clearError(); });
    column->addWidget(banner_);

    content_ = new QStackedWidget;
    column->addWidget(content_, 1);

    loading_ = centredStack("changeHistory.loading");
    auto* progress = new QProgressBar;
    progress->setObjectName("changeHistory.progress");
    // A range of 0 to 0 puts QProgressBar into its busy state, as the length of the load is
    // unknown.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMaximumWidth(160);
    auto* loadingText = new QLabel(localized("Loading history…"));
    loadingText->setAlignment(Qt::AlignCenter);
    // The cast holds because centredStack gives the page a QVBoxLayout.
    auto* loadingLayout = static_cast<QVBoxLayout*>(loading_->layout());
    loadingLayout->addWidget(progress, 0, Qt::AlignHCenter);
    loadingLayout->addWidget(loadingText, 0, Qt::AlignHCenter);
    loadingLayout->addStretch();
    content_->addWidget(loading_);

    auto* scroll = new QScrollArea;
    scroll->setObjectName("changeHistory.list");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    list_ = scroll;
    auto* inner = new QWidget;
    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(16, 8, 16, 8);
    innerLayout->setSpacing(0);
    // The rows have a layout of their own, so new ones land above the button and syncRows can
    // empty it without removing the button or the spacing.
    rows_ = new QVBoxLayout;
    rows_->setSpacing(0);
    innerLayout->addLayout(rows_);
    loadMore_ = new QPushButton(localized("Load more…"));
    loadMore_->setObjectName("changeHistory.loadMore");
    // Push buttons in a QDialog are auto-default; without this, Enter could load another page.
    loadMore_->setAutoDefault(false);
    connect(loadMore_, &QPushButton::clicked, this, [this] { model_->loadMore(); });
    innerLayout->addSpacing(8);
    innerLayout->addWidget(loadMore_);
    innerLayout->addSpacing(8);
    innerLayout->addStretch();
    scroll->setWidget(inner);
    content_->addWidget(list_);

    empty_ = centredStack("changeHistory.empty");
    auto* emptySymbol = new QLabel;
    auto* emptyText = new QLabel(localized("No history available"));
    emptyText->setObjectName("changeHistory.emptyText");
    auto* emptyLayout = static_cast<QVBoxLayout*>(empty_->layout());
    emptyLayout->addWidget(emptySymbol, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(emptyText, 0, Qt::AlignHCenter);
    emptyLayout->addStretch();
    content_->addWidget(empty_);
    Theme::follow(empty_, [emptySymbol, emptyText] {
        const auto secondary = Theme::style(Hierarchy::secondary);
        emptySymbol->setPixmap(Icons::pixmap("clock.arrow.circlepath", secondary, 36, emptySymbol->devicePixelRatioF()));
        Theme::setForeground(emptyText, secondary);
    });

    // Connected after all the widgets exist, since render uses the banner, the pages, the rows and
    // the button.
    connection_ = model_->changed.connect([this] { render(); });
    render();
}

ChangeHistoryView::~ChangeHistoryView() = default;

void ChangeHistoryView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    model_->reload();
}

// Builds only the rows still lacking: with 3 shown and 5 records, those at index 2 and below stay
// and 3 and 4 are added. This relies on the model only appending or starting over. Its reload
// emits `changed` while the records are empty, so the old rows go before the first new page comes.
void ChangeHistoryView::syncRows() {
    const auto& records = model_->records();
    if (records.size() < rowsShown_) {
        // takeAt gives up ownership of the item, and deleting the item does not delete its widget,
        // so both are deleted.
        while (auto* item = rows_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        rowsShown_ = 0;
    }
    for (; rowsShown_ < records.size(); ++rowsShown_) {
        const auto& record = records[rowsShown_];
        // The record is captured by value: the model's vector may reallocate as pages are added,
        // which would leave a reference dangling.
        rows_->addWidget(new ChangeRecordRow(record, [this, record] { model_->setSelectedRecord(record); }));
    }
}

void ChangeHistoryView::render() {
    const auto& error = model_->errorMessage();
    banner_->setVisible(error.has_value());
    if (error) banner_->setMessage(QString::fromStdString(*error));

    syncRows();
    // The loading page needs an empty list; while a further page loads, the records stay in view.
    if (model_->isLoading() && model_->records().empty()) content_->setCurrentWidget(loading_);
    else if (!model_->records().empty()) content_->setCurrentWidget(list_);
    else content_->setCurrentWidget(empty_);
    // Stays enabled while a page loads: the model ignores the press.
    loadMore_->setVisible(model_->hasMore());

    // Runs on each render, as a changed selection arrives through the same signal as the records.
    snapshots_.update(model_->selectedRecord());
}

} // namespace kelvora::ui
