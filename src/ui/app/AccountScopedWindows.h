#pragma once

#include <chrono>
#include <functional>
#include <string>

#include <QObject>

#include "support/AppLogger.h"
#include "ui/base/UiPoster.h"

namespace kelvora::ui {

class WindowRegistry;

// Closes, at sign-out, the windows that show the signed-in account's data, so that nothing of
// one account stays on screen for the next. Windows are found by their kind in the process's
// window registry; a kind whose window is not built yet simply counts 0. UI thread only,
// except closingStep's result.
class AccountScopedWindows {
public:
    // Counted, in this order. The live session windows are closed through their coordinators.
    static constexpr const char* driverKind = "sessionDriver";
    static constexpr const char* reviewKind = "sessionReview";
    static constexpr const char* screenshotKind = "screenshot";
    static constexpr const char* testCaseKind = "testCase";
    static constexpr const char* testSuiteKind = "testSuite";
    static constexpr const char* testPlanKind = "testPlan";
    static constexpr const char* presetEditorKind = "presetEditor";
    // Closed too, not counted: they show the account's applications and logs.
    static constexpr const char* applicationKind = "testedApplication";
    static constexpr const char* logViewerKind = "logViewer";
    // Discarded, not counted: its unsaved case belongs to the account that is leaving, so it
    // goes without the question a user's close would ask.
    static constexpr const char* addTestCaseKind = "addTestCase";

    struct Counts {
        int drivers = 0;
        int reviews = 0;
        int screenshots = 0;
        int cases = 0;
        int suites = 0;
        int plans = 0;
        int presets = 0;
        int total() const { return drivers + reviews + screenshots + cases + suites + plans + presets; }
    };

    explicit AccountScopedWindows(WindowRegistry& registry);

    // Closes them all and logs what it closed (nothing when nothing was open).
    Counts closeAll();

    // For the sign-out worker: runs closeAll on this object's thread and waits until it has
    // run, at most `bound`. Safe to call after this object is gone (it then returns at once).
    std::function<void()> closingStep(std::chrono::milliseconds bound);

private:
    WindowRegistry& registry_;
    AppLogger logger_{"AccountScopedWindows"};
    QObject anchor_;
    UiPoster poster_{&anchor_};
};

} // namespace kelvora::ui
