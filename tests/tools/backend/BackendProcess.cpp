#include "BackendProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kelvora::backend::testing {

BackendProcess::BackendProcess(const std::filesystem::path& data, const std::filesystem::path& urlFile) {
    int out[2];
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::execl(KELVORA_BACKEND_EXE, KELVORA_BACKEND_EXE, "--data", data.c_str(), "--url-file", urlFile.c_str(),
                "--quiet", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') url_ += c;
    ::close(out[0]);
}

BackendProcess::~BackendProcess() {
    if (pid_ > 0) stop();
}

int BackendProcess::stop() {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
}

} // namespace kelvora::backend::testing
