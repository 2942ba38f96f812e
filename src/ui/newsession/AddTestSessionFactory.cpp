/*
 * Wires the new-session wizard to the application's services through plain closures.
 * makeAddTestSessionViewModel fills the model's dependencies and leaves a closure unset where its
 * service is null. The run closure it installs comes from enqueueThroughSuiteDriver, which turns a
 * finished wizard into one queued run. The picker closure from presentRunTestFilePicker reaches
 * the wizard through a shared host record, because that closure is made before the wizard exists.
 */
#include "ui/newsession/AddTestSessionFactory.h"

#include <algorithm>

#include "catalog/ListTestCasesUseCase.h"
#include "catalog/ListTestedApplicationsUseCase.h"
#include "config/AppSettings.h"
#include "persistence/TestFileInfoRepositoryProtocol.h"
#include "persistence/TestSuiteRepositoryProtocol.h"
#include "platform/files/FileStorageServiceProtocol.h"
#include "runqueue/RunPlanExecution.h"
#include "telemetry/EventTracker.h"
#include "ui/base/UiContext.h"
#include "ui/main/WorkspaceServices.h"
#include "ui/testfiles/RunTestFilePickerSheet.h"
#include "ui/testfiles/RunTestFilePickerViewModel.h"

namespace kelvora::ui {

AddTestSessionViewModel::EnqueueSuiteRun enqueueThroughSuiteDriver(const SuiteDriverServices& suiteDriver) {
    // The services are captured by value, so the closure still works after the caller's struct is
    // gone.
    return [suiteDriver](const RunPlan& plan, Platform platform, const RunQueueDevice& device, const TestFileInfo& file,
                         const RunSessionOptions& options) {
        if (suiteDriver.preflightToolchain) {
            if (const auto blocked = suiteDriver.preflightToolchain(platform)) return *blocked;
        }
        if (suiteDriver.showWindow) suiteDriver.showWindow(true);
        if (suiteDriver.enqueue) suiteDriver.enqueue(plan, platform, device, file, RunInitiator::user, options);
        AppLogger("SuiteDriverWindowCoordinator")
            .info("🪟 SuiteDriver enqueue — plan=" + plan.displayName() + ", platform=" +
                  (platform == Platform::iOS ? "iOS" : "android") + ", device=" + device.label() +
                  ", file=" + file.fileName);
        return RunEnqueueOutcome::enqueued;
    };
}

namespace {

// Sorts its own copy with the greatest key first; the stable sort leaves items with equal keys in
// the order the source listed them.
template <class Item, class Key>
std::vector<Item> newestFirst(std::vector<Item> items, Key key) {
    std::stable_sort(items.begin(), items.end(), [&key](const Item& a, const Item& b) { return key(a) > key(b); });
    return items;
}

} // namespace

std::shared_ptr<AddTestSessionViewModel> makeAddTestSessionViewModel(
    UiContext& context, const SuiteDriverServices& suiteDriver, std::vector<AvdInfo> availableAvds,
    AddTestSessionViewModel::PresentFilePicker presentFilePicker) {
    const auto& services = context.services();
    AddTestSessionViewModel::Dependencies d;
    // This closure and the ones below keep raw service pointers, so the services must outlive the
    // model.
    if (auto* list = services.listTestedApplicationsUseCase)
        d.listApplications = [list] { return list->execute("", false); };
    if (auto* list = services.listTestCasesUseCase) {
        d.listTestCases = [list] {
            return newestFirst(list->execute(false), [](const TestCase& c) { return c.createdAt; });
        };
    }
    if (auto* files = services.testFileInfoRepository) {
        d.listTestFiles = [files] {
            return newestFirst(files->fetchAll(false), [](const TestFileInfo& f) { return f.createdAt; });
        };
    }
    if (auto* suites = services.testSuiteRepository) {
        d.listSuites = [suites] {
            // A suite without a creation time is given the clock's epoch as its key, which puts it
            // after suites created later than that.
            return newestFirst(suites->fetchAll(false),
                               [](const TestSuite& s) { return s.createdAt.value_or(TimePoint{}); });
        };
    }
    if (auto* storage = services.fileStorageService) {
        d.checkLocalFile = [storage](const TestFileInfo& file) { return LocalFileIntegrityChecker(*storage).check(file); };
    }
    d.enqueueSuiteRun = enqueueThroughSuiteDriver(suiteDriver);
    if (auto* tracker = services.eventTracker) {
        d.trackFeatureUsed = [tracker](const std::string& feature) {
            tracker->track(UsageEventType::featureUsed, {{"feature_name", feature}});
        };
    }
    // Read once here: a later change of the setting does not reach a wizard that is already built.
    if (services.settings) d.sessionTimeout = services.settings->defaultSessionTimeout.get();
    d.availableAvds = std::move(availableAvds);
    d.presentFilePicker = std::move(presentFilePicker);
    return std::make_shared<AddTestSessionViewModel>(std::move(d), context.executor());
}

AddTestSessionViewModel::PresentFilePicker presentRunTestFilePicker(MakeRunTestFilePicker make,
                                                                    std::shared_ptr<RunFilePickerHost> host) {
    return [make = std::move(make), host = std::move(host)](const Uuid& applicationId, const std::string& appName,
                                                            Platform platform,
                                                            std::function<void(const TestFileInfo&)> onSelected) {
        // The host holds the wizard weakly, so a picker that outlives its wizard finds nothing to
        // update and does no harm.
        auto closeFlag = [host] {
            if (const auto wizard = host->wizard.lock()) wizard->closeFilePicker();
        };
        // The selection callback is built before the sheet it has to close, so both share this
        // pointer, which is filled in below. The QPointer turns null once the sheet is deleted,
        // and a choice arriving then closes nothing.
        auto sheet = std::make_shared<QPointer<RunTestFilePickerSheet>>();
        auto model = make ? make(applicationId, appName, platform,
                                 [onSelected = std::move(onSelected), sheet](const TestFileInfo& chosen) {
                                     if (onSelected) onSelected(chosen);
                                     if (*sheet) (*sheet)->accept();
                                 },
                                 host->window.data())
                          : nullptr;
        // An empty make and a make that returns null both end here. Without clearing the flag the
        // wizard would go on treating the picker as open.
        if (!model) {
            AppLogger("AddSessionVM").warning("openFilePicker -- no run file picker available");
            closeFlag();
            return;
        }
        auto* dialog = new RunTestFilePickerSheet(std::move(model), closeFlag, host->window.data());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        *sheet = dialog;
        // Returns at once; the outcome arrives later through the two callbacks, and the sheet
        // deletes itself when it closes.
        dialog->open();
    };
}

} // namespace kelvora::ui
