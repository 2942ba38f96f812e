#include "logs/SessionLogService.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include "logs/FileLogManager.h"
#include "logs/LogDateFormatter.h"
#include "logs/RunLogEvent.h"
#include "support/AppLogger.h"
#include "support/AppPaths.h"
#include "support/FileUtil.h"
#include "support/SerialWorkQueue.h"
#include "support/Text.h"

namespace kelvora {

namespace {

constexpr const char* kCategory = "SessionLogService";
constexpr std::string_view kDash = "—";

// Made per use: jobs draining at exit must not touch a destroyed static.
AppLogger sessionLogLogger() { return AppLogger(kCategory); }

// Appends all of `bytes` to a file that must exist (it is never created here). O_APPEND keeps
// each write at the end even while the logcat capture appends its footer. Answers 0, or
// the errno of the failed write, or -1 when the file could not be opened.
int appendToExistingFile(const std::filesystem::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return -1;
    std::size_t written = 0;
    int error = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return error;
}

std::string orDash(const std::optional<std::string>& v) { return v ? *v : std::string(kDash); }

} // namespace

std::string_view toRaw(SessionLogService::LogOrigin origin) {
    return origin == SessionLogService::LogOrigin::mcp ? "{MCP} " : "";
}

std::string_view toRaw(SessionLogService::LogLevel level) {
    switch (level) {
    case SessionLogService::LogLevel::info: return "";
    case SessionLogService::LogLevel::ok: return "{OK} ";
    case SessionLogService::LogLevel::error: return "{ERR} ";
    case SessionLogService::LogLevel::warn: return "{WARN} ";
    }
    return "";
}

std::optional<SessionLogService::LogOrigin> logOriginFromRaw(std::string_view raw) {
    if (raw.empty()) return SessionLogService::LogOrigin::script;
    if (raw == "{MCP} ") return SessionLogService::LogOrigin::mcp;
    return std::nullopt;
}

std::optional<SessionLogService::LogLevel> logLevelFromRaw(std::string_view raw) {
    if (raw.empty()) return SessionLogService::LogLevel::info;
    if (raw == "{OK} ") return SessionLogService::LogLevel::ok;
    if (raw == "{ERR} ") return SessionLogService::LogLevel::error;
    if (raw == "{WARN} ") return SessionLogService::LogLevel::warn;
    return std::nullopt;
}

std::string_view toJsonName(SessionLogService::LogOrigin origin) {
    return origin == SessionLogService::LogOrigin::mcp ? "mcp" : "script";
}

std::string_view toJsonName(SessionLogService::LogLevel level) {
    switch (level) {
    case SessionLogService::LogLevel::info: return "info";
    case SessionLogService::LogLevel::ok: return "ok";
    case SessionLogService::LogLevel::error: return "error";
    case SessionLogService::LogLevel::warn: return "warn";
    }
    return "info";
}

std::filesystem::path SessionLogService::sessionLogsRoot() { return AppPaths::applicationSupport() / "SessionLogs"; }

SessionLogService::LogSetup SessionLogService::makeLogSetup(const Uuid& sessionId,
                                                            const std::optional<SessionDetails>& session,
                                                            bool wipeData, const Clock& clock) {
    LogSetup setup;
    setup.folderURL = sessionLogsRoot() / sessionId.toString();
    const TimePoint createdAt = clock.now();
    const std::string fileName =
        "Test_Session_" + LogDateFormatter("yyyy-MM-dd_HH-mm-ss.SSS").format(createdAt) + ".log";
    setup.logFileURL = setup.folderURL / fileName;
    setup.logcatFileURL = setup.folderURL / "avd_logcat.log";

    const std::string header = headerBlock(session, sessionId, createdAt, setup, fileName, wipeData);
    try {
        std::filesystem::create_directories(setup.folderURL);
        writeFileAtomically(setup.logFileURL, header);
        writeFileAtomically(RunLogEvent::sidecarURL(setup.logFileURL), "");
        sessionLogLogger().info("📁 Created log folder: " + setup.folderURL.string());
    } catch (const std::exception& e) {
        sessionLogLogger().error(std::string("Failed to create log folder/file: ") + e.what());
    }
    return setup;
}

std::string SessionLogService::headerBlock(const std::optional<SessionDetails>& session, const Uuid& sessionId,
                                           TimePoint createdAt, const LogSetup& setup,
                                           std::string_view logFileName, bool wipeData) {
    const LogDateFormatter dates("yyyy-MM-dd HH:mm:ss.SSS");
    const std::string rule(72, '=');
    const std::string created = dates.format(createdAt);
    const SessionDetails* s = session ? &*session : nullptr;
    const auto text = [&](auto field) -> std::string { return s ? orDash(s->*field) : std::string(kDash); };
    const auto uuid = [](const std::optional<Uuid>& v) { return v ? v->toString() : std::string(kDash); };
    const auto integer = [](const std::optional<std::int64_t>& v) {
        return v ? fmt::format("{}", *v) : std::string(kDash);
    };

    std::string out;
    const auto line = [&out](std::string_view l) {
        out += l;
        out.push_back('\n');
    };
    line(rule);
    line("TEST SESSION STARTED");
    line(rule);
    line("Timestamp       : " + created);
    line(rule);
    line("SESSION");
    line("  Session ID    : " + sessionId.toString());
    line("  KLVR App      : " + appVersionText());
    line("  Status        : Running");
    line("  Created At    : " + (s ? dates.format(s->createdAt) : created));
    line("  Started At    : " + (s && s->startedAt ? dates.format(*s->startedAt) : created));
    line(rule);
    line("PLATFORM & APPLICATION");
    line("  Platform      : " + (s ? s->platformRaw : std::string(kDash)));
    line("  Application   : " + (s ? s->applicationName : std::string(kDash)));
    line("  Application ID: " + (s ? s->applicationId.toString() : std::string(kDash)));
    line("  File          : " + (s ? s->fileName : std::string(kDash)));
    line("  File ID       : " + (s ? s->fileId.toString() : std::string(kDash)));
    line("  Test Case     : " + text(&SessionDetails::testCaseName));
    line("  Test Case ID  : " + (s ? uuid(s->testCaseId) : std::string(kDash)));
    line(rule);
    line("AVD CONFIGURATION");
    line("  AVD Name      : " + text(&SessionDetails::avdName));
    line("  Display Name  : " + text(&SessionDetails::avdDisplayName));
    line("  API Level     : " + text(&SessionDetails::avdApiLevel));
    line("  Android Ver.  : " + text(&SessionDetails::avdAndroidVersion));
    line("  Screen        : " + screenSizeText(session));
    line("  Density (DPI) : " + (s ? integer(s->avdDensity) : std::string(kDash)));
    line("  ABI / Arch    : " + text(&SessionDetails::avdAbi));
    line("  AVD Path      : " + text(&SessionDetails::avdPath));
    line(std::string("  Wipe Data     : ") + (wipeData ? "Yes" : "No"));
    line(rule);
    line("LOG FILE");
    line("  Folder        : " + std::filesystem::absolute(setup.folderURL).string());
    line("  File          : " + std::string(logFileName));
    line(rule);
    return out;
}

const std::string& SessionLogService::appVersionText() { return FileLogManager::applicationVersion(); }

std::string SessionLogService::screenSizeText(const std::optional<SessionDetails>& session) {
    if (!session || !session->avdScreenWidth || !session->avdScreenHeight) return std::string(kDash);
    return fmt::format("{} × {}", *session->avdScreenWidth, *session->avdScreenHeight);
}


std::string SessionLogService::unescapeLineBreaks(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    std::size_t i = 0;
    while (i < message.size()) {
        const auto rest = message.substr(i);
        if (rest.starts_with("\\n")) out += '\n', i += 2;
        else if (rest.starts_with("\\r")) out += '\r', i += 2;
        else if (rest.starts_with("\\u2028")) out += "\u2028", i += 6;
        else if (rest.starts_with("\\u2029")) out += "\u2029", i += 6;
        else out.push_back(rest[0]), ++i;
    }
    return out;
}

void SessionLogService::appendToLog(const RunLogEvent& event, std::string_view line,
                                    const std::filesystem::path& logFileURL) {
    std::string bytes = "[" + lineTimestampFormatter().format(event.ts) + "] ";
    bytes += toRaw(event.origin);
    bytes += toRaw(event.level);
    // A line break inside a message would start a line of its own, one the marker parser takes
    // for a real entry ("{OK} Step 3 passed"): breaks are written as escapes.
    text::appendEscapingLineBreaks(bytes, line);
    bytes.push_back('\n');
    if (!text::isValidUtf8(bytes)) {
        sessionLogLogger().warning("📝 appendToLog() — could not encode line to UTF-8");
        return;
    }
    writeQueue().async([logFileURL, bytes = std::move(bytes), event, sidecar = RunLogEvent::sidecarURL(logFileURL)] {
        performAppend(logFileURL, bytes, event, sidecar);
    });
}

void SessionLogService::performAppend(const std::filesystem::path& logFileURL, const std::string& bytes,
                                      const RunLogEvent& event, const std::filesystem::path& sidecarURL) {
    const int result = appendToExistingFile(logFileURL, bytes);
    if (result < 0) {
        sessionLogLogger().warning("📝 appendToLog() — could not open " + logFileURL.filename().string() + " for writing");
        return;
    }
    if (result > 0) {
        sessionLogLogger().warning("📝 appendToLog() — could not write to " + logFileURL.filename().string() + ": " +
                         std::strerror(result));
        return;
    }
    const auto record = event.jsonLine();
    if (!record) return;
    appendToExistingFile(sidecarURL, *record); // a missing sidecar drops the record silently
}

SessionLogService::LineMarkers SessionLogService::parseLineMarkers(std::string_view text) {
    constexpr std::string_view mcp = "{MCP} ";
    if (text.starts_with(mcp)) return {true, std::string(text.substr(mcp.size()))};
    for (const std::string_view level : {"{OK} ", "{ERR} ", "{WARN} "}) {
        if (text.starts_with(level) && text.substr(level.size()).starts_with(mcp))
            return {true, std::string(level) + std::string(text.substr(level.size() + mcp.size()))};
    }
    return {false, std::string(text)};
}

SerialWorkQueue& SessionLogService::writeQueue() {
    // Joined at exit after the queued writes ran. What the jobs use (formatters, the
    // application log) is never destroyed, so draining at exit is safe.
    static SerialWorkQueue queue("com.kelvora.sessionlog.write");
    return queue;
}

const LogDateFormatter& SessionLogService::lineTimestampFormatter() {
    static const LogDateFormatter* formatter = new LogDateFormatter("yyyy-MM-dd HH:mm:ss.SSS");
    return *formatter;
}

} // namespace kelvora
