#pragma once

#include <QWidget>

namespace kelvora::ui {

// A green (found) or red dot with a soft ring and a tooltip; takes no space when not visible.
class StatusDotView : public QWidget {
public:
    StatusDotView(bool isFound, bool isVisible, const QString& helpText, QWidget* parent = nullptr);
    void setState(bool isFound, bool isVisible);
    bool isFound() const { return found_; }
    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool found_;
};

} // namespace kelvora::ui
