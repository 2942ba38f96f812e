#include "ui/shared/TestEntityStatusBadge.h"

#include "ui/base/Texts.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

TestEntityStatusBadge::TestEntityStatusBadge(TestEntityStatus status, QWidget* parent)
    : QLabel(parent), status_(status) {
    setObjectName("testEntityStatusBadge");
    setTextFormat(Qt::PlainText);
    setStatus(status);
}

void TestEntityStatusBadge::setStatus(TestEntityStatus status) {
    status_ = status;
    setText(localized(status == TestEntityStatus::ready ? "status.ready" : "status.draft"));
    setProperty("status", QString::fromUtf8(toRaw(status).data()));
    styleAsTag(this, status == TestEntityStatus::ready ? NamedColor::green : NamedColor::orange);
}

void TestEntityStatusBadge::styleAsTag(QLabel* label, NamedColor color) {
    label->setFont(Theme::font(TextStyle::caption2, QFont::DemiBold));
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Theme::follow(label, [label, color] {
        const QColor text = Theme::color(color);
        const QColor fill = Theme::color(color, 0.2);
        label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2,%3,%4,%5); border-radius: 3px;"
                                            " padding: 1px 5px; }")
                                 .arg(text.name())
                                 .arg(fill.red())
                                 .arg(fill.green())
                                 .arg(fill.blue())
                                 .arg(fill.alphaF()));
    });
}

} // namespace kelvora::ui
