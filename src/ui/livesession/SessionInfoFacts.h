#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "support/Clock.h"

namespace kelvora {
struct TestSession;
}

namespace kelvora::ui {

// What the information column says about a session: its platform, file, device and test
// rows, and the elapsed time. Pure functions of the record.
struct SessionInfoFacts {
    struct Row {
        QString title;
        QString value;
        friend bool operator==(const Row&, const Row&) = default;
    };
    struct Elapsed {
        QString text;
        bool live = false; // still running: refreshed every second, in orange
    };

    static QString platformText(const TestSession& session);
    // "Test File" for iOS, "APK" for Android.
    static QString fileTitle(const TestSession& session);
    static const char* deviceSymbol(const TestSession& session);
    // The device's rows: the name always ("—" when missing), the others only when present.
    static std::vector<Row> deviceRows(const TestSession& session);
    // "Application", then "Test Case" when the session has one.
    static std::vector<Row> sessionRows(const TestSession& session);
    // None before the start; from start to finish once finished, else from start to `now`.
    static std::optional<Elapsed> elapsed(const TestSession& session, TimePoint now);
};

} // namespace kelvora::ui
