#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QString>

namespace kelvora::ui {

// The message of a confirmation: the format's first "%@" (else "%1") replaced once by the
// name, which is inserted as typed (placeholders inside the name stay as they are).
QString confirmationMessage(const QString& format, const QString& name);
// The localized message format of `key` with its placeholder kept for the alert to fill (a
// format looked up without its argument would give the key back).
QString confirmationFormat(std::string_view key);
// "Cancel", localized.
QString confirmationCancelLabel();

// A window-modal alert that asks to confirm a destructive action on one item: shown while a
// candidate is set, with the destructive button and "Cancel". Confirming runs the action once
// with the presented item; any way the alert goes clears the candidate. UI thread only.
template <class Item>
class ItemConfirmationAlert {
public:
    ItemConfirmationAlert(QWidget* parent, QString title, QString confirmLabel, QString messageFormat,
                          std::function<QString(const Item&)> itemName, std::function<void(const Item&)> onConfirm)
        : parent_(parent), title_(std::move(title)), confirmLabel_(std::move(confirmLabel)),
          format_(std::move(messageFormat)), itemName_(std::move(itemName)), onConfirm_(std::move(onConfirm)) {}
    ~ItemConfirmationAlert() { setCandidate(std::nullopt); }
    ItemConfirmationAlert(const ItemConfirmationAlert&) = delete;
    ItemConfirmationAlert& operator=(const ItemConfirmationAlert&) = delete;

    const std::optional<Item>& candidate() const { return candidate_; }
    QMessageBox* box() const { return box_.data(); }

    // An item shows the alert for it; none closes it.
    void setCandidate(std::optional<Item> item) {
        if (box_) {
            auto* old = box_.data();
            box_.clear();
            QObject::disconnect(old, nullptr, nullptr, nullptr);
            old->close();
            old->deleteLater();
        }
        candidate_ = std::move(item);
        if (!candidate_) return;
        auto* box = new QMessageBox(QMessageBox::Warning, title_, confirmationMessage(format_, itemName_(*candidate_)),
                                    QMessageBox::NoButton, parent_);
        box->setObjectName("itemConfirmationAlert");
        box->setTextFormat(Qt::PlainText);
        box->setWindowModality(Qt::WindowModal);
        auto* confirm = box->addButton(confirmLabel_, QMessageBox::DestructiveRole);
        confirm->setObjectName("itemConfirmationAlert.confirm");
        auto* cancel = box->addButton(confirmationCancelLabel(), QMessageBox::RejectRole);
        cancel->setObjectName("itemConfirmationAlert.cancel");
        box->setDefaultButton(qobject_cast<QPushButton*>(cancel));
        box->setEscapeButton(cancel);
        QObject::connect(box, &QMessageBox::finished, box, [this, box, confirm] {
            if (box_ != box) return;
            const bool confirmed = box->clickedButton() == confirm;
            box_.clear();
            box->deleteLater();
            if (confirmed && candidate_ && onConfirm_) {
                const Item item = *candidate_;
                onConfirm_(item);
            }
            if (!box_) candidate_.reset(); // unless the action asked for another confirmation
        });
        box_ = box;
        box->open();
    }

private:
    QWidget* parent_;
    QString title_;
    QString confirmLabel_;
    QString format_;
    std::function<QString(const Item&)> itemName_;
    std::function<void(const Item&)> onConfirm_;
    std::optional<Item> candidate_;
    QPointer<QMessageBox> box_;
};

} // namespace kelvora::ui
