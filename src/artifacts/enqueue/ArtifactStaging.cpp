/*
 * Writes upload-ready copies of a session's screenshots, logs and metadata into a preparation
 * folder, and clears out folders that no longer hold a named file. applyDecision comes first: it
 * may drop the logcat or point the scan at a trimmed copy, and prepareArtifacts then stages
 * whatever that result names. Screenshots are staged before the metadata document because the
 * document carries their digests. The functions keep no state between calls; the folder passed in
 * ties them together.
 */
#include "artifacts/enqueue/ArtifactStaging.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "artifacts/transfer/ArtifactGzipper.h"
#include "artifacts/transfer/ScreenshotWebPEncoder.h"
#include "report/ExecutionMetadataBuilder.h"
#include "support/AppPaths.h"
#include "support/FileUtil.h"
#include "support/Sha256.h"
#include "vision/text/ScreenImage.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

std::int64_t sizeOrZero(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    return ec ? 0 : static_cast<std::int64_t>(size);
}

// Digest and size come from the hashing pass over the source, while the last field is measured on
// the gzip file: 1000 bytes of text that shrink to 200 give sizeBytes 1000 and storedSizeBytes
// 200.
PreparedArtifact compressed(ArtifactKind kind, const fs::path& source, const fs::path& staged) {
    const auto digest = ArtifactGzipper::gzipFileHashing(source, staged);
    return {kind,        staged, digest.sha256, static_cast<std::int64_t>(digest.sizeBytes), "text/plain",
            "application/gzip", true, sizeOrZero(staged)};
}

// Compares whole path components, so folder "a/b" holds "a/b/c.gz" but not "a/bc/c.gz". The test
// is lexical; no links are resolved.
bool holds(const fs::path& folder, const fs::path& file) {
    const fs::path f = file.lexically_normal();
    auto it = f.begin();
    for (const auto& part : folder.lexically_normal()) {
        // A trailing separator yields an empty last component, which must not be compared with the
        // file's path.
        if (part.empty()) continue;
        if (it == f.end() || *it != part) return false;
        ++it;
    }
    // Something must be left after the folder's components, so a path does not hold itself.
    return it != f.end();
}

} // namespace

fs::path ArtifactStaging::defaultRoot() {
    const fs::path caches = AppPaths::caches();
    std::error_code ec;
    fs::create_directories(caches, ec);
    if (ec) return AppPaths::temporary() / "Kelvora" / "upload-staging";
    return caches / "upload-staging";
}

fs::path ArtifactStaging::stagingDirectory(const fs::path& root, const Uuid& sessionId) {
    return root / sessionId.toString();
}

ScanSessionArtifactsUseCase::Result ArtifactStaging::applyDecision(const UploadDecision& decision,
                                                                   const ScanSessionArtifactsUseCase::Result& scan,
                                                                   const fs::path& folder, TimePoint now) {
    auto result = scan;
    switch (decision.kind) {
    case UploadDecision::Kind::automatic: return result;
    case UploadDecision::Kind::skipLogcat: result.logcat.reset(); return result;
    case UploadDecision::Kind::trimLogcat: break;
    }
    // With no logcat or no strategy there is nothing to trim, and the scan is returned before the
    // folder is created.
    if (!scan.logcat || !decision.strategy) return result;
    fs::create_directories(folder);
    const fs::path destination = folder / trimmedLogcatFileName;
    TrimLogcatUseCase::trim(*scan.logcat, destination, *decision.strategy, now);
    // prepareArtifacts will gzip this copy; its name differs from logcatFileName, so source and
    // gzip output can share the folder.
    result.logcat = destination;
    return result;
}

std::vector<PreparedArtifact> ArtifactStaging::prepareArtifacts(const ScanSessionArtifactsUseCase::Result& scan,
                                                                const fs::path& folder,
                                                                std::vector<AnalysisSnapshotDTO> analyses,
                                                                std::vector<BrickTraceEntry> brickTrace,
                                                                const Uuid& sessionId, TimePoint completedAt) {
    fs::create_directories(folder);
    std::vector<PreparedArtifact> prepared;

    std::map<std::string, std::string> digestByName;
    for (std::size_t index = 0; index < scan.screenshots.size(); ++index) {
        const fs::path& source = scan.screenshots[index];
        std::string jpeg;
        {
            // One decoded image at a time.
            const auto image = ScreenImage::load(source);
            if (!image)
                throw ScreenshotWebPEncoder::EncoderError(ScreenshotWebPEncoder::EncoderError::Case::cannotReadImage);
            jpeg = ScreenshotWebPEncoder::encode(*image, true, ScreenshotWebPEncoder::uploadQuality);
        }
        // The index keeps equal stems apart: shot.png at 0 and shot.jpg at 1 become
        // screenshot_0_shot.jpeg and screenshot_1_shot.jpeg.
        const fs::path staged =
            folder / ("screenshot_" + std::to_string(index) + "_" + source.stem().string() + ".jpeg");
        writeFileAtomically(staged, jpeg);
        // Hashes the re-encoded bytes, not the source file, so the digests in the metadata match
        // the staged screenshots.
        const std::string digest = Sha256::hex(jpeg);
        digestByName[source.filename().string()] = digest;
        const auto size = static_cast<std::int64_t>(jpeg.size());
        prepared.push_back({ArtifactKind::screenshot, staged, digest, size, "image/jpeg", "image/jpeg", false, size});
    }

    if (scan.executionLog) prepared.push_back(compressed(ArtifactKind::log, *scan.executionLog, folder / logFileName));
    if (scan.logcat) prepared.push_back(compressed(ArtifactKind::logcat, *scan.logcat, folder / logcatFileName));

    for (auto& analysis : analyses) {
        const auto it = digestByName.find(analysis.imageName);
        // An analysis whose image was not staged loses any digest it came with.
        analysis.sha256 = it == digestByName.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    const auto document =
        ExecutionMetadataBuilder::build(sessionId, completedAt, std::move(analyses), std::move(brickTrace));
    const std::string encoded = ExecutionMetadataBuilder::encode(document);
    const std::string gzipped = ArtifactGzipper::gzipData(encoded);
    const fs::path metadata = folder / ExecutionMetadataBuilder::uploadFileName;
    writeFileAtomically(metadata, gzipped);
    prepared.push_back({ArtifactKind::metadata, metadata, Sha256::hex(encoded), static_cast<std::int64_t>(encoded.size()),
                        "application/json", "application/gzip", true, static_cast<std::int64_t>(gzipped.size())});

    // Tests the size before compression, since gzip turns even empty input into a file of some 20
    // bytes.
    std::erase_if(prepared, [](const PreparedArtifact& a) { return a.sizeBytes < 1; });
    return prepared;
}

void ArtifactStaging::removeUnusedPreparations(const fs::path& sessionStaging, const std::vector<fs::path>& inUse) {
    // Entries are gathered before any is removed, because changing a directory during iteration
    // leaves it unspecified what the iterator still sees. An empty inUse marks every entry as
    // unused; a missing staging folder sets ec and yields none.
    std::vector<fs::path> unused;
    std::error_code ec;
    for (fs::directory_iterator it(sessionStaging, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path entry = it->path();
        if (std::none_of(inUse.begin(), inUse.end(), [&](const fs::path& file) { return holds(entry, file); }))
            unused.push_back(entry);
    }
    for (const auto& entry : unused) {
        std::error_code removeError;
        fs::remove_all(entry, removeError);
    }
}

} // namespace kelvora
