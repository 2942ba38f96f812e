#pragma once

#include <optional>
#include <vector>

#include <QColor>
#include <QString>

#include "ui/base/Theme.h"
#include "ui/review/SessionOverviewContent.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace kelvora::ui::review {

// A label in a text style, selectable when asked, with an object name when given.
QLabel* styledLabel(const QString& text, TextStyle style, const char* objectName = nullptr, bool selectable = false);
// A label in a named colour, or the secondary foreground without one.
void tint(QLabel* label, std::optional<NamedColor> color);
// A group box titled with an icon and a headline text; its content goes into the returned layout.
QGroupBox* titledBox(const QString& title, const char* symbol, const char* objectName, QVBoxLayout** content);
// Label on the leading side, value on the trailing side, the value selectable.
void addRows(QVBoxLayout* layout, const std::vector<overview::Row>& rows, const char* objectPrefix);
// A flat button that looks like a link.
QPushButton* linkButton(const QString& text, const char* objectName);
// An icon drawn from the symbol table.
QLabel* symbolLabel(const char* symbol, const QColor& color, int size);
QWidget* horizontalDivider();

} // namespace kelvora::ui::review
