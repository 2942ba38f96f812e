#pragma once

#include <QString>

class QVBoxLayout;
class QWidget;

namespace kelvora::ui {

// The pieces the application detail window's sections share.

// A vertical layout on `owner` without margins.
QVBoxLayout* sectionColumn(QWidget* owner, int spacing);
// The section's title (headline) and its caption (caption, secondary, wrapped).
void addSectionHeading(QVBoxLayout& column, const QString& title, const QString& caption);
// Takes every row out of `layout`; their widgets go once the current event is over (a row's
// own button may be what asked for the redraw).
void clearSectionRows(QVBoxLayout& layout);

} // namespace kelvora::ui
