/*
 * Builds a dialog that mirrors its model: user input goes in through the model's setters and
 * loads, and the model's signals lead back to the refresh methods, which refill the pickers and
 * update Submit. A picker's first item is a placeholder, so its index is one more than the
 * position in the model's filtered list. The constructor decides once which rows exist, and the
 * refresh methods test for null to cover those left out. During a refill, filling_ keeps the
 * pickers' own signals from reaching the model.
 */
#include "ui/runqueue/EnqueueRunSheet.h"

#include <algorithm>
#include <utility>

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/devices/DeviceSetupWidgets.h"
#include "ui/runqueue/EnqueueRunViewModel.h"
#include "ui/testfiles/TestFileWidgets.h"

namespace kelvora::ui {

using testfiles::divider;
using testfiles::secondaryColor;
using testfiles::symbolLabel;
using testfiles::textLabel;

namespace {

// Page indexes in each row's QStackedWidget: makeCandidateRow inserts the pages in this order and
// fillRow selects by it, so both have to change together.
enum CandidatePage { loadingPage = 0, pickerPage = 1, emptyPage = 2 };

// Passed uncalled to symbolLabel and textLabel, so the color is looked up through the theme at
// each call and not fixed once.
QColor orange() { return Theme::color(NamedColor::orange); }

} // namespace

EnqueueRunSheet::EnqueueRunSheet(std::unique_ptr<EnqueueRunViewModel> model, QWidget* parent)
    : QDialog(parent), model_(std::move(model)) {
    setObjectName(QStringLiteral("enqueueRun.sheet"));
    setWindowTitle(localized("enqueueRun.title", "SuiteDriverStrings"));
    setMinimumSize(minimumWidth, minimumHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Header: title, plan name, number of cases.
    auto* header = new QWidget(this);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(16, 16, 16, 16);
    headerLayout->setSpacing(2);
    auto* title = textLabel(localized("enqueueRun.title", "SuiteDriverStrings"), TextStyle::title3, {}, QFont::DemiBold);
    title->setObjectName(QStringLiteral("enqueueRun.title"));
    auto* planName = textLabel(QString::fromStdString(model_->plan().displayName()), TextStyle::callout, secondaryColor);
    planName->setObjectName(QStringLiteral("enqueueRun.planName"));
    auto* cases = textLabel(QString::number(model_->plan().cases.size()) + QLatin1Char(' ') +
                                localized("suiteDriver.queue.cases", "SuiteDriverStrings"),
                            TextStyle::caption, secondaryColor);
    cases->setObjectName(QStringLiteral("enqueueRun.caseCount"));
    headerLayout->addWidget(title);
    headerLayout->addWidget(planName);
    headerLayout->addWidget(cases);
    layout->addWidget(header);
    layout->addWidget(divider());

    // Read once, so the set of rows is fixed for the life of the sheet. With no platform,
    // testFiles_ and devices_ keep their null pointers; with one, the segment pointers stay null
    // as well as platformRow_, and refreshPlatforms returns at once.
    const auto options = model_->platformOptions();
    if (options.empty()) {
        auto* none = new QWidget(this);
        none->setObjectName(QStringLiteral("enqueueRun.noPlatforms"));
        auto* noneLayout = new QVBoxLayout(none);
        noneLayout->setContentsMargins(16, 24, 16, 24);
        noneLayout->setSpacing(8);
        auto* icon = symbolLabel("exclamationmark.triangle.fill", orange, TextStyle::title2);
        auto* noneTitle = textLabel(localized("enqueueRun.noPlatforms.title", "SuiteDriverStrings"), TextStyle::headline);
        auto* detail = textLabel(localized("enqueueRun.noPlatforms.detail", "SuiteDriverStrings"), TextStyle::callout,
                                 secondaryColor);
        detail->setWordWrap(true);
        for (auto* label : {icon, noneTitle, detail}) {
            label->setAlignment(Qt::AlignCenter);
            noneLayout->addWidget(label);
        }
        layout->addWidget(none);
    } else {
        if (options.size() >= 2) {
            platformRow_ = makePlatformRow();
            layout->addWidget(platformRow_);
            layout->addWidget(divider());
        }
        layout->addWidget(makeCandidateRow(testFiles_, "enqueueRun.testFile", "shippingbox",
                                           localized("enqueueRun.testFile.label", "SuiteDriverStrings"),
                                           localized("enqueueRun.testFile.loading", "SuiteDriverStrings"),
                                           localized("enqueueRun.testFile.empty", "SuiteDriverStrings"),
                                           localized("enqueueRun.testFile.refresh.help", "SuiteDriverStrings")));
        layout->addWidget(divider());
        layout->addWidget(makeCandidateRow(devices_, "enqueueRun.device", "iphone.gen3",
                                           localized("enqueueRun.device.label", "SuiteDriverStrings"),
                                           localized("runQueue.device.loading", "SuiteDriverStrings"),
                                           localized("enqueueRun.device.empty", "SuiteDriverStrings"),
                                           localized("runQueue.device.refresh.help", "SuiteDriverStrings")));
        // makeCandidateRow sets these pointers, so the connections have to come after both calls.
        connect(testFiles_.refresh, &QToolButton::clicked, this, [this] { model_->loadTestFiles(); });
        connect(devices_.refresh, &QToolButton::clicked, this, [this] { model_->loadDevices(); });
        // Index 0 is the placeholder and clears the selection, as does -1; with three files, index
        // 3 gives files[2]. The list is filtered anew here, so it must have the same order as at
        // the last refill. A real choice makes the model signal, which refills this very picker,
        // and filling_ ends the circle there.
        connect(testFiles_.picker, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (filling_) return;
            const auto files = model_->filteredTestFiles();
            model_->setSelectedTestFile(index >= 1 && index <= static_cast<int>(files.size())
                                            ? std::optional(files[static_cast<std::size_t>(index - 1)])
                                            : std::nullopt);
        });
        // Same mapping as for the files: index 1 is devices[0]. The upper bound keeps the access
        // within the list should it be shorter than the picker.
        connect(devices_.picker, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (filling_) return;
            const auto devices = model_->filteredDevices();
            model_->setSelectedDevice(index >= 1 && index <= static_cast<int>(devices.size())
                                          ? std::optional(devices[static_cast<std::size_t>(index - 1)])
                                          : std::nullopt);
        });
    }
    layout->addStretch(1);
    layout->addWidget(divider());

    auto* footer = new QWidget(this);
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(16, 16, 16, 16);
    footerLayout->addStretch(1);
    auto* cancel = new QPushButton(localized("Cancel"), footer);
    cancel->setObjectName(QStringLiteral("enqueueRun.cancel"));
    // Push buttons in a dialog are auto-default, so a focused Cancel would take Return for itself.
    // Switched off here and on the segments, it leaves Return to Submit.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    submit_ = new QPushButton(localized("enqueueRun.submit", "SuiteDriverStrings"), footer);
    submit_->setObjectName(QStringLiteral("enqueueRun.submit"));
    Theme::follow(submit_, [this] { submit_->setIcon(Icons::icon("play.fill", Theme::style(Hierarchy::primary), TextStyle::body)); });
    submit_->setDefault(true);
    // The choices are handed on before accept() ends the dialog. If the model isn't ready, the
    // click does nothing and the sheet stays open.
    connect(submit_, &QPushButton::clicked, this, [this] {
        if (!model_->canSubmit()) return;
        model_->submit();
        accept();
    });
    footerLayout->addWidget(cancel);
    footerLayout->addWidget(submit_);
    layout->addWidget(footer);

    // Whatever ends the sheet, a load still running is never applied.
    connect(this, &QDialog::finished, this, [this] { model_->dropLoadsInFlight(); });

    auto* m = model_.get();
    // Both filtered lists depend on the platform, so their rows are refilled too. The model sends
    // this signal before it reconciles: a selected device of the former platform isn't found in
    // the new list, so the placeholder shows until the model's next signal refills the row.
    connect(m, &EnqueueRunViewModel::selectedPlatformChanged, this, [this] {
        refreshPlatforms();
        refreshTestFiles();
        refreshDevices();
    });
    for (auto signal : {&EnqueueRunViewModel::availableTestFilesChanged, &EnqueueRunViewModel::isLoadingTestFilesChanged,
                        &EnqueueRunViewModel::selectedTestFileChanged})
        connect(m, signal, this, [this] { refreshTestFiles(); });
    for (auto signal : {&EnqueueRunViewModel::availableDevicesChanged, &EnqueueRunViewModel::isLoadingDevicesChanged,
                        &EnqueueRunViewModel::selectedDeviceChanged})
        connect(m, signal, this, [this] { refreshDevices(); });
    // The signals report later changes only, so the initial state is set by hand, once rows and
    // Submit exist.
    refreshPlatforms();
    refreshTestFiles();
    refreshDevices();
}

// Defined here because the header only forward-declares EnqueueRunViewModel, and unique_ptr needs
// the complete type to delete it.
EnqueueRunSheet::~EnqueueRunSheet() = default;

// With a loader set, each load raises its loading flag at once, and the signal of that flag
// updates the row, so no refresh call is needed here.
void EnqueueRunSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Both lists at once, on every appearance.
    model_->loadDevices();
    model_->loadTestFiles();
}

QWidget* EnqueueRunSheet::makePlatformRow() {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("enqueueRun.platformRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(10);
    layout->addWidget(symbolLabel("square.stack.3d.up", secondaryColor, TextStyle::body));
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(textLabel(localized("enqueueRun.platform.label", "SuiteDriverStrings"), TextStyle::caption,
                                secondaryColor, QFont::DemiBold));
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    // This lambda may capture by reference because it is used only inside the method. The click
    // handler outlives the method and so copies platform.
    const auto segment = [&](const char* name, const QString& text, Platform platform) {
        auto* button = new QPushButton(text, row);
        button->setObjectName(QString::fromLatin1(name));
        button->setCheckable(true);
        button->setAutoDefault(false);
        // A click toggles a checkable button before this handler runs. If iOS is chosen and
        // clicked again, its segment is now unchecked, and setSelectedPlatform returns without a
        // signal because the value is the same; only the direct refresh checks it again.
        connect(button, &QPushButton::clicked, this, [this, platform] {
            model_->setSelectedPlatform(platform);
            refreshPlatforms(); // a click on the chosen segment leaves it chosen
        });
        segments->addWidget(button);
        return button;
    };
    androidSegment_ = segment("enqueueRun.platform.android", QStringLiteral("Android"), Platform::android);
    iosSegment_ = segment("enqueueRun.platform.iOS", QStringLiteral("iOS"), Platform::iOS);
    segments->addStretch(1);
    column->addLayout(segments);
    layout->addLayout(column, 1);
    return row;
}

// Builds the row for either list and stores the widgets needed later in `candidates`, a member of
// the sheet. objectPrefix starts the object names: "enqueueRun.device" gives
// "enqueueRun.deviceRow" and "enqueueRun.device.picker".
QWidget* EnqueueRunSheet::makeCandidateRow(CandidateRow& candidates, const char* objectPrefix, const char* symbol,
                                           const QString& labelText, const QString& loadingText,
                                           const QString& emptyText, const QString& refreshHelp) {
    const QString prefix = QString::fromLatin1(objectPrefix);
    auto* row = new QWidget(this);
    row->setObjectName(prefix + QStringLiteral("Row"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(10);
    layout->addWidget(symbolLabel(symbol, secondaryColor, TextStyle::body));

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(textLabel(labelText, TextStyle::caption, secondaryColor, QFont::DemiBold));

    candidates.state = new QStackedWidget(row);
    candidates.state->setObjectName(prefix + QStringLiteral(".state"));
    auto* loading = new QWidget(candidates.state);
    loading->setObjectName(prefix + QStringLiteral(".loading"));
    auto* loadingLayout = new QHBoxLayout(loading);
    loadingLayout->setContentsMargins(0, 0, 0, 0);
    loadingLayout->setSpacing(6);
    loadingLayout->addWidget(makeSmallSpinner(loading));
    loadingLayout->addWidget(textLabel(loadingText, TextStyle::callout, secondaryColor));
    loadingLayout->addStretch(1);
    candidates.picker = new QComboBox(candidates.state);
    candidates.picker->setObjectName(prefix + QStringLiteral(".picker"));
    candidates.picker->setMaximumWidth(pickerMaximumWidth);
    candidates.picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* pickerPane = new QWidget(candidates.state);
    auto* pickerLayout = new QHBoxLayout(pickerPane);
    pickerLayout->setContentsMargins(0, 0, 0, 0);
    pickerLayout->addWidget(candidates.picker);
    pickerLayout->addStretch(1);
    auto* empty = textLabel(emptyText, TextStyle::callout, orange);
    empty->setObjectName(prefix + QStringLiteral(".empty"));
    // The order of these calls matters: insertWidget appends when the index is past the end, so
    // emptyPage inserted first would land at 0 and no longer match the enum.
    candidates.state->insertWidget(loadingPage, loading);
    candidates.state->insertWidget(pickerPage, pickerPane);
    candidates.state->insertWidget(emptyPage, empty);
    column->addWidget(candidates.state);
    layout->addLayout(column, 1);

    candidates.refresh = new QToolButton(row);
    candidates.refresh->setObjectName(prefix + QStringLiteral(".refresh"));
    candidates.refresh->setText(localized("runQueue.device.refresh", "SuiteDriverStrings"));
    candidates.refresh->setToolTip(refreshHelp);
    candidates.refresh->setAutoRaise(true);
    candidates.refresh->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* refresh = candidates.refresh;
    Theme::follow(refresh, [refresh] {
        refresh->setIcon(Icons::icon("arrow.clockwise", Theme::style(Hierarchy::primary), TextStyle::body));
    });
    layout->addWidget(candidates.refresh);
    return row;
}

// With no platform selected both segments are unchecked, since an empty optional equals neither
// value. setChecked doesn't emit clicked, so nothing goes back to the model.
void EnqueueRunSheet::refreshPlatforms() {
    if (!androidSegment_) return;
    const auto options = model_->platformOptions();
    const auto selected = model_->selectedPlatform();
    androidSegment_->setChecked(selected == Platform::android);
    iosSegment_->setChecked(selected == Platform::iOS);
    androidSegment_->setVisible(std::find(options.begin(), options.end(), Platform::android) != options.end());
    iosSegment_->setVisible(std::find(options.begin(), options.end(), Platform::iOS) != options.end());
}

// Rebuilds the picker from scratch. `current` counts the placeholder: with entries A and B, 0
// shows the placeholder and 2 shows B. clear() moves the index to -1 and the first addItem to 0,
// each with a currentIndexChanged; without filling_ the handlers would take these for a choice and
// erase the model's selection.
void EnqueueRunSheet::fillRow(CandidateRow& row, const QString& placeholder, const std::vector<PickerEntry>& entries,
                              int current, bool loading, bool nothingLoaded) {
    filling_ = true;
    row.picker->clear();
    row.picker->addItem(placeholder);
    for (const auto& entry : entries) row.picker->addItem(entry.icon, entry.text, entry.id);
    row.picker->setCurrentIndex(current);
    filling_ = false;
    // The loading line only while nothing was loaded yet; a refresh keeps the picker.
    row.state->setCurrentIndex(loading && nothingLoaded ? loadingPage : !entries.empty() ? pickerPage : emptyPage);
    // Off while a load runs, so a click can't start a second one. The signal of the lowered
    // loading flag leads back here and turns it on again.
    row.refresh->setEnabled(!loading);
}

void EnqueueRunSheet::refreshTestFiles() {
    if (testFiles_.state) {
        std::vector<PickerEntry> entries;
        int current = 0;
        const auto icon = Icons::icon("shippingbox.fill", Theme::style(Hierarchy::secondary), TextStyle::body);
        for (const auto& file : model_->filteredTestFiles()) {
            entries.push_back({icon, QString::fromStdString(file.fileName), QString::fromStdString(file.id.toString())});
            // Taken after push_back, so the size already is the picker index: the first file gives
            // 1. Without a match `current` stays 0, the placeholder.
            if (model_->selectedTestFile() && model_->selectedTestFile()->id == file.id) current = static_cast<int>(entries.size());
        }
        // The last argument looks at the full list, not the filtered one. If files are loaded but
        // none fits the platform, a refresh therefore shows the empty text and not the loading
        // line.
        fillRow(testFiles_, localized("enqueueRun.testFile.placeholder", "SuiteDriverStrings"), entries, current,
                model_->isLoadingTestFiles(), model_->availableTestFiles().empty());
    }
    refreshSubmit();
}

// Works like refreshTestFiles, but picks the icon per device. Matching by id() still finds the
// selected device when a reload changed its other details.
void EnqueueRunSheet::refreshDevices() {
    if (devices_.state) {
        std::vector<PickerEntry> entries;
        int current = 0;
        for (const auto& device : model_->filteredDevices()) {
            entries.push_back({Icons::icon(device.isAndroid() ? "candybarphone" : "iphone",
                                           Theme::style(Hierarchy::secondary), TextStyle::body),
                               QString::fromStdString(device.label()), QString::fromStdString(device.id())});
            if (model_->selectedDevice() && model_->selectedDevice()->id() == device.id()) current = static_cast<int>(entries.size());
        }
        fillRow(devices_, localized("runQueue.device.placeholder", "SuiteDriverStrings"), entries, current,
                model_->isLoadingDevices(), model_->availableDevices().empty());
    }
    refreshSubmit();
}

// Both row refreshes end here, even without rows, and a platform change runs both, so Submit
// follows all three choices that canSubmit asks for.
void EnqueueRunSheet::refreshSubmit() {
    if (submit_) submit_->setEnabled(model_->canSubmit());
}

} // namespace kelvora::ui
