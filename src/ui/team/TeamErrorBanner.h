#pragma once

#include <functional>

#include <QFrame>

class QLabel;
class QToolButton;

namespace kelvora::ui {

// A dismissible one-row error of the team screens: a yellow warning symbol, the message (two
// lines at most), and an xmark that runs `onDismiss` once. Keeps no state of its own: the
// screen decides when it shows and clears its error in `onDismiss`.
class TeamErrorBanner : public QFrame {
public:
    TeamErrorBanner(const QString& message, std::function<void()> onDismiss, QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QLabel* messageLabel() const { return message_; }
    QToolButton* dismissButton() const { return dismiss_; }

private:
    QLabel* message_;
    QToolButton* dismiss_;
    std::function<void()> onDismiss_;
    bool dismissed_ = false;
};

} // namespace kelvora::ui
