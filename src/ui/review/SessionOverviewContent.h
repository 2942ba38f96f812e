#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "domain/TestFileInfo.h"
#include "domain/TestSession.h"
#include "report/SessionRunSummary.h"
#include "support/Clock.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

// What the overview tab of a review window shows, worked out from the session, its run summary
// and the tab's inputs; the tab's widgets only lay these out.
namespace overview {

// The header's colour: a named colour, or the secondary foreground.
struct HeaderTone {
    std::optional<NamedColor> color; // none: secondary
    friend bool operator==(const HeaderTone&, const HeaderTone&) = default;
};

struct Header {
    HeaderTone tone;
    std::string icon;
    QString title;
    bool showsStatistics = false; // the chips row, when a summary is present
};

// None for a created session (no header at all).
std::optional<Header> header(const TestSession& session, const std::optional<SessionRunSummary>& summary,
                             const std::optional<std::int64_t>& plannedTotal);
QString headerSubtitle(const TestSession& session);
QString stepsProgressText(const std::optional<SessionRunSummary>& summary);
// "N/A" without a start; else HH:MM:SS (hours uncut) to the finish, or to `now` without one.
QString elapsedText(const TestSession& session, const std::optional<TimePoint>& resolvedFinishedAt, TimePoint now);

struct Chip {
    enum class Action { none, showExecutionLog, showScreenshots };
    QString text;
    bool isWarning = false; // orange
    Action action = Action::none;
};
// The statistics chips, in order; an action the host lacks leaves the chip without one.
std::vector<Chip> chips(const SessionRunSummary& summary, std::int64_t screenshotCount, bool canShowExecutionLog,
                        bool canShowScreenshots);

bool showsFailure(const TestSession& session, const std::optional<SessionRunSummary>& summary);

struct Row {
    QString label;
    QString value;
    friend bool operator==(const Row&, const Row&) = default;
};

QString platformDescription(const TestSession& session);
// The session's own finish time, else the one the window was given.
std::optional<TimePoint> resolvedFinishedAt(const TestSession& session, const std::optional<TimePoint>& finishedAtOverride);
// "yyyy-MM-dd HH:mm:ss" in the machine's time zone.
QString formatDate(TimePoint t);
std::vector<Row> sessionInfoRows(const TestSession& session, const std::optional<TimePoint>& resolvedFinishedAt,
                                 TimePoint now);

// The key whose change reloads the summary: log path, status and verdict.
std::string summaryLoadKey(const TestSession& session);
// The snapshot's step count, else the summary's planned count, else the local test case's.
std::optional<std::int64_t> resolvePlannedTotal(
    const TestSession& session, const std::optional<SessionRunSummary>& summary,
    const std::function<std::optional<std::int64_t>(const Uuid&)>& localPlannedStepCount);
// The stored test case's step count with the preflight step first; none without steps.
std::optional<std::int64_t> plannedStepCount(const std::optional<std::string>& testScript);

// Each word with its first letter in upper case and the rest in lower case (blanks, "_" and
// "-" part words).
QString capitalizedWords(const std::string& text);

// Test file box.
QString testFileSummaryText(const TestFileInfo& file);
std::vector<Row> testFileDetails(const TestFileInfo& file);

// Origin box: one name that opens its record when available.
struct OriginLink {
    enum class Kind { testCase, suite };
    Kind kind = Kind::testCase;
    QString name;
    std::optional<Uuid> id;
    bool available = false;
    QString help;
};
OriginLink originLink(OriginLink::Kind kind, const std::optional<std::string>& name, const std::optional<Uuid>& id,
                      const std::function<bool(const Uuid&)>& exists);

// Device box, Android or iOS by the session's platform.
std::vector<Row> deviceRows(const TestSession& session);

// The path the log box shows: the override, else none without a folder, else the folder's
// "avd_logcat.log" on Android when it exists, else the session log.
std::optional<std::string> displayedLogPath(const TestSession& session,
                                            const std::optional<std::string>& deviceLogPathOverride);

} // namespace overview
} // namespace kelvora::ui
