/*
 * Feeds McpServer JSON-RPC lines against a scripted tool host and checks the messages it writes
 * back. The fixture's output callback parses each written line and appends it to a vector guarded
 * by a mutex, because replies come from the calling thread as well as from a worker. Most tests go
 * through a helper that empties the vector, hands in one line, waits until the server is idle and
 * copies the result. The long-call test and the pipe test drive the server directly, since one has
 * to look at it in the middle of a call and the other feeds raw bytes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include <unistd.h>

#include "mcpbridge/McpServer.h"
#include "testing/Eventually.h"

namespace kelvora {
namespace {

// Tools the test scripts: "echo" answers its arguments, "block" waits until stopped.
class FakeHost final : public McpToolHost {
public:
    JSONValue listTools(std::stop_token) override {
        return JSONValue::array({JSONValue::object({{"name", "echo"}, {"inputSchema", JSONValue::object({{"type", "object"}})}})});
    }
    JSONValue callTool(const std::string& name, const JSONValue& arguments, std::stop_token stop) override {
        if (name == "block") {
            std::mutex m;
            std::condition_variable_any cv;
            std::unique_lock lock(m);
            // Raised before the wait, so a test that sees it knows the call is running and can be
            // cancelled midway.
            blocked = true;
            // The predicate is always false, so only a stop request ends the wait. Without one the
            // call would hang, and waitIdle with it.
            cv.wait(lock, stop, [] { return false; });
            throw CancellationError();
        }
        if (name != "echo") throw UnknownToolError(name);
        // Only a bump of exactly true counts as a change of the tool list. Without the argument
        // the pointer is null and the generation stays as it is.
        if (const auto* bump = arguments.member("bump"); bump && *bump == JSONValue(true)) ++generation;
        return JSONValue::object({{"content", JSONValue::array()}, {"isError", false}, {"structuredContent", arguments}});
    }
    std::uint64_t toolsGeneration() const override { return generation; }

    // Atomic because the test thread polls it while the call runs on another thread.
    std::atomic<bool> blocked{false};
    std::atomic<std::uint64_t> generation{0};
};

class McpServerTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the host, the mutex and the vector outlive the
    // server that uses them through its calls and its callback. Keep the server last.
    FakeHost host;
    std::mutex mutex;
    std::vector<JSONValue> sent;
    McpServer server{host, "9.9.9", [this](const std::string& line) {
                         // Messages are framed by line feeds, so one inside the text would split a
                         // message in two for the client.
                         EXPECT_EQ(line.find('\n'), std::string::npos);
                         auto value = JSONValue::parse(line);
                         // A failed ASSERT returns from the callback, so an unparsable line is
                         // reported and neither dereferenced nor stored.
                         ASSERT_TRUE(value) << line;
                         std::lock_guard lock(mutex);
                         sent.push_back(*value);
                     }};

    // What the server wrote for this line (after the worker is done).
    std::vector<JSONValue> exchange(std::string_view line) {
        {
            // The lock must be released before handleLine: a ping is answered on the calling
            // thread, whose callback takes this same mutex and would deadlock.
            std::lock_guard lock(mutex);
            sent.clear();
        }
        server.handleLine(line);
        server.waitIdle();
        std::lock_guard lock(mutex);
        return sent;
    }
    // ASSERT macros need a function returning void, hence the EXPECT and a default value when
    // nothing was written. With several replies the test fails but goes on with the first.
    JSONValue only(std::string_view line) {
        const auto out = exchange(line);
        EXPECT_EQ(out.size(), 1u) << line;
        return out.empty() ? JSONValue() : out.front();
    }
    // Gives a default value when the reply holds no error, so a comparison with a number fails
    // cleanly instead of dereferencing a null pointer.
    static JSONValue errorCode(const JSONValue& reply) {
        const auto* error = reply.member("error");
        return error && error->member("code") ? *error->member("code") : JSONValue();
    }
};

// The first four versions come back as asked. The last, 2023-01-01, is not supported and gets
// 2025-11-25, the newest in the table.
TEST_F(McpServerTest, InitializeAnswersTheClientsVersionWhenSupportedElseTheNewest) {
    const std::pair<const char*, const char*> cases[] = {
        {"2025-11-25", "2025-11-25"}, {"2025-06-18", "2025-06-18"}, {"2025-03-26", "2025-03-26"},
        {"2024-11-05", "2024-11-05"}, {"2023-01-01", "2025-11-25"},
    };
    for (const auto& [asked, answered] : cases) {
        const auto reply = only(std::string(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":")") +
                                asked + R"(","capabilities":{},"clientInfo":{"name":"t","version":"1"}}})");
        const auto* result = reply.member("result");
        ASSERT_TRUE(result) << asked;
        EXPECT_EQ(*result->member("protocolVersion"), JSONValue(answered));
        EXPECT_EQ(*result->member("serverInfo")->member("name"), JSONValue("kelvora-mcp-bridge"));
        EXPECT_EQ(*result->member("serverInfo")->member("version"), JSONValue("9.9.9"));
        EXPECT_TRUE(result->member("capabilities")->member("tools"));
    }
}

// The reply repeats the request's id wherever a usable one could be read. Broken JSON, a batch
// array, a bare string and an id that is itself an array are answered with a null id. An unknown
// tool counts as invalid parameters (-32602), not as an unknown method (-32601).
TEST_F(McpServerTest, MisframedAndUnknownRequestsGetJsonRpcErrorsAndTheServerStaysUp) {
    struct Case {
        const char* line;
        double code;
        JSONValue id;
    };
    const Case cases[] = {
        {"{not json", -32700, JSONValue()},
        {R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])", -32600, JSONValue()},
        {R"("a string")", -32600, JSONValue()},
        {R"({"id":2,"method":"ping"})", -32600, JSONValue(2)},
        {R"({"jsonrpc":"2.0","id":3,"method":7})", -32600, JSONValue(3)},
        {R"({"jsonrpc":"2.0","id":4})", -32600, JSONValue(4)},
        {R"({"jsonrpc":"2.0","id":[1],"method":"ping"})", -32600, JSONValue()},
        {R"({"jsonrpc":"2.0","id":5,"method":"resources/list"})", -32601, JSONValue(5)},
        {R"({"jsonrpc":"2.0","id":"six","method":"tools/call","params":{"arguments":{}}})", -32602, JSONValue("six")},
        {R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"echo","arguments":[1]}})", -32602, JSONValue(7)},
        {R"({"jsonrpc":"2.0","id":8,"method":"tools/call","params":{"name":"nope"}})", -32602, JSONValue(8)},
    };
    for (const auto& c : cases) {
        const auto reply = only(c.line);
        EXPECT_EQ(errorCode(reply), JSONValue(c.code)) << c.line;
        EXPECT_EQ(*reply.member("id"), c.id) << c.line;
        EXPECT_EQ(*reply.member("jsonrpc"), JSONValue("2.0"));
        // A ping after each bad line shows that the server still works. Comparing the whole object
        // also rules out extra members.
        EXPECT_EQ(only(R"({"jsonrpc":"2.0","id":99,"method":"ping"})"),
                  JSONValue::object({{"jsonrpc", "2.0"}, {"id", 99}, {"result", JSONValue::object()}}));
    }
}

// An id beside a result but no method marks a response, which must not be answered in turn. The
// last line is blank apart from its carriage return.
TEST_F(McpServerTest, NotificationsResponsesAndBlankLinesGetNoAnswer) {
    for (const char* line : {R"({"jsonrpc":"2.0","method":"notifications/initialized"})",
                             R"({"jsonrpc":"2.0","method":"notifications/unknown","params":{}})",
                             R"({"jsonrpc":"2.0","id":3,"result":{}})", "", "  \r"})
        EXPECT_TRUE(exchange(line).empty()) << line;
}

TEST_F(McpServerTest, ToolsAreListedAndCalled) {
    const auto list = only(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})");
    EXPECT_EQ(*list.member("result")->member("tools"), host.listTools({}));
    const auto call = only(R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"echo","arguments":{"x":1}}})");
    EXPECT_EQ(*call.member("result")->member("structuredContent"), JSONValue::object({{"x", 1}}));
    // Arguments left out are an empty object.
    const auto bare = only(R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"echo"}})");
    EXPECT_EQ(*bare.member("result")->member("structuredContent"), JSONValue::object());
}

// The list is fetched first, so the client holds one that can go stale. The bump raises the
// generation from 0 to 1 and gives two messages, the call's reply and then the notification. The
// next call leaves the generation alone and gives just its reply.
TEST_F(McpServerTest, AChangedToolListIsAnnouncedOnceAfterItWasListed) {
    exchange(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    exchange(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})");
    const auto out = exchange(R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"echo","arguments":{"bump":true}}})");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(*out[1].member("method"), JSONValue("notifications/tools/list_changed"));
    EXPECT_FALSE(out[1].member("id"));
    EXPECT_EQ(exchange(R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"echo"}})").size(), 1u);
}

TEST_F(McpServerTest, PingIsAnsweredDuringALongCallAndACancelledCallGetsNoAnswer) {
    const auto sentCount = [this] {
        std::lock_guard lock(mutex);
        return sent.size();
    };
    // Not sent through exchange, whose waitIdle would wait for a call that ends only when
    // cancelled.
    server.handleLine(R"({"jsonrpc":"2.0","id":"long","method":"tools/call","params":{"name":"block"}})");
    ASSERT_TRUE(testing::eventually([&] { return host.blocked.load(); }));
    // Answered on the reading thread while the call still runs.
    server.handleLine(R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
    // Counted without waitIdle, so the ping's reply must have been written before handleLine
    // returned.
    EXPECT_EQ(sentCount(), 1u);
    server.handleLine(R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":"long"}})");
    // Returns once the cancelled call has unwound. If the cancellation did not reach the call's
    // stop token, the test would hang here.
    server.waitIdle();
    EXPECT_EQ(*only(R"({"jsonrpc":"2.0","id":2,"method":"ping"})").member("id"), JSONValue(2));
    std::lock_guard lock(mutex);
    ASSERT_EQ(sent.size(), 1u); // the cancelled call never answered
    EXPECT_EQ(*sent[0].member("id"), JSONValue(2));
}

TEST_F(McpServerTest, RunReadsLinesUntilTheInputEnds) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Three lines in one stream: a ping ending in carriage return and line feed, a line ten bytes
    // over the limit, and a ping cut off by the end of input.
    const std::string input = std::string(R"({"jsonrpc":"2.0","id":1,"method":"ping"})") + "\r\n" +
                              std::string(McpServer::maxLineBytes + 10, 'x') + "\n" +
                              R"({"jsonrpc":"2.0","id":2,"method":"ping"})";
    // A pipe buffers a limited amount and write blocks once it is full, so the input is written on
    // its own thread while run drains the other end.
    std::jthread writer([&] {
        for (std::string_view rest = input; !rest.empty();) {
            // write may take fewer bytes than offered, so the rest advances by the count it
            // returns.
            const auto n = ::write(fds[1], rest.data(), std::min<std::size_t>(rest.size(), 1 << 16));
            if (n <= 0) break;
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
        ::close(fds[1]);
    });
    // Comes back when the writer closes its end of the pipe, which the reader sees as end of
    // input.
    server.run(fds[0]);
    ::close(fds[0]);
    server.waitIdle();
    std::lock_guard lock(mutex);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(*sent[0].member("id"), JSONValue(1));
    EXPECT_EQ(errorCode(sent[1]), JSONValue(-32700)); // the line over the limit
    EXPECT_EQ(*sent[2].member("id"), JSONValue(2));   // the last line, without its line feed
}

} // namespace
} // namespace kelvora
