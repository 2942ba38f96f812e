#pragma once

#include <functional>

#include <QWidget>

class QLabel;

namespace kelvora::ui {

// A yellow strip with an error message and a "Dismiss" button.
class ErrorBannerView : public QWidget {
public:
    ErrorBannerView(const QString& message, std::function<void()> onDismiss, QWidget* parent = nullptr);
    void setMessage(const QString& message);

private:
    QLabel* message_;
};

} // namespace kelvora::ui
