/*
 * Builds a window-modal message box for one destructive action and reports its end through two
 * callbacks. The single finished signal serves both outcomes, and the clicked button tells them
 * apart.
 */
#include "ui/applications/ItemConfirmation.h"

#include <QMessageBox>
#include <QPushButton>

#include "ui/base/Texts.h"

namespace kelvora::ui {

QMessageBox* presentItemConfirmation(QWidget* parent, const QString& title, const QString& message,
                                     const QString& confirmLabel, std::function<void()> onConfirm,
                                     std::function<void()> onDismiss) {
    auto* box = new QMessageBox(parent);
    box->setObjectName("itemConfirmation");
    // The box deletes itself once closed, so a caller must not keep a plain pointer to it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setWindowTitle(title);
    // The message carries user data: never read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(message);
    auto* confirm = box->addButton(confirmLabel, QMessageBox::DestructiveRole);
    confirm->setObjectName("itemConfirmation.confirm");
    auto* cancel = box->addButton(localized("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName("itemConfirmation.cancel");
    // Enter and Escape both lead to Cancel, so confirming takes a deliberate choice.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, confirm, onConfirm = std::move(onConfirm), onDismiss = std::move(onDismiss)] {
                         if (box->clickedButton() == confirm && onConfirm) onConfirm();
                         if (onDismiss) onDismiss();
                     });
    // open() does not wait, so the callbacks run after this function has returned.
    box->open();
    return box;
}

} // namespace kelvora::ui
