/*
 * Turns a session record into display text: labels that depend on the platform, title and value
 * rows, and an elapsed time. An absent optional field takes one of two paths: text() keeps the row
 * and shows a dash, while addPresent() leaves the row out. Nothing is kept between calls, and the
 * current time comes in as a parameter.
 */
#include "ui/livesession/SessionInfoFacts.h"

#include <chrono>

#include "domain/TestSession.h"
#include "sessions/SessionTimerService.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {
namespace {

const QString missingValue = QStringLiteral("\u2014");

QString text(const std::optional<std::string>& value) {
    return value ? QString::fromStdString(*value) : missingValue;
}

// The title goes through localized() here, so callers pass the untranslated key. A value that is
// present but empty still adds a row.
void addPresent(std::vector<SessionInfoFacts::Row>& rows, const char* title, const std::optional<std::string>& value) {
    if (value) rows.push_back({localized(title), QString::fromStdString(*value)});
}

} // namespace

QString SessionInfoFacts::platformText(const TestSession& session) {
    return session.platform() == Platform::iOS ? QStringLiteral("iOS") : QStringLiteral("Android");
}

QString SessionInfoFacts::fileTitle(const TestSession& session) {
    return session.platform() == Platform::iOS ? localized("Test File") : localized("APK");
}

const char* SessionInfoFacts::deviceSymbol(const TestSession& session) {
    return session.platform() == Platform::iOS ? "ipad.and.iphone" : "iphone";
}

std::vector<SessionInfoFacts::Row> SessionInfoFacts::deviceRows(const TestSession& session) {
    std::vector<Row> rows;
    if (session.platform() == Platform::iOS) {
        rows.push_back({localized("Simulator"), text(session.simulatorName)});
        addPresent(rows, "iOS", session.simulatorRuntimeVersion);
        addPresent(rows, "UDID", session.simulatorUdid);
        return rows;
    }
    // The display name wins over avdName; the dash appears only when both are absent.
    rows.push_back({localized("AVD"), text(session.avdDisplayName ? session.avdDisplayName : session.avdName)});
    addPresent(rows, "Android", session.avdAndroidVersion);
    // Width 1080 and height 2400 give "1080×2400"; with either one absent the row is dropped, not
    // half filled.
    if (session.avdScreenWidth && session.avdScreenHeight) {
        rows.push_back({localized("Resolution"), QString::number(*session.avdScreenWidth) + QStringLiteral("\u00D7") +
                                                     QString::number(*session.avdScreenHeight)});
    }
    addPresent(rows, "ABI", session.avdAbi);
    return rows;
}

std::vector<SessionInfoFacts::Row> SessionInfoFacts::sessionRows(const TestSession& session) {
    std::vector<Row> rows{{localized("Application"), QString::fromStdString(session.applicationName)}};
    addPresent(rows, "Test Case", session.testCaseName);
    return rows;
}

std::optional<SessionInfoFacts::Elapsed> SessionInfoFacts::elapsed(const TestSession& session, TimePoint now) {
    if (!session.startedAt) return std::nullopt;
    // Once finishedAt is set, now has no effect and the result stays fixed. A start at 10:00:00
    // with now at 10:01:30 gives 90.0 seconds.
    const TimePoint end = session.finishedAt.value_or(now);
    const double seconds = std::chrono::duration<double>(end - *session.startedAt).count();
    return Elapsed{QString::fromStdString(SessionTimerService::formatElapsed(seconds)), !session.finishedAt};
}

} // namespace kelvora::ui
