#pragma once

class QHBoxLayout;
class QWidget;

namespace kelvora::ui {

// A row that centres a word-wrapped label (or a widget holding some) at most `maxWidth` wide,
// for a column to add with addLayout. A layout asked to centre such a widget itself gives it its
// hinted width but the height it needs at the column's full width, which cuts its later lines.
QHBoxLayout* centredWrappedLine(QWidget* label, int maxWidth);

} // namespace kelvora::ui
