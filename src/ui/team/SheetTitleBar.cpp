#include "ui/team/SheetTitleBar.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "ui/base/Texts.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

void addSheetTitleBar(QDialog& dialog, QVBoxLayout& column, const QString& title) {
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 16, 16, 16);
    auto* label = new QLabel(title);
    label->setObjectName("sheet.title");
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::font(TextStyle::title3, QFont::DemiBold));
    auto* close = new QPushButton(localized("Close"));
    close->setObjectName("sheet.close");
    close->setAutoDefault(false);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_Escape)}) {
        auto* shortcut = new QShortcut(keys, &dialog);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &dialog, &QDialog::reject);
    }
    bar->addWidget(label);
    bar->addStretch();
    bar->addWidget(close);
    column.addLayout(bar);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    column.addWidget(divider);
}

} // namespace kelvora::ui
