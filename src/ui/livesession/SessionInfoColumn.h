#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QWidget;

namespace kelvora::ui {

class SessionRunControls;

// The left column of the live session window: the run controls (or "Run Session" while the
// session has not run) and the toast over its bottom. Visibility follows the controls' model;
// no button is ever disabled.
class SessionInfoColumn final : public QWidget {
public:
    explicit SessionInfoColumn(SessionRunControls& controls, QWidget* parent = nullptr);

    // Re-reads what the controls show (status, device, routing).
    void refresh();

private:
    void placeToast();
    void resizeEvent(QResizeEvent* event) override;

    SessionRunControls& controls_;
    QPushButton* runSession_;
    QWidget* group_;
    QWidget* pauseRow_;
    QPushButton* skip_;
    QPushButton* stop_;
    QPushButton* stopEmulator_;
    QLabel* toast_;
};

} // namespace kelvora::ui
