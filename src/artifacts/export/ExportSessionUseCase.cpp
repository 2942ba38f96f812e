/*
 * Collects a session's fields, its screenshot analyses, related catalogue records and per-entry
 * checksums into one manifest, and writes it into the session folder. execute() is the driver: it
 * settles the analyses, walks the top level of the folder to gather checksums, then hands both to
 * buildManifest() and writes the result. Lookups that fail cost only their own part of the
 * manifest, while a failure to build or write it yields an empty result. ImportSessionUseCase
 * later compares the checksums recorded here with the entries it unpacks.
 */
#include "artifacts/export/ExportSessionUseCase.h"

#include <fmt/format.h>

#include "platform/files/HashingServiceProtocol.h"
#include "artifacts/export/SessionFileNames.h"
#include "persistence/ScreenshotAnalysisRepositoryProtocol.h"
#include "persistence/TestCaseRepositoryProtocol.h"
#include "persistence/TestFileInfoRepositoryProtocol.h"
#include "persistence/TestedApplicationRepositoryProtocol.h"
#include "support/FileUtil.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

// The fetch must return an optional, since the return type is taken from it and has to accept
// std::nullopt. An exception thus looks the same to the caller as a fetch that returned nothing.
template <class F>
auto orNothing(F&& fetch) -> decltype(fetch()) {
    try {
        return fetch();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Values are matched by position, so this order must follow the snapshot's fields.
SessionManifest::ScreenshotAnalysisSnapshot snapshotOf(const ScreenshotAnalysis& a) {
    return {a.id.toString(),      a.imageName,    a.analysisPrompt,  a.analysisResultJSON, a.analysisResultMessage,
            a.screenshotTakenAt, a.analysisDoneAt, a.analysisError, a.analysisSuccess};
}

} // namespace

ExportSessionUseCase::ExportSessionUseCase(Dependencies dependencies) : deps_(std::move(dependencies)) {}

SessionManifest ExportSessionUseCase::buildManifest(const TestSession& session,
                                                    const std::vector<ScreenshotAnalysis>& analyses,
                                                    std::map<std::string, std::string> checksums) const {
    SessionManifest m;
    m.sessionId = session.id.toString();
    m.platformRaw = session.platformRaw;
    m.applicationName = session.applicationName;
    m.fileName = session.fileName;
    m.applicationId = session.applicationId.toString();
    m.fileId = session.fileId.toString();
    if (session.testCaseId) m.testCaseId = session.testCaseId->toString();
    m.testCaseName = session.testCaseName;
    m.avdName = session.avdName;
    m.avdDisplayName = session.avdDisplayName;
    m.avdApiLevel = session.avdApiLevel;
    m.avdAndroidVersion = session.avdAndroidVersion;
    m.avdScreenWidth = session.avdScreenWidth;
    m.avdScreenHeight = session.avdScreenHeight;
    m.avdDensity = session.avdDensity;
    m.avdAbi = session.avdAbi;
    m.wipeData = session.wipeData;
    m.keepAlive = session.keepAlive;
    m.sessionTimeout = session.sessionTimeout;
    m.statusRaw = session.statusRaw;
    m.createdAt = session.createdAt;
    m.startedAt = session.startedAt;
    m.finishedAt = session.finishedAt;
    if (session.logFilePath) m.logFileName = lastPathComponent(*session.logFilePath);
    if (session.reportPath) m.reportFileName = lastPathComponent(*session.reportPath);
    for (const auto& a : analyses) m.screenshotAnalyses.push_back(snapshotOf(a));

    // A session without a test case skips the lookup; the check also guards the dereference inside
    // the lambda.
    if (session.testCaseId) {
        if (const auto testCase = orNothing([&] { return deps_.testCaseRepository.fetch(*session.testCaseId); }))
            m.testCase = SessionManifest::TestCaseSnapshot{testCase->id.toString(), testCase->title,
                                                           testCase->testDescription, testCase->testScript};
    }
    // Each lookup stands alone: when the application cannot be fetched, its section stays unset
    // and the file is still looked up.
    if (const auto app = orNothing([&] { return deps_.testedApplicationRepository.fetch(session.applicationId); }))
        m.applicationInfo = SessionManifest::ApplicationInfoSnapshot{app->id.toString(), app->appName, app->tag,
                                                                     app->appDescription};
    if (const auto file = orNothing([&] { return deps_.testFileInfoRepository.fetch(session.fileId); }))
        m.fileInfo = SessionManifest::FileInfoSnapshot{file->id.toString(),
                                                       file->fileName,
                                                       file->fileName,
                                                       "",
                                                       file->checksum.value_or(""),
                                                       file->fileSizeBytes,
                                                       file->platformRaw.value_or("")};
    m.fileChecksums = std::move(checksums);
    return m;
}

std::optional<fs::path> ExportSessionUseCase::execute(const TestSession& session, const fs::path& folder,
                                                      const std::optional<std::vector<ScreenshotAnalysis>>& analyses,
                                                      const std::map<std::string, std::string>* knownChecksums) {
    const auto& log = deps_.logger;
    log.info("execute() -- session=" + session.id.toString());

    std::vector<ScreenshotAnalysis> shots;
    if (analyses) {
        shots = *analyses;
    } else {
        // A failed fetch leaves the list empty, and the manifest is still written.
        try {
            shots = deps_.screenshotAnalysisRepository.fetchForSession(session.id);
        } catch (const std::exception&) {
        }
    }

    std::map<std::string, std::string> checksums;
    std::error_code ec;
    // The error_code overloads keep a folder that cannot be opened from throwing: the loop body is
    // then not entered.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The manifest cannot hold its own digest, and one left by an earlier export is about to
        // be replaced.
        if (name == SessionManifest::documentName) continue;
        if (knownChecksums) {
            if (const auto known = knownChecksums->find(name); known != knownChecksums->end()) {
                checksums[name] = known->second;
                continue;
            }
        }
        // An entry that cannot be hashed is logged and left out, and the export goes on. An import
        // of such a folder refuses that entry, as the manifest does not list it.
        try {
            checksums[name] = hashSessionEntry(deps_.hashingService, it->path());
        } catch (const std::exception& e) {
            log.warning(fmt::format("Could not hash {}: {}", name, e.what()));
        }
    }
    // The count is taken before the map is moved into buildManifest() below.
    log.info(fmt::format("Computed checksums for {} files", checksums.size()));

    const fs::path target = folder / SessionManifest::documentName;
    try {
        const auto manifest = buildManifest(session, shots, std::move(checksums));
        // Throwing here sends a missing folder through the same catch as a failed write, so both
        // end as a logged error and an empty result.
        if (!fs::is_directory(folder)) throw std::runtime_error("The folder " + folder.string() + " does not exist.");
        writeFileAtomically(target, manifest.encode());
    } catch (const std::exception& e) {
        log.error(std::string("Failed to write manifest: ") + e.what());
        return std::nullopt;
    }
    log.info("Manifest written -> " + target.filename().string());
    return target;
}

} // namespace kelvora
