#pragma once

#include <functional>
#include <vector>

#include <QObject>
#include <QString>

#include "support/Signal.h"
#include "support/Uuid.h"
#include "ui/base/UiPoster.h"

namespace kelvora {
class SessionFinalizationHandler;
}

namespace kelvora::ui {

// The finalize question of one session as its window shows it: the handler's alert fields,
// re-posted to the UI thread, for this session only. The answers run where the handler runs
// (its lifecycle queue) and return at once. UI thread only.
class SessionFinalizePrompt : public QObject {
    Q_OBJECT

public:
    using Dispatch = std::function<void(std::function<void()>)>;

    // Without a handler the question never shows.
    SessionFinalizePrompt(SessionFinalizationHandler* handler, Uuid sessionId, Dispatch dispatch,
                          QObject* parent = nullptr);
    ~SessionFinalizePrompt() override;

    // The handler's question is open and about this session.
    bool isShown() const;
    int countdown() const;
    int extraTimeSeconds() const;
    // "Auto-terminating in <b>n</b> s" and "Take extra ns", localized.
    static QString countdownText(const QString& seconds);
    static QString extraTimeText(const QString& seconds);

    void confirm();
    void takeExtraTime();

Q_SIGNALS:
    void changed();

private:
    SessionFinalizationHandler* handler_;
    Uuid sessionId_;
    Dispatch dispatch_;
    std::vector<Connection> connections_;
    UiPoster poster_{this};
};

} // namespace kelvora::ui
