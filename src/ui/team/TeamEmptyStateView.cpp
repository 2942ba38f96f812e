#include "ui/team/TeamEmptyStateView.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Theme.h"
#include "ui/base/WrappedLine.h"

namespace kelvora::ui {

TeamEmptyStateView::TeamEmptyStateView(const QString& title, const QString& message, std::string icon, QWidget* parent)
    : QWidget(parent) {
    setObjectName("teamEmptyState");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* stack = new QVBoxLayout(this);
    stack->setSpacing(16);
    stack->addStretch();

    auto* symbol = new QLabel;
    symbol->setObjectName("teamEmptyState.symbol");
    title_ = new QLabel(title);
    title_->setObjectName("teamEmptyState.title");
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(Theme::font(TextStyle::title3, QFont::DemiBold));
    message_ = new QLabel(message);
    message_->setObjectName("teamEmptyState.message");
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignHCenter);
    message_->setFont(Theme::font(TextStyle::body));

    stack->addWidget(symbol, 0, Qt::AlignHCenter);
    stack->addWidget(title_, 0, Qt::AlignHCenter);
    stack->addLayout(centredWrappedLine(message_, messageWidth));
    stack->addStretch();

    Theme::follow(this, [this, symbol, icon = std::move(icon)] {
        const auto secondary = Theme::style(Hierarchy::secondary);
        symbol->setPixmap(Icons::pixmap(icon, secondary, 48, symbol->devicePixelRatioF()));
        Theme::setForeground(message_, secondary);
    });
}

} // namespace kelvora::ui
