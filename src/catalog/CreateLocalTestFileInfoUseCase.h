#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "domain/Platform.h"
#include "domain/TestFileBranchKind.h"
#include "domain/TestFileInfo.h"
#include "support/AppLogger.h"
#include "support/Clock.h"

namespace kelvora {

class FileStorageServiceProtocol;
class TestFileInfoRepositoryProtocol;

// The signed-in user as a new local record names its owner.
struct LocalRecordOwner {
    std::string id;
    std::optional<std::string> displayName; // the display name, or the e-mail address
};
using CurrentUserProvider = std::function<std::optional<LocalRecordOwner>()>;

// Registers a picked build as a local-only test file record (origin local, nothing queued) with
// a fresh copy in the file storage. A non-archived record of the application with the same
// checksum gets the fresh copy instead of a second record. A copy stored for a step that then
// fails is removed again. Blocking.
class CreateLocalTestFileInfoUseCase {
public:
    struct Input {
        Uuid applicationId;
        std::string fileName;
        std::filesystem::path sourceFile;
        std::string checksum;
        std::int64_t fileSizeBytes = 0;
        std::optional<Platform> platform;
        std::optional<std::string> bundleIdentifier;
        std::optional<std::string> shortVersion;
        std::optional<std::string> buildNumber;
        std::optional<std::string> minimumOSVersion;
        std::vector<std::string> architectures;
        std::optional<bool> isSimulatorCompatible;
        TestFileBranchKind branchKind = TestFileBranchKind::working;
        std::optional<std::string> fileDescription;
    };

    CreateLocalTestFileInfoUseCase(TestFileInfoRepositoryProtocol& repository, FileStorageServiceProtocol& storageService,
                                   CurrentUserProvider currentUserProvider, const Clock& clock = Clock::system(),
                                   AppLogger logger = AppLogger("CreateLocalTestFileInfoUseCase"));

    // The stored record: the new one, or the duplicate that received the copy. Throws the
    // storage's and the store's errors.
    TestFileInfo execute(const Input& input);

private:
    TestFileInfo refreshDuplicate(const TestFileInfo& duplicate, const Input& input);

    TestFileInfoRepositoryProtocol& repository_;
    FileStorageServiceProtocol& storageService_;
    CurrentUserProvider currentUserProvider_;
    const Clock& clock_;
    AppLogger logger_;
};

namespace catalog {
// Removes a stored copy by its internal name; an absolute path is never touched and a failure
// is dropped (it never hides the error that led here).
void deleteStoredCopyQuietly(FileStorageServiceProtocol& storage, const std::optional<std::string>& localFilePath);
} // namespace catalog

} // namespace kelvora
