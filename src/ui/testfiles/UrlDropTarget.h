#pragma once

#include <functional>
#include <utility>

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QList>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include "ui/base/Theme.h"

namespace kelvora::ui {

// A widget that takes dropped URLs: the whole list goes to `onDrop`, whose answer is the drop's
// result. While a drag carrying URLs hovers over it, a dashed accent outline on a light accent
// tint covers it; the outline takes no clicks.
template <class Base>
class UrlDropTarget : public Base {
public:
    template <class... Args>
    explicit UrlDropTarget(std::function<bool(const QList<QUrl>&)> onDrop, Args&&... args)
        : Base(std::forward<Args>(args)...), onDrop_(std::move(onDrop)) {
        this->setAcceptDrops(true);
    }
    bool isDropTargeted() const { return targeted_; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (!event->mimeData()->hasUrls()) return event->ignore();
        setTargeted(true);
        event->acceptProposedAction();
    }
    void dragLeaveEvent(QDragLeaveEvent* event) override {
        setTargeted(false);
        Base::dragLeaveEvent(event);
    }
    void dropEvent(QDropEvent* event) override {
        setTargeted(false);
        if (onDrop_ && onDrop_(event->mimeData()->urls())) {
            event->acceptProposedAction();
        } else {
            event->setDropAction(Qt::IgnoreAction);
            event->ignore();
        }
    }
    void paintEvent(QPaintEvent* event) override {
        Base::paintEvent(event);
        if (!targeted_) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(Theme::color(NamedColor::accent), 2);
        pen.setDashPattern({3, 3}); // in pen widths: 6 points on, 6 off
        painter.setPen(pen);
        painter.setBrush(Theme::color(NamedColor::accent, 0.06));
        painter.drawRoundedRect(QRectF(this->rect()).adjusted(1, 1, -1, -1), 8, 8);
    }

private:
    void setTargeted(bool value) {
        if (targeted_ == value) return;
        targeted_ = value;
        this->update();
    }

    std::function<bool(const QList<QUrl>&)> onDrop_;
    bool targeted_ = false;
};

} // namespace kelvora::ui
