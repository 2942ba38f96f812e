#pragma once

#include <QDialog>

namespace kelvora::ui {

// A titled sheet with a close button around explanatory content; the close button and
// Escape end it.
class InfoSheet : public QDialog {
public:
    InfoSheet(const QString& title, QWidget* content, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {720, 680}; }
};

} // namespace kelvora::ui
