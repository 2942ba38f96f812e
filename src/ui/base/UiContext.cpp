/*
 * Holds the references a screen works with and forwards to them: the clock comes from the
 * scheduler, so delays and time readings agree, and file panels open with the desktop's panel and
 * folder store filled in.
 */
#include "ui/base/UiContext.h"

#include "support/Scheduler.h"

namespace kelvora::ui {

UiContext::UiContext(const UiServices& services, const Desktop& desktop, WorkExecutor& executor, Scheduler& scheduler)
    : services_(services), desktop_(desktop), executor_(executor), scheduler_(scheduler) {}

Clock& UiContext::clock() const { return scheduler_.clock(); }

void UiContext::presentFilePanel(QWidget* parent, PanelPurpose purpose, const std::optional<Uuid>& applicationId,
                                 FilePanelRequest request, FilePanelCompletion done) const {
    presentRememberedPanel(desktop_.filePanels, desktop_.panelDirectories, parent, purpose, applicationId,
                           std::move(request), std::move(done));
}

} // namespace kelvora::ui
