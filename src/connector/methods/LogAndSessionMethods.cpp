// app.log, log.export, sessions.list and session.export, with the destination check the two
// exports share.
#include "connector/methods/LogAndSessionMethods.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <exception>
#include <limits>

#include "connector/ConnectorLogReader.h"
#include "connector/methods/AppConnectorBackend.h"
#include "connector/methods/ConnectorMethodServices.h"
#include "connector/methods/ConnectorMethodSupport.h"
#include "connector/methods/ConnectorParams.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "support/AppPaths.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

using Params = std::optional<JSONValue>;

constexpr std::string_view destinationRefused = "'destination' must be an existing directory under your home folder";
// The refusal text in session.export repeats this list and must change with it. The comparison is
// exact: pt-BR is accepted, pt-br is not.
constexpr std::array<std::string_view, 6> exportLocales{"en", "es", "it", "pt-BR", "ru", "uk"};
constexpr std::string_view snapshotNote =
    "SNAPSHOT export \u2014 the session's device is still alive: the logcat is unfinished and the operator can "
    "still add screenshots/comments. Stop the emulator (Test Driver close / Stop Emulator, or start the next run "
    "on this device), then re-export for the final artifact set.";
constexpr std::string_view emptyLogNote =
    "No app-log entries in the requested period; widen sinceMinutes or omit it for all logs.";

fs::path homeOf(const ConnectorMethodServices& services) {
    return services.homeFolder ? services.homeFolder() : AppPaths::home();
}

// Whole minutes, any number the client sends; beyond the 64-bit range counts as its end.
std::int64_t minutes(const ConnectorParams& p, std::int64_t fallback) {
    return p.count("sinceMinutes", fallback, std::numeric_limits<std::int64_t>::min(),
                   std::numeric_limits<std::int64_t>::max());
}

// Now minus the minutes; a period reaching before 1970 starts there rather than overflowing.
std::optional<TimePoint> startDate(const Clock& clock, std::int64_t sinceMinutes) {
    // Zero or less means no lower bound. That is how log.export, whose fallback is 0, asks for the
    // log without a start date when sinceMinutes is missing.
    if (sinceMinutes <= 0) return std::nullopt;
    const TimePoint now = clock.now();
    const auto span = std::chrono::duration_cast<std::chrono::minutes>(now.time_since_epoch()).count();
    // Compared in minutes before the subtraction, so a huge value never reaches it. With a clock
    // 120 minutes past the epoch, 120 or more gives the epoch itself and 30 gives minute 90.
    if (sinceMinutes >= span) return TimePoint{};
    return now - std::chrono::minutes(sinceMinutes);
}

// Compares text, so both paths must already be canonical, as the callers ensure; with a link or ..
// in them the prefix would prove nothing. The slash after the prefix keeps siblings apart:
// /home/annex starts with /home/ann, but its next character is e. A root of / already ends in the
// slash, so the next character does not matter.
bool isUnder(const fs::path& path, const fs::path& root) {
    const std::string p = path.string(), r = root.string();
    return p == r || (p.size() > r.size() && p.compare(0, r.size(), r) == 0 && (r.back() == '/' || p[r.size()] == '/'));
}

std::optional<fs::path> readDestination(const ConnectorParams& p, const fs::path& home) {
    auto text = p.string("destination");
    if (!text || text->empty()) return std::nullopt;
    // No shell has touched the text, so ~ is expanded here, and only alone or before a slash;
    // ~ann/out stays a literal relative path. The check below runs on the expanded folder.
    if (*text == "~") *text = home.string();
    else if (text->rfind("~/", 0) == 0) *text = (home / text->substr(2)).string();
    fs::path folder(*text);
    if (!isAllowedExportDestination(folder, home)) failRequest(ConnectorErrorCode::invalidParams, std::string(destinationRefused));
    return folder;
}

} // namespace

// The folder must exist, be writable and lie in the home folder once links are resolved. A
// filesystem error counts as a refusal, since the error_code overloads report it instead of
// throwing.
bool isAllowedExportDestination(const fs::path& folder, const fs::path& home) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return false;
    // The home is resolved too: if /home/ann is a link to /data/ann, a folder inside it resolves
    // to /data/ann/out and would not match the unresolved name.
    const auto realHome = fs::canonical(home, ec);
    if (ec) return false;
    const auto realFolder = fs::canonical(folder, ec);
    if (ec || !isUnder(realFolder, realHome)) return false;
    return ::access(folder.c_str(), W_OK) == 0;
}

// Merges the lifecycle status with the script's verdict, which may be unset. Completed without a
// verdict is failed, while stopped is then cancelled and interrupted stays interrupted; those two
// turn to failed only on an explicit false.
std::string sessionPhaseName(const TestSession& session) {
    const auto ok = session.scriptSucceeded;
    switch (session.status()) {
    case TestSessionStatus::created: return "preparing";
    case TestSessionStatus::running: return "running";
    case TestSessionStatus::completed: return ok == true ? "completed" : "failed";
    case TestSessionStatus::stopped: return ok == false ? "failed" : "cancelled";
    case TestSessionStatus::interrupted: return ok == false ? "failed" : "interrupted";
    }
    return "failed";
}

// The passed member is null while there is no verdict, so a completed session can read phase
// failed with passed null. Dates are written without fractions, the default of connectorDate.
JSONValue sessionSummaryJSON(const TestSession& s) {
    const auto device = s.avdName ? s.avdName : s.simulatorName;
    return JSONValue::object({
        {"sessionId", s.id.toString()},
        {"phase", sessionPhaseName(s)},
        {"passed", s.scriptSucceeded ? JSONValue(*s.scriptSucceeded) : JSONValue()},
        {"scenarioName", stringOrNull(s.testCaseName)},
        {"deviceName", stringOrNull(device)},
        {"platform", s.platformRaw},
        {"applicationName", s.applicationName},
        {"fileName", s.fileName},
        {"createdAt", connectorDate(s.createdAt)},
        {"startedAt", connectorDate(s.startedAt)},
        {"finishedAt", connectorDate(s.finishedAt)},
    });
}

// Each handler captures the shared pointer, so the services live at least as long as the handlers.
// Hooks are looked up when a call comes in, not when the handlers are registered.
void registerLogAndSessionMethods(AppConnectorBackend& backend, const ConnectorServicesPtr& services) {
    backend.registerHandler("app.log", [services](AppConnectorBackend&, const Params& params, std::stop_token stop) {
        const ConnectorParams p(params);
        const std::int64_t since = minutes(p, 60);
        const std::int64_t maxLines = p.count("maxLines", 500, 1, 2000);
        const auto lines = services->logReader.readAppLog(startDate(services->clock, since), maxLines, stop);
        JSONValue::Array out(lines.begin(), lines.end());
        // Read before out is moved into the reply, after which its size can't be relied on.
        const auto count = out.size();
        return JSONValue::object({{"lines", JSONValue(std::move(out))}, {"lineCount", count}, {"sinceMinutes", since}});
    });

    backend.registerHandler("log.export", [services](AppConnectorBackend& b, const Params& params, std::stop_token) {
        const ConnectorParams p(params);
        const std::int64_t since = minutes(p, 0);
        const auto destination = readDestination(p, homeOf(*services));
        // Looked up outside the try, so a missing hook keeps its own message and isn't wrapped in
        // "log.export failed".
        const auto& hook = requireHook(b.hooks.exportAppLog, "app-log export is not available");
        std::optional<fs::path> exported;
        try {
            exported = hook(startDate(services->clock, since), destination);
        } catch (const std::exception& e) {
            failRequest(ConnectorErrorCode::internalError, std::string("log.export failed: ") + e.what());
        }
        if (!exported) return JSONValue::object({{"sinceMinutes", since}, {"note", emptyLogNote}});
        return JSONValue::object({{"path", exported->string()}, {"sinceMinutes", since}});
    });

    backend.registerHandler("sessions.list", [services](AppConnectorBackend&, const Params& params, std::stop_token) {
        const auto limit = static_cast<std::size_t>(ConnectorParams(params).count("limit", 50, 1, 200));
        std::vector<TestSession> sessions;
        try {
            sessions = services->testSessions.fetchAll(false);
        } catch (const std::exception&) {
            failRequest(ConnectorErrorCode::internalError, "could not read sessions");
        }
        // Sorted before the cut, so the newest are kept: 70 sessions with limit 50 lose the 20
        // oldest. Sessions created at the same instant keep the store's order.
        std::stable_sort(sessions.begin(), sessions.end(),
                         [](const TestSession& a, const TestSession& b) { return a.createdAt > b.createdAt; });
        if (sessions.size() > limit) sessions.resize(limit);
        JSONValue::Array out;
        for (const auto& s : sessions) out.push_back(sessionSummaryJSON(s));
        return JSONValue::object({{"sessions", JSONValue(std::move(out))}});
    });

    backend.registerHandler("session.export",
                            [services](AppConnectorBackend& b, const Params& params, std::stop_token stop) {
        const ConnectorParams p(params);
        const Uuid id = p.requireUuid("sessionId", "session.export");
        // Echoed back exactly as sent, so the letter case matches the client's. The dereference
        // holds because requireUuid has already read the same member as a string.
        const std::string sentId = *p.string("sessionId");
        std::optional<TestSession> session;
        try {
            session = services->testSessions.fetch(id);
        } catch (const std::exception&) {
            // An unreadable store answers like a missing session.
        }
        if (!session) failRequest(ConnectorErrorCode::notFound, "session " + sentId + " not found");

        const fs::path home = homeOf(*services);
        const auto destination = readDestination(p, home);
        std::optional<std::string> locale;
        if (const auto text = p.string("locale"); text && !text->empty()) {
            if (std::find(exportLocales.begin(), exportLocales.end(), *text) == exportLocales.end())
                failRequest(ConnectorErrorCode::invalidParams,
                     "'locale' must be one of en, es, it, pt-BR, ru, uk \u2014 the run log is translated into those six");
            locale = *text;
        }
        // Checked after the parameters, so a bad destination or locale is reported even when
        // export is unavailable.
        const auto& hook = requireHook(services->exportSession, "session export is not available");
        fs::path folder;
        try {
            folder = hook(*session, destination, locale, stop);
        } catch (const std::exception& e) {
            failRequest(ConnectorErrorCode::internalError, std::string("session.export failed: ") + e.what());
        }
        // The destination was checked before the copy; a link swapped meanwhile must not
        // have carried the export out of the home folder.
        if (destination) {
            // Two error codes, since a successful second call would clear the first one's failure.
            // Without a destination this block is skipped: the hook chose the folder, and it
            // needn't be under the home.
            std::error_code folderError, homeError;
            const auto realFolder = fs::canonical(folder, folderError);
            const auto realHome = fs::canonical(home, homeError);
            if (folderError || homeError || !isUnder(realFolder, realHome))
                failRequest(ConnectorErrorCode::invalidParams, std::string(destinationRefused));
        }

        // Asked after the export, and left unset when the hook is missing, so the reply says null
        // for unknown instead of guessing.
        std::optional<bool> alive;
        if (b.hooks.deviceAliveForSession) alive = b.hooks.deviceAliveForSession(id);
        std::optional<bool> logcatFinal;
        if (b.hooks.logcatStreamingForSession) logcatFinal = !b.hooks.logcatStreamingForSession(id);
        auto reply = JSONValue::object({
            {"sessionId", sentId},
            {"path", folder.string()},
            {"deviceAlive", alive ? JSONValue(*alive) : JSONValue()},
            {"logcatFinal", logcatFinal ? JSONValue(*logcatFinal) : JSONValue()},
        });
        // An unset value equals neither true nor false, so only a known live device or a known
        // unfinished logcat adds the note.
        if (alive == true || logcatFinal == false) reply.set("note", std::string(snapshotNote));
        return reply;
    });
}

} // namespace kelvora
