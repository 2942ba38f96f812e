#pragma once

#include <QObject>

class QSocketNotifier;

namespace kelvora {

// Turns SIGTERM, SIGINT and SIGHUP into an end of the event loop (through a self-pipe, as a
// signal handler may only write a byte), so the termination handling runs and the process
// ends with status 0, whether or not every window agrees to close.
class TerminationSignal : public QObject {
public:
    explicit TerminationSignal(QObject* parent = nullptr);
    ~TerminationSignal() override;

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace kelvora
