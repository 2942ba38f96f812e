#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

class LogDateFormatter;
class RunLogEvent;
class SerialWorkQueue;

// The on-disk layout of a test session's logs and the one way of appending a run-log line.
// Every operation is static; the only shared state is the write queue and the line
// timestamp formatter, each made once.
class SessionLogService {
public:
    // Who caused a run-log line.
    enum class LogOrigin { script, mcp };
    // A run-log line's level.
    enum class LogLevel { info, ok, error, warn };

    struct LogSetup {
        std::filesystem::path folderURL;     // the session folder
        std::filesystem::path logFileURL;    // the session log inside it
        std::filesystem::path logcatFileURL; // "avd_logcat.log" in it (not created here)

        friend bool operator==(const LogSetup&, const LogSetup&) = default;
    };

    // What the header shows of the session's stored record.
    struct SessionDetails {
        TimePoint createdAt;
        std::optional<TimePoint> startedAt;
        std::string platformRaw;
        std::string applicationName;
        Uuid applicationId;
        std::string fileName;
        Uuid fileId;
        std::optional<std::string> testCaseName;
        std::optional<Uuid> testCaseId;
        std::optional<std::string> avdName;
        std::optional<std::string> avdDisplayName;
        std::optional<std::string> avdApiLevel;
        std::optional<std::string> avdAndroidVersion;
        std::optional<std::int64_t> avdScreenWidth;
        std::optional<std::int64_t> avdScreenHeight;
        std::optional<std::int64_t> avdDensity;
        std::optional<std::string> avdAbi;
        std::optional<std::string> avdPath;
    };

    // Text marker of a line after its bracketed timestamp: whether it came from the connector,
    // and the text without the "{MCP} " marker (a level marker stays in front).
    struct LineMarkers {
        bool isMCP = false;
        std::string text;

        LogOrigin origin() const { return isMCP ? LogOrigin::mcp : LogOrigin::script; }
        friend bool operator==(const LineMarkers&, const LineMarkers&) = default;
    };

    // <application support>/SessionLogs; nothing is created here.
    static std::filesystem::path sessionLogsRoot();

    // Creates the session folder, the log file with its header block and the empty event
    // sidecar. Failures are logged, never thrown: the setup comes back in every case.
    static LogSetup makeLogSetup(const Uuid& sessionId, const std::optional<SessionDetails>& session, bool wipeData,
                                 const Clock& clock = Clock::system());

    // The 36 lines of the header, each ended by a line feed.
    static std::string headerBlock(const std::optional<SessionDetails>& session, const Uuid& sessionId,
                                   TimePoint createdAt, const LogSetup& setup, std::string_view logFileName,
                                   bool wipeData);
    static const std::string& appVersionText();
    static std::string screenSizeText(const std::optional<SessionDetails>& session);

    // Builds the line ("[timestamp] ", origin and level markers, `line`, line feed) on the
    // caller's thread and queues its write, with the event's sidecar record, on the write
    // queue. Returns at once; failures are logged, never reported to the caller.
    static void appendToLog(const RunLogEvent& event, std::string_view line, const std::filesystem::path& logFileURL);
    // The queued job: appends the bytes to the existing log file, then the event's record to
    // the sidecar (only when that file exists).
    static void performAppend(const std::filesystem::path& logFileURL, const std::string& bytes,
                              const RunLogEvent& event, const std::filesystem::path& sidecarURL);

    static LineMarkers parseLineMarkers(std::string_view text);
    // A message as written, read back: the line breaks that appendToLog wrote as escapes
    // ("\\n", "\\r", "\\u2028", "\\u2029") are breaks again.
    static std::string unescapeLineBreaks(std::string_view message);

    // The one serial queue, "com.kelvora.sessionlog.write", that runs every session's writes.
    // sync() on it waits for the writes queued so far.
    static SerialWorkQueue& writeQueue();
    // "yyyy-MM-dd HH:mm:ss.SSS", POSIX locale, the machine's time zone when first used.
    static const LogDateFormatter& lineTimestampFormatter();
};

// Raw values: the markers a text line carries ("" / "{MCP} ", "" / "{OK} " / "{ERR} " / "{WARN} ").
std::string_view toRaw(SessionLogService::LogOrigin origin);
std::string_view toRaw(SessionLogService::LogLevel level);
std::optional<SessionLogService::LogOrigin> logOriginFromRaw(std::string_view raw);
std::optional<SessionLogService::LogLevel> logLevelFromRaw(std::string_view raw);
// JSON values of the sidecar: "script" / "mcp", "info" / "ok" / "error" / "warn".
std::string_view toJsonName(SessionLogService::LogOrigin origin);
std::string_view toJsonName(SessionLogService::LogLevel level);

} // namespace kelvora
