#include "ui/livesession/LiveColumnParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

LiveColumnParts::Header LiveColumnParts::addHeader(QVBoxLayout* column, QWidget* owner, const char* symbol,
                                                   const QString& title, const char* countName) {
    auto* header = new QWidget(owner);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(4);
    auto* icon = new QLabel(header);
    icon->setPixmap(Icons::pixmap(symbol, Theme::style(Hierarchy::primary), Icons::pixelSize(TextStyle::headline)));
    auto* label = new QLabel(title, header);
    label->setFont(Theme::font(TextStyle::headline));
    auto* count = new QLabel(header);
    count->setObjectName(QString::fromLatin1(countName));
    count->setFont(Theme::font(TextStyle::caption));
    Theme::setForeground(count, Theme::style(Hierarchy::secondary));
    row->addWidget(icon);
    row->addWidget(label);
    row->addStretch(1);
    column->addWidget(header);
    column->addWidget(divider(owner));
    return {row, count};
}

QFrame* LiveColumnParts::divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    return line;
}

LiveColumnParts::EmptyState LiveColumnParts::emptyState(QStackedWidget* body, const char* symbol, int symbolSize,
                                                        const QString& title, const char* titleName,
                                                        const QString& detail, const char* detailName) {
    auto* page = new QWidget(body);
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    auto* icon = new QLabel(page);
    icon->setPixmap(Icons::pixmap(symbol, Theme::style(Hierarchy::secondary), symbolSize));
    auto* titleLabel = new QLabel(title, page);
    titleLabel->setObjectName(QString::fromLatin1(titleName));
    titleLabel->setFont(Theme::font(TextStyle::callout));
    Theme::setForeground(titleLabel, Theme::style(Hierarchy::secondary));
    auto* detailLabel = new QLabel(detail, page);
    detailLabel->setObjectName(QString::fromLatin1(detailName));
    detailLabel->setFont(Theme::font(TextStyle::caption));
    Theme::setForeground(detailLabel, Theme::style(Hierarchy::tertiary));
    for (QLabel* label : {icon, titleLabel, detailLabel}) {
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    column->addStretch(1);
    body->addWidget(page);
    return {page, titleLabel, detailLabel};
}

} // namespace kelvora::ui
