#pragma once

#include <functional>

#include <QString>

class QMessageBox;
class QWidget;

namespace kelvora::ui {

// Asks to confirm a destructive action on one item: the title, the message as plain text, a
// destructive button with `confirmLabel` and "Cancel". Confirming runs `onConfirm` once, then
// `onDismiss`; any other end runs `onDismiss` alone. Returns at once.
QMessageBox* presentItemConfirmation(QWidget* parent, const QString& title, const QString& message,
                                     const QString& confirmLabel, std::function<void()> onConfirm,
                                     std::function<void()> onDismiss);

} // namespace kelvora::ui
