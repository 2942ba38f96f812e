#pragma once

#include <cstdint>
#include <filesystem>
#include <stop_token>

#include "artifacts/export/SessionArchiver.h"
#include "artifacts/model/SessionFolderTrust.h"
#include "support/AppLogger.h"
#include "support/KelvoraError.h"
#include "support/Uuid.h"

namespace kelvora {

class SessionFolderMaterializing;
class TestSessionRepositoryProtocol;

// Packs a session's folder (its own, else a materialized one) into a ZIP archive at a path
// the caller chose. A materialized temporary folder is removed on every path. Blocking.
class ExportSessionArchiveUseCase {
public:
    class ExportError : public KelvoraError {
    public:
        enum class Case { archiveFailed, noSessionFolder };
        static ExportError archiveFailed(std::int32_t status) {
            return ExportError(Case::archiveFailed, status, "The session archive could not be written.");
        }
        static ExportError noSessionFolder() {
            return ExportError(Case::noSessionFolder, 0, "The session has no folder to archive.");
        }
        Case kind() const { return case_; }
        // The archiver's status of archiveFailed.
        std::int32_t status() const { return status_; }

    private:
        ExportError(Case c, std::int32_t status, std::string text)
            : KelvoraError(std::move(text)), case_(c), status_(status) {}
        Case case_;
        std::int32_t status_;
    };

    struct Configuration {
        TestSessionRepositoryProtocol& sessionRepository;
        // Without it only sessions whose own folder exists can be archived.
        SessionFolderMaterializing* materializeUseCase = nullptr;
        SessionArchiver archiver = zipSessionFolder;
        AppLogger logger{"ExportSessionArchive"};
        // Which recorded folder is the session's own and archived as it is.
        SessionFolderTrust folderTrust{};
    };

    explicit ExportSessionArchiveUseCase(Configuration configuration);

    // Throws ExportError. The archive's top-level folder has the source folder's name.
    void execute(const Uuid& sessionId, const std::filesystem::path& destination, std::stop_token stop = {});

private:
    Configuration config_;
};

} // namespace kelvora
