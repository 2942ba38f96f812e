// The application's side of the outbox crash test, as a process of its own: drains the outbox
// of a store folder to a backend and, when asked, stops at a crash point and waits there to be
// killed. It tells the test where it stands on stdout, one line per event, and reads "go"
// lines from stdin.
//
//   outbox-drain-child --store <folder> --url <backend> --access <token> --refresh <token>
//                      --user <id> [--crash beforeSend|afterCommit|afterResponse --at <n>]
//
// beforeSend: "beforeSend <n>" just before the n-th write is sent, then waits for the kill.
// afterCommit: "afterCommit <n>" before the n-th write, then waits for "go" (the test makes its
//   proxy hold the answer), sends it and waits for the answer, which never comes.
// afterResponse: "afterResponse <n>" once the n-th write's answer has arrived, before the row
//   is settled, then waits for the kill.
// Without --crash: drains until the outbox is empty, then "drained <rows left>" and exit 0.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <string>

#include "auth/AuthApiClient.h"
#include "auth/AuthenticatedRequestInterceptor.h"
#include "auth/SessionStore.h"
#include "config/AppSignals.h"
#include "persistence/ModelStore.h"
#include "persistence/ScriptPresetRepository.h"
#include "persistence/TeamOutboxRepository.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestedApplicationRepository.h"
#include "platform/http/HttpClient.h"
#include "support/Clock.h"
#include "support/LogSink.h"
#include "team/TeamApiClient.h"
#include "team/outbox/TeamOutboxDrainService.h"

namespace {

using namespace kelvora;

void tell(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const auto n = ::write(STDOUT_FILENO, text.data(), text.size());
}

std::string readLine() {
    std::string line;
    char c;
    while (::read(STDIN_FILENO, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

[[noreturn]] void waitForTheKill() {
    while (true) ::pause();
}

// Follows the API client's request and response lines: the drain's thread passes through here
// right before a write is sent and right after its answer arrived.
class CrashPoints final : public LogSink {
public:
    CrashPoints(std::string point, int at) : point_(std::move(point)), at_(at) {}

    void write(std::string_view message, std::string_view, std::string_view category) override {
        if (category != "TeamApiClient" || point_.empty()) return;
        const bool request = message.starts_with("REQUEST ") && !message.starts_with("REQUEST GET ");
        const bool answered = message.starts_with("RESPONSE 2") && message.find(" GET ") == std::string_view::npos;
        std::lock_guard lock(mutex_);
        if (request) ++requests_;
        if (answered) ++answers_;
        if (request && requests_ == at_ && point_ == "beforeSend") {
            tell("beforeSend " + std::to_string(at_));
            waitForTheKill();
        }
        if (request && requests_ == at_ && point_ == "afterCommit") {
            tell("afterCommit " + std::to_string(at_));
            if (readLine() != "go") std::_Exit(3);
        }
        if (answered && answers_ == at_ && point_ == "afterResponse") {
            tell("afterResponse " + std::to_string(at_));
            waitForTheKill();
        }
    }

private:
    std::string point_;
    int at_;
    std::mutex mutex_;
    int requests_ = 0;
    int answers_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
    for (const char* required : {"--store", "--url", "--access", "--refresh", "--user"})
        if (!args.count(required)) {
            std::fprintf(stderr, "outbox-drain-child: %s missing\n", required);
            return 2;
        }
    CrashPoints crashPoints(args["--crash"], args.count("--at") ? std::atoi(args["--at"].c_str()) : 0);
    LogSink::install(&crashPoints);

    Clock& clock = Clock::system();
    ModelStore store(ModelStore::storeFile("local", args["--store"]));
    TeamOutboxRepository outbox(store);
    TestedApplicationRepository applications(store);
    TestCaseRepository testCases(store);
    ScriptPresetRepository presets(store, clock);

    InMemorySessionStore sessions;
    AuthSession session;
    session.accessToken = args["--access"];
    session.refreshToken = args["--refresh"];
    session.expiresIn = 3600;
    session.issuedAt = clock.now();
    session.user.id = args["--user"];
    sessions.save(session);
    HttpClient http;
    BackendAuthApiClient auth(args["--url"], http, AppEnvironment{}, clock);
    AuthenticatedRequestInterceptor interceptor(auth, sessions, clock);
    // A long time-out: the test kills the process while it waits, it never gives up itself.
    TeamApiClient api(args["--url"], http, interceptor, sessions, AppEnvironment{}, [](const BackendHealthEvent&) {},
                      AppLogger("TeamApiClient"), {}, clock, std::chrono::minutes(10));
    AppSignals signals;
    TeamOutboxDrainService drain(TeamOutboxDrainService::Dependencies{
        .apiClient = api,
        .store = store,
        .outboxRepository = outbox,
        .applicationRepository = applications,
        .clock = clock,
        .testCaseRepository = &testCases,
        .scriptPresetRepository = &presets,
        .signals = &signals,
    });
    for (int pass = 0; pass < 20 && !outbox.fetchDue(clock.now()).empty(); ++pass) drain.drain();
    tell("drained " + std::to_string(outbox.fetchDue(TimePoint::max()).size()));
    return 0;
}
