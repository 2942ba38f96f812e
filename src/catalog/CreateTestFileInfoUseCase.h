#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "catalog/CatalogWritePath.h"
#include "domain/Platform.h"
#include "domain/TestFileBranchKind.h"
#include "domain/TestFileInfo.h"
#include "support/AppLogger.h"
#include "team/records/CatalogueRequestRecords.h"

namespace kelvora {

class TeamApiClientProtocol;
class TestFileInfoRepositoryProtocol;

// Registers the record of one build with the team. Built with a local write it works local
// first: a second unarchived record of the application with the same checksum is refused,
// and the new record is stored pending with a queued "create" row, the check and the insert
// in one transaction. Built without, it creates the record on the backend and stores the
// answer. Blocking.
class CreateTestFileInfoUseCase {
public:
    struct Input {
        Uuid applicationId;
        std::string fileName;
        std::string downloadUrl;
        std::optional<std::string> checksum;
        std::optional<std::int64_t> fileSizeBytes;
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

    // Local first.
    CreateTestFileInfoUseCase(TeamApiClientProtocol& apiClient, TestFileInfoRepositoryProtocol& repository,
                              CatalogLocalWrite localWrite, CurrentUserIdProvider currentUserIdProvider,
                              AppLogger logger = AppLogger("CreateTestFileInfoUseCase"));
    // Server first.
    CreateTestFileInfoUseCase(TeamApiClientProtocol& apiClient, TestFileInfoRepositoryProtocol& repository,
                              AppLogger logger = AppLogger("CreateTestFileInfoUseCase"));

    // The stored record. Throws TeamApiError.duplicateChecksum for a duplicate (found locally,
    // or by the backend on the server path), the client's other errors unchanged, the
    // store's errors.
    TestFileInfo execute(const Input& input, std::stop_token stop = {});

    // The names trimmed of blanks and tabs, empty ones dropped, joined with ","; none when
    // nothing is left.
    static std::optional<std::string> normalizedArchitectures(const std::vector<std::string>& names);

    // None for the instance that only creates on the backend.
    const std::optional<CatalogLocalWrite>& localWrite() const { return localWrite_; }

private:
    TestFileInfo createLocally(const Input& input, const CreateTestFileInfoRequestDTO& request);
    TestFileInfo createOnServer(const Input& input, CreateTestFileInfoRequestDTO request, std::stop_token stop);

    TeamApiClientProtocol& apiClient_;
    TestFileInfoRepositoryProtocol& repository_;
    std::optional<CatalogLocalWrite> localWrite_;
    CurrentUserIdProvider currentUserIdProvider_;
    AppLogger logger_;
};

} // namespace kelvora
