#pragma once

#include <QPointer>
#include <QToolButton>

class QFrame;
class QLabel;

namespace kelvora::ui {

// A small info button whose popup shows a brick's verdict caveat as selectable text.
class VerdictCaveatInfoButton : public QToolButton {
public:
    explicit VerdictCaveatInfoButton(const QString& details, QWidget* parent = nullptr);

    bool isShowingDetails() const { return showing_; }
    // The open popup, or null.
    QFrame* popup() const { return popup_; }

private:
    void toggle();
    void openPopup();

    QString details_;
    bool showing_ = false;
    QPointer<QFrame> popup_;
};

} // namespace kelvora::ui
