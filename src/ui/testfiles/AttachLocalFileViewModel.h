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

#include "domain/TestFileInfo.h"
#include "support/AppLogger.h"
#include "support/Signal.h"
#include "support/Uuid.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora {
class AttachLocalFileToTestFileInfoUseCase;
class HashingServiceProtocol;
} // namespace kelvora

namespace kelvora::ui {

class FileAccessScope;
class FilePickerServiceProtocol;

// The model of the sheet that gives a team test file record its local copy: the chosen or
// dropped build, hashed on the executor with progress and compared with the record's checksum
// (ignoring letter case), then attached by the catalogue's operation on Save. A hash result
// lands only for the file that is still current (`pickGeneration`) and a job not cancelled.
// UI thread only.
class AttachLocalFileViewModel {
public:
    // Blocking; throws with a user-facing description.
    using Attach = std::function<void(const Uuid& id, const std::filesystem::path& file, const std::string& checksum)>;

    struct Services {
        std::shared_ptr<FilePickerServiceProtocol> filePicker;
        HashingServiceProtocol* hashing = nullptr;
        Attach attach;
        FileAccessScope* fileAccess = nullptr; // the unrestricted scope when none
        WorkExecutor* executor = nullptr;

        static Attach through(AttachLocalFileToTestFileInfoUseCase& useCase);
    };

    AttachLocalFileViewModel(TestFileInfo testFileInfo, Services services,
                             AppLogger logger = AppLogger("AttachLocalFileVM"));
    ~AttachLocalFileViewModel();
    AttachLocalFileViewModel(const AttachLocalFileViewModel&) = delete;
    AttachLocalFileViewModel& operator=(const AttachLocalFileViewModel&) = delete;

    const TestFileInfo& testFileInfo() const { return testFileInfo_; }
    const std::optional<std::filesystem::path>& pickedFileURL() const { return pickedFileURL_; }
    const std::optional<std::string>& fileName() const { return fileName_; }
    const std::optional<std::string>& checksum() const { return checksum_; }
    bool isHashing() const { return isHashing_; }
    double hashProgress() const { return hashProgress_; }
    const std::optional<std::string>& checksumMismatchMessage() const { return checksumMismatchMessage_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    bool isSaving() const { return isSaving_; }
    bool saveSucceeded() const { return saveSucceeded_; }
    std::uint64_t pickGeneration() const { return pickGeneration_; }
    const std::optional<std::filesystem::path>& scopedAccessURL() const { return scopedAccessURL_; }

    // The build types the record's platform takes, lower-case; empty (any file) without one.
    std::vector<std::string> allowedExtensions() const;

    void setErrorMessage(std::optional<std::string> message);
    void pickFile();
    bool handleDrop(const QList<QUrl>& urls);
    void cancelHashing();
    // Ends every job and the dropped file's access; late results of a running hash are dropped.
    void cleanup();
    bool canSave() const;
    void save();

    Signal<> changed;

private:
    struct HashJob;

    void clearSelection();
    void endScopedAccess();
    void takeIn(const std::filesystem::path& file);

    TestFileInfo testFileInfo_;
    Services services_;
    AppLogger logger_;

    std::optional<std::filesystem::path> pickedFileURL_;
    std::optional<std::string> fileName_;
    std::optional<std::string> checksum_;
    bool isHashing_ = false;
    double hashProgress_ = 0;
    std::optional<std::string> checksumMismatchMessage_;
    std::optional<std::string> errorMessage_;
    bool isSaving_ = false;
    bool saveSucceeded_ = false;
    std::uint64_t pickGeneration_ = 0;
    std::optional<std::filesystem::path> scopedAccessURL_;
    std::shared_ptr<HashJob> hashTask_;

    QObject anchor_;
    RequestGenerations generations_;
    UiPoster poster_{&anchor_};
};

} // namespace kelvora::ui
