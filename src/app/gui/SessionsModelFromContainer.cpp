/*
 * Turns the container's services into the callbacks and pointers that a sessions screen model
 * works with. Nothing is built until the returned function is called; each call then makes a new
 * coordinator and a new model. The repositories in the initialiser are dereferenced directly,
 * while most later services are tested first and, when absent, leave their fields unset. The
 * callbacks keep raw pointers to the services, which therefore have to outlive the model.
 */
#include "app/gui/SessionsModelFromContainer.h"

#include "app/DIContainer.h"
#include "artifacts/enqueue/EnqueueArtifactUploadsUseCase.h"
#include "artifacts/export/ExportSessionArchiveUseCase.h"
#include "artifacts/upload/ComputeSessionUploadIconStateUseCase.h"
#include "backend/BackendAvailabilityMonitor.h"
#include "catalog/ListTestSessionsUseCase.h"
#include "persistence/PersistentSessionUploadStateRepository.h"
#include "persistence/SessionTagRepository.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestFileInfoRepository.h"
#include "persistence/TestSessionRepository.h"
#include "persistence/TestedApplicationRepository.h"
#include "sessions/ArchiveSessionForMeUseCase.h"
#include "sessions/RestoreSessionForMeUseCase.h"
#include "sessions/SessionHandlerCoordinator.h"
#include "sessions/SessionTagUseCase.h"
#include "sessions/SessionUploadPlanner.h"
#include "ui/sessions/TestSessionsViewModel.h"

namespace kelvora {

// Captures the container by reference and reads its members when the builder runs. A service put
// in place between this call and the building of a model is still picked up, but a model already
// built does not see it.
std::function<std::unique_ptr<ui::TestSessionsViewModel>(ui::WorkExecutor&, Scheduler&)> sessionsModelBuilder(
    DIContainer& c) {
    return [&c](ui::WorkExecutor& executor, Scheduler& scheduler) {
        ui::TestSessionsViewModel::Dependencies d{
            [list = c.listTestSessionsUseCase.get()](bool includeHidden) { return list->execute(includeHidden); },
            *c.testSessionRepository,
            *c.testFileInfoRepository,
            *c.testCaseRepository,
            *c.testedApplicationRepository,
            ui::SessionsCoordinatorPort::over(c.makeSessionHandlerCoordinator()),
            c.signals,
            executor,
            scheduler};
        d.sessionTagRepository = c.sessionTagRepository.get();
        // One use case backs both callbacks, so they are either both set or both unset.
        if (auto* icons = c.computeSessionUploadIconStateUseCase.get()) {
            d.computeIconState = [icons](const Uuid& id) { return icons->execute(id); };
            d.failureDetail = [icons](const Uuid& id) { return icons->failureDetail(id); };
        }
        if (auto* states = c.sessionUploadStateRepository.get()) {
            d.storedUploadReason = [states](const Uuid& id) -> std::optional<std::string> {
                const auto row = states->fetch(id);
                // A session with no stored row and a row without a reason both come out as
                // nullopt, so the caller cannot tell them apart.
                return row ? row->reason : std::nullopt;
            };
        }
        if (auto* enqueue = c.enqueueArtifactUploadsUseCase.get()) {
            d.enqueue = [enqueue](const Uuid& id, bool manual, std::vector<BrickTraceEntry> trace,
                                  const UploadDecision& decision) {
                enqueue->execute(id, manual, std::move(trace), decision);
            };
        }
        if (auto* planner = c.sessionUploadPlanner.get()) {
            d.uploadManually = [planner](const Uuid& id) { planner->uploadSessionManually(id); };
            // Points into the planner itself, so the pointer is valid only as long as the planner
            // lives.
            d.uploadsChanged = &planner->uploadsChanged;
            // The coordinator built above already hands every completion to the planner.
        }
        if (auto* archive = c.exportSessionArchiveUseCase.get()) {
            // Takes no stop token, unlike the archive and restore callbacks below, so a caller
            // cannot cancel an export through it.
            d.exportArchive = [archive](const Uuid& id, const std::string& path) { archive->execute(id, path); };
        }
        if (auto* archive = c.archiveSessionForMeUseCase.get())
            d.archiveForMe = [archive](const Uuid& id, std::stop_token stop) { archive->execute(id, stop); };
        if (auto* restore = c.restoreSessionForMeUseCase.get())
            d.restoreForMe = [restore](const Uuid& id, std::stop_token stop) { restore->execute(id, stop); };
        // Both ids are plain Uuids, so swapping them would still compile; the order is session
        // first, then tag.
        if (auto* assign = c.assignSessionTagUseCase.get())
            d.assignTag = [assign](const Uuid& id, const Uuid& tag, std::stop_token stop) {
                assign->execute(id, tag, stop);
            };
        if (auto* unassign = c.unassignSessionTagUseCase.get())
            d.unassignTag = [unassign](const Uuid& id, const Uuid& tag, std::stop_token stop) {
                unassign->execute(id, tag, stop);
            };
        d.searchCoordinator = c.sessionSearchCoordinator.get();
        // The three fields are set together or not at all. The online state is asked of the
        // monitor on each call, not stored here.
        if (auto* monitor = c.backendAvailabilityMonitor.get()) {
            d.availabilityChanged = &monitor->availabilityChanged;
            d.isBackendOnline = [monitor] { return monitor->isUsable(); };
            d.serverStatus = ui::ServerStatusSource::of(*monitor);
        }
        return std::make_unique<ui::TestSessionsViewModel>(std::move(d));
    };
}

} // namespace kelvora
