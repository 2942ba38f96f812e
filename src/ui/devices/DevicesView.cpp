#include "ui/devices/DevicesView.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "domain/Platform.h"
#include "support/UserDefaults.h"

namespace kelvora::ui {

DevicesView::DevicesView(QWidget* android, QWidget* ios, UserDefaults& defaults, QWidget* parent)
    : QWidget(parent), defaults_(defaults), android_(android), ios_(ios) {
    setObjectName(QStringLiteral("devices.view"));
    setMinimumSize(520, 420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* picker = new QWidget(this);
    auto* pickerRow = new QHBoxLayout(picker);
    pickerRow->setContentsMargins(20, 16, 20, 12);
    pickerRow->setSpacing(0);
    switch_ = new QButtonGroup(this);
    switch_->setExclusive(true);
    const auto segment = [&](const QString& text, const char* id, int which) {
        auto* button = new QPushButton(text, picker);
        button->setObjectName(QString::fromLatin1(id));
        button->setCheckable(true);
        button->setMinimumWidth(120);
        switch_->addButton(button, which);
        pickerRow->addWidget(button);
    };
    segment(QStringLiteral("Android"), "devices.platform.android", 0);
    segment(QStringLiteral("iOS"), "devices.platform.ios", 1);
    pickerRow->addStretch(1);
    column->addWidget(picker);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("devices.scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget(scroll);
    auto* holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(20, 20, 20, 20);
    pages_ = new QStackedWidget(holder);
    pages_->addWidget(android_);
    pages_->addWidget(ios_);
    holderColumn->addWidget(pages_);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);

    const auto stored = defaults_.string(selectedPlatformKey);
    show(stored && *stored == toRaw(Platform::iOS));
    QObject::connect(switch_, &QButtonGroup::idClicked, this, [this](int which) { select(which == 1); });
}

bool DevicesView::showsIos() const { return pages_->currentWidget() == ios_; }

void DevicesView::select(bool ios) {
    defaults_.setString(selectedPlatformKey, toRaw(ios ? Platform::iOS : Platform::android));
    show(ios);
}

void DevicesView::show(bool ios) {
    switch_->button(ios ? 1 : 0)->setChecked(true);
    pages_->setCurrentWidget(ios ? ios_ : android_);
}

} // namespace kelvora::ui
