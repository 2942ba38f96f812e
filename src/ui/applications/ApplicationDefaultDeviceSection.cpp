/*
 * Shows one picker row per platform and keeps both in step with the model. A pick goes to the
 * model's choose(), which emits changed(), and that redraws both rows from the model, so the
 * section holds no selection of its own. The rows depend on entries() giving the same order when
 * drawing and when a pick is handled, since a pick arrives as an index.
 */
#include "ui/applications/ApplicationDefaultDeviceSection.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/applications/ApplicationDefaultDeviceModel.h"
#include "ui/applications/ApplicationSectionParts.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

ApplicationDefaultDeviceSection::ApplicationDefaultDeviceSection(ApplicationDefaultDeviceModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName("appDefaultDevices");
    auto* column = sectionColumn(this, 6);
    addSectionHeading(*column, localized("Default devices on this Mac"), localized("appFolders.subtitle"));

    // Builds one row and connects its picker. The returned Row holds plain pointers to widgets
    // that the layout hands to their Qt parent.
    const auto makeRow = [&](const char* label, Platform platform) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        auto* text = new QLabel(localized(label));
        text->setMinimumWidth(150);
        line->addWidget(text);
        Row row{new QProgressBar, new QComboBox};
        // An equal minimum and maximum of 0 makes Qt draw a moving busy bar instead of a
        // percentage.
        row.busy->setRange(0, 0);
        row.busy->setTextVisible(false);
        row.busy->setFixedWidth(40);
        row.busy->setObjectName(platform == Platform::android ? "appDefaultDevices.android.busy"
                                                               : "appDefaultDevices.iOS.busy");
        row.picker->setObjectName(platform == Platform::android ? "appDefaultDevices.android"
                                                                 : "appDefaultDevices.iOS");
        row.picker->setMaximumWidth(pickerMaximumWidth);
        row.picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        row.picker->setMinimumContentsLength(12);
        line->addWidget(row.busy);
        line->addWidget(row.picker, 1);
        line->addStretch(0);
        column->addLayout(line);
        // activated comes from the user's picks and not from setCurrentIndex(), so a redraw cannot
        // write to the store.
        connect(row.picker, &QComboBox::activated, this, [this, platform](int index) {
            const auto entries = model_.entries(platform);
            // The entries are built anew at the time of the pick, so the index is checked against
            // the current list before use.
            if (index < 0 || index >= static_cast<int>(entries.size())) return;
            model_.choose(platform, entries[static_cast<std::size_t>(index)].value);
        });
        return row;
    };
    android_ = makeRow("Default emulator (Android)", Platform::android);
    ios_ = makeRow("Default simulator (iOS)", Platform::iOS);
    connect(&model_, &ApplicationDefaultDeviceModel::changed, this, [this] { render(); });
    render();
}

QComboBox* ApplicationDefaultDeviceSection::picker(Platform platform) const {
    return platform == Platform::android ? android_.picker : ios_.picker;
}

void ApplicationDefaultDeviceSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs on every show; the model ignores all calls after the first.
    model_.load();
}

void ApplicationDefaultDeviceSection::render() {
    renderRow(Platform::android, android_);
    renderRow(Platform::iOS, ios_);
}

void ApplicationDefaultDeviceSection::renderRow(Platform platform, const Row& row) {
    row.busy->setVisible(model_.isDiscovering(platform));
    // Clearing and refilling moves the current index several times; the blocker keeps those
    // passing states from anyone listening to the picker.
    const QSignalBlocker quiet(row.picker);
    row.picker->clear();
    const auto stored = model_.storedDefault(platform);
    int selected = 0;
    const auto entries = model_.entries(platform);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        row.picker->addItem(entries[i].text);
        // With nothing stored, both sides are empty optionals and the None entry matches. With "B"
        // stored and entries None, A, B, the match is at 2.
        if (entries[i].value == stored) selected = static_cast<int>(i);
    }
    row.picker->setCurrentIndex(selected);
}

} // namespace kelvora::ui
