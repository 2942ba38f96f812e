#include "ui/applications/ApplicationsInfoContent.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "config/BundleInfo.h"
#include "ui/base/DesktopServices.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/Toast.h"
#include "ui/shared/DeveloperContactRow.h"

namespace kelvora::ui {

namespace {

QLabel* infoText(const QString& text, TextStyle style, bool secondary) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Theme::font(style));
    if (secondary) Theme::follow(label, [label] { Theme::setForeground(label, Theme::style(Hierarchy::secondary)); });
    return label;
}

QLabel* infoSymbol(const char* symbol, int size, bool accent) {
    auto* label = new QLabel;
    Theme::follow(label, [label, symbol, size, accent] {
        const auto color = accent ? Theme::color(NamedColor::accent) : Theme::style(Hierarchy::secondary);
        label->setPixmap(Icons::pixmap(symbol, color, size, label->devicePixelRatioF()));
    });
    return label;
}

QFrame* infoDivider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

void addInfoSection(QVBoxLayout& column, const char* title, const char* body, const char* name) {
    auto* section = new QVBoxLayout;
    section->setSpacing(8);
    auto* heading = infoText(localized(title), TextStyle::headline, false);
    heading->setFont(Theme::font(TextStyle::headline, QFont::DemiBold));
    section->addWidget(heading);
    auto* paragraph = infoText(localized(body), TextStyle::body, false);
    paragraph->setObjectName(name);
    section->addWidget(paragraph);
    column.addLayout(section);
}

} // namespace

std::string ApplicationsInfoContent::developerContactEmail() {
    return BundleInfo::main().string("DEVELOPER_CONTACT_EMAIL").value_or("");
}

ApplicationsInfoContent::ApplicationsInfoContent(std::string contactEmail, ClipboardService& clipboard,
                                                 Scheduler& scheduler, std::function<void()> onAddTapped,
                                                 QWidget* parent)
    : QWidget(parent), contactEmail_(std::move(contactEmail)), clipboard_(clipboard) {
    setObjectName("applications.info");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName("applications.info.scroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(scroll);

    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);

    auto* header = new QVBoxLayout;
    header->setSpacing(8);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(infoSymbol("app.badge.checkmark", 40, true));
    auto* title = infoText(localized("What is a Tested Application?"), TextStyle::largeTitle, false);
    title->setFont(Theme::font(TextStyle::largeTitle, QFont::Bold));
    title->setObjectName("applications.info.heading");
    titleRow->addWidget(title, 1);
    header->addLayout(titleRow);
    auto* intro = infoText(localized("applications.info.intro"), TextStyle::body, true);
    intro->setObjectName("applications.info.intro");
    header->addWidget(intro);
    column->addLayout(header);

    column->addWidget(infoDivider());
    addInfoSection(*column, "Why Register an Application", "applications.info.why", "applications.info.why");
    column->addWidget(infoDivider());
    addInfoSection(*column, "What an Application Record Contains", "applications.info.record",
                   "applications.info.record");
    column->addWidget(infoDivider());
    addInfoSection(*column, "Application Lifecycle", "applications.info.lifecycle", "applications.info.lifecycle");
    column->addWidget(infoDivider());

    if (onAddTapped) {
        auto* addRow = new QHBoxLayout;
        addRow->setContentsMargins(0, 8, 0, 0);
        auto* add = new QPushButton(localized("New Application"));
        add->setObjectName("applications.info.add");
        add->setDefault(true);
        add->setMinimumHeight(32);
        Theme::follow(add, [add] { add->setIcon(Icons::icon("plus", Theme::style(Hierarchy::primary), TextStyle::body)); });
        connect(add, &QPushButton::clicked, this, [onAddTapped] { onAddTapped(); });
        addRow->addStretch(1);
        addRow->addWidget(add);
        addRow->addStretch(1);
        column->addLayout(addRow);
    } else {
        auto* hintRow = new QHBoxLayout;
        hintRow->setSpacing(8);
        hintRow->addWidget(infoSymbol("plus.circle", Icons::pixelSize(TextStyle::callout), true));
        auto* hint = infoText(localized("Click \"+ New Application\" in the toolbar to register your first application."),
                              TextStyle::callout, true);
        hint->setObjectName("applications.info.toolbarHint");
        hintRow->addWidget(hint, 1);
        column->addLayout(hintRow);
    }

    column->addWidget(new DeveloperContactRow(contactEmail_, "applications.info.contact", [this] { copyContact(); }));
    column->addStretch(1);

    scroll->setWidget(inner);
    toast_ = new Toast(this, scheduler);
    toast_->setObjectName("applications.info.toast");
}

void ApplicationsInfoContent::copyContact() {
    clipboard_.copyText(contactEmail_);
    // A second copy while it shows keeps the first one's hide time.
    toast_->showMessage(QStringLiteral("✓ ") + localized("Copied!"), copiedToastDuration, Toast::Repeat::keepFirst);
}

} // namespace kelvora::ui
