/*
 * Builds the sessions view by filling its hooks from the window's inputs and from the handlers of
 * the model's coordinator. The inputs are moved into the hooks or into the rerun handler, and the
 * stores from the context serve any look-up the window did not bring. The hooks must be complete
 * before the view is constructed, because they are moved into it. When the view is destroyed, the
 * enqueue it left in the longer-lived rerun handler is emptied.
 */
#include "ui/sessions/TestSessionsPage.h"

#include "persistence/TestCaseRepositoryProtocol.h"
#include "persistence/TestFileInfoRepositoryProtocol.h"
#include "runqueue/SessionRerunHandler.h"
#include "sessions/SessionHandlerCoordinator.h"
#include "ui/base/UiContext.h"
#include "ui/sessions/TestSessionsEmptyState.h"
#include "ui/sessions/TestSessionsViewModel.h"

namespace kelvora::ui {

namespace {

// A stored record by id; none when it is missing or the store fails.
template <class Repository>
auto storedById(Repository* repository, const Uuid& id) -> decltype(repository->fetch(id)) {
    if (!repository) return std::nullopt;
    // A failing store reads like a missing record, so callers handle one case only.
    try {
        return repository->fetch(id);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

TestSessionsView* makeTestSessionsPage(TestSessionsViewModel& model, TestSessionsPageInputs inputs, UiContext& context,
                                       QWidget* parent) {
    TestSessionsView::Hooks hooks;
    hooks.currentUserId = inputs.currentUserId;
    hooks.onShareToTeam = std::move(inputs.onShareToTeam);
    hooks.openReview = std::move(inputs.openReview);
    hooks.exportReport = std::move(inputs.exportReport);
    hooks.contactEmail = TestSessionsEmptyState::developerContactEmail();
    // Without a coordinator the run, review and rerun hooks stay empty, and the view is still
    // built.
    if (auto* coordinator = model.coordinator().coordinator()) {
        hooks.runSession = [coordinator](const Uuid& id) { coordinator->runHandler.run(id); };
        hooks.reviewSession = [coordinator](const Uuid& id) { coordinator->reviewHandler.review(id); };
        hooks.reviewHandler = &coordinator->reviewHandler;
        hooks.installAvailableAvdsProvider = [coordinator](std::function<std::vector<AvdInfo>()> provider) {
            // Without a provider of the window's own, the rerun sheet discovers the AVDs itself.
            coordinator->setAvailableAvdsProvider(provider ? std::move(provider) : [] { return std::vector<AvdInfo>(); });
        };
        // A rerun handler of another type gets no look-ups and no enqueue, and the view gets no
        // rerun handler.
        if (auto* rerun = dynamic_cast<SessionRerunHandler*>(coordinator->rerunHandler.get())) {
            const auto& services = context.services();
            // The fallback captures the repository pointer by value, not the services reference,
            // so the repository has to live as long as the handler may call it.
            rerun->findTestCase = inputs.rerun.findTestCase
                                      ? std::move(inputs.rerun.findTestCase)
                                      : [repo = services.testCaseRepository](const Uuid& id) { return storedById(repo, id); };
            rerun->findTestFile =
                inputs.rerun.findTestFile
                    ? std::move(inputs.rerun.findTestFile)
                    : [repo = services.testFileInfoRepository](const Uuid& id) { return storedById(repo, id); };
            rerun->enqueueRun = std::move(inputs.rerun.enqueueRun);
            hooks.rerunHandler = rerun;
        }
    }
    auto* view = new TestSessionsView(model, std::move(hooks), context, parent);
    // The model is the connection's context, so once the model is gone the lambda can no longer
    // run.
    if (auto* rerun = view->rerunHandler()) {
        // The model outlives its pages: the enqueue reaches into the window that built this one.
        QObject::connect(view, &QObject::destroyed, &model, [rerun] { rerun->enqueueRun = {}; });
    }
    return view;
}

} // namespace kelvora::ui
