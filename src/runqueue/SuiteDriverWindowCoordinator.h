#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "domain/Platform.h"
#include "preflight/ToolchainRow.h"
#include "runqueue/RunEnqueueOutcome.h"
#include "sessions/OwnerGuard.h"

namespace kelvora {

class BackgroundTasks;
class SuiteDriverViewModel;
class SuiteDriverWindowHost;
class ToolchainAvailability;
struct SuiteDriverPipeline;

// What the user answers to a run blocked by missing tooling.
enum class RunBlockedChoice { fix, cancel };
// What the user answers when closing the Test Driver window with work in progress.
enum class CloseConfirmChoice { stopAll, cancel };

// The Test Driver window's logic: the toolchain check before a run is queued for the user,
// opening the window, and closing it (asking first while the driver has work, stopping all
// work when the user confirms, then stopping the watcher, resetting the driver and handling
// the leftover device). The window itself is the host's; the alerts are injected functions
// that return the user's choice.
//
// Threads: every operation may be called from any thread; the state sits behind a lock that
// is never held over a call-out. The toolchain refresh and the stop of all runs before a close
// run as background tasks that reach the coordinator only while it exists.
class SuiteDriverWindowCoordinator {
public:
    // Shown with the platform and its failing rows in row order.
    using BlockedPrompt = std::function<RunBlockedChoice(Platform, const std::vector<ToolchainRow>&)>;
    // Whether a current execution exists (0 or 1) and how many are pending, in that order.
    struct CloseSummary {
        int current = 0;
        int pending = 0;
        friend bool operator==(const CloseSummary&, const CloseSummary&) = default;
    };
    using CloseConfirmation = std::function<CloseConfirmChoice(CloseSummary)>;

    struct Dependencies {
        SuiteDriverViewModel& viewModel;
        SuiteDriverWindowHost& host;
        BackgroundTasks& tasks;  // the toolchain refresh, stop all before a close, the leftover shutdown
        ToolchainAvailability* availability = nullptr;  // none lets every run through
        std::function<void()> openEnvironmentPanel;
        BlockedPrompt presentBlockedPrompt;  // none answers cancel
        CloseConfirmation presentCloseConfirmation;  // none answers cancel
    };

    explicit SuiteDriverWindowCoordinator(Dependencies deps);
    ~SuiteDriverWindowCoordinator();
    SuiteDriverWindowCoordinator(const SuiteDriverWindowCoordinator&) = delete;
    SuiteDriverWindowCoordinator& operator=(const SuiteDriverWindowCoordinator&) = delete;

    // None lets the run be queued; otherwise what the user chose about the blocked run. Judges
    // the snapshot present now and starts a refresh for later checks without waiting for it.
    std::optional<RunEnqueueOutcome> preflightToolchain(Platform platform);
    void showWindow(bool activate);
    // Closes without asking; neither resets the driver nor handles the leftover device.
    void closeWindowProgrammatically();
    // For the connector: closes the window when it is open and the driver has neither a
    // current nor a pending execution; true exactly when it closed it.
    bool closeDriverWindowIfIdle();

    // Asked before a user's close: true grants it. With work in progress it asks; on Stop all
    // it stops every run in the background and then closes the window itself, answering false.
    bool confirmClose();
    // The window is closing after a granted close.
    void handleWindowClosedByUser();

    bool isWindowOpen() const;
    bool closeApproved() const;

    // The window system's side, installed once it exists (and removed before it goes); an
    // empty function answers as above.
    void setPresentBlockedPrompt(BlockedPrompt prompt);
    void setPresentCloseConfirmation(CloseConfirmation confirmation);

    static CloseSummary closeConfirmSummary(const SuiteDriverPipeline& pipeline);
    // The blocked-run alert's texts: "Android is not ready on this machine" and "This run
    // cannot start. Not working: adb, Android Virtual Devices (AVD)."
    static std::string blockedPromptMessage(Platform platform);
    static std::string blockedPromptDetail(const std::vector<ToolchainRow>& failingRows);

private:
    void stopAllThenClose(std::uint64_t window);
    bool closeWithoutAsking();

    Dependencies deps_;
    mutable std::mutex mutex_;
    bool windowOpen_ = false;
    std::uint64_t window_ = 0;  // which window is open: a new one for each opening
    bool closeApproved_ = false;
    OwnerGuard<SuiteDriverWindowCoordinator> guard_{this};
};

} // namespace kelvora
