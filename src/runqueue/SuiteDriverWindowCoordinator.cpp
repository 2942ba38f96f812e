/*
 * Judges whether a run may be queued and moves the driver window between open and closed, leaving
 * the window itself to the host and the questions to injected functions. A user's close passes
 * confirmClose and ends in handleWindowClosedByUser; after Stop all, a background task stops the
 * runs, closes the window and runs that same cleanup. Programmatic closes skip the question and,
 * apart from stopping the completion watcher, the cleanup. The window state and the injected
 * functions are read under one mutex, which is released before the host, the view model or a
 * prompt is called.
 */
#include "runqueue/SuiteDriverWindowCoordinator.h"

#include "preflight/ToolchainAvailability.h"
#include "runqueue/SuiteDriverPipeline.h"
#include "runqueue/SuiteDriverViewModel.h"
#include "runqueue/SuiteDriverWindowHost.h"
#include "support/AppLogger.h"
#include "support/BackgroundTasks.h"

namespace kelvora {

namespace {

const AppLogger& suiteDriverWindowCoordinatorLog() {
    static const AppLogger instance("SuiteDriverWindowCoordinator");
    return instance;
}

std::string flag(bool value) { return value ? "true" : "false"; }

// The caller supplies the naming, so the log can list raw kinds while the alert lists display
// names. Rows a and b give "a, b"; no rows give an empty text.
template <class Names>
std::string joined(const std::vector<ToolchainRow>& rows, Names name) {
    std::string text;
    for (const auto& row : rows) {
        if (!text.empty()) text += ", ";
        text += name(row.kind);
    }
    return text;
}

} // namespace

SuiteDriverWindowCoordinator::SuiteDriverWindowCoordinator(Dependencies deps) : deps_(std::move(deps)) {}

// Reset while the mutex and the dependencies still exist, because queued tasks reach the
// coordinator through this guard's weak handle.
SuiteDriverWindowCoordinator::~SuiteDriverWindowCoordinator() { guard_.reset(); }

std::optional<RunEnqueueOutcome> SuiteDriverWindowCoordinator::preflightToolchain(Platform platform) {
    if (!deps_.availability) return std::nullopt;
    // The refresh blocks while it re-checks; its verdict only serves later checks.
    deps_.tasks.post([weak = guard_.weak()](std::stop_token) {
        weak.with([](SuiteDriverWindowCoordinator& c) { c.deps_.availability->refreshIfStale(); });
    });
    const auto snapshot = deps_.availability->snapshot();
    // With no snapshot yet there is nothing to judge, so the run goes through rather than waiting
    // for the refresh.
    if (!snapshot) return std::nullopt;
    const auto failing = snapshot->failingRows(platform);
    if (failing.empty()) return std::nullopt;

    suiteDriverWindowCoordinatorLog().warning("⛔️ Run blocked — " + std::string(displayName(platform)) + " tooling unavailable: " +
                     joined(failing, [](ToolchainCheckKind k) { return std::string(toRaw(k)); }));
    BlockedPrompt prompt;
    {
        // Copied under the lock and called outside it: the prompt may wait long for the user, and
        // one that called back into isWindowOpen would deadlock on the non-recursive mutex.
        std::lock_guard lock(mutex_);
        prompt = deps_.presentBlockedPrompt;
    }
    const auto choice = prompt ? prompt(platform, failing) : RunBlockedChoice::cancel;
    if (choice == RunBlockedChoice::cancel) {
        suiteDriverWindowCoordinatorLog().info("⛔️ Run blocked — user cancelled");
        return RunEnqueueOutcome::blockedCancelled;
    }
    suiteDriverWindowCoordinatorLog().info("⛔️ Run blocked — user chose Fix, opening the environment panel");
    std::function<void()> open;
    {
        std::lock_guard lock(mutex_);
        open = deps_.openEnvironmentPanel;
    }
    if (open) open();
    return RunEnqueueOutcome::blockedFixRequested;
}

std::string SuiteDriverWindowCoordinator::blockedPromptMessage(Platform platform) {
    return std::string(displayName(platform)) + " is not ready on this machine";
}

std::string SuiteDriverWindowCoordinator::blockedPromptDetail(const std::vector<ToolchainRow>& failingRows) {
    return "This run cannot start. Not working: " +
           joined(failingRows, [](ToolchainCheckKind k) { return std::string(displayName(k)); }) + ".";
}

void SuiteDriverWindowCoordinator::showWindow(bool activate) {
    bool open = false;
    {
        std::lock_guard lock(mutex_);
        open = windowOpen_;
        if (!open) {
            // Marked open before the host is called, so of two simultaneous calls one opens the
            // window and the other brings it forward. The number rises only here: the first
            // opening is 1, the next one after a close is 2.
            windowOpen_ = true;
            ++window_;
        }
    }
    if (open) {
        deps_.host.bringForward(activate);
        return;
    }
    deps_.host.openWindow(activate);
    suiteDriverWindowCoordinatorLog().info("🪟 SuiteDriver window opened (activate=" + flag(activate) + ")");
}

// Testing and clearing the flag under one lock lets a single caller win: of two concurrent closes
// one returns true and the other false, and the host is asked to close once.
bool SuiteDriverWindowCoordinator::closeWithoutAsking() {
    {
        std::lock_guard lock(mutex_);
        if (!windowOpen_) return false;
        windowOpen_ = false;
    }
    deps_.viewModel.stopCompletionWatcher();
    deps_.host.closeWindow();
    suiteDriverWindowCoordinatorLog().info("🪟 SuiteDriver window closed programmatically");
    return true;
}

void SuiteDriverWindowCoordinator::closeWindowProgrammatically() { closeWithoutAsking(); }

bool SuiteDriverWindowCoordinator::closeDriverWindowIfIdle() {
    // Only a first look; closeWithoutAsking tests the open flag again, so a window closed by
    // another thread in between yields false.
    if (!isWindowOpen() || deps_.viewModel.hasActiveWork()) return false;
    return closeWithoutAsking();
}

// A running execution with three waiting gives {1, 3}; confirmClose grants the close unasked only
// at {0, 0}.
SuiteDriverWindowCoordinator::CloseSummary SuiteDriverWindowCoordinator::closeConfirmSummary(
    const SuiteDriverPipeline& pipeline) {
    return {pipeline.current ? 1 : 0, static_cast<int>(pipeline.pending.size())};
}

bool SuiteDriverWindowCoordinator::confirmClose() {
    std::uint64_t window = 0;
    {
        std::lock_guard lock(mutex_);
        // Once Stop all was chosen, further close requests pass without a second question until
        // handleWindowClosedByUser clears the approval.
        if (closeApproved_) return true;
        // Remembered before the question is shown, so the later task can tell this window from a
        // successor. If window 3 is replaced by window 4 while the runs are stopping, window 4
        // stays open.
        window = window_;
    }
    const auto summary = closeConfirmSummary(deps_.viewModel.pipeline());
    if (summary.current == 0 && summary.pending == 0) return true;

    CloseConfirmation confirmation;
    {
        std::lock_guard lock(mutex_);
        confirmation = deps_.presentCloseConfirmation;
    }
    const auto choice = confirmation ? confirmation(summary) : CloseConfirmChoice::cancel;
    if (choice != CloseConfirmChoice::stopAll) {
        suiteDriverWindowCoordinatorLog().debug("🪟 SuiteDriver close-confirm — user cancelled");
        return false;
    }
    suiteDriverWindowCoordinatorLog().info("🪟 SuiteDriver close-confirm — user chose Stop all");
    {
        std::lock_guard lock(mutex_);
        closeApproved_ = true;
    }
    // The live runs are collected only now, after the answer: a case the watcher started
    // while the question was up is stopped too.
    deps_.tasks.post([weak = guard_.weak(), window](std::stop_token) {
        weak.with([window](SuiteDriverWindowCoordinator& c) { c.stopAllThenClose(window); });
    });
    return false;
}

// Runs on a background task. The runs are stopped without holding the lock, so the window has to
// be checked again afterwards.
void SuiteDriverWindowCoordinator::stopAllThenClose(std::uint64_t window) {
    deps_.viewModel.stopAll(StopInitiator::operator_);
    {
        std::lock_guard lock(mutex_);
        // Replaced or already closed meanwhile: nothing to close.
        if (!windowOpen_ || window_ != window) return;
    }
    deps_.host.closeWindow();
    // The host reports closeWindow to no one, so the cleanup is called directly. Without it
    // windowOpen_ would stay true and the next showWindow would bring forward a window that is
    // gone.
    handleWindowClosedByUser();
}

void SuiteDriverWindowCoordinator::handleWindowClosedByUser() {
    auto& driver = deps_.viewModel;
    suiteDriverWindowCoordinatorLog().info("🪟 SuiteDriver window closed by user (hasActiveWork=" + flag(driver.hasActiveWork()) + ")");
    driver.stopCompletionWatcher();
    // Taken before the reset, which clears the leftover record.
    auto context = driver.takeLeftoverShutdownContext();
    driver.reset();
    {
        // Both flags change together, so the next window starts unapproved and asks again.
        std::lock_guard lock(mutex_);
        windowOpen_ = false;
        closeApproved_ = false;
    }
    // Without a leftover device there is nothing to shut down, and no task is posted.
    if (!context || !context->device) return;
    deps_.tasks.post([weak = guard_.weak(), context = std::move(*context)](std::stop_token) {
        weak.with([&](SuiteDriverWindowCoordinator& c) {
            c.deps_.viewModel.shutdownLeftoverDevice(context.session, *context.device);
        });
    });
}

bool SuiteDriverWindowCoordinator::isWindowOpen() const {
    std::lock_guard lock(mutex_);
    return windowOpen_;
}

bool SuiteDriverWindowCoordinator::closeApproved() const {
    std::lock_guard lock(mutex_);
    return closeApproved_;
}

// Affects later checks only: a prompt already copied out by preflightToolchain runs on to its
// answer, even when an empty function is installed meanwhile.
void SuiteDriverWindowCoordinator::setPresentBlockedPrompt(BlockedPrompt prompt) {
    std::lock_guard lock(mutex_);
    deps_.presentBlockedPrompt = std::move(prompt);
}

void SuiteDriverWindowCoordinator::setPresentCloseConfirmation(CloseConfirmation confirmation) {
    std::lock_guard lock(mutex_);
    deps_.presentCloseConfirmation = std::move(confirmation);
}

} // namespace kelvora
