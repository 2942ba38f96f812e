/*
 * Reads JSON-RPC messages line by line, answers the quick ones at once and passes tool work to a
 * worker thread. A line goes from run through handleLine to handleMessage, which checks it and
 * then replies, cancels a request or queues a Job. The worker takes jobs in order, runs each
 * against the host and answers it unless it was cancelled meanwhile. mutex_ guards the queue,
 * running_ and the state behind tool list announcements, while sendMutex_ keeps output lines whole
 * when both threads write.
 */
#include "mcpbridge/McpServer.h"

#include <unistd.h>

#include <cerrno>

namespace kelvora {

namespace {

// JSON-RPC 2.0's own error codes. A call of an unknown tool also goes out as kInvalidParams, and
// any other exception from a job, except a cancellation, as kInternalError.
constexpr std::int64_t kParseError = -32700;
constexpr std::int64_t kInvalidRequest = -32600;
constexpr std::int64_t kMethodNotFound = -32601;
constexpr std::int64_t kInvalidParams = -32602;
constexpr std::int64_t kInternalError = -32603;

// A JSON-RPC error sent instead of a job's result.
struct ProtocolFault {
    std::int64_t code;
    std::string message;
};

bool isValidId(const JSONValue& id) { return id.isString() || id.isNumber(); }

} // namespace

// worker_ is the last member declared, so its thread starts only once the mutexes, the queue and
// send_ exist. Keep it last when adding members.
McpServer::McpServer(McpToolHost& host, std::string version, std::function<void(const std::string&)> send)
    : host_(host), version_(std::move(version)), send_(std::move(send)),
      worker_([this](std::stop_token stop) { work(stop); }) {}

// Drops waiting jobs and asks the running one to stop. worker_ is then the first member destroyed,
// and its jthread destructor joins, so this blocks until the running job has returned and the
// other members outlive the thread.
McpServer::~McpServer() {
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
        if (running_) running_->stop.request_stop();
    }
    worker_.request_stop();
    wake_.notify_all();
}

void McpServer::run(int fd) {
    std::string buffer;
    bool discarding = false; // inside a line that was too long
    char chunk[65536];
    for (;;) {
        const auto n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Only the new bytes are searched for the end of a line.
        std::size_t from = buffer.size();
        // Suppose buffer holds "ab" and "c\nde\nf" arrives: the search starts at 2, finds the feed
        // at 3 and handles "abc", then finds the one at 6 and handles "de". The erase below leaves
        // "f" for the next read.
        buffer.append(chunk, static_cast<std::size_t>(n));
        std::size_t start = 0;
        for (std::size_t end; (end = buffer.find('\n', from)) != std::string::npos; start = from = end + 1) {
            if (!discarding) handleLine(std::string_view(buffer).substr(start, end - start));
            // The line feed that ends an overlong line ends the discarding too, so the next line
            // is handled normally.
            discarding = false;
        }
        buffer.erase(0, start);
        // Complete lines are already gone, so this measures the unfinished one. The error goes out
        // once per overlong line, because discarding stays set until its line feed comes, and
        // clearing the buffer keeps memory bounded meanwhile.
        if (buffer.size() > maxLineBytes) {
            if (!discarding) replyError(JSONValue(), kParseError, "Parse error: the message is longer than the limit");
            discarding = true;
            buffer.clear();
        }
    }
    // A last line that the input ended without a line feed is still handled.
    if (!discarding && !buffer.empty()) handleLine(buffer);
    log_.info("the client closed the input; ending");
    std::lock_guard lock(mutex_);
    // Requests still waiting go unanswered, and so does the running one once its stop is
    // requested. The worker thread itself lives on until the destructor.
    queue_.clear();
    if (running_) running_->stop.request_stop();
}

void McpServer::handleLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // Blank lines are skipped without an error reply.
    if (line.empty()) return;
    const auto message = JSONValue::parse(line);
    if (!message) {
        log_.warning("refused a line that is not JSON (" + std::to_string(line.size()) + " bytes)");
        // No id could be read, so the reply carries a null one.
        replyError(JSONValue(), kParseError, "Parse error: the line is not a JSON text");
        return;
    }
    if (message->isArray()) {
        replyError(JSONValue(), kInvalidRequest, "Invalid Request: batches are not supported");
        return;
    }
    handleMessage(*message);
}

void McpServer::handleMessage(const JSONValue& message) {
    const JSONValue* idMember = message.member("id");
    // A null id counts as no id, which makes the message a notification. An id of another wrong
    // type, such as an object, is refused below with a null id in the reply.
    const bool hasId = idMember && !idMember->isNull();
    const JSONValue id = hasId && isValidId(*idMember) ? *idMember : JSONValue();
    const JSONValue* version = message.member("jsonrpc");
    const JSONValue* methodMember = message.member("method");
    if (!message.isObject() || !version || !(*version == JSONValue("2.0")) || (hasId && !isValidId(*idMember))) {
        replyError(id, kInvalidRequest, "Invalid Request: not a JSON-RPC 2.0 message");
        return;
    }
    if (!methodMember) {
        // A response to a request of ours: the bridge sends none, so there is nothing to match.
        if (message.member("result") || message.member("error")) return;
        replyError(id, kInvalidRequest, "Invalid Request: no method");
        return;
    }
    if (!methodMember->isString()) {
        replyError(id, kInvalidRequest, "Invalid Request: the method is not a string");
        return;
    }
    const std::string& method = *methodMember->asString();
    const JSONValue params = message.member("params") ? *message.member("params") : JSONValue();

    // Tested before the method is looked at, so even a tools/call without an id is dropped and
    // never run.
    if (!hasId) {
        if (method == "notifications/initialized") {
            // The worker reads initialized_ when it decides whether to announce a changed tool
            // list, hence the lock.
            std::lock_guard lock(mutex_);
            initialized_ = true;
        } else if (method == "notifications/cancelled") {
            if (const auto* requestId = params.member("requestId")) cancel(*requestId);
        }
        return; // notifications get no answer, known or not
    }
    if (method == "initialize") {
        reply(id, initializeResult(params));
        return;
    }
    if (method == "ping") {
        reply(id, JSONValue::object());
        return;
    }
    // These checks run before queueing because runJob dereferences the tool's name without testing
    // it again. Null arguments pass, and runJob puts an empty object in their place.
    if (method == "tools/list" || method == "tools/call") {
        if (!params.isNull() && !params.isObject()) {
            replyError(id, kInvalidParams, "Invalid params: params must be an object");
            return;
        }
        if (method == "tools/call") {
            const auto* name = params.member("name");
            const auto* arguments = params.member("arguments");
            if (!name || !name->isString()) {
                replyError(id, kInvalidParams, "Invalid params: tools/call needs the tool's name");
                return;
            }
            if (arguments && !arguments->isNull() && !arguments->isObject()) {
                replyError(id, kInvalidParams, "Invalid params: a tool's arguments are an object");
                return;
            }
        }
        std::lock_guard lock(mutex_);
        // The job owns copies of the id and params, since the parsed message is gone by the time
        // the worker runs it.
        queue_.push_back(Job{id, method, params, {}});
        wake_.notify_all();
        return;
    }
    replyError(id, kMethodNotFound, "Method not found: " + method);
}

JSONValue McpServer::initializeResult(const JSONValue& params) const {
    // A client asking for "2025-03-26" gets that back. One that asks for an unlisted version, or
    // sends none as a string, gets "2025-11-25".
    std::string_view chosen = supportedVersions[0];
    if (const auto* asked = params.member("protocolVersion"); asked && asked->isString())
        for (const auto v : supportedVersions)
            if (v == *asked->asString()) chosen = v;
    return JSONValue::object({
        {"protocolVersion", std::string(chosen)},
        {"capabilities", JSONValue::object({{"tools", JSONValue::object({{"listChanged", true}})}})},
        {"serverInfo", JSONValue::object({{"name", std::string(serverName)},
                                          {"title", "Kelvora"},
                                          {"version", version_}})},
        {"instructions",
         "Drives Kelvora, the mobile app test tool running on this computer: list devices, applications, build "
         "files, test cases and sessions; write and check test cases; start runs and follow them to their end. "
         "Kelvora must be running with its connector on (Connect AI Assistant)."},
    });
}

// A request still queued is removed and never runs. One already running is only asked to stop, and
// the worker then withholds its answer. An id that matches neither is ignored.
void McpServer::cancel(const JSONValue& requestId) {
    std::lock_guard lock(mutex_);
    for (auto it = queue_.begin(); it != queue_.end(); ++it)
        if (it->id == requestId) {
            queue_.erase(it);
            return;
        }
    if (running_ && running_->id == requestId) running_->stop.request_stop();
}

void McpServer::waitIdle() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: a job leaves the queue before it runs, and running_ stays set
    // until its answer is written.
    idle_.wait(lock, [this] { return queue_.empty() && !running_; });
}

void McpServer::work(std::stop_token stop) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, stop, [this] { return !queue_.empty(); });
            // The wait also ends on a stop request, which wins over jobs still queued.
            if (stop.stop_requested()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            // Set under the same lock as the pop, so cancel finds a job either in the queue or
            // here, never in between.
            running_ = &job;
        }
        std::optional<JSONValue> result;
        std::optional<ProtocolFault> fault;
        try {
            result = runJob(job);
        } catch (const UnknownToolError& e) {
            // This handler must stay ahead of the std::exception one, which would report the
            // unknown tool as an internal error.
            fault = ProtocolFault{kInvalidParams, e.description()};
        } catch (const CancellationError&) {
        } catch (const std::exception& e) {
            fault = ProtocolFault{kInternalError, e.what()};
        }
        bool cancelled;
        bool announce = false;
        {
            std::lock_guard lock(mutex_);
            // Decided once, under the lock cancel takes. A cancellation arriving after this point
            // no longer holds the answer back.
            cancelled = job.stop.stop_requested();
            const auto generation = host_.toolsGeneration();
            // listedGeneration_ is the list the client last fetched or was told about. If it
            // fetched at generation 3 and a later call ends at 4, one announcement goes out and 4
            // is stored, so the next call at 4 stays quiet. A client that never listed the tools
            // is told nothing.
            if (job.method == "tools/list" && result) listedGeneration_ = generation;
            else if (initialized_ && listedGeneration_ && *listedGeneration_ != generation) {
                listedGeneration_ = generation;
                announce = true;
            }
        }
        // A cancelled request gets no answer.
        if (!cancelled) {
            // mutex_ is free during the writes, so the reading thread can go on queueing and
            // cancelling while output is slow.
            if (result) reply(job.id, std::move(*result));
            else if (fault) replyError(job.id, fault->code, fault->message);
        }
        if (announce) write(JSONValue::object({{"jsonrpc", "2.0"}, {"method", "notifications/tools/list_changed"}}));
        // Idle only once the answer is out: a caller waiting for it reads what was written.
        std::lock_guard lock(mutex_);
        // running_ points at the local job, so it must be cleared before this pass ends and
        // destroys it.
        running_ = nullptr;
        if (queue_.empty()) idle_.notify_all();
    }
}

JSONValue McpServer::runJob(Job& job) {
    const auto stop = job.stop.get_token();
    if (job.method == "tools/list") return JSONValue::object({{"tools", host_.listTools(stop)}});
    // Relies on handleMessage having queued only calls whose name is a string.
    const std::string name = *job.params.member("name")->asString();
    const auto* arguments = job.params.member("arguments");
    return host_.callTool(name, arguments && arguments->isObject() ? *arguments : JSONValue::object(), stop);
}

void McpServer::reply(const JSONValue& id, JSONValue result) {
    write(JSONValue::object({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}));
}

void McpServer::replyError(const JSONValue& id, std::int64_t code, const std::string& message) {
    write(JSONValue::object({{"jsonrpc", "2.0"},
                             {"id", id},
                             {"error", JSONValue::object({{"code", code}, {"message", message}})}}));
}

void McpServer::write(const JSONValue& message) {
    auto text = message.serializedPlain();
    // The substitute error keeps the request's id, so the client still gets an answer to match. It
    // holds little beyond that id and fixed text.
    if (!text) {
        log_.error("a message could not be written as JSON");
        const auto* id = message.member("id");
        text = JSONValue::object({{"jsonrpc", "2.0"},
                                  {"id", id ? *id : JSONValue()},
                                  {"error", JSONValue::object({{"code", kInternalError},
                                                               {"message", "the result cannot be written as JSON"}})}})
                   .serializedPlain();
    }
    // Serialization happens before the lock, which covers just the sending of one whole line.
    std::lock_guard lock(sendMutex_);
    send_(*text);
}

} // namespace kelvora
