/*
 * Builds the cloud sync pane and keeps its widgets in step with the view model it owns. User input
 * goes straight to the model's setters, and the model's changed() signal comes back to refresh(),
 * which copies the whole state into the widgets. No widget is a source of truth, so refresh() may
 * run any number of times. Clearing and deleting pass through a confirmation before the model
 * starts a job, and the model's busy state then locks both buttons. The cached size is first asked
 * for when the pane is shown.
 */
#include "ui/settings/CloudSyncSettingsView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "ui/base/Texts.h"
#include "ui/settings/SettingsWidgets.h"

namespace kelvora::ui {

namespace {

// The stretch pushes the title to the left edge and the value to the right. The returned layout
// has no parent yet, so the caller must add it to another layout, which also gives both labels
// their parent widget.
QHBoxLayout* labelledRow(const QString& title, QLabel* value) {
    auto* row = new QHBoxLayout;
    auto* label = styledLabel(title, TextStyle::callout, Hierarchy::primary);
    label->setWordWrap(false);
    row->addWidget(label);
    row->addStretch(1);
    value->setWordWrap(false);
    row->addWidget(value);
    return row;
}

} // namespace

CloudSyncSettingsView::CloudSyncSettingsView(std::unique_ptr<CloudSyncSettingsViewModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    setObjectName("cloudSyncSettings");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);

    // Reused for all four groups: each settingsGroup call points it at the new group's inner
    // layout, so a group's rows must be added before the next call.
    QVBoxLayout* content = nullptr;
    auto* upload = settingsGroup(localized("Auto-upload"), "cloudSync.group.autoUpload", 8, &content);
    autoUpload_ = new QCheckBox(localized("Automatically upload session artifacts"));
    autoUpload_->setObjectName("cloudSync.autoUpload");
    autoUpload_->setFont(Theme::font(TextStyle::callout));
    // QCheckBox::clicked fires for user actions but not for setChecked(), so refresh() can set the
    // box without writing the setting back.
    connect(autoUpload_, &QCheckBox::clicked, this, [this](bool on) { model_->setAutoUploadArtifacts(on); });
    content->addWidget(autoUpload_);
    content->addWidget(styledLabel(localized("Only sessions for READY scripts are uploaded."), TextStyle::caption,
                                   Hierarchy::secondary));
    column->addWidget(upload);

    auto* stats = settingsGroup(localized("Usage statistics"), "cloudSync.group.usageStatistics", 8, &content);
    statistics_ = new QCheckBox(localized("Share anonymous usage statistics"));
    statistics_->setObjectName("cloudSync.usageStatistics");
    statistics_->setFont(Theme::font(TextStyle::callout));
    connect(statistics_, &QCheckBox::clicked, this, [this](bool on) { model_->setUsageStatisticsEnabled(on); });
    content->addWidget(statistics_);
    content->addWidget(styledLabel(localized("Shared: which features you use, and when the application starts or is "
                                             "updated.") +
                                       " " +
                                       localized("Never the contents of your tests — no screen labels, app names, "
                                                 "scenarios, notes, screenshots or logs.") +
                                       " " + localized("Turning this off also discards anything still queued."),
                                   TextStyle::caption, Hierarchy::secondary));
    column->addWidget(stats);

    auto* cache = settingsGroup(localized("Local cache"), "cloudSync.group.localCache", 12, &content);
    usage_ = styledLabel({}, TextStyle::callout, Hierarchy::secondary);
    usage_->setObjectName("cloudSync.usage");
    content->addLayout(labelledRow(localized("Used"), usage_));
    auto* limitColumn = new QVBoxLayout;
    limitColumn->setSpacing(2);
    limit_ = styledLabel({}, TextStyle::callout, Hierarchy::secondary);
    limit_->setObjectName("cloudSync.limit");
    limitColumn->addLayout(labelledRow(localized("Cache size limit"), limit_));
    slider_ = new QSlider(Qt::Horizontal);
    slider_->setObjectName("cloudSync.limitSlider");
    // One step is 500 MB: step 1 gives 500 MB and step 20 gives 10 GB. The range starts at 1
    // because zero would lie below the smallest limit.
    slider_->setRange(1, CloudSyncSettingsViewModel::sliderSteps);
    slider_->setSingleStep(1);
    // Qt's default page step is 10, which would jump half the range on a click beside the handle.
    slider_->setPageStep(1);
    // Only a move by the user writes (refresh sets it with signals blocked): the default
    // limit stays as it is until the slider moves.
    connect(slider_, &QSlider::valueChanged, this, [this](int step) { model_->setSliderStep(step); });
    limitColumn->addWidget(slider_);
    limitColumn->addWidget(styledLabel(localized("Applied the next time an artifact is downloaded."), TextStyle::caption,
                                       Hierarchy::secondary));
    content->addLayout(limitColumn);
    content->addWidget(groupDivider());
    auto* clearRow = new QHBoxLayout;
    clear_ = new QPushButton(localized("Clear cache"));
    clear_->setObjectName("cloudSync.clearCache");
    connect(clear_, &QPushButton::clicked, this, [this] { confirmClear(); });
    clearRow->addWidget(clear_);
    progress_ = new QProgressBar;
    progress_->setObjectName("cloudSync.progress");
    // An empty range turns the bar into a busy indicator, as the jobs report no progress figures.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedWidth(80);
    progress_->setVisible(false);
    clearRow->addWidget(progress_);
    clearRow->addStretch(1);
    content->addLayout(clearRow);
    column->addWidget(cache);

    auto* storage = settingsGroup(localized("Storage management"), "cloudSync.group.storage", 8, &content);
    content->addWidget(styledLabel(localized("Delete local files for old sessions"), TextStyle::callout, Hierarchy::primary));
    auto* deleteRow = new QHBoxLayout;
    days_ = new QComboBox;
    days_->setObjectName("cloudSync.deleteOlderThan");
    days_->setAccessibleName(localized("Delete sessions older than"));
    days_->setMinimumWidth(120);
    // The day count travels as item data, so the translated label never has to be parsed back. The
    // item just added is the last one, hence count() - 1: with the model's initial 90 days the
    // third entry is selected. refresh() does not touch this box.
    for (const int days : CloudSyncSettingsViewModel::dayChoices) {
        days_->addItem(localized(std::to_string(days) + " days"), days);
        if (days == model_->deleteOlderThanDays()) days_->setCurrentIndex(days_->count() - 1);
    }
    // activated fires only when the user picks an entry, so the preselection above does not reach
    // the model.
    connect(days_, &QComboBox::activated, this, [this](int index) { model_->setDeleteOlderThanDays(days_->itemData(index).toInt()); });
    deleteRow->addWidget(days_);
    delete_ = new QPushButton(localized("Delete"));
    delete_->setObjectName("cloudSync.delete");
    connect(delete_, &QPushButton::clicked, this, [this] { confirmDelete(); });
    deleteRow->addWidget(delete_);
    deleteRow->addStretch(1);
    content->addLayout(deleteRow);
    content->addWidget(styledLabel(localized("Cloud copies remain. DB history preserved."), TextStyle::caption,
                                   Hierarchy::secondary));
    column->addWidget(storage);

    // This stays at the end because refresh() uses nearly every widget pointer set above. The
    // direct call fills in the initial state, since changed() reports only later changes.
    connect(model_.get(), &CloudSyncSettingsViewModel::changed, this, [this] { refresh(); });
    refresh();
}

CloudSyncSettingsView::~CloudSyncSettingsView() = default;

// Qt sends a show event each time the pane reappears, so the flag limits the size read to the
// first one. Clear and delete jobs read the size again themselves, which keeps it current
// afterwards.
void CloudSyncSettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    model_->refreshCachedBytes();
}

void CloudSyncSettingsView::refresh() {
    autoUpload_->setChecked(model_->autoUploadArtifacts());
    statistics_->setChecked(model_->usageStatisticsEnabled());
    usage_->setText(model_->usageText());
    limit_->setText(model_->limitText());
    // During a drag the handle belongs to the user. Each move stores a limit, whose changed()
    // arrives a little later; setting the value then could pull the handle back to an older step.
    // The limit label still follows the drag.
    if (!slider_->isSliderDown()) {
        // Without the blocker, setValue() would emit valueChanged and store the rounded step as
        // the new limit. A stored limit of 700 MB shows as step 1, and writing that back would
        // turn it into 500 MB.
        const QSignalBlocker block(slider_);
        slider_->setValue(model_->sliderStep());
    }
    // Only a clear or delete makes the model busy. A plain size read leaves both buttons enabled
    // and the progress bar hidden.
    clear_->setEnabled(!model_->isBusy());
    delete_->setEnabled(!model_->isBusy());
    progress_->setVisible(model_->isBusy());
}

// Nothing is removed until the user confirms. The result of clearCache() is dropped: if another
// job is running by then, the model refuses and nothing starts.
void CloudSyncSettingsView::confirmClear() {
    presentConfirmation(this, {localized("Clear all cached artifacts?"), localized("Clear all cached artifacts?"),
                               localized("Cached files are downloaded again when you next open a session."),
                               localized("Clear"), "cloudSync.clearConfirmation", [this] { model_->clearCache(); }});
}

// The model reads the chosen number of days and the clock when the action runs, not when the
// question appears, so the cutoff counts back from the moment of confirmation.
void CloudSyncSettingsView::confirmDelete() {
    presentConfirmation(this, {localized("Delete old session files?"), localized("Delete old session files?"),
                               localized("Cloud copies remain. DB history preserved."), localized("Delete"),
                               "cloudSync.deleteConfirmation", [this] { model_->deleteOldSessions(); }});
}

} // namespace kelvora::ui
