/*
 * Builds the widgets of a list page's header: flat action buttons, the archive toggle and the
 * title row. The widgets and the layout are returned without a parent, so the caller owns them
 * until it places them. Icons are set only in the callbacks given to Theme::follow, so a theme
 * change can draw them again.
 */
#include "ui/shared/PageHeaderButton.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

QToolButton* pageHeaderButton(const QString& text, const char* symbol, const char* objectName,
                              std::function<QColor()> tint) {
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setText(text);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // `tint` is called on each run, so the icon gets the colour of the moment; a stored QColor
    // would keep the old theme's. `symbol` is held as a bare pointer, so its text must outlive the
    // button, as a string literal does.
    Theme::follow(button, [button, symbol, tint = std::move(tint)] {
        button->setIcon(Icons::icon(symbol, tint(), TextStyle::body));
    });
    return button;
}

QHBoxLayout* pageHeaderRow(const QString& title, const char* titleObjectName) {
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 10, 16, 10);
    header->setSpacing(8);
    auto* label = new QLabel(title);
    label->setObjectName(titleObjectName);
    label->setFont(Theme::font(TextStyle::title2, QFont::DemiBold));
    header->addWidget(label);
    // Takes the spare width, so widgets added later end up at the trailing edge.
    header->addStretch(1);
    return header;
}

QToolButton* pageHeaderButton(const QString& text, const char* symbol, const char* objectName) {
    return pageHeaderButton(text, symbol, objectName, [] { return Theme::color(NamedColor::accent); });
}

QCheckBox* pageShowArchivedToggle(const char* objectName) {
    auto* toggle = new QCheckBox(localized("Show Archived"));
    toggle->setObjectName(objectName);
    Theme::follow(toggle, [toggle] {
        toggle->setIcon(Icons::icon("archivebox", Theme::style(Hierarchy::primary), TextStyle::body));
    });
    return toggle;
}

} // namespace kelvora::ui
