#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "connector/protocol/JSONValue.h"
#include "support/AppLogger.h"
#include "support/KelvoraError.h"

namespace kelvora {

// A tools/call of a name the current tool list does not hold.
class UnknownToolError : public KelvoraError {
public:
    explicit UnknownToolError(const std::string& name) : KelvoraError("Unknown tool: " + name) {}
};

// What the MCP server serves: the tools and their calls.
class McpToolHost {
public:
    virtual ~McpToolHost() = default;
    // The tools/list "tools" array. Never throws.
    virtual JSONValue listTools(std::stop_token stop) = 0;
    // A CallToolResult ({"content", "isError", "structuredContent"?}); a tool's failure is a
    // result with isError. Throws UnknownToolError, CancellationError.
    virtual JSONValue callTool(const std::string& name, const JSONValue& arguments, std::stop_token stop) = 0;
    // Moves on whenever the tool list changes.
    virtual std::uint64_t toolsGeneration() const = 0;
};

// The Model Context Protocol over stdio: one JSON-RPC 2.0 message a line in, one a line out.
// The lifecycle, ping and cancellations are answered on the reading thread; tools/list and
// tools/call run one at a time on a worker, so a long call never holds a ping back.
class McpServer {
public:
    static constexpr std::string_view serverName = "kelvora-mcp-bridge";
    // Newest first; an unknown version asked for is answered with the first.
    static constexpr std::string_view supportedVersions[] = {"2025-11-25", "2025-06-18", "2025-03-26", "2024-11-05"};
    // A line longer than this is refused whole.
    static constexpr std::size_t maxLineBytes = 16 * 1024 * 1024;

    // `send` writes one line (without its line feed); it is called on either thread, one call
    // at a time.
    McpServer(McpToolHost& host, std::string version, std::function<void(const std::string&)> send);
    ~McpServer();
    McpServer(const McpServer&) = delete;
    McpServer& operator=(const McpServer&) = delete;

    // Reads lines from `fd` until it ends (the client closed stdin), then cancels what is left.
    void run(int fd);
    // Handles one line (without its line feed).
    void handleLine(std::string_view line);
    // Waits until the worker has nothing left to do.
    void waitIdle();

private:
    struct Job {
        JSONValue id;
        std::string method;
        JSONValue params;
        std::stop_source stop;
    };

    void handleMessage(const JSONValue& message);
    void work(std::stop_token stop);
    JSONValue runJob(Job& job);
    void cancel(const JSONValue& requestId);
    void reply(const JSONValue& id, JSONValue result);
    void replyError(const JSONValue& id, std::int64_t code, const std::string& message);
    void write(const JSONValue& message);
    JSONValue initializeResult(const JSONValue& params) const;

    McpToolHost& host_;
    std::string version_;
    std::function<void(const std::string&)> send_;
    AppLogger log_{"McpServer"};

    std::mutex sendMutex_;
    std::mutex mutex_; // the queue and the running job
    std::condition_variable_any wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    Job* running_ = nullptr;
    bool initialized_ = false;
    std::optional<std::uint64_t> listedGeneration_;
    std::jthread worker_;
};

} // namespace kelvora
