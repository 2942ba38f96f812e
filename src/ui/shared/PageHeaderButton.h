#pragma once

#include <functional>

#include <QColor>
#include <QString>

class QCheckBox;
class QHBoxLayout;
class QToolButton;

namespace kelvora::ui {

// A list page's header action: flat, its text beside its symbol, the symbol drawn in `tint`
// again at every theme change.
QToolButton* pageHeaderButton(const QString& text, const char* symbol, const char* objectName,
                              std::function<QColor()> tint);
// The same with its symbol in the accent colour, as most list pages draw it.
QToolButton* pageHeaderButton(const QString& text, const char* symbol, const char* objectName);

// A list page's "Show Archived" toggle, with the archive box symbol.
QCheckBox* pageShowArchivedToggle(const char* objectName);

// A list page's header row: its title (title-2, demibold) at the leading edge, then room for
// the actions the page adds after it.
QHBoxLayout* pageHeaderRow(const QString& title, const char* titleObjectName);

} // namespace kelvora::ui
