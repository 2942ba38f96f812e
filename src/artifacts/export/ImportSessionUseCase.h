#pragma once

#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <string>

#include "artifacts/export/SessionManifest.h"
#include "support/AppLogger.h"
#include "support/KelvoraError.h"

namespace kelvora {

class HashingServiceProtocol;
class ParseLogFileUseCase;
class ScreenshotAnalysisRepositoryProtocol;
class TestSessionRepositoryProtocol;

// Brings an exported session archive back as a session folder. The archive comes from
// outside, so it is checked whole before anything is kept: entry names, entry types, one
// top-level folder, sizes and compression ratios within bounds, every byte's CRC while it is
// extracted into a private folder, and every entry against the manifest's checksums. Only
// then is the folder moved into the session-logs folder under a name not yet taken. A
// refusal leaves nothing behind. No session record is made.
class ImportSessionUseCase {
public:
    struct Limits {
        std::uint64_t maxEntries = 20'000;
        std::uint64_t maxEntryBytes = 2ull << 30;   // 2 GiB
        std::uint64_t maxTotalBytes = 8ull << 30;   // 8 GiB
        std::uint64_t maxCompressionRatio = 200;    // uncompressed size / compressed size
        std::uint64_t ratioCheckMinBytes = 1 << 20; // smaller entries are not judged by ratio
    };

    struct Dependencies {
        HashingServiceProtocol& hashingService;
        // Where imported session folders go.
        std::filesystem::path sessionLogsFolder;
        TestSessionRepositoryProtocol* sessionRepository = nullptr;
        ScreenshotAnalysisRepositoryProtocol* screenshotAnalysisRepository = nullptr;
        ParseLogFileUseCase* parseLogFileUseCase = nullptr;
        Limits limits{};
        AppLogger logger{"ImportSessionUseCase"};
    };

    class ImportError : public KelvoraError {
    public:
        enum class Case {
            unreadable,
            unsafeEntryName,
            linkEntry,
            multipleRoots,
            duplicateEntry,
            tooManyEntries,
            entryTooLarge,
            archiveTooLarge,
            compressionRatio,
            damagedEntry,
            missingManifest,
            invalidManifest,
            checksumMismatch,
        };
        ImportError(Case c, std::string description) : KelvoraError(std::move(description)), case_(c) {}
        Case kind() const { return case_; }

    private:
        Case case_;
    };

    struct ImportedSession {
        std::filesystem::path folder;
        SessionManifest manifest;
    };

    explicit ImportSessionUseCase(Dependencies dependencies);

    // Throws ImportError, FileError (the session-logs folder cannot be written) and
    // CancellationError.
    ImportedSession importArchive(const std::filesystem::path& archive, std::stop_token stop = {});

private:
    Dependencies deps_;
};

} // namespace kelvora
