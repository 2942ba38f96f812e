/*
 * Closes the windows tied to the signed-in account and reports how many of each counted kind there
 * were. closeAll does the work directly on the UI thread. closingStep wraps it for another thread,
 * posting the call and waiting a limited time for it to finish.
 */
#include "ui/app/AccountScopedWindows.h"

#include <future>
#include <memory>

#include <QWidget>

#include "ui/base/WindowRegistry.h"
#include "ui/livesession/TestSessionDriverWindowCoordinator.h"

namespace kelvora::ui {

AccountScopedWindows::AccountScopedWindows(WindowRegistry& registry) : registry_(registry) {}

AccountScopedWindows::Counts AccountScopedWindows::closeAll() {
    Counts counts;
    const auto close = [this](const char* kind) {
        // Counted before closing, since the registry's count may drop once the windows go.
        const int open = registry_.count(kind);
        if (open > 0) registry_.closeAll(kind);
        return open;
    };
    // Through their coordinators: closed this way no session is terminated.
    counts.drivers = TestSessionDriverWindowCoordinator::closeAllDriverWindows();
    counts.reviews = close(reviewKind);
    counts.screenshots = close(screenshotKind);
    counts.cases = close(testCaseKind);
    counts.suites = close(testSuiteKind);
    counts.plans = close(testPlanKind);
    counts.presets = close(presetEditorKind);
    close(applicationKind);
    close(logViewerKind);
    if (QWidget* addCase = registry_.find(addTestCaseKind, {})) {
        // Hidden at once, while the deletion waits for the event loop. Neither step sends a close
        // event, so no close handler can hold it back.
        addCase->hide();
        addCase->deleteLater();
    }
    if (counts.total() > 0)
        logger_.info("\xF0\x9F\xAA\x9F Sign-out closed " + std::to_string(counts.total()) +
                     " account-scoped window(s) \xE2\x80\x94 drivers=" + std::to_string(counts.drivers) +
                     " reviews=" + std::to_string(counts.reviews) + " screenshots=" + std::to_string(counts.screenshots) +
                     " cases=" + std::to_string(counts.cases) + " suites=" + std::to_string(counts.suites) +
                     " plans=" + std::to_string(counts.plans) + " presets=" + std::to_string(counts.presets));
    return counts;
}

std::function<void()> AccountScopedWindows::closingStep(std::chrono::milliseconds bound) {
    // `this` is reached only from work the poster delivers, which it drops once it is gone.
    return [target = poster_.handle(), self = this, bound] {
        // Shared between the caller and the posted work, because the work may still run after the
        // wait has timed out and then needs a live promise to set.
        auto done = std::make_shared<std::promise<void>>();
        auto finished = done->get_future();
        target.run([self, done] {
            self->closeAll();
            done->set_value();
        });
        // The result of the wait is ignored: after the bound the caller goes on, whether or not
        // the windows are closed yet.
        finished.wait_for(bound);
    };
}

} // namespace kelvora::ui
