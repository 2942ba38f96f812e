#pragma once

#include <optional>

#include "config/PanelDirectoryStore.h"
#include "support/Uuid.h"
#include "ui/base/FilePanels.h"
#include "ui/base/UiServices.h"
#include "ui/base/WindowRegistry.h"

namespace kelvora {
class Clock;
class Scheduler;
} // namespace kelvora

namespace kelvora::ui {

class ClipboardService;
class FileRevealer;
class UrlOpener;
class WorkExecutor;

// What every window and page factory receives, and the only way a screen reaches services:
// the core services, the one window registry of the process, the desktop services, the view
// models' executor, and the scheduler with its clock. The application type owns the one
// context of the process and builds it before its first window; tests build one over fakes.
// Everything handed in must outlive it. UI thread only.
class UiContext {
public:
    struct Desktop {
        ClipboardService& clipboard;
        UrlOpener& urlOpener;
        FileRevealer& fileRevealer;
        FilePanels& filePanels;
        PanelDirectoryStore& panelDirectories; // the folders the panels start in
    };

    UiContext(const UiServices& services, const Desktop& desktop, WorkExecutor& executor, Scheduler& scheduler);
    UiContext(const UiContext&) = delete;
    UiContext& operator=(const UiContext&) = delete;

    const UiServices& services() const { return services_; }
    WindowRegistry& windows() { return windows_; }

    ClipboardService& clipboard() const { return desktop_.clipboard; }
    UrlOpener& urlOpener() const { return desktop_.urlOpener; }
    FileRevealer& fileRevealer() const { return desktop_.fileRevealer; }
    FilePanels& filePanels() const { return desktop_.filePanels; }
    PanelDirectoryStore& panelDirectories() const { return desktop_.panelDirectories; }

    // Where view models run blocking core calls (see backgroundCall).
    WorkExecutor& executor() const { return executor_; }
    // Model delays (ModelTimer) and the clock they are measured on.
    Scheduler& scheduler() const { return scheduler_; }
    Clock& clock() const;

    // A file panel in the folder remembered for `purpose` (and the tested application); the
    // first confirmed choice is remembered. Returns at once (see presentRememberedPanel).
    void presentFilePanel(QWidget* parent, PanelPurpose purpose, const std::optional<Uuid>& applicationId,
                          FilePanelRequest request, FilePanelCompletion done) const;

private:
    UiServices services_;
    Desktop desktop_;
    WorkExecutor& executor_;
    Scheduler& scheduler_;
    WindowRegistry windows_;
};

} // namespace kelvora::ui
