#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <QList>
#include <QObject>
#include <QUrl>

#include "catalog/CreateLocalTestFileInfoUseCase.h"
#include "catalog/CreateTestFileInfoUseCase.h"
#include "devices/ios/ArchitectureCheckResult.h"
#include "domain/Platform.h"
#include "domain/TestFileBranchKind.h"
#include "domain/TestFileInfo.h"
#include "domain/TestedApplication.h"
#include "support/AppLogger.h"
#include "support/Signal.h"
#include "support/Uuid.h"
#include "ui/base/UiPoster.h"

namespace kelvora {
class AppMetadataExtractorProtocol;
class AttachLocalFileToTestFileInfoUseCase;
class FileStorageServiceProtocol;
class HashingServiceProtocol;
class ListTestedApplicationsUseCase;
class PanelDirectoryStore;
} // namespace kelvora

namespace kelvora::ui {

class FileAccessScope;
class FilePickerServiceProtocol;
class WorkExecutor;

// The model of the sheet that registers a build: the applications to choose from, the picked
// or dropped build with its size, platform, checksum, metadata and (iOS) architectures, the
// user's entries, and the submission that makes a local-only or a team record. Hashing,
// metadata extraction, the architecture check and the submission run on the executor; a result
// lands only while the model lives, its file is still the current one (`pickGeneration`) and
// its job was not cancelled. UI thread only.
class AddTestFileInfoViewModel {
public:
    // The catalogue operations, blocking and throwing their errors.
    struct UseCases {
        std::function<std::vector<TestedApplication>()> listApplications;
        std::function<TestFileInfo(const CreateTestFileInfoUseCase::Input&, std::stop_token)> createTeamRecord;
        std::function<void(const CreateLocalTestFileInfoUseCase::Input&)> createLocalRecord;
        std::function<void(const Uuid& id, const std::filesystem::path& file, const std::string& checksum)>
            attachLocalFile;

        static UseCases through(ListTestedApplicationsUseCase& list, CreateTestFileInfoUseCase& create,
                                CreateLocalTestFileInfoUseCase& createLocal,
                                AttachLocalFileToTestFileInfoUseCase& attach);
    };

    // The iOS build checks, blocking and never throwing; the simulator layer's by default.
    struct ArchitectureChecks {
        std::function<ArchitectureCheckResult(const std::filesystem::path&)> bundle;
        std::function<ArchitectureCheckResult(const std::filesystem::path&)> ipa;

        static ArchitectureChecks simulatorLayer();
    };

    // Everything outlives the model but the picker, which the model keeps.
    struct Services {
        UseCases useCases;
        std::shared_ptr<FilePickerServiceProtocol> filePicker;
        PanelDirectoryStore* panelDirectories = nullptr;
        HashingServiceProtocol* hashing = nullptr;
        AppMetadataExtractorProtocol* metadataExtractor = nullptr;
        // Why a picked file is not a build (BuildFileCheck::problem); none: not checked.
        std::function<std::optional<std::string>(const std::filesystem::path&)> buildCheck;
        FileStorageServiceProtocol* storage = nullptr; // sizes
        ArchitectureChecks architecture = ArchitectureChecks::simulatorLayer();
        FileAccessScope* fileAccess = nullptr;
        WorkExecutor* executor = nullptr;
    };

    // The build types, lower-case, as the panel offers them.
    static const std::vector<std::string>& allowedExtensions();

    explicit AddTestFileInfoViewModel(Services services, AppLogger logger = AppLogger("AddTestFileInfoVM"));
    ~AddTestFileInfoViewModel();
    AddTestFileInfoViewModel(const AddTestFileInfoViewModel&) = delete;
    AddTestFileInfoViewModel& operator=(const AddTestFileInfoViewModel&) = delete;

    const std::vector<TestedApplication>& applications() const { return applications_; }
    const std::optional<TestedApplication>& selectedApplication() const { return selectedApplication_; }
    const std::optional<std::filesystem::path>& pickedFileURL() const { return pickedFileURL_; }
    const std::optional<std::string>& fileName() const { return fileName_; }
    std::optional<std::int64_t> fileSizeBytes() const { return fileSizeBytes_; }
    std::optional<Platform> detectedPlatform() const { return detectedPlatform_; }
    const std::optional<std::string>& checksum() const { return checksum_; }
    bool isHashing() const { return isHashing_; }
    double hashProgress() const { return hashProgress_; }
    const std::optional<std::string>& bundleIdentifier() const { return bundleIdentifier_; }
    const std::optional<std::string>& shortVersion() const { return shortVersion_; }
    const std::optional<std::string>& buildNumber() const { return buildNumber_; }
    const std::optional<std::string>& minimumOSVersion() const { return minimumOSVersion_; }
    bool isExtracting() const { return isExtracting_; }
    const std::vector<std::string>& architectures() const { return architectures_; }
    std::optional<bool> isSimulatorCompatible() const { return isSimulatorCompatible_; }
    bool isCheckingArch() const { return isCheckingArch_; }
    const std::optional<std::string>& deviceOnlyWarning() const { return deviceOnlyWarning_; }
    const std::string& downloadURL() const { return downloadURL_; }
    const std::string& fileDescription() const { return fileDescription_; }
    TestFileBranchKind branchKind() const { return branchKind_; }
    bool isSubmitting() const { return isSubmitting_; }
    bool saveSucceeded() const { return saveSucceeded_; }
    const std::optional<std::string>& validationError() const { return validationError_; }
    const std::optional<Uuid>& duplicateExistingId() const { return duplicateExistingId_; }
    std::uint64_t pickGeneration() const { return pickGeneration_; }
    const std::optional<std::filesystem::path>& scopedAccessURL() const { return scopedAccessURL_; }
    // What the opener should tell the user after a save that did not go quite as asked (a
    // team record whose local copy could not be attached); none after a plain save.
    const std::optional<std::string>& completionNotice() const { return completionNotice_; }

    void setSelectedApplication(std::optional<TestedApplication> application);
    void setDownloadURL(std::string text);
    void setFileDescription(std::string text);
    void setBranchKind(TestFileBranchKind kind);
    void setValidationError(std::optional<std::string> message);

    // An application is chosen, a file is taken, and nothing runs.
    bool canSubmit() const;

    void loadApplications();
    // Opens the panel; the current file and its jobs stay until another file is chosen.
    void pickFile();
    // The sheet's drop target: refuses without a chosen application.
    bool handleDrop(const QList<QUrl>& urls);
    // Takes the first local file of a drop when it is a build; true when taken.
    bool acceptDroppedURLs(const QList<QUrl>& urls);
    void submit();
    // Forgets the file and all that was derived from it; keeps the application, the URL, the
    // description and the branch kind.
    void reset();

    // After every change of a field.
    Signal<> changed;

private:
    struct Job;
    struct SubmitOutcome;

    void ingest(const std::filesystem::path& url, std::uint64_t generation);
    void startHashing(const std::filesystem::path& url, std::uint64_t generation);
    void startExtraction(const std::filesystem::path& url, std::uint64_t generation);
    void startArchitectureCheck(const std::filesystem::path& url, std::uint64_t generation);
    void cancelInFlightWork();
    void endScopedAccess();
    void takePickedFile(const std::optional<std::filesystem::path>& file, std::optional<Uuid> applicationId);
    // Starts `work` on the executor; `apply` runs on the UI thread with its result while `job`
    // is the current one, `fail` with a non-cancellation error.
    template <class Work, class Apply, class Fail>
    void runJob(const std::shared_ptr<Job>& job, const char* kind, Work work, Apply apply, Fail fail);
    bool isCurrent(const std::shared_ptr<Job>& job) const;
    void applyOutcome(const SubmitOutcome& outcome);
    // The fields both record kinds take from the ingested build and the user's entries.
    template <class Input>
    Input recordInput(const Uuid& applicationId, const std::string& fileName,
                      const std::optional<std::string>& description) const;

    template <class T>
    bool assign(T& field, T value);

    Services services_;
    AppLogger logger_;

    std::vector<TestedApplication> applications_;
    std::optional<TestedApplication> selectedApplication_;
    std::optional<std::filesystem::path> pickedFileURL_;
    std::optional<std::string> fileName_;
    std::optional<std::int64_t> fileSizeBytes_;
    std::optional<Platform> detectedPlatform_;
    std::optional<std::string> checksum_;
    bool isHashing_ = false;
    double hashProgress_ = 0;
    std::optional<std::string> bundleIdentifier_;
    std::optional<std::string> shortVersion_;
    std::optional<std::string> buildNumber_;
    std::optional<std::string> minimumOSVersion_;
    bool isExtracting_ = false;
    std::vector<std::string> architectures_;
    std::optional<bool> isSimulatorCompatible_;
    bool isCheckingArch_ = false;
    std::optional<std::string> deviceOnlyWarning_;
    std::string downloadURL_;
    std::string fileDescription_;
    TestFileBranchKind branchKind_ = TestFileBranchKind::working;
    bool isSubmitting_ = false;
    bool saveSucceeded_ = false;
    std::optional<std::string> validationError_;
    std::optional<std::string> buildProblem_;
    std::optional<Uuid> duplicateExistingId_;
    std::uint64_t pickGeneration_ = 0;
    std::optional<std::filesystem::path> scopedAccessURL_;
    std::optional<std::string> completionNotice_;

    std::shared_ptr<Job> hashTask_;
    std::shared_ptr<Job> extractTask_;
    std::shared_ptr<Job> archCheckTask_;

    QObject anchor_;
    UiPoster poster_{&anchor_};
};

} // namespace kelvora::ui
