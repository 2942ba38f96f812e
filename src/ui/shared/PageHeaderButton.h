#pragma once

#include <functional>

#include <QColor>
#include <QString>

class QToolButton;

namespace kelvora::ui {

// A list page's header action: flat, its text beside its symbol, the symbol drawn in `tint`
// again at every theme change.
QToolButton* pageHeaderButton(const QString& text, const char* symbol, const char* objectName,
                              std::function<QColor()> tint);

} // namespace kelvora::ui
