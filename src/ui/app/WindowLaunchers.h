#pragma once

#include <limits>
#include <optional>
#include <utility>

#include "runqueue/RunPlan.h"
#include "support/Signal.h"
#include "support/Uuid.h"

namespace kelvora::ui {

// A process-wide request to the main window: the requester stores what it asks for, then the
// counter moves on (wrapping at the top) and `openTriggerChanged` tells the main window. The
// value of the counter means nothing; only its change is the signal. UI thread only.
template <class Derived, class Request>
class WindowLauncher {
public:
    // The one instance of the process, made on first use.
    static Derived& shared() {
        static Derived instance;
        return instance;
    }

    int openTrigger() const { return openTrigger_; }
    const std::optional<Request>& requested() const { return requested_; }
    // Reads the request and clears it, as the one who serves it does.
    std::optional<Request> take() { return std::exchange(requested_, std::nullopt); }

    void open(std::optional<Request> request) {
        // Emplaced or reset, not assigned: GCC 12 misreads the assignment of an empty optional.
        if (request) requested_.emplace(std::move(*request));
        else requested_.reset();
        openTrigger_ = openTrigger_ == std::numeric_limits<int>::max() ? std::numeric_limits<int>::min() : openTrigger_ + 1;
        openTriggerChanged.emit(openTrigger_);
    }

    Signal<int> openTriggerChanged;

private:
    int openTrigger_ = 0;
    std::optional<Request> requested_;
};

// Asks for the new test session wizard, prefilled with a test case or a suite when given.
class NewTestSessionLauncher : public WindowLauncher<NewTestSessionLauncher, RunTarget> {
public:
    const std::optional<RunTarget>& prefillTarget() const { return requested(); }
};

// Asks for a suite's detail window.
class OpenSuiteLauncher : public WindowLauncher<OpenSuiteLauncher, Uuid> {
public:
    const std::optional<Uuid>& requestedSuiteId() const { return requested(); }
};

// Asks for a test case's detail window.
class OpenTestCaseLauncher : public WindowLauncher<OpenTestCaseLauncher, Uuid> {
public:
    const std::optional<Uuid>& requestedTestCaseId() const { return requested(); }
};

// Asks for a test file's detail sheet over the main window.
class OpenTestFileLauncher : public WindowLauncher<OpenTestFileLauncher, Uuid> {
public:
    const std::optional<Uuid>& requestedFileId() const { return requested(); }
};

// The four launchers a main window follows; the shared ones unless a test hands its own.
struct WindowLaunchers {
    NewTestSessionLauncher& newTestSession = NewTestSessionLauncher::shared();
    OpenSuiteLauncher& openSuite = OpenSuiteLauncher::shared();
    OpenTestCaseLauncher& openTestCase = OpenTestCaseLauncher::shared();
    OpenTestFileLauncher& openTestFile = OpenTestFileLauncher::shared();
};

} // namespace kelvora::ui
