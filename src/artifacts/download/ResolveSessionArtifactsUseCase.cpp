/*
 * Works out where a session's log, logcat, screenshots and trace can be read on this machine. A
 * session with its own accepted folder is answered from that folder; otherwise the artifact rows
 * and the downloaded metadata document are combined into a bundle plus a list of what is still to
 * fetch. resolve builds on this local answer: it returns it when nothing is pending, else has the
 * files downloaded and resolves a second time.
 */
#include "artifacts/download/ResolveSessionArtifactsUseCase.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include <fmt/format.h>

#include "artifacts/model/SessionFolderTrust.h"
#include "domain/ArtifactKind.h"
#include "domain/TestSessionArtifact.h"
#include "persistence/ScreenshotAnalysisRepositoryProtocol.h"
#include "persistence/TestSessionArtifactRepositoryProtocol.h"
#include "report/ExecutionMetadataBuilder.h"
#include "support/FileUtil.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

bool fileExists(const std::optional<std::string>& path) {
    std::error_code ec;
    return path && fs::is_regular_file(*path, ec);
}

// A missing file and text that does not decode both give an empty result, so callers carry on as
// if the session had no metadata.
std::optional<ExecutionMetadataBuilder::Document> readDocument(const fs::path& file) {
    const auto text = readFile(file);
    if (!text) return std::nullopt;
    try {
        return ExecutionMetadataBuilder::decode(*text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

int downloadPriority(ArtifactKind kind) {
    switch (kind) {
    case ArtifactKind::metadata: return 0;
    case ArtifactKind::log: return 1;
    case ArtifactKind::logcat: return 2;
    case ArtifactKind::screenshot: return 3;
    }
    // Reached only by a value outside the enumerators, which then sorts level with logs.
    return 1;
}

// The result points into the given vector and is valid only while that vector lives unchanged.
const TestSessionArtifact* firstOfKind(const std::vector<TestSessionArtifact>& rows, ArtifactKind kind) {
    for (const auto& row : rows)
        if (row.kind() == kind) return &row;
    return nullptr;
}

// Returns the recorded path without looking at the disk; resolveLocally checks separately whether
// the file exists.
std::optional<fs::path> localPathOf(const TestSessionArtifact* row) {
    if (!row || !row->localFilePath) return std::nullopt;
    return fs::path(*row->localFilePath);
}

// The downloaded execution metadata of the session's first metadata row.
std::optional<ExecutionMetadataBuilder::Document> metadataOf(const std::vector<TestSessionArtifact>& rows) {
    const auto* row = firstOfKind(rows, ArtifactKind::metadata);
    if (!row || !row->localFilePath) return std::nullopt;
    return readDocument(*row->localFilePath);
}

// Builds the bundle from rows alone. The metadata document links each analysis to its screenshot
// by digest, so before that document is downloaded the bundle has no analyses, trace or finish
// time.
SessionArtifactBundle fromArtifacts(const TestSession& session, const std::vector<TestSessionArtifact>& rows,
                                    bool isShared) {
    SessionArtifactBundle bundle;
    bundle.session = session;
    const auto* log = firstOfKind(rows, ArtifactKind::log);
    const auto* logcat = firstOfKind(rows, ArtifactKind::logcat);
    // Log and logcat stand in for each other: a session with only a logcat row gets that same path
    // in both fields.
    bundle.resolvedLogPath = localPathOf(log ? log : logcat);
    bundle.resolvedLogcatPath = localPathOf(logcat ? logcat : log);

    std::vector<std::string> missing;
    if (const auto document = metadataOf(rows)) {
        bundle.resolvedFinishedAt = document->completedAt;
        bundle.brickTrace = document->brickTrace;
        std::map<std::string, const TestSessionArtifact*> screenshots;
        // When several rows share a digest, the first one with a path is kept, and analyses with
        // that digest all use its file.
        for (const auto& row : rows)
            if (row.kind() == ArtifactKind::screenshot && row.localFilePath) screenshots.emplace(row.sha256, &row);
        for (const auto& analysis : document->analyses) {
            // An analysis without a digest cannot be matched to a row, so its image is listed as
            // missing.
            const auto found = analysis.sha256 ? screenshots.find(*analysis.sha256) : screenshots.end();
            if (found == screenshots.end()) {
                missing.push_back(analysis.imageName);
                continue;
            }
            // The id is generated anew on each call, so it cannot be used to recognise an analysis
            // across two resolutions.
            bundle.screenshotAnalyses.emplace_back(Uuid::generate(), session.id, *found->second->localFilePath,
                                                   analysis.imageName, analysis.comment, std::nullopt,
                                                   analysis.analysisResultMessage, analysis.screenshotTakenAt,
                                                   analysis.analysisDoneAt, analysis.analysisError,
                                                   analysis.analysisSuccess);
        }
    }

    bool anyContent = false;
    // allGone starts out true, so anyContent is needed to keep a session with nothing but a
    // metadata row from being reported as not available. A log and a screenshot both marked
    // unavailable give notAvailable; if one of them is still obtainable, the names in missing
    // decide between partial and full.
    bool allGone = true;
    for (const auto& row : rows) {
        if (row.kind() == ArtifactKind::metadata) continue;
        anyContent = true;
        allGone = allGone && row.isUnavailable;
    }
    if (anyContent && allGone)
        bundle.availability = SessionArtifactBundle::Availability::notAvailable();
    else if (!missing.empty())
        bundle.availability = SessionArtifactBundle::Availability::partial(std::move(missing));
    else
        bundle.availability = SessionArtifactBundle::Availability::full();
    bundle.isShared = isShared;
    return bundle;
}

} // namespace

ResolveSessionArtifactsUseCase::ResolveError ResolveSessionArtifactsUseCase::ResolveError::backendUnavailable() {
    return ResolveError("Server is unavailable — this session's cloud artifacts can't be downloaded right now. The app "
                        "reconnects automatically; please try again once the server is back.");
}

ResolveSessionArtifactsUseCase::ResolveSessionArtifactsUseCase(Configuration configuration)
    : config_(std::move(configuration)) {}

// An accepted own folder ends the search with nothing pending, whatever the artifact rows say. The
// rows are read only when there is no such folder.
ResolveSessionArtifactsUseCase::LocalResolution ResolveSessionArtifactsUseCase::resolveLocally(
    const TestSession& session) const {
    const SessionFolderTrust trust{config_.sessionLogsRoot, config_.currentUserIdProvider};
    const bool isShared = trust.isShared(session);

    LocalResolution result;
    std::error_code ec;
    if (const auto own = trust.ownFolder(session, &config_.logger, "resolve")) {
        auto& bundle = result.bundle;
        bundle.session = session;
        // Failing to read the analyses leaves the list empty instead of failing the call, so the
        // log and trace can still be shown.
        try {
            bundle.screenshotAnalyses = config_.analysisRepository.fetchForSession(session.id);
        } catch (const std::exception&) {
            bundle.screenshotAnalyses.clear();
        }
        const fs::path& folder = *own;
        // The log counts only where it lies inside the folder.
        std::optional<fs::path> log;
        if (session.logFilePath) {
            // Links and parent steps are resolved for the containment test only; the bundle gets
            // the path as the session recorded it.
            const fs::path real = fs::weakly_canonical(*session.logFilePath, ec);
            if (!ec && SessionFolderTrust::liesStrictlyInside(real, folder)) log = fs::path(*session.logFilePath);
        }
        bundle.resolvedLogPath = log;
        if (fs::is_regular_file(folder / "avd_logcat.log", ec))
            bundle.resolvedLogcatPath = folder / "avd_logcat.log";
        else
            bundle.resolvedLogcatPath = log;
        if (const auto document = readDocument(folder / std::string(ExecutionMetadataBuilder::fileName)))
            bundle.brickTrace = document->brickTrace;
        bundle.isShared = false;
        bundle.availability = SessionArtifactBundle::Availability::full();
        return result;
    }

    const auto rows = config_.artifactRepository.fetchForSession(session.id);
    // With no rows nothing is pending either, so resolve returns this answer without asking about
    // the backend.
    if (rows.empty()) {
        result.bundle.session = session;
        result.bundle.isShared = isShared;
        result.bundle.availability = SessionArtifactBundle::Availability::notAvailable();
        return result;
    }
    result.bundle = fromArtifacts(session, rows, isShared);

    // Holds pointers into rows, which must stay unchanged until the last loop below is done.
    std::vector<const TestSessionArtifact*> pending;
    for (const auto& row : rows)
        if (!row.isUnavailable && !fileExists(row.localFilePath)) pending.push_back(&row);
    // Kind comes first, then age: metadata created at 10:05 goes ahead of a screenshot from 10:00,
    // and two screenshots go oldest first.
    std::stable_sort(pending.begin(), pending.end(), [](const auto* a, const auto* b) {
        const int pa = downloadPriority(a->kind());
        const int pb = downloadPriority(b->kind());
        return pa != pb ? pa < pb : a->createdAt < b->createdAt;
    });
    // Names are known only once the metadata is on disk. With three pending screenshots of which
    // it lists two, the count is 3 but only two names are returned.
    std::map<std::string, std::string> namesBySha256;
    if (const auto document = metadataOf(rows))
        for (const auto& analysis : document->analyses)
            if (analysis.sha256) namesBySha256.emplace(*analysis.sha256, analysis.imageName);
    for (const auto* row : pending) {
        result.pendingArtifactIds.push_back(row->id);
        if (row->kind() != ArtifactKind::screenshot) continue;
        ++result.pendingScreenshotCount;
        if (const auto name = namesBySha256.find(row->sha256); name != namesBySha256.end())
            result.pendingScreenshotNames.push_back(name->second);
    }
    return result;
}

SessionArtifactBundle ResolveSessionArtifactsUseCase::resolve(const TestSession& session, std::stop_token stop) {
    auto local = resolveLocally(session);
    // The bundle is a member of a local, which a plain return would copy, hence the explicit move.
    if (local.pendingArtifactIds.empty()) return std::move(local.bundle);
    // A missing availability callback counts as an unavailable backend. The check comes after the
    // pending test, so sessions that are complete on disk still open offline.
    if (!config_.isBackendAvailable || !config_.isBackendAvailable()) {
        config_.logger.warning(fmt::format("resolve({}) — {} artifact(s) need download but the backend is unavailable",
                                           session.id.toString(), local.pendingArtifactIds.size()));
        throw ResolveError::backendUnavailable();
    }
    config_.ensureDownloaded(session.id, stop);
    // The first result is stale by now: the new files, and metadata that may have just arrived,
    // change paths, analyses and availability. Pending ids are not examined again, so an artifact
    // found to be gone during the download shows up in the bundle's availability rather than as an
    // error.
    return std::move(resolveLocally(session).bundle);
}

} // namespace kelvora
