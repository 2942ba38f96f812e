// Downloading session artifacts into the cache against the local backend.
#include <gtest/gtest.h>

#include <thread>

#include "ArtifactFixture.h"
#include "ObjectStore.h"
#include "artifacts/download/ArtifactPinSet.h"
#include "artifacts/transfer/ArtifactGzipper.h"
#include "artifacts/download/DownloadArtifactUseCase.h"
#include "artifacts/download/EnsureArtifactsDownloadedUseCase.h"
#include "artifacts/download/EvictArtifactCacheUseCase.h"
#include "artifacts/transfer/DiskArtifactCacheStore.h"
#include "persistence/ModelStore.h"
#include "persistence/PersistentTestSessionArtifactRepository.h"
#include "testing/Eventually.h"

namespace kelvora::backend::testing {
namespace {

// Adds a persistent artifact repository, an on-disk cache and the download use cases to the
// fixture's clients. A test stores an artifact in the backend, writes its row with rowOf(), runs a
// use case, then checks the row, the cache folder and the captured log. Members are built top to
// bottom, and later ones refer to earlier ones, so their order matters.
class ArtifactDownloadTest : public ArtifactFixture {
protected:
    // The artifact's row as the sync engine would store it.
    TestSessionArtifact rowOf(const ArtifactSummaryDTO& a) {
        // The size and hash describe the uncompressed content, as store() computes them before
        // gzipping. localFilePath and downloadedAt stay unset, so a value found there later comes
        // from the download.
        TestSessionArtifact row;
        row.id = a.id;
        row.sessionId = a.sessionId;
        row.kindRaw = a.kind;
        row.originalContentType = a.originalContentType;
        row.sizeBytes = a.sizeBytes;
        row.sha256 = a.sha256;
        row.createdAt = backend.clock().now();
        row.syncStatusRaw = "uploaded";
        repository.upsert({row});
        return row;
    }
    std::vector<std::filesystem::path> cacheFiles() const {
        std::vector<std::filesystem::path> out;
        // directory_iterator throws on a missing folder, so the cache root has to exist even
        // before the first download. Its order is unspecified, so the tests compare whole lists
        // only for zero or one file.
        for (const auto& entry : std::filesystem::directory_iterator(cache.rootURL())) out.push_back(entry.path());
        return out;
    }
    std::string objectPath(const ArtifactSummaryDTO& a) const {
        // There is no leading slash, which is the form that fault() and the journal filter in
        // objectRequests() use.
        return "objects/" + ObjectStore::storageKey(sessionId.toString(), a.id.toString());
    }

    TempDir storeFolder{"kelvora-artifact-store"};
    ModelStore modelStore{storeFolder / "default.store"};
    PersistentTestSessionArtifactRepository repository{modelStore};
    DiskArtifactCacheStore cache{storeFolder / "cache" / "artifacts"};
    // Download times come from the backend's manual clock, so a test can compare downloadedAt for
    // equality.
    DownloadArtifactUseCase download{
        {client, downloader, cache, repository, [this] { return backend.clock().now(); }}};
    ArtifactPinSet pins;
    // The shift needs the 64-bit operand, because 1 << 40 does not fit a 32-bit int. The use case
    // receives the address of pins, which is therefore declared before it.
    EvictArtifactCacheUseCase eviction{{repository, cache, [] { return std::int64_t{1} << 40; }, &pins}};
    EnsureArtifactsDownloadedUseCase ensure{{repository, download, eviction}};
};

TEST_F(ArtifactDownloadTest, ACompressedLogEndsDecompressedUnderItsId) {
    const std::string text = "line one\nline two\n";
    const auto stored = store("LOG", text, true);
    rowOf(stored);
    const auto file = download.execute(stored.id, sessionId);
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, cache.rootURL() / (stored.id.toString() + ".log"));
    EXPECT_EQ(readFile(*file), text);
    const auto row = repository.fetch(stored.id);
    EXPECT_EQ(row->localFilePath, file->string());
    EXPECT_EQ(row->downloadedAt, backend.clock().now());
    // A single entry also shows that no compressed copy stays in the cache beside the log.
    EXPECT_EQ(cacheFiles(), std::vector<std::filesystem::path>{*file});
    EXPECT_TRUE(std::filesystem::is_empty(downloads.path()));
    EXPECT_TRUE(log.contains("INFO", "DownloadArtifact",
                             "downloaded artifact " + stored.id.toString() + " → " + stored.id.toString() + ".log"));

    // Again later: the file is replaced and the row carries the new time.
    writeFileAtomically(*file, "stale");
    // Without this step the second downloadedAt would equal the first, and the last check would
    // pass even if the row were not updated.
    backend.clock().advance(std::chrono::minutes(5));
    EXPECT_EQ(download.execute(stored.id, sessionId), file);
    EXPECT_EQ(readFile(*file), text);
    EXPECT_EQ(repository.fetch(stored.id)->downloadedAt, backend.clock().now());
}

TEST_F(ArtifactDownloadTest, ATamperedObjectIsRefusedAndNothingIsRecorded) {
    enum class Tamper { flipOneByte, truncate, compressedLonger };
    for (const Tamper tamper : {Tamper::flipOneByte, Tamper::truncate, Tamper::compressedLonger}) {
        SCOPED_TRACE(static_cast<int>(tamper));
        const bool compressed = tamper == Tamper::compressedLonger;
        // The number makes each round's content, and so its hash, different. store() reuses an
        // artifact when the backend names an existing one, so equal content could tie two rounds
        // together.
        const std::string content = "the original content " + std::to_string(static_cast<int>(tamper));
        const auto stored = store("LOGCAT", content, compressed);
        rowOf(stored);
        std::string replacement = content;
        // Index 3 is the first space, giving "theXoriginal content 0". The length stays at 22
        // bytes, so the size alone cannot reveal the change.
        if (tamper == Tamper::flipOneByte) replacement[3] = 'X';
        if (tamper == Tamper::truncate) replacement.resize(5);
        // The row records 22 bytes but the replacement unpacks to 31, so the failure is expected
        // from the gzip step and not from the integrity check.
        if (tamper == Tamper::compressedLonger) replacement += " and more";
        // Writing straight to the backend's object file leaves the registered size and hash at
        // their original values.
        writeFileAtomically(objectFile(stored), compressed ? ArtifactGzipper::gzipData(replacement) : replacement);
        if (compressed) {
            EXPECT_THROW(download.execute(stored.id, sessionId), ArtifactGzipper::GzipError);
        } else {
            EXPECT_THROW(download.execute(stored.id, sessionId), DownloadArtifactUseCase::IntegrityError);
        }
        const auto row = repository.fetch(stored.id);
        EXPECT_FALSE(row->localFilePath);
        EXPECT_FALSE(row->downloadedAt);
        // A damaged object still exists, so the row must not be marked as gone.
        EXPECT_FALSE(row->isUnavailable);
        EXPECT_TRUE(cacheFiles().empty());
        EXPECT_TRUE(std::filesystem::is_empty(downloads.path()));
    }
}

TEST_F(ArtifactDownloadTest, GoneArtifactsAreMarkedUnavailable) {
    // Presign 404: the backend has no such artifact; no storage request is made.
    auto unknown = rowOf(store("LOG", "x", false));
    // The copied row gets an id that was never registered, so the presign call finds nothing for
    // it.
    unknown.id = Uuid::generate();
    repository.upsert({unknown});
    // store() has already sent its own PUT under objects/, which would otherwise spoil the check
    // for no storage requests.
    backend.server().clearJournal();
    EXPECT_FALSE(download.execute(unknown.id, sessionId));
    EXPECT_TRUE(repository.fetch(unknown.id)->isUnavailable);
    EXPECT_TRUE(objectRequests().empty());
    EXPECT_TRUE(log.contains("WARN", "DownloadArtifact",
                             "artifact " + unknown.id.toString() + " no longer available (presign 404) — marking unavailable"));

    // Storage 410 and 404 mark it too; 403 is thrown.
    for (const int status : {410, 404}) {
        const auto stored = store("SCREENSHOT", "png " + std::to_string(status), false, "image/png");
        rowOf(stored);
        // The fault covers one request only. If the downloader retried a 410 or 404, it would
        // reach the real object and the call would return a file.
        fault("GET", objectPath(stored), status);
        EXPECT_FALSE(download.execute(stored.id, sessionId));
        EXPECT_TRUE(repository.fetch(stored.id)->isUnavailable);
        EXPECT_TRUE(log.contains("WARN", "DownloadArtifact",
                                 "artifact " + stored.id.toString() + " expired on S3 (GET " + std::to_string(status) +
                                     ") — marking unavailable"));
    }
    const auto refused = store("SCREENSHOT", "png 403", false, "image/png");
    rowOf(refused);
    fault("GET", objectPath(refused), 403);
    EXPECT_THROW(download.execute(refused.id, sessionId), S3DirectDownloaderError);
    // A refusal does not prove that the object is gone, so the row stays usable for a later
    // attempt.
    EXPECT_FALSE(repository.fetch(refused.id)->isUnavailable);
    EXPECT_TRUE(cacheFiles().empty());
}

TEST_F(ArtifactDownloadTest, WithoutARowNothingIsDownloaded) {
    const auto stored = store("LOG", "no row for me", true);
    backend.server().clearJournal();
    // The object is present in storage and only the local row is missing, so the empty result
    // comes from the row lookup.
    EXPECT_FALSE(download.execute(stored.id, sessionId));
    EXPECT_TRUE(cacheFiles().empty());
    EXPECT_TRUE(objectRequests().empty());
    EXPECT_TRUE(log.contains("WARN", "DownloadArtifact", "artifact " + stored.id.toString() + " has no record — not downloaded"));
}

TEST_F(ArtifactDownloadTest, ACompressedRowOfUnknownSizeDecompressesUpToTheCap) {
    const std::string content(64, 'a');
    // The last argument caps the unpacked size at 32 bytes, half of the 64-byte content.
    DownloadArtifactUseCase capped{{client, downloader, cache, repository, [this] { return backend.clock().now(); },
                                    AppLogger("DownloadArtifact"), 32}};
    // The cap of 32 has to run first, because its round expects an empty cache and the other one
    // leaves a file there. The second value only selects the branch that uses the ordinary
    // download object.
    for (const std::uint64_t cap : {std::uint64_t{32}, DownloadArtifactUseCase::defaultUnknownSizeCap}) {
        SCOPED_TRACE(cap);
        const auto stored = store("LOGCAT", content, true);
        auto row = rowOf(stored);
        // With size 0 and no hash there is nothing to check against, so the cap is the only limit
        // on unpacking.
        row.sizeBytes = 0;
        row.sha256.clear();
        repository.upsert({row});
        if (cap == 32) {
            EXPECT_THROW(capped.execute(stored.id, sessionId), ArtifactGzipper::GzipError);
            EXPECT_TRUE(cacheFiles().empty());
        } else {
            const auto file = download.execute(stored.id, sessionId);
            ASSERT_TRUE(file);
            EXPECT_EQ(readFile(*file), content);
        }
    }
}

TEST_F(ArtifactDownloadTest, EnsureKeepsAtMostThreeGetsInFlight) {
    std::vector<ArtifactSummaryDTO> stored;
    for (int i = 0; i < 7; ++i) stored.push_back(store("SCREENSHOT", "shot " + std::to_string(i), false, "image/png"));
    for (const auto& a : stored) rowOf(a);
    auto& objects = backend.server().objects();
    backend.server().clearJournal();
    // Held reads stay in flight at the server until released, which makes the number of parallel
    // downloads observable.
    objects.holdReads(true);
    std::exception_ptr error;
    // execute() blocks while reads are held, so it runs on its own thread. An exception leaving
    // that thread would end the process, so it is kept for the test to inspect.
    std::thread run([&] {
        try {
            ensure.execute(sessionId);
        } catch (...) {
            error = std::current_exception();
        }
    });
    // Each time one read goes on, the next download starts: three are always waiting.
    for (int released = 0; released < 4; ++released) {
        // EXPECT is used while the thread runs, since a failing ASSERT would return and destroy a
        // joinable thread. Four releases out of seven still leave three downloads to wait; a fifth
        // would leave two.
        EXPECT_TRUE(kelvora::testing::eventually([&] { return objects.readsInFlight() == 3; }));
        objects.releaseOneRead();
        // Waiting until the released read is in the journal keeps the next round from counting
        // that read among its three.
        EXPECT_TRUE(kelvora::testing::eventually([&] {
            return objectRequests().size() == static_cast<std::size_t>(released + 1);
        }));
    }
    // The remaining reads must be let go before join(), which would otherwise wait for them.
    objects.holdReads(false);
    run.join();
    EXPECT_FALSE(error);
    EXPECT_EQ(objects.peakReadsInFlight(), 3);
    for (const auto& a : stored) EXPECT_TRUE(repository.fetch(a.id)->localFilePath);
    EXPECT_EQ(cacheFiles().size(), 7u);
}

TEST_F(ArtifactDownloadTest, EnsureStartsNothingNewAfterTheFirstFailure) {
    std::vector<ArtifactSummaryDTO> stored;
    for (int i = 0; i < 6; ++i) stored.push_back(store("LOG", "log " + std::to_string(i), false));
    for (const auto& a : stored) rowOf(a);
    Fault refuse;
    refuse.method = "GET";
    // The pattern covers all the artifacts, as the test does not depend on which three downloads
    // start first.
    refuse.path = "objects/*";
    refuse.status = 403;
    refuse.count = -1;
    backend.server().faults().add(refuse);
    auto& objects = backend.server().objects();
    // Holding the reads puts three requests in flight before the first 403 is answered. Otherwise
    // an early refusal could stop the run after fewer than three.
    objects.holdReads(true);
    backend.server().clearJournal();
    std::exception_ptr error;
    std::thread run([&] {
        try {
            ensure.execute(sessionId);
        } catch (...) {
            error = std::current_exception();
        }
    });
    EXPECT_TRUE(kelvora::testing::eventually([&] { return objects.readsInFlight() == 3; }));
    objects.holdReads(false);
    run.join();
    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), S3DirectDownloaderError);
    // The server notes a request once it has answered it, maybe after the client gave up.
    EXPECT_TRUE(kelvora::testing::eventually([&] { return objectRequests().size() >= 3; }));
    // Of six artifacts, three were already in flight and three had not started; a fourth entry
    // would mean a download began after the failure.
    EXPECT_EQ(objectRequests().size(), 3u);
    for (const auto& a : stored) EXPECT_FALSE(repository.fetch(a.id)->localFilePath);
}

} // namespace
} // namespace kelvora::backend::testing
