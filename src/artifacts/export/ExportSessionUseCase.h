#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "artifacts/export/SessionManifest.h"
#include "domain/ScreenshotAnalysis.h"
#include "domain/TestSession.h"
#include "support/AppLogger.h"

namespace kelvora {

class HashingServiceProtocol;
class ScreenshotAnalysisRepositoryProtocol;
class TestCaseRepositoryProtocol;
class TestedApplicationRepositoryProtocol;
class TestFileInfoRepositoryProtocol;

// Writes "session_manifest.json" into a session folder: the session, its catalogue context
// and a SHA-256 of every entry of the folder. Never throws; a manifest that cannot be written
// stops no export.
class ExportSessionUseCase {
public:
    struct Dependencies {
        ScreenshotAnalysisRepositoryProtocol& screenshotAnalysisRepository;
        TestCaseRepositoryProtocol& testCaseRepository;
        TestedApplicationRepositoryProtocol& testedApplicationRepository;
        TestFileInfoRepositoryProtocol& testFileInfoRepository;
        HashingServiceProtocol& hashingService;
        AppLogger logger{"ExportSessionUseCase"};
    };

    explicit ExportSessionUseCase(Dependencies dependencies);

    // The manifest written, or nothing. `analyses` given (even empty) are used as they are;
    // absent, the session's are fetched. `knownChecksums` (by entry name) are taken as they
    // are, from a read that already went over those files; the other entries are hashed here.
    std::optional<std::filesystem::path> execute(const TestSession& session, const std::filesystem::path& folder,
                                                 const std::optional<std::vector<ScreenshotAnalysis>>& analyses,
                                                 const std::map<std::string, std::string>* knownChecksums = nullptr);

    // The manifest of `session` with the folder's checksums (no store access for analyses).
    SessionManifest buildManifest(const TestSession& session, const std::vector<ScreenshotAnalysis>& analyses,
                                  std::map<std::string, std::string> checksums) const;

private:
    Dependencies deps_;
};

} // namespace kelvora
