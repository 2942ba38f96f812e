#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace kelvora::testing {

// klvr_client.py in script mode, driven one command at a time: each command is a JSON line
// on its standard input and each answer a JSON line on its standard output.
class PythonConnectorClient {
public:
    PythonConnectorClient(const std::filesystem::path& discoveryFile, const std::filesystem::path& socket = {});
    ~PythonConnectorClient();
    PythonConnectorClient(const PythonConnectorClient&) = delete;
    PythonConnectorClient& operator=(const PythonConnectorClient&) = delete;

    nlohmann::json command(const nlohmann::json& command);

    nlohmann::json connect() { return command({{"op", "connect"}}); }
    void hello(const nlohmann::json& id = 1);
    void send(const nlohmann::json& request);
    void raw(const std::string& text);
    // The next reply's body, or {"eof": true} / {"timeout": true}.
    nlohmann::json recv(int timeoutSeconds = 20);
    // Sends a request with an id and returns its reply.
    nlohmann::json call(const std::string& method, const nlohmann::json& id, const nlohmann::json& params = nullptr);
    void close() { command({{"op", "close"}}); }

    static std::filesystem::path script();

private:
    int pid_ = -1;
    int in_ = -1;  // the client's standard input
    int out_ = -1; // its standard output
    std::string pending_;
};

} // namespace kelvora::testing
