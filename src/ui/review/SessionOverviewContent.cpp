/*
 * Turns a session, its optional run summary and a few inputs from the review window into the
 * texts, rows, chips and links that the overview tab lays out. The functions keep no state between
 * calls and build no widgets; the current time comes in as `now`, and record look-ups come in as
 * callbacks. The exceptions are formatDate, which depends on the machine's time zone, and
 * displayedLogPath, which asks the file system. Missing values are the main concern: each function
 * settles whether a gap becomes a dash, a shorter text, a left-out row or a fallback to another
 * source. The small helpers at the top hold the rules that several of the public functions share.
 */
#include "ui/review/SessionOverviewContent.h"

#include <chrono>
#include <cstdio>
#include <system_error>

#include <QDateTime>

#include "domain/TestSessionStatus.h"
#include "domain/script/ScriptStep.h"
#include "ui/base/Formatting.h"
#include "ui/base/Texts.h"

namespace kelvora::ui::overview {

namespace {

const QString dash = QStringLiteral("—");

// An empty text counts as missing here, but not in orDash: a field that is set but empty gives a
// blank value there, not the dash. Choose between the two by whether the part should vanish or
// keep its row.
bool present(const std::optional<std::string>& text) { return text && !text->empty(); }

QString orDash(const std::optional<std::string>& text) { return text ? QString::fromStdString(*text) : dash; }

// A step returned here proves that `summary` is set, which is why the headline functions read
// `summary->` after checking the step alone.
std::optional<std::int64_t> failureStep(const std::optional<SessionRunSummary>& summary) {
    if (!summary || !summary->failure) return std::nullopt;
    return summary->failure->stepNumber;
}

// A total handed in by the caller wins over the summary's own count, so with 8 handed in and 10 in
// the summary the headline says 8.
std::optional<std::int64_t> knownTotal(const std::optional<SessionRunSummary>& summary,
                                       const std::optional<std::int64_t>& plannedTotal) {
    if (plannedTotal) return plannedTotal;
    return summary ? summary->plannedStepCount : std::nullopt;
}

// The total comes from `plannedTotal` alone; the summary's count is not consulted as it is in the
// stop headlines. Step 3 with a total of 8 gives "Failed at step 3 of 8", and without a total
// "Failed at step 3".
QString failedHeadline(const std::optional<SessionRunSummary>& summary, const std::optional<std::int64_t>& plannedTotal) {
    const auto step = failureStep(summary);
    if (!step) return localized("Failed");
    if (plannedTotal) return localized("Failed at step %lld of %lld", {*step, *plannedTotal});
    return localized("Failed at step %lld", {*step});
}

QString stoppedHeadline(const std::optional<SessionRunSummary>& summary, const std::optional<std::int64_t>& plannedTotal) {
    if (!summary || !summary->stoppedAtStep) return localized("Stopped by the operator");
    const auto stoppedAt = *summary->stoppedAtStep;
    if (const auto total = knownTotal(summary, plannedTotal))
        return localized("Stopped at step %lld of %lld", {stoppedAt, *total});
    return localized("Stopped at step %lld", {stoppedAt});
}

// Headline for a run that was stopped and also has a failed verdict. Failing at step 3, stopping
// at 5 with a total of 8 gives "Failed at step 3 of 8 · stopped at 5". When the failing step is
// unknown the plain stop headline takes over, though header() still shows it in red.
QString stoppedFailureHeadline(const std::optional<SessionRunSummary>& summary,
                               const std::optional<std::int64_t>& plannedTotal) {
    const auto step = failureStep(summary);
    if (!step) return stoppedHeadline(summary, plannedTotal);
    // Without a stop step the text names just the failing step, even when a total is known.
    if (!summary->stoppedAtStep) return localized("Failed at step %lld", {*step});
    const auto stoppedAt = *summary->stoppedAtStep;
    if (const auto total = knownTotal(summary, plannedTotal))
        return localized("Failed at step %lld of %lld · stopped at %lld", {*step, *total, stoppedAt});
    return localized("Failed at step %lld · stopped at %lld", {*step, stoppedAt});
}

// Gives an empty string, not a dash, when there is no name, as platformDescription tests for that
// to leave out the separator. On Android the display name goes before the AVD name.
QString deviceName(const TestSession& session) {
    if (session.platform() == Platform::iOS) return session.simulatorName ? QString::fromStdString(*session.simulatorName) : QString();
    if (session.avdDisplayName) return QString::fromStdString(*session.avdDisplayName);
    return session.avdName ? QString::fromStdString(*session.avdName) : QString();
}

QString platformName(const TestSession& session) {
    return session.platform() == Platform::android ? QStringLiteral("Android") : QStringLiteral("iOS");
}

} // namespace

// Works in place, character by character, so separators stay and the length is unchanged:
// "RELEASE_candidate" becomes "Release_Candidate". A leading digit counts as the word's first
// letter, so "2ND" becomes "2nd".
QString capitalizedWords(const std::string& text) {
    QString out = QString::fromStdString(text);
    bool start = true;
    for (auto& c : out) {
        if (c.isSpace() || c == '_' || c == '-') {
            start = true;
        } else if (start) {
            c = c.toUpper();
            start = false;
        } else {
            c = c.toLower();
        }
    }
    return out;
}

std::optional<Header> header(const TestSession& session, const std::optional<SessionRunSummary>& summary,
                             const std::optional<std::int64_t>& plannedTotal) {
    const auto verdict = session.scriptSucceeded;
    // The verdict has three states: passed, failed and not recorded. A missing verdict is not a
    // failure, so a stopped or interrupted session without one gets the orange header, as does one
    // whose script succeeded.
    const bool failed = verdict.has_value() && !*verdict;
    switch (session.status()) {
    case TestSessionStatus::created: return std::nullopt;
    // The statistics flag stays false while running, so the tab shows no chips until the session
    // has ended.
    case TestSessionStatus::running: return Header{{NamedColor::blue}, "play.circle.fill", localized("Running…"), false};
    case TestSessionStatus::completed:
        if (!verdict) return Header{{}, "checkmark.circle", localized("Completed — no verdict recorded"), true};
        if (*verdict) return Header{{NamedColor::green}, "checkmark.circle.fill", localized("Passed"), true};
        return Header{{NamedColor::red}, "xmark.circle.fill", failedHeadline(summary, plannedTotal), true};
    case TestSessionStatus::stopped:
        if (failed)
            return Header{{NamedColor::red}, "xmark.circle.fill", stoppedFailureHeadline(summary, plannedTotal), true};
        return Header{{NamedColor::orange}, "stop.circle", stoppedHeadline(summary, plannedTotal), true};
    case TestSessionStatus::interrupted:
        if (failed) return Header{{NamedColor::red}, "xmark.circle.fill", failedHeadline(summary, plannedTotal), true};
        return Header{{NamedColor::orange}, "bolt.slash.fill", localized("Interrupted"), true};
    }
    // Reached only by a status value that no case names; the tab then shows no header, as for a
    // created session.
    return std::nullopt;
}

// The test case name is dropped when missing or empty, while the application and platform stay:
// "Login · Shop · iOS" shrinks to "Shop · iOS".
QString headerSubtitle(const TestSession& session) {
    QStringList parts;
    if (present(session.testCaseName)) parts << QString::fromStdString(*session.testCaseName);
    parts << QString::fromStdString(session.applicationName) << platformName(session);
    return parts.join(QStringLiteral(" · "));
}

QString stepsProgressText(const std::optional<SessionRunSummary>& summary) {
    if (!summary) return {};
    // Skipped steps are not counted as executed: 5 fine, 1 with an error and 2 skipped out of 8
    // planned reads "6/8 steps".
    const std::int64_t executed = summary->okStepCount + summary->errorStepCount;
    if (summary->plannedStepCount) return localized("%lld/%lld steps", {executed, *summary->plannedStepCount});
    return localizedCount("%lld steps", executed);
}

QString elapsedText(const TestSession& session, const std::optional<TimePoint>& resolvedFinishedAt, TimePoint now) {
    if (!session.startedAt) return QStringLiteral("N/A");
    const TimePoint end = resolvedFinishedAt.value_or(now);
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(end - *session.startedAt).count();
    // A finish before the start, as after a clock change, would give negative parts in the text,
    // so it is shown as zero.
    if (seconds < 1) seconds = 0;
    char text[48];
    // Hours are not wrapped into days and may take more than two digits: 90061 seconds reads
    // "25:01:01".
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>((seconds % 3600) / 60), static_cast<long long>(seconds % 60));
    return QString::fromLatin1(text);
}

std::vector<Chip> chips(const SessionRunSummary& summary, std::int64_t screenshotCount, bool canShowExecutionLog,
                        bool canShowScreenshots) {
    const auto logAction = canShowExecutionLog ? Chip::Action::showExecutionLog : Chip::Action::none;
    // The OK chip is there even at zero and has no action; the other chips appear from a count of
    // one upwards.
    std::vector<Chip> out{{localized("OK: %lld", {summary.okStepCount}), false, Chip::Action::none}};
    if (summary.skippedStepCount >= 1)
        out.push_back({localized("Skipped: %lld", {summary.skippedStepCount}), false, logAction});
    // The failing step is told by the failure box; the chip counts the errors run past.
    const std::int64_t ignored = summary.failure ? summary.errorStepCount - 1 : summary.errorStepCount;
    // With 3 errors and a recorded failure, 2 were run past and the chip shows 2. A single error
    // that is the failure gives 0, and a failure beside an error count of zero gives -1; the test
    // drops both.
    if (ignored >= 1) out.push_back({localized("Ignored errors: %lld", {ignored}), true, logAction});
    if (screenshotCount >= 1)
        out.push_back({localized("Screenshots: %lld", {screenshotCount}), false,
                       canShowScreenshots ? Chip::Action::showScreenshots : Chip::Action::none});
    return out;
}

// Comparing the optional verdict with false is not the same as negating it: a missing verdict
// compares unequal, so it shows no failure. A true result also guarantees that the summary and its
// failure are set, and the tab reads both without a further check.
bool showsFailure(const TestSession& session, const std::optional<SessionRunSummary>& summary) {
    const auto status = session.status();
    const bool finished = status == TestSessionStatus::completed || status == TestSessionStatus::stopped ||
                          status == TestSessionStatus::interrupted;
    return finished && session.scriptSucceeded == false && summary && summary->failure;
}

QString platformDescription(const TestSession& session) {
    const QString name = deviceName(session);
    return name.isEmpty() ? platformName(session) : platformName(session) + QStringLiteral(" · ") + name;
}

std::optional<TimePoint> resolvedFinishedAt(const TestSession& session, const std::optional<TimePoint>& finishedAtOverride) {
    return session.finishedAt ? session.finishedAt : finishedAtOverride;
}

QString formatDate(TimePoint t) {
    // The time point is taken as counted from the Unix epoch, which QDateTime expects; anything
    // finer than a millisecond is cut.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::vector<Row> sessionInfoRows(const TestSession& session, const std::optional<TimePoint>& resolvedFinishedAt,
                                 TimePoint now) {
    std::vector<Row> rows;
    const auto status = session.status();
    // Only these two states get a row of their own. A created session has no header to tell its
    // state; the ended ones leave it to the headline.
    if (status == TestSessionStatus::created || status == TestSessionStatus::running)
        rows.push_back({QStringLiteral("Status"), localized(displayName(status))});
    rows.push_back({QStringLiteral("Application"), QString::fromStdString(session.applicationName)});
    rows.push_back({QStringLiteral("Platform"), platformDescription(session)});
    rows.push_back({QStringLiteral("Test Case"), orDash(session.testCaseName)});
    rows.push_back({QStringLiteral("Started"), session.startedAt ? formatDate(*session.startedAt) : dash});
    rows.push_back({QStringLiteral("Finished"), resolvedFinishedAt ? formatDate(*resolvedFinishedAt) : dash});
    rows.push_back({QStringLiteral("Elapsed"), elapsedText(session, resolvedFinishedAt, now)});
    return rows;
}

// A missing path or verdict still fills its place with a dash, so a verdict going from missing to
// false changes the key from "a.log|S|—" to "a.log|S|false" for a raw status S. The raw status
// text is used, not the parsed status.
std::string summaryLoadKey(const TestSession& session) {
    const std::string verdict = session.scriptSucceeded ? (*session.scriptSucceeded ? "true" : "false") : "—";
    return session.logFilePath.value_or("—") + "|" + session.statusRaw + "|" + verdict;
}

std::optional<std::int64_t> resolvePlannedTotal(
    const TestSession& session, const std::optional<SessionRunSummary>& summary,
    const std::function<std::optional<std::int64_t>(const Uuid&)>& localPlannedStepCount) {
    const auto snapshot = ScriptStep::parseScript(session.testCaseSnapshot);
    // The snapshot held by the session comes first, so a later edit of the stored test case does
    // not alter the total of an earlier run. A snapshot that yields no steps falls through to the
    // summary.
    if (!snapshot.steps.empty()) return static_cast<std::int64_t>(snapshot.steps.size());
    if (summary && summary->plannedStepCount) return summary->plannedStepCount;
    // The callback may be empty; the total then stays unknown, like that of a session without a
    // test case id.
    if (session.testCaseId && localPlannedStepCount) return localPlannedStepCount(*session.testCaseId);
    return std::nullopt;
}

std::optional<std::int64_t> plannedStepCount(const std::optional<std::string>& testScript) {
    auto decoded = ScriptStep::decodeSteps(testScript);
    // Tested before the preflight step is put in front, so that a script without steps gives none
    // and not a count for that step alone.
    if (decoded.steps.empty()) return std::nullopt;
    return static_cast<std::int64_t>(ScriptStep::ensurePreflightFirst(std::move(decoded.steps)).size());
}

QString testFileSummaryText(const TestFileInfo& file) {
    QStringList parts;
    // Version "1.2" and build "34" give "1.2 (34)"; with one of them missing the other stands
    // alone, and with neither the text starts at the file size.
    if (present(file.shortVersion) && present(file.buildNumber))
        parts << QString::fromStdString(*file.shortVersion + " (" + *file.buildNumber + ")");
    else if (present(file.shortVersion))
        parts << QString::fromStdString(*file.shortVersion);
    else if (present(file.buildNumber))
        parts << QString::fromStdString(*file.buildNumber);
    parts << formatByteCount(file.fileSizeBytes);
    // The path decides whether a local copy is reported; the attachment date merely refines the
    // wording, so a date without a path still reads as no copy.
    if (present(file.localFilePath)) {
        parts << (file.localFileAttachedAt ? localized("Attached on %@", std::vector<RunTextArg>{formatDate(*file.localFileAttachedAt).toStdString()})
                                           : localized("sessionDetail.testFile.localCopy.attached"));
    } else {
        parts << localized("sessionDetail.testFile.localCopy.none");
    }
    return parts.join(QStringLiteral(" · "));
}

// These rows keep their place and show a dash for a missing value, while the owner is added just
// when known. An origin other than local reads as "Cloud".
std::vector<Row> testFileDetails(const TestFileInfo& file) {
    std::vector<Row> rows{
        {QStringLiteral("Bundle ID"), orDash(file.bundleIdentifier)},
        {QStringLiteral("Architectures"), orDash(file.architecturesRaw)},
        {QStringLiteral("Min OS"), orDash(file.minimumOSVersion)},
        {QStringLiteral("Branch"), file.branchKindRaw ? capitalizedWords(*file.branchKindRaw) : dash},
        {QStringLiteral("Origin"), file.origin() == TestFileOrigin::local ? QStringLiteral("Local") : QStringLiteral("Cloud")},
        {QStringLiteral("Checksum"), orDash(file.checksum)},
        {QStringLiteral("Registered"), formatDate(file.createdAt)},
    };
    if (present(file.ownerDisplayName)) rows.push_back({QStringLiteral("Owner"), QString::fromStdString(*file.ownerDisplayName)});
    return rows;
}

OriginLink originLink(OriginLink::Kind kind, const std::optional<std::string>& name, const std::optional<Uuid>& id,
                      const std::function<bool(const Uuid&)>& exists) {
    // Availability needs an id and, if a check was given, its consent; an empty `exists` counts as
    // consent. An available link therefore has its id set, which the tab relies on when it reads
    // the id for the click. The name plays no part, so a link shown as a dash can still be
    // available.
    OriginLink link{kind, orDash(name), id, id && (!exists || exists(*id)), {}};
    const bool testCase = kind == OriginLink::Kind::testCase;
    if (link.available)
        link.help = testCase ? localized("sessionDetail.origin.openTestCase.help") : localized("sessionDetail.origin.openSuite.help");
    else
        link.help = testCase ? localized("sessionDetail.origin.testCase.unavailable.help")
                             : localized("sessionDetail.origin.suite.unavailable.help");
    return link;
}

std::vector<Row> deviceRows(const TestSession& session) {
    const QString wipe = session.wipeData ? QStringLiteral("Yes") : QStringLiteral("No");
    if (session.platform() == Platform::android) {
        QString device = session.avdDisplayName ? QString::fromStdString(*session.avdDisplayName)
                         : session.avdName      ? QString::fromStdString(*session.avdName)
                                                : dash;
        // The Android version is preferred and the API level stands in for it. The suffix is added
        // even to a dash, so an unnamed device with version 14 reads "— · 14".
        if (present(session.avdAndroidVersion)) device += QStringLiteral(" · ") + QString::fromStdString(*session.avdAndroidVersion);
        else if (present(session.avdApiLevel)) device += QStringLiteral(" · ") + QString::fromStdString(*session.avdApiLevel);
        QString screen = dash;
        // Half a size is of no use, so width and height must both be known, and the density is
        // shown only along with them: "1080 × 2400 @ 420 dpi".
        if (session.avdScreenWidth && session.avdScreenHeight) {
            screen = QString::number(*session.avdScreenWidth) + QStringLiteral(" × ") + QString::number(*session.avdScreenHeight);
            if (session.avdDensity) screen += QStringLiteral(" @ ") + QString::number(*session.avdDensity) + QStringLiteral(" dpi");
        }
        return {{QStringLiteral("Device"), device},
                {QStringLiteral("Screen"), screen},
                {QStringLiteral("ABI / Arch"), orDash(session.avdAbi)},
                {QStringLiteral("Wipe Data"), wipe}};
    }
    QString device = orDash(session.simulatorName);
    if (present(session.simulatorRuntimeVersion)) device += QStringLiteral(" · ") + QString::fromStdString(*session.simulatorRuntimeVersion);
    return {{QStringLiteral("Device"), device},
            {QStringLiteral("UDID"), orDash(session.simulatorUdid)},
            {QStringLiteral("Runtime ID"), orDash(session.simulatorRuntimeIdentifier)},
            {QStringLiteral("Erase Before Run"), wipe}};
}

// An override is returned as given, with no look at the disk. Without a folder the result is none
// even when the session has a log file path.
std::optional<std::string> displayedLogPath(const TestSession& session,
                                            const std::optional<std::string>& deviceLogPathOverride) {
    if (deviceLogPathOverride) return deviceLogPathOverride;
    if (!session.logFolderPath) return std::nullopt;
    if (session.platform() == Platform::android) {
        const auto logcat = std::filesystem::path(*session.logFolderPath) / "avd_logcat.log";
        std::error_code ec;
        // The error code form does not throw: a folder that can't be read counts as having no
        // device log, and the session log is used, which may itself be missing.
        if (std::filesystem::exists(logcat, ec)) return logcat.string();
    }
    return session.logFilePath;
}

} // namespace kelvora::ui::overview
