/*
 * Sleeps by polling a boot-time timer and an eventfd together, so a wait ends when the time is up
 * or when the stop token fires. A stop ends in CancellationError, a finished wait in a plain
 * return.
 */
#include "backend/BootTimeClock.h"

#include <cerrno>
#include <cstdint>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include "support/KelvoraError.h"

namespace kelvora {

namespace {

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

BootTimeClock& BootTimeClock::shared() {
    static BootTimeClock* clock = new BootTimeClock();
    return *clock;
}

void BootTimeClock::sleepFor(Duration d, std::stop_token stop) {
    if (stop.stop_requested()) throw CancellationError();
    // The stop check comes first, so a zero or negative wait still throws on a stopped token.
    if (d <= Duration::zero()) return;
    Fd timer{::timerfd_create(CLOCK_BOOTTIME, TFD_CLOEXEC)};
    Fd wake{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    if (timer.fd < 0 || wake.fd < 0) {
        SystemClock().sleepFor(d, stop); // no timer: a monotonic wait still ends
        return;
    }
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    // A wait of 1.5 s splits into tv_sec 1 and tv_nsec 500,000,000.
    spec.it_value.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    ::timerfd_settime(timer.fd, 0, &spec, nullptr);
    // Declared after both descriptors, so it is unregistered before they close. A stop already
    // requested runs it at once.
    std::stop_callback onStop(stop, [&] {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(wake.fd, &one, sizeof one);
    });
    pollfd fds[2] = {{timer.fd, POLLIN, 0}, {wake.fd, POLLIN, 0}};
    for (;;) {
        const int n = ::poll(fds, 2, -1);
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    if (stop.stop_requested()) throw CancellationError();
}

} // namespace kelvora
