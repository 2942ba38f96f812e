/*
 * Builds a self-deleting QMessageBox from a ShellAlert and opens it without waiting; a click
 * arrives later through the callback, as the position of its title in the button list.
 */
#include "ui/shell/ShellAlert.h"

#include <memory>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include "ui/base/Texts.h"

namespace kelvora::ui {

void presentShellAlert(QWidget* parent, const ShellAlert& alert, std::function<void(int button)> onChosen) {
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(alert.style == ShellAlert::Style::warning ? QMessageBox::Warning : QMessageBox::Information);
    box->setText(alert.message);
    box->setInformativeText(alert.informativeText);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // An empty list becomes a single OK button, so index 0 exists whatever the caller passed.
    const QStringList titles = alert.buttons.isEmpty() ? QStringList{localized("OK")} : alert.buttons;
    auto buttons = std::make_shared<std::vector<QAbstractButton*>>();
    for (int i = 0; i < titles.size(); ++i) {
        auto* button = box->addButton(titles[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        buttons->push_back(button);
        if (i == 0) box->setDefaultButton(button);
    }
    // With the box as context, the connection and the callback it holds end with the box. A click
    // on the second button reports 1.
    if (onChosen)
        QObject::connect(box, &QMessageBox::buttonClicked, box,
                         [buttons, callback = std::move(onChosen)](QAbstractButton* clicked) {
                             for (std::size_t i = 0; i < buttons->size(); ++i)
                                 if ((*buttons)[i] == clicked) callback(static_cast<int>(i));
                         });
    box->open();
}

} // namespace kelvora::ui
