#pragma once

class QDialog;
class QString;
class QVBoxLayout;

namespace kelvora::ui {

// The title bar of the team sheets: the title, a flexible space and "Close" (Escape, with or
// without Ctrl, rejects the dialog), then a divider.
void addSheetTitleBar(QDialog& dialog, QVBoxLayout& column, const QString& title);

} // namespace kelvora::ui
