#pragma once

#include <QWidget>

#include <string>

#include "domain/TestSession.h"
#include "support/Clock.h"
#include "ui/shared/SessionStatusAppearance.h"

class QLabel;

namespace kelvora::ui {

// The coloured status of a session with its symbol; a running one also shows the elapsed
// time its caller formats.
class SessionStatusLabel : public QWidget {
public:
    explicit SessionStatusLabel(QWidget* parent = nullptr);
    // `now` decides whether a running session is stale.
    void setSession(const TestSession& session, const QString& elapsedTime, TimePoint now);

    QString title() const;
    QString elapsedText() const;
    bool showsElapsedTime() const;

private:
    void restyle();

    std::string symbol_;
    SessionStatusAppearance::Tone tone_ = SessionStatusAppearance::Tone::secondary;
    QLabel* icon_;
    QLabel* title_;
    QLabel* elapsed_;
};

} // namespace kelvora::ui
