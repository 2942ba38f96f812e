/*
 * Output and time helpers that the simulated tools share: an answer is built as a ToolOutput, and
 * emit writes its two texts to descriptors 1 and 2 and hands back the exit code.
 */
#include "simdevice/tool/FakeTool.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "simdevice/tool/Simulations.h"

namespace kelvora::fakes {

void writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        // write may take fewer bytes than asked, so done advances by n and the loop sends the
        // rest.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;  // the reader went away
        }
        done += static_cast<size_t>(n);
    }
}

void sleepMs(long ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void hangUntilKilled() {
    for (;;) pause();
}

long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int emit(const ToolOutput& output) {
    writeAll(1, output.out);
    writeAll(2, output.err);
    return output.code;
}

} // namespace kelvora::fakes
