#pragma once

#include <stop_token>
#include <string>

#include "domain/TestFileInfo.h"
#include "support/AppLogger.h"

namespace kelvora {

class CreateTestFileInfoUseCase;
class ModelStore;
class TestFileInfoRepositoryProtocol;

// Shares a local-only test file record with the team under a download URL: the backend
// registers a new team record with the local record's metadata, the local copy of the build
// moves over to it and the local record goes, the move and the removal in one transaction so
// two records never name one copy. Nothing is uploaded. Blocking.
class PromoteLocalTestFileInfoUseCase {
public:
    // `createTestFileInfoUseCase` is the server-first instance (built without a local write).
    PromoteLocalTestFileInfoUseCase(CreateTestFileInfoUseCase& createTestFileInfoUseCase,
                                    TestFileInfoRepositoryProtocol& repository, ModelStore& store,
                                    AppLogger logger = AppLogger("PromoteLocalTestFileInfoUseCase"));

    // The new team record. Throws AppError.validation for a refused URL or record (nothing
    // written), the creation's errors (the local record untouched), the store's errors (the
    // team record stays, the local record too).
    TestFileInfo execute(const Uuid& id, const std::string& downloadURL, std::stop_token stop = {});

    const CreateTestFileInfoUseCase& createUseCase() const { return createTestFileInfoUseCase_; }

private:
    CreateTestFileInfoUseCase& createTestFileInfoUseCase_;
    TestFileInfoRepositoryProtocol& repository_;
    ModelStore& store_;
    AppLogger logger_;
};

} // namespace kelvora
