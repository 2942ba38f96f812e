#include "ui/base/WrappedLine.h"

#include <QHBoxLayout>
#include <QWidget>

namespace kelvora::ui {

QHBoxLayout* centredWrappedLine(QWidget* label, int maxWidth) {
    label->setMaximumWidth(maxWidth);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // The label takes up to its maximum before the stretches share what is left.
    row->addStretch(1);
    row->addWidget(label, 1000);
    row->addStretch(1);
    return row;
}

} // namespace kelvora::ui
