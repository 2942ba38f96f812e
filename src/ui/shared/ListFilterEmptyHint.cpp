/*
 * Stacks an icon, a title, an optional message and a reset button in a centred column. The widget
 * holds no filter state: a click just runs the caller's callback, and the caller decides what is
 * reset and when the hint goes away.
 */
#include "ui/shared/ListFilterEmptyHint.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Theme.h"
#include "ui/base/WrappedLine.h"

namespace kelvora::ui {

ListFilterEmptyHint::ListFilterEmptyHint(const QString& title, const std::optional<QString>& message,
                                         const std::string& icon, const QString& resetTitle,
                                         std::function<void()> onReset, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("listFilterEmptyHint"));
    // Expanding both ways claims the space the list would fill, which the two stretches then
    // share.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 48, 0, 48);
    column->setSpacing(12);
    // Paired with the equal stretch at the end of the column, this centres the content vertically;
    // removing either one would push the content to an edge.
    column->addStretch(1);

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("listFilterEmptyHint.icon"));
    // The icon name is captured by value because the callback can outlive the constructor's
    // reference argument.
    Theme::follow(image, [image, icon] {
        image->setPixmap(Icons::pixmap(icon, Theme::style(Hierarchy::secondary), 36, image->devicePixelRatioF()));
    });
    column->addWidget(image, 0, Qt::AlignHCenter);

    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("listFilterEmptyHint.title"));
    heading->setFont(Theme::font(TextStyle::title3, QFont::DemiBold));
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    column->addWidget(heading, 0, Qt::AlignHCenter);

    // Without a message no label is made, so no empty line or extra 12-point gap appears between
    // title and button.
    if (message) {
        auto* body = new QLabel(*message, this);
        body->setObjectName(QStringLiteral("listFilterEmptyHint.message"));
        body->setFont(Theme::font(TextStyle::body));
        Theme::follow(body, [body] { Theme::setForeground(body, Theme::style(Hierarchy::secondary)); });
        body->setAlignment(Qt::AlignCenter);
        body->setWordWrap(true);
        column->addLayout(centredWrappedLine(body, 420));
    }

    // The button sits 4 points lower than the stack's spacing alone would put it.
    auto* holder = new QWidget(this);
    auto* holderLayout = new QVBoxLayout(holder);
    // All four margins are set, since a new layout otherwise takes the style's default margins and
    // the offset would be larger than 4.
    holderLayout->setContentsMargins(0, 4, 0, 0);
    auto* reset = new QPushButton(resetTitle, holder);
    holderLayout->addWidget(reset);
    reset->setObjectName(QStringLiteral("listFilterEmptyHint.reset"));
    connect(reset, &QPushButton::clicked, this, [onReset = std::move(onReset)] {
        // A missing callback leaves the button visible but without effect, where calling an empty
        // std::function would throw.
        if (onReset) onReset();
    });
    column->addWidget(holder, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

} // namespace kelvora::ui
