#pragma once

#include <QObject>
#include <QString>

#include "backend/ProductionConnectivityCheck.h"
#include "support/Signal.h"
#include "ui/base/UiPoster.h"
#include "ui/shell/ShellAlert.h"

namespace kelvora::ui {

// The Utilities menu's view of the production connectivity test: the status line follows
// the monitor on the UI thread, and the alert of a finished test is shown from there.
class ConnectivityStatusModel : public QObject {
    Q_OBJECT

public:
    ConnectivityStatusModel(ProductionConnectivityMonitorViewModel& monitor, ShellAlertPresenter presentAlert,
                            QObject* parent = nullptr);

    ConnectivityStatus status() const { return status_; }
    // "Status: " and the status label, through the catalogue.
    QString statusLine() const;
    // Starts a test unless one runs.
    void testConnectivity() { monitor_.testConnectivity(); }

Q_SIGNALS:
    void statusChanged();

private:
    ProductionConnectivityMonitorViewModel& monitor_;
    ShellAlertPresenter presentAlert_;
    ConnectivityStatus status_;
    UiPoster poster_{this};
    Connection statusConnection_;
    Connection alertConnection_;
};

} // namespace kelvora::ui
