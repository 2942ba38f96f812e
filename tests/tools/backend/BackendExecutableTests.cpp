#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BackendHarness.h"
#include "BackendProcess.h"
#include "support/FileUtil.h"

namespace kelvora::backend::testing {
namespace {

using nlohmann::json;

TEST(BackendExecutableTest, ServesWritesItsUrlStopsOnSigtermAndKeepsSessions) {
    TempDir dir("kelvora-backend-exe");
    BackendHarness client; // only its HTTP client is used
    std::string refreshToken;
    {
        BackendProcess backend(dir / "data", dir / "url");
        ASSERT_EQ(backend.url().rfind("http://127.0.0.1:", 0), 0u) << backend.url();
        EXPECT_EQ(readFile(dir / "url").value_or(""), backend.url() + "\n");
        EXPECT_EQ(std::filesystem::status(dir / "data" / "signing.key").permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

        HttpCall health;
        health.path = "/actuator/health";
        health.port = backend.port();
        EXPECT_EQ(client.call(health).status, 200);

        // A real sign-in through the development identity provider of that process.
        HttpCall exchange;
        exchange.method = "POST";
        exchange.port = backend.port();
        exchange.path = "/api/v1/auth/google";
        exchange.body = json{{"idToken", devIdToken(client, {}, backend.port())}, {"deviceName", "box"}}.dump();
        const auto session = client.call(exchange);
        ASSERT_EQ(session.status, 200) << session.body;
        refreshToken = session.json()["refreshToken"];

        const int status = backend.stop();
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    // A new process over the same folder still knows the session.
    BackendProcess again(dir / "data", dir / "url");
    HttpCall refresh;
    refresh.method = "POST";
    refresh.port = again.port();
    refresh.path = "/api/v1/auth/refresh";
    refresh.body = json{{"refreshToken", refreshToken}}.dump();
    EXPECT_EQ(client.call(refresh).status, 200);
}

} // namespace
} // namespace kelvora::backend::testing
