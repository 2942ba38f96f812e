#pragma once

#include <filesystem>
#include <string>

#include <sys/types.h>

namespace kelvora::backend::testing {

// kelvora-backend run as a child process; its first output line is its URL.
class BackendProcess {
public:
    BackendProcess(const std::filesystem::path& data, const std::filesystem::path& urlFile);
    ~BackendProcess();
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    const std::string& url() const { return url_; }
    int port() const { return std::stoi(url_.substr(url_.rfind(':') + 1)); }
    // SIGTERM, then the exit status.
    int stop();

private:
    pid_t pid_ = -1;
    std::string url_;
};

} // namespace kelvora::backend::testing
