#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include "support/AppLogger.h"

class QWidget;

namespace kelvora::ui {

// What every harness coordinator shares: the two triggers that open its window once the
// application runs ("mainQueueAsync", queued at start, and "didBecomeActive"), removed by the
// first open; bringing a window to the front; and the optional grab of the window once laid
// out (KELVORA_UITEST_GRAB=<file>), for tests that photograph it. UI thread only.
class UITestLaunchCoordinator : public QObject {
public:
    struct Window {
        QString objectName;
        QString title;
        QSize size;
        QSize minimumSize;
    };

    explicit UITestLaunchCoordinator(std::optional<std::filesystem::path> grabFile, QObject* parent = nullptr);
    ~UITestLaunchCoordinator() override;

    // Disconnects the triggers that have not run yet.
    void removeObservers();
    bool hasObservers() const { return observing_; }

protected:
    // Queues `open("mainQueueAsync")` and follows activation with `open("didBecomeActive")`.
    void schedule();
    virtual void open(const std::string& via) = 0;

    // A harness window: top-level, centred, its size and minimum set; kept when closed.
    std::unique_ptr<QWidget> makeWindow(const Window& window, QWidget* content) const;
    // Shows, raises and activates `window`, then writes its grab when one was asked for.
    void showInFront(QWidget& window);

    AppLogger logger_{"AppLifecycle"};

private:
    std::optional<std::filesystem::path> grabFile_;
    bool grabbed_ = false;
    bool observing_ = false;
    QMetaObject::Connection activation_;
};

} // namespace kelvora::ui
