#include "ui/devices/DeviceSetupWidgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "preflight/FeatureAvailability.h"
#include "ui/base/DesktopServices.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/WrappedLine.h"
#include "ui/shared/StatusDotView.h"

namespace kelvora::ui {

namespace {

QLabel* secondaryLabel(const QString& text, TextStyle style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(Theme::font(style));
    label->setWordWrap(true);
    Theme::follow(label, [label] { Theme::setForeground(label, Theme::style(Hierarchy::secondary)); });
    return label;
}

} // namespace

SetupGuideView::SetupGuideView(const Keys& keys, std::string_view url, UrlOpener& opener, QWidget* parent)
    : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new QGroupBox(localized(keys.title, Texts::setupStrings), this);
    box->setFont(Theme::font(TextStyle::headline));
    outer->addWidget(box);

    auto* column = new QVBoxLayout(box);
    column->setSpacing(12);
    auto* intro = secondaryLabel(localized(keys.intro, Texts::setupStrings), TextStyle::callout, box);
    column->addWidget(intro);

    auto* steps = new QGridLayout();
    steps->setHorizontalSpacing(8);
    steps->setVerticalSpacing(8);
    steps->setColumnMinimumWidth(0, 16);
    steps->setColumnStretch(1, 1);
    for (int i = 0; i < 4; ++i) {
        auto* number = new QLabel(QString::number(i + 1), box);
        number->setFont(Theme::font(TextStyle::callout, QFont::DemiBold));
        number->setAlignment(Qt::AlignRight | Qt::AlignTop);
        Theme::follow(number, [number] { Theme::setForeground(number, Theme::style(Hierarchy::secondary)); });
        steps->addWidget(number, i, 0, Qt::AlignTop);
        auto* text = secondaryLabel(localized(keys.steps[static_cast<std::size_t>(i)], Texts::setupStrings),
                                    TextStyle::callout, box);
        steps->addWidget(text, i, 1, Qt::AlignTop);
    }
    column->addLayout(steps);

    auto* link = new QPushButton(localized(keys.downloadLink, Texts::setupStrings), box);
    link->setObjectName(QStringLiteral("setup.guideDownloadLink"));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setFont(Theme::font(TextStyle::callout));
    Theme::follow(link, [link] {
        link->setIcon(Icons::icon("arrow.up.right.square", Theme::color(NamedColor::accent), TextStyle::callout));
        Theme::setForeground(link, Theme::color(NamedColor::accent));
    });
    QObject::connect(link, &QPushButton::clicked, link, [&opener, address = std::string(url)] {
        opener.openUrl(address);
    });
    column->addWidget(link, 0, Qt::AlignLeft);
}

ToolingUnavailableBanner::ToolingUnavailableBanner(const QString& title, const QString& message, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(48, 48, 48, 48);
    column->setSpacing(16);
    column->addStretch(1);
    auto* symbol = new QLabel(this);
    symbol->setAlignment(Qt::AlignCenter);
    Theme::follow(symbol, [symbol] {
        symbol->setPixmap(Icons::pixmap("xmark.circle", Theme::style(Hierarchy::secondary), 48, symbol->devicePixelRatioF()));
    });
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("devices.unavailableTitle"));
    heading->setFont(Theme::font(TextStyle::title3, QFont::Bold));
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading, 0, Qt::AlignHCenter);
    auto* text = secondaryLabel(message, TextStyle::body, this);
    text->setAlignment(Qt::AlignCenter);
    column->addLayout(centredWrappedLine(text, 360));
    column->addStretch(1);
}

ToolingGatedPage::ToolingGatedPage(FeatureAvailability* availability, Available available, QWidget* parent)
    : QWidget(parent), availability_(availability), available_(available) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    outer->addWidget(stack_);
}

ToolingGatedPage::~ToolingGatedPage() = default;

void ToolingGatedPage::setBodies(QWidget* content, QWidget* banner) {
    content_ = content;
    banner_ = banner;
    stack_->addWidget(content_);
    stack_->addWidget(banner_);
    // Reports arrive on the preflight's thread.
    if (availability_) availabilityChanged_ = availability_->observe([target = poster_.handle(), this] {
        target.post([this] { chooseBody(); });
    });
    chooseBody();
}

bool ToolingGatedPage::showsBanner() const { return banner_ && stack_->currentWidget() == banner_; }

void ToolingGatedPage::chooseBody() {
    const bool available = !availability_ || (availability_->*available_)();
    stack_->setCurrentWidget(available ? content_ : banner_);
}

QWidget* makeSmallSpinner(QWidget* parent) {
    auto* spinner = new QProgressBar(parent);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(28, 8);
    return spinner;
}

QToolButton* makeRowActionButton(const QString& text, std::string_view symbol, const QColor& color,
                                 const QString& objectName, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(text);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFont(Theme::font(TextStyle::caption));
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(Icons::icon(symbol, color, TextStyle::caption));
    Theme::setForeground(button, color);
    return button;
}

QTableView* makeDeviceTable(QAbstractItemModel* model, int sortRole, const QString& objectName,
                            QSortFilterProxyModel*& proxy, QWidget* parent) {
    proxy = new QSortFilterProxyModel(parent);
    proxy->setSourceModel(model);
    proxy->setSortRole(sortRole);
    // Texts compare code unit by code unit: "1080" before "720", "17.10" before "17.5".
    proxy->setSortCaseSensitivity(Qt::CaseSensitive);
    proxy->setSortLocaleAware(false);
    auto* table = new QTableView(parent);
    table->setObjectName(objectName);
    table->setModel(proxy);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSortingEnabled(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(std::max(28, table->verticalHeader()->defaultSectionSize()));
    table->setMinimumHeight(180);
    table->setMaximumHeight(350);
    table->horizontalHeader()->setStretchLastSection(true);
    table->sortByColumn(0, Qt::AscendingOrder);
    return table;
}

DeviceCheckHeader::DeviceCheckHeader(const QString& buttonText, std::string_view symbol,
                                     const QString& buttonObjectName, const QString& hint, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto* inner = new QHBoxLayout();
    inner->setSpacing(12);
    button_ = new QPushButton(buttonText, this);
    button_->setObjectName(buttonObjectName);
    button_->setIcon(Icons::icon(symbol, Theme::style(Hierarchy::primary), TextStyle::body));
    button_->setMinimumHeight(30);
    inner->addWidget(button_);
    spinner_ = makeSmallSpinner(this);
    spinner_->hide();
    inner->addWidget(spinner_);
    dot_ = new StatusDotView(false, false, QString(), this);
    inner->addWidget(dot_);
    row->addLayout(inner);
    auto* hintLabel = secondaryLabel(hint, TextStyle::callout, this);
    hintLabel->setObjectName(buttonObjectName + QStringLiteral(".hint"));
    row->addWidget(hintLabel, 1);
}

void DeviceCheckHeader::update(bool checking, bool statusKnown, bool found, const QString& dotHelp) {
    button_->setEnabled(!checking);
    spinner_->setVisible(checking);
    dot_->setState(found, statusKnown);
    dot_->setToolTip(dotHelp);
}

} // namespace kelvora::ui
