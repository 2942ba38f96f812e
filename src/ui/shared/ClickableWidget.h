#pragma once

#include <functional>

#include <QWidget>

class QMouseEvent;

namespace kelvora::ui {

// A plain area with a pointing-hand cursor that calls `onClick` when the left button is
// released over it (a press that leaves the area first clicks nothing).
class ClickableWidget : public QWidget {
public:
    explicit ClickableWidget(std::function<void()> onClick, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onClick_;
};

} // namespace kelvora::ui
