#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "catalog/LocalFileIntegrityChecker.h"
#include "domain/Platform.h"
#include "domain/TestFileInfo.h"
#include "support/AppLogger.h"
#include "support/Signal.h"
#include "support/Uuid.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora {
class TestFileInfoRepositoryProtocol;
}

namespace kelvora::ui {

class AttachLocalFileViewModel;

// The model of the sheet that chooses the build a run installs: the application's non-archived
// test files (of one platform, when set), newest first, each with the state of its local copy.
// Only a record whose copy is ready is handed to `onSelected`; any other opens the attach flow,
// and a successful attach that leaves the record ready completes on its own. Reloads fetch and
// measure on the executor; the newest reload wins. UI thread only.
class RunTestFilePickerViewModel {
public:
    struct Row {
        TestFileInfo fileInfo;
        LocalFileIntegrity integrity;

        const Uuid& id() const { return fileInfo.id; }
        friend bool operator==(const Row& a, const Row& b) {
            return a.fileInfo.id == b.fileInfo.id && a.integrity == b.integrity;
        }
    };
    using AttachFactory = std::function<std::shared_ptr<AttachLocalFileViewModel>(const TestFileInfo&)>;
    using OnSelected = std::function<void(const TestFileInfo&)>;

    struct Services {
        TestFileInfoRepositoryProtocol* repository = nullptr;
        // The state of a record's local copy (LocalFileIntegrityChecker::check); blocking.
        std::function<LocalFileIntegrity(const TestFileInfo&)> checkIntegrity;
        AttachFactory attachViewModelFactory;
        WorkExecutor* executor = nullptr;
    };

    RunTestFilePickerViewModel(Uuid applicationId, std::string applicationName, std::optional<Platform> platform,
                               Services services, OnSelected onSelected,
                               AppLogger logger = AppLogger("RunTestFilePickerVM"));
    RunTestFilePickerViewModel(const RunTestFilePickerViewModel&) = delete;
    RunTestFilePickerViewModel& operator=(const RunTestFilePickerViewModel&) = delete;

    const Uuid& applicationId() const { return applicationId_; }
    const std::string& applicationName() const { return applicationName_; }
    std::optional<Platform> platform() const { return platform_; }
    const std::vector<Row>& rows() const { return rows_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    const std::shared_ptr<AttachLocalFileViewModel>& attachViewModel() const { return attachViewModel_; }
    void setAttachViewModel(std::shared_ptr<AttachLocalFileViewModel> model);

    void reload();
    void selectRow(const Row& row);
    void onAttachCompleted();

    // "ready", "notAttached", "missing" or "sizeMismatch(expected: 10, actual: 9)".
    static std::string integrityText(const LocalFileIntegrity& integrity);
    // "iOS", "android" or "any", as the log lines write the platform.
    static std::string platformWord(std::optional<Platform> platform);

    Signal<> changed;

private:
    void applyRows(std::vector<Row> rows);
    void finishAttach(const Uuid& id);

    Uuid applicationId_;
    std::string applicationName_;
    std::optional<Platform> platform_;
    Services services_;
    OnSelected onSelected_;
    AppLogger logger_;

    std::vector<Row> rows_;
    bool isLoading_ = false;
    std::optional<std::string> errorMessage_;
    std::shared_ptr<AttachLocalFileViewModel> attachViewModel_;
    std::optional<Uuid> awaitingAttached_; // the record whose attach the running reload confirms

    QObject anchor_;
    RequestGenerations generations_;
    UiPoster poster_{&anchor_};
};

} // namespace kelvora::ui
