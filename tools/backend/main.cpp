// kelvora-backend: the local backend for development and tests.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include <pthread.h>

#include "BackendServer.h"
#include "support/FileUtil.h"

namespace {

const char* kUsage =
    "usage: kelvora-backend --data <folder> [options]\n"
    "  --port <n>                   listen on 127.0.0.1:<n> (default: a free port)\n"
    "  --url-file <file>            write the URL there once listening\n"
    "  --client-id <id>             OAuth client id of the development sign-in\n"
    "  --no-team                    new users get no organization\n"
    "  --min-version <n>            refuse X-App-Version below <n> (426)\n"
    "  --latest-version <n>         the latest version named in that refusal\n"
    "  --closed-channel <name>      refuse X-App-Channel <name> (426)\n"
    "  --maintenance <file>         serve this maintenance schedule\n"
    "  --public-config <file>       serve this public configuration\n"
    "  --events-per-minute <n>      usage events accepted per minute (default 600)\n"
    "  --feedback-per-day <n>       feedback reports accepted per user and day (default 20)\n"
    "  --update-feed <file>         serve this update feed\n"
    "  --access-token-lifetime <s>  seconds (default 3600)\n"
    "  --refresh-token-lifetime <s> seconds (default 2592000)\n"
    "  --seed <file>                store this JSON fixture at start\n"
    "  --quiet                      no request log\n";

// Parses all of `text` as a non-negative decimal or ends the process with status 2. `end` must
// reach the terminator, so "12x" is refused. The `*text` test is needed too, because for an empty
// string `strtoll` also leaves `end` on the terminator.
long long number(const std::string& flag, const char* text) {
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (!*text || *end || value < 0) {
        std::cerr << "kelvora-backend: " << flag << " needs a whole number\n";
        std::exit(2);
    }
    return value;
}

} // namespace

// Exit status 2 means a bad command line, 1 an exception while starting, seeding or running, and 0
// either the help text or a stop by signal.
int main(int argc, char** argv) {
    using namespace kelvora::backend;
    BackendOptions options;
    std::string urlFile, seedFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the current flag by moving the loop's own `i`, captured by
        // reference, so the loop does not see that argument as a flag. With "--port 8080", `i`
        // ends on "8080" and `++i` steps past it. The next argument is taken whatever it looks
        // like: "--url-file --quiet" names a file "--quiet".
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::cerr << "kelvora-backend: " << arg << " needs a value\n" << kUsage;
                std::exit(2);
            }
            return argv[++i];
        };
        // A repeated option overwrites the earlier value, so the last one wins. A branch for a
        // flag without a value must not call `value()`, or it would swallow the next argument.
        if (arg == "--data") options.dataFolder = value();
        else if (arg == "--port") options.port = static_cast<std::uint16_t>(number(arg, value()));
        else if (arg == "--url-file") urlFile = value();
        else if (arg == "--client-id") options.clientId = value();
        else if (arg == "--no-team") options.noTeam = true;
        else if (arg == "--min-version") options.minVersion = number(arg, value());
        else if (arg == "--latest-version") options.latestVersion = number(arg, value());
        else if (arg == "--closed-channel") options.closedChannel = value();
        else if (arg == "--maintenance") options.maintenanceFile = value();
        else if (arg == "--public-config") options.publicConfigFile = value();
        else if (arg == "--events-per-minute") options.eventsPerMinute = static_cast<int>(number(arg, value()));
        else if (arg == "--feedback-per-day") options.feedbackPerDay = static_cast<int>(number(arg, value()));
        else if (arg == "--update-feed") options.updateFeedFile = value();
        else if (arg == "--access-token-lifetime") options.accessTokenLifetime = std::chrono::seconds(number(arg, value()));
        else if (arg == "--refresh-token-lifetime") options.refreshTokenLifetime = std::chrono::seconds(number(arg, value()));
        else if (arg == "--seed") seedFile = value();
        else if (arg == "--quiet") options.quiet = true;
        else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << "kelvora-backend: unknown option " << arg << "\n" << kUsage;
            return 2;
        }
    }
    // The data folder is the one required option. An explicit empty value ends here as well.
    if (options.dataFolder.empty()) {
        std::cerr << kUsage;
        return 2;
    }

    // SIGTERM and SIGINT stop the server; blocked before any thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    // New threads inherit this mask, so it has to be set before the server exists. A signal that
    // arrives during start or seeding stays pending until `sigwait` takes it, instead of killing
    // the process halfway.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        BackendServer server(options);
        server.start();
        // Seeding comes before the URL is published, so whoever waits for the URL file or the
        // printed line finds the fixture already stored.
        if (!seedFile.empty()) {
            auto text = kelvora::readFile(seedFile);
            if (!text) throw std::runtime_error("cannot read " + seedFile);
            server.seed(*text);
        }
        // The URL is read only after `start()`, since without --port the port is not known
        // beforehand.
        if (!urlFile.empty()) kelvora::writeFileAtomically(urlFile, server.url() + "\n");
        // `std::endl` flushes. Without it, a parent process reading through a pipe could wait
        // forever, as this thread blocks next.
        std::cout << server.url() << std::endl;

        // Every other thread has the two signals blocked: they come here.
        int received = 0;
        // Blocks the main thread until one of the two signals is pending. Both lead to the same
        // stop, so `received` is not looked at.
        sigwait(&signals, &received);
        server.stop();
        std::cerr << "kelvora-backend: stopped\n";
    } catch (const std::exception& e) {
        std::cerr << "kelvora-backend: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
