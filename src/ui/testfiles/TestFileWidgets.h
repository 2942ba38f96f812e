#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QFont>
#include <QString>

#include "domain/Platform.h"
#include "ui/base/Theme.h"

class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace kelvora::ui::testfiles {

// The text style's size in the system's fixed-pitch face.
QFont monospacedFont(TextStyle style);
// The symbol of a build's platform: a device glyph per platform, a document without one.
const char* platformSymbol(std::optional<Platform> platform);
// A thin horizontal rule between the parts of a sheet.
QFrame* divider();
// A symbol sized for the text style, tinted with `color` (read again on a change of theme).
QLabel* symbolLabel(const char* symbol, std::function<QColor()> color, TextStyle style);
// A text in the style and weight, in `color` when one is given.
QLabel* textLabel(const QString& text, TextStyle style, std::function<QColor()> color = {},
                  QFont::Weight weight = QFont::Normal);
QColor secondaryColor();
// The header of a sheet, then a divider: the platform's symbol and the title over the subtitle,
// with `trailing` (when given) at the end of the row. Returns the subtitle's label.
QLabel* addSheetHeader(QVBoxLayout& column, std::optional<Platform> platform, const QString& title,
                       const QString& subtitle, QWidget* trailing = nullptr);

} // namespace kelvora::ui::testfiles
