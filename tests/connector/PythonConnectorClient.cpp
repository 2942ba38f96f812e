/*
 * Runs the Python client as a child process and talks to it over two pipes, one command line out
 * and one answer line back. command does the exchange and blocks until the answer is there; the
 * other calls are built on it. Bytes read beyond a line stay in pending_ for the next command, so
 * one client must not be used from two threads at once.
 */
#include "connector/PythonConnectorClient.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kelvora::testing {

std::filesystem::path PythonConnectorClient::script() {
    return std::filesystem::path(KELVORA_TESTS_SOURCE_DIR) / "connector" / "klvr_client.py";
}

PythonConnectorClient::PythonConnectorClient(const std::filesystem::path& discoveryFile,
                                             const std::filesystem::path& socket) {
    int toChild[2], fromChild[2];
    // Close-on-exec keeps spare pipe ends out of the child; with a copy of the write end of its
    // own input it would never see end of file. The copies made by dup2 on 0 and 1 do not carry
    // the flag.
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    // The system interpreter, isolated from user site packages: quick to start.
    const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    std::vector<std::string> args = {python, "-I", script().string(), "--discovery", discoveryFile.string()};
    if (!socket.empty()) {
        args.push_back("--socket");
        args.push_back(socket.string());
    }
    args.push_back("script");
    // The pointers lead into the strings of args, which must stay unchanged until the exec.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
}

PythonConnectorClient::~PythonConnectorClient() {
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
    // The check matters: kill with -1 would signal every process this user may signal. waitpid
    // then reaps the child so that no zombie stays.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

nlohmann::json PythonConnectorClient::command(const nlohmann::json& command) {
    const std::string line = command.dump() + "\n";
    if (::write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        throw std::runtime_error("client gone");
    while (true) {
        // Looked at before polling, since an earlier read may already have brought the whole line.
        if (const auto eol = pending_.find('\n'); eol != std::string::npos) {
            const std::string answer = pending_.substr(0, eol);
            pending_.erase(0, eol + 1);
            return nlohmann::json::parse(answer);
        }
        // A limit against a hung client only; answers come as soon as the server writes.
        pollfd p{out_, POLLIN, 0};
        // The 60 s hold for each wait, so the timeout given to recv has to stay below them.
        if (::poll(&p, 1, 60'000) <= 0) throw std::runtime_error("client did not answer");
        char buffer[65536];
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n <= 0) throw std::runtime_error("client ended");
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
}

void PythonConnectorClient::hello(const nlohmann::json& id) { command({{"op", "hello"}, {"id", id}}); }

void PythonConnectorClient::send(const nlohmann::json& request) { command({{"op", "send"}, {"request", request}}); }

void PythonConnectorClient::raw(const std::string& text) { command({{"op", "raw"}, {"text", text}}); }

nlohmann::json PythonConnectorClient::recv(int timeoutSeconds) {
    auto answer = command({{"op", "recv"}, {"timeout", timeoutSeconds}});
    // End of file and timeout carry no reply and are returned whole.
    if (answer.contains("reply")) return answer["reply"];
    return answer;
}

nlohmann::json PythonConnectorClient::call(const std::string& method, const nlohmann::json& id,
                                           const nlohmann::json& params) {
    nlohmann::json request = {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}};
    // Null leaves params out of the request instead of sending a null.
    if (!params.is_null()) request["params"] = params;
    send(request);
    // Takes the next reply whatever its id, so earlier replies must have been read.
    return recv();
}

} // namespace kelvora::testing
