#pragma once

#include <QString>

#include "ui/base/Theme.h"

class QLabel;
class QWidget;

namespace kelvora::ui {

// A capsule badge of the presets screens: its text in `color` on the same colour at 18 %,
// medium weight; caption-2 badges (list rows) are padded 6 by 1 points, others 8 by 2.
QLabel* presetBadge(const QString& text, NamedColor color, TextStyle style, const char* objectName, QWidget* parent);

} // namespace kelvora::ui
