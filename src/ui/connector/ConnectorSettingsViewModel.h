#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "connector/server/ConnectorController.h"
#include "support/AppLogger.h"
#include "ui/base/ModelTimer.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"
#include "ui/connector/ConnectorFeed.h"

namespace kelvora::ui {

class UiContext;

// "5 seconds ago", "2 minutes ago": the time since an instant in the locale's words.
QString relativeElapsedText(Duration elapsed, std::string_view locale = {});

// The connector pane's model: the two steps, the status line, the last request, the bridge
// update hint and the last connect failure. UI thread only.
class ConnectorSettingsViewModel : public QObject {
    Q_OBJECT

public:
    ConnectorSettingsViewModel(ConnectorFeed feed, UiContext& context, QObject* parent = nullptr);
    ~ConnectorSettingsViewModel() override;

    // Starts the connector on a worker (it reads the keychain); never throws.
    void connect();
    // Stops the connector; the last failure stays.
    void disconnect();
    void revealBridgePackage();
    void revealBridgeLog();
    // While shown, the last-request time is rewritten every second.
    void setShown(bool shown);

    bool isConnecting() const { return connecting_; }
    bool isListening() const { return status_.kind == ConnectorStatus::Kind::listening; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    QString statusText() const;
    bool hasBridgePackage() const;
    std::int64_t activityToken() const { return activityToken_; }
    std::int64_t handshakeToken() const { return handshakeToken_; }
    // None unless listening after a recorded request.
    std::optional<QString> lastRequestText() const;
    bool showsBridgeLog() const;
    // None unless the connected bridge is out of date.
    std::optional<QString> updateHint() const;
    // For assistants set up by a command line: the configuration entry naming the installed
    // bridge; none when the bridge is not installed. copyBridgeEntry puts it on the clipboard.
    std::optional<QString> bridgeEntry() const;
    void copyBridgeEntry();
    bool bridgeEntryCopied() const { return entryCopied_; }
    // While listening: where the bridge finds Kelvora, and what to do next.
    std::optional<QString> nextStepsText() const;
    Scheduler& scheduler() const;

Q_SIGNALS:
    void changed();

private:
    void reload();

    ConnectorFeed feed_;
    UiContext& context_;
    AppLogger logger_{"ConnectorSettingsVM"};
    UiPoster poster_{this};
    ModelTimer timer_;
    RequestGenerations generations_;
    std::vector<Connection> connections_;
    ScheduledWork ticker_;

    ConnectorStatus status_;
    std::optional<std::string> bridgeVersion_;
    std::int64_t activityToken_ = 0;
    std::int64_t handshakeToken_ = 0;
    std::optional<TimePoint> lastActivityAt_;
    std::optional<QString> errorMessage_;
    bool connecting_ = false;
    bool entryCopied_ = false;
};

} // namespace kelvora::ui
