#pragma once

#include <functional>
#include <optional>
#include <utility>

#include <QDialog>
#include <QPointer>

#include "ui/base/WindowRegistry.h"

namespace kelvora::ui {

// A sheet driven by an optional item, as a screen's model holds it: an item shows the sheet
// built for it, another item replaces that sheet by one built for the new item, no item
// closes it, and a sheet the user closes clears the item through `onDismiss`. A sheet closed
// by an update never calls `onDismiss`. One sheet at a time per presenter. UI thread only.
//
// Items are compared with ==: for a view model held by pointer, the same model keeps its sheet.
template <class Item>
class SheetPresenter {
public:
    using Factory = std::function<QDialog*(const Item&)>;

    SheetPresenter(QWidget* parent, Factory factory, std::function<void()> onDismiss, bool escapeCloses = true)
        : parent_(parent), factory_(std::move(factory)), onDismiss_(std::move(onDismiss)), escapeCloses_(escapeCloses) {}
    ~SheetPresenter() { closeQuietly(); }
    SheetPresenter(const SheetPresenter&) = delete;
    SheetPresenter& operator=(const SheetPresenter&) = delete;

    void update(const std::optional<Item>& item) {
        if (!item) {
            closeQuietly();
            return;
        }
        if (sheet_ && shown_ && *shown_ == *item) return;
        closeQuietly();
        QDialog* sheet = factory_(*item);
        if (!sheet) return;
        sheet_ = sheet;
        shown_ = *item;
        connection_ = QObject::connect(sheet, &QDialog::finished, sheet, [this] {
            sheet_.clear();
            shown_.reset();
            if (onDismiss_) onDismiss_();
        });
        presentSheet(sheet, parent_, escapeCloses_);
    }

    QDialog* sheet() const { return sheet_.data(); }

private:
    void closeQuietly() {
        shown_.reset();
        if (!sheet_) return;
        QObject::disconnect(connection_);
        sheet_->close();
        sheet_.clear();
    }

    QWidget* parent_;
    Factory factory_;
    std::function<void()> onDismiss_;
    bool escapeCloses_;
    QPointer<QDialog> sheet_;
    std::optional<Item> shown_;
    QMetaObject::Connection connection_;
};

} // namespace kelvora::ui
