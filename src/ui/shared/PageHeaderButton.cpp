#include "ui/shared/PageHeaderButton.h"

#include <QToolButton>

#include "ui/base/Icons.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

QToolButton* pageHeaderButton(const QString& text, const char* symbol, const char* objectName,
                              std::function<QColor()> tint) {
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setText(text);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Theme::follow(button, [button, symbol, tint = std::move(tint)] {
        button->setIcon(Icons::icon(symbol, tint(), TextStyle::body));
    });
    return button;
}

} // namespace kelvora::ui
