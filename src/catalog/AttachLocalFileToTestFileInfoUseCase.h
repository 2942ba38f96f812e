#pragma once

#include <filesystem>
#include <string>

#include "domain/TestFileInfo.h"
#include "support/AppLogger.h"
#include "support/Clock.h"

namespace kelvora {

class FileStorageServiceProtocol;
class TestFileInfoRepositoryProtocol;

// Links a picked build to an existing test file record as its local copy once its hash
// matches the record's checksum, or clears that link. Never talks to the backend; the record
// keeps its sync state. Blocking.
class AttachLocalFileToTestFileInfoUseCase {
public:
    AttachLocalFileToTestFileInfoUseCase(TestFileInfoRepositoryProtocol& repository,
                                         FileStorageServiceProtocol& storageService,
                                         const Clock& clock = Clock::system(),
                                         AppLogger logger = AppLogger("AttachLocalFileToTestFileInfoUseCase"));

    // `checksum` is the SHA-256 of the picked file, compared ignoring letter case. The copy the
    // record had before stays in storage. Returns the updated record. Throws AppError.validation
    // (no record, no recorded checksum, a mismatch, a wrong file type), the storage's errors,
    // AppError.database when the link cannot be recorded (the new copy is removed again).
    TestFileInfo execute(const Uuid& id, const std::filesystem::path& file, const std::string& checksum);
    // Clears the link and removes the copy it named from storage (never an absolute path).
    void detach(const Uuid& id);

private:
    TestFileInfoRepositoryProtocol& repository_;
    FileStorageServiceProtocol& storageService_;
    const Clock& clock_;
    AppLogger logger_;
};

} // namespace kelvora
