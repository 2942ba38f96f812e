/*
 * A signal's byte travels through a non-blocking pipe to a socket notifier, whose slot runs in the
 * event loop and ends it with status 0. The pipe is file-wide state, as a handler gets no context
 * pointer, so one instance at a time can use it.
 */
#include "app/gui/TerminationSignal.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace kelvora {

namespace {

int terminationPipe[2] = {-1, -1};

void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(terminationPipe[1], &byte, 1);
}

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

} // namespace

TerminationSignal::TerminationSignal(QObject* parent) : QObject(parent) {
    if (::pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [] {
        char buffer[16];
        // The notifier fires as long as bytes remain, so the pipe is emptied; O_NONBLOCK lets the
        // last read fail instead of hanging the loop.
        while (::read(terminationPipe[0], buffer, sizeof buffer) > 0) {
        }
        // Not quit(): a window that answers its close later (the Test Driver's confirmation)
        // declines it, and the signal would be lost.
        QCoreApplication::exit(0);
    });
    struct sigaction action{};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kQuitSignals) ::sigaction(signal, &action, nullptr);
}

TerminationSignal::~TerminationSignal() {
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // Default handling returns before the pipe closes, so a later signal doesn't write to a closed
    // descriptor.
    for (const int signal : kQuitSignals) ::sigaction(signal, &action, nullptr);
    delete notifier_;
    notifier_ = nullptr;
    for (int& fd : terminationPipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

} // namespace kelvora
