/*
 * Keeps a copy of the monitor's status and passes its alert requests on, both through the poster
 * so that the work runs on the UI thread. The copy changes before statusChanged is emitted, so a
 * slot already reads the new value. The monitor is held by reference and must outlive this object.
 */
#include "ui/shell/ConnectivityStatusModel.h"

#include "ui/base/Texts.h"

namespace kelvora::ui {

ConnectivityStatusModel::ConnectivityStatusModel(ProductionConnectivityMonitorViewModel& monitor,
                                                 ShellAlertPresenter presentAlert, QObject* parent)
    : QObject(parent), monitor_(monitor), presentAlert_(std::move(presentAlert)), status_(monitor.status.get()) {
    const auto target = poster_.handle();
    statusConnection_ = monitor_.status.changed.connect([this, target](const ConnectivityStatus& status) {
        target.run([this, status] {
            // A repeated status emits nothing.
            if (status_ == status) return;
            status_ = status;
            Q_EMIT statusChanged();
        });
    });
    alertConnection_ = monitor_.alertRequested.connect([this, target](const ConnectivityAlert& alert) {
        target.run([this, alert] {
            // With an empty presenter the request is dropped.
            if (!presentAlert_) return;
            presentAlert_({alert.isWarning ? ShellAlert::Style::warning : ShellAlert::Style::informational,
                           localized(alert.message), localized(alert.informativeText), {}},
                          {});
        });
    });
}

QString ConnectivityStatusModel::statusLine() const {
    // The label is translated first, then placed into the translated line.
    return localized("Status: %@", "ShellStrings", {localized(label(status_)).toStdString()});
}

} // namespace kelvora::ui
