// Presigned storage transfers against the local backend's object storage, on its manual clock.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "ArtifactFixture.h"
#include "ArtifactService.h"
#include "ObjectStore.h"
#include "support/Sha256.h"

namespace kelvora::backend::testing {
namespace {

using namespace std::chrono_literals;
using Mode = kelvora::testing::TcpFaultProxy::Mode;
using Case = S3TransferError::Case;

// Adds helpers for calling the uploader and downloader directly with presigned URLs. Back-off
// waits run on the backend's manual clock, so a test reads them as exact sums and does not sit
// through them.
class ArtifactTransferTest : public ArtifactFixture {
protected:
    // Holds what a PUT needs, plus the storage key, with which a test can aim a fault at the
    // object or look it up in the backend.
    struct Slot {
        std::string url;
        std::map<std::string, std::string> headers;
        std::string key;
    };
    // A presigned upload slot for `content`.
    Slot presignUpload(const std::string& content) {
        // This only reserves a slot and neither uploads nor registers. The content should be new
        // to the session, because the answer's putUrl is optional and is read here without a
        // check.
        PresignArtifactRequestDTO::Item item{"LOG", "text/plain", "text/plain", false,
                                             static_cast<std::int64_t>(content.size()), Sha256::hex(content)};
        const auto answer = client.presign(sessionId, {item}).at(0);
        return {*answer.putUrl, *answer.requiredHeaders, answer.storageKey};
    }
    std::vector<std::filesystem::path> leftovers() const {
        std::vector<std::filesystem::path> out;
        for (const auto& entry : std::filesystem::directory_iterator(downloads.path())) out.push_back(entry.path());
        return out;
    }
    // An empty result means the call returned normally. Only S3TransferError is caught, so another
    // exception, such as a cancellation, leaves the helper and fails the test.
    template <class F>
    std::optional<S3TransferError> failureOf(F&& call) {
        try {
            call();
        } catch (const S3TransferError& e) {
            return e;
        }
        return std::nullopt;
    }
    // The clock keeps a running total, so a test notes it before the call and gets the difference
    // here.
    Duration slept(Duration before) { return backend.clock().slept() - before; }
};

TEST_F(ArtifactTransferTest, PutRetriesTransientAnswersAfterItsWaits) {
    const std::string content = "upload me\n";
    const auto file = writeFile("a.log", content);
    const auto slot = presignUpload(content);
    const std::string path = "objects/" + slot.key;

    // 503 three times: waits of 5 and 30 s, then the transient error.
    fault("PUT", path, 503, {}, 3);
    auto before = backend.clock().slept();
    auto failure = failureOf([&] { uploader.upload(file, slot.url, slot.headers); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), Case::transient);
    EXPECT_EQ(failure->status(), 503);
    // 5 + 30 = 35. The configured third wait of 120 s is not used, because the third attempt is
    // the last.
    EXPECT_EQ(slept(before), 35s);
    EXPECT_TRUE(log.contains("WARN", "S3DirectUploader", "⚠️ PUT S3 a.log transient (503, attempt 1/3) — retrying in 5s"));
    EXPECT_TRUE(log.contains("WARN", "S3DirectUploader", "⚠️ PUT S3 a.log transient (503, attempt 2/3) — retrying in 30s"));
    EXPECT_TRUE(log.contains("ERROR", "S3DirectUploader", "❌ PUT S3 a.log — transient, exhausted 3 attempts"));

    // 503 then 200: success on attempt 2, its time including the 5 s wait.
    fault("PUT", path, 503);
    const auto result = uploader.upload(file, slot.url, slot.headers);
    EXPECT_EQ(result.statusCode, 200);
    EXPECT_TRUE(result.etag);
    // Only waits move the manual clock, so the reported time is exactly the 5 s back-off.
    EXPECT_TRUE(log.contains("INFO", "S3DirectUploader", "✅ PUT S3 a.log — 200 in 5000ms (attempt 2)")) << log.dump();
    EXPECT_TRUE(log.contains("INFO", "S3DirectUploader", "⬆️ PUT S3 a.log (10 bytes) → 127.0.0.1"));
}

TEST_F(ArtifactTransferTest, PutIsNotRetriedForRefusalsOrOddAnswers) {
    const auto file = writeFile("b.log", "b");
    const auto slot = presignUpload("b");
    const std::string path = "objects/" + slot.key;
    struct Row {
        int status;
        Case kind;
        std::optional<int> reported;
        std::string line;
    };
    // The 403 is reported with its status, while the 304 is treated as no valid answer and carries
    // none.
    for (const Row& row : {Row{403, Case::permanent, 403, "ERROR ❌ PUT S3 b.log — permanent 403, no retry"},
                           Row{304, Case::invalidResponse, std::nullopt, "ERROR ❌ PUT S3 b.log — invalid response"}}) {
        SCOPED_TRACE(row.status);
        // Drops the previous row's PUT, so the count below covers this row alone.
        backend.server().clearJournal();
        // The fault is used up by one request, so a retry would succeed and no failure would be
        // returned.
        fault("PUT", path, row.status);
        const auto before = backend.clock().slept();
        const auto failure = failureOf([&] { uploader.upload(file, slot.url, slot.headers); });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), row.kind);
        EXPECT_EQ(failure->status(), row.reported);
        EXPECT_EQ(slept(before), 0s);
        EXPECT_EQ(objectRequests().size(), 1u);
        const auto lines = log.category("S3DirectUploader");
        EXPECT_NE(std::find(lines.begin(), lines.end(), row.line), lines.end()) << log.dump();
    }
}

TEST_F(ArtifactTransferTest, AnAuthorizationHeaderIsNeverSentAndAnExpiredOrForgedUrlIsRefused) {
    const auto file = writeFile("c.log", "content c");
    const auto slot = presignUpload("content c");
    auto headers = slot.headers;
    // The capitals check that the header is recognised whatever its case. If it were sent, the
    // server's counter below would not be 0.
    headers["AUTHORIZATION"] = "Bearer must-not-leave";
    headers["x-extra"] = "kept";
    EXPECT_EQ(uploader.upload(file, slot.url, headers).statusCode, 200);
    EXPECT_EQ(backend.server().objects().authorizationHeadersSeen(), 0);
    ASSERT_TRUE(backend.server().objects().objectFile(slot.key));
    EXPECT_EQ(readFile(*backend.server().objects().objectFile(slot.key)), "content c");

    // Another content type than the signed one, a changed signature, or an expired URL: 403.
    auto otherType = slot.headers;
    otherType["Content-Type"] = "text/html";
    auto failure = failureOf([&] { uploader.upload(file, slot.url, otherType); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->status(), 403);
    failure = failureOf([&] { downloader.download(slot.url.substr(0, slot.url.size() - 1) + "0"); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->status(), 403);
    // One second past the lifetime is enough to expire the URL. This step comes last because the
    // clock move affects the slot used by the earlier checks.
    backend.clock().advance(std::chrono::seconds(ArtifactService::urlLifetimeSeconds + 1));
    failure = failureOf([&] { uploader.upload(file, slot.url, slot.headers); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->status(), 403);
}

TEST_F(ArtifactTransferTest, GetRetriesTooManyRequestsAfterTwoAndFiveSeconds) {
    const auto stored = store("LOG", "fetch me", false);
    const auto link = client.downloadURL(sessionId, stored.id);
    // Cuts the object path out of the URL by dropping the proxy's base, the slash after it and the
    // query. With a base of 21 characters and the '?' at index 31, substr(22, 9) yields
    // "objects/k".
    const std::string path = link.url.substr(proxy.url().size() + 1, link.url.find('?') - proxy.url().size() - 1);
    // Three faults match the three attempts, so the first call uses them all up and the later
    // download gets through.
    fault("GET", path, 429, {}, 3);
    const auto before = backend.clock().slept();
    const auto failure = failureOf([&] { downloader.download(link.url); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), Case::transient);
    EXPECT_EQ(failure->status(), 429);
    // 2 + 5 = 7, the two waits between three attempts.
    EXPECT_EQ(slept(before), 7s);
    EXPECT_TRUE(log.contains("WARN", "S3DirectDownloader", "GET transient failure (attempt 1/3) — retrying in 2s"));
    EXPECT_TRUE(log.contains("WARN", "S3DirectDownloader", "GET transient failure (attempt 2/3) — retrying in 5s"));
    EXPECT_TRUE(leftovers().empty());

    // A stored object comes back in a private file of the given folder.
    const auto file = downloader.download(link.url);
    EXPECT_EQ(readFile(file), "fetch me");
    EXPECT_TRUE(file.filename().string().starts_with("artifact-dl-"));
    EXPECT_EQ(file.extension(), ".tmp");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask removes the file type bits, leaving the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(leftovers(), std::vector<std::filesystem::path>{file});
}

TEST_F(ArtifactTransferTest, AConnectionDroppedInTheMiddleOfABodyIsTransient) {
    // Download: the answer is cut after 5 bytes of its body, then the second attempt passes.
    const std::string content(4096, 'z');
    const auto stored = store("LOG", content, false);
    const auto link = client.downloadURL(sessionId, stored.id);
    // The download URL points at the proxy, so the proxy can break the connection while the
    // backend itself answers normally.
    proxy.setBodyReset(Mode::resetInResponseBody, 5);
    const auto before = backend.clock().slept();
    const auto file = downloader.download(link.url);
    EXPECT_EQ(readFile(file), content);
    // A single 2 s wait shows that exactly one retry was needed.
    EXPECT_EQ(slept(before), 2s);
    // Only the finished file is there, so the partial one from the first attempt has been removed.
    EXPECT_EQ(leftovers(), std::vector<std::filesystem::path>{file});

    // Upload: every attempt is cut inside the request body; the store keeps no object.
    const auto upload = writeFile("d.log", content);
    // The added "!" changes the hash. The plain content is already stored for this session, and
    // presigning it again might offer no upload URL.
    const auto slot = presignUpload(content + "!");
    proxy.setBodyReset(Mode::resetInRequestBody, 100, 3);
    const auto failure = failureOf([&] { uploader.upload(upload, slot.url, slot.headers); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), Case::transient);
    // The connection broke before an HTTP answer arrived, so there is no status, and the log says
    // "net" in its place.
    EXPECT_EQ(failure->status(), std::nullopt);
    EXPECT_TRUE(log.contains("WARN", "S3DirectUploader", "⚠️ PUT S3 d.log transient (net, attempt 1/3) — retrying in 5s"));
    EXPECT_FALSE(backend.server().objects().objectFile(slot.key));
}

// A clock on which the stop arrives while a back-off wait runs.
class StopInWaitClock final : public Clock {
public:
    // Only a reference is kept, so the stop source must outlive the clock.
    explicit StopInWaitClock(std::stop_source& stop) : stop_(stop) {}
    TimePoint now() const override { return inner_.now(); }
    SteadyTime steadyNow() const override { return inner_.steadyNow(); }
    void sleepFor(Duration d, std::stop_token token) override {
        // The stop is requested before the inner wait begins, so that wait receives a token that
        // is already stopped. This gives the same result on each run without a second thread.
        stop_.request_stop();
        inner_.sleepFor(d, token);
    }

private:
    std::stop_source& stop_;
    ManualClock inner_;
};

TEST_F(ArtifactTransferTest, AStopDuringAWaitEndsTheCallWithCancellation) {
    const auto file = writeFile("e.log", "e");
    const auto slot = presignUpload("e");
    // One 503 for each method is enough to push the uploader and the downloader into their first
    // back-off wait, where the stop arrives.
    fault("PUT", "objects/" + slot.key, 503);
    fault("GET", "objects/" + slot.key, 503);
    std::stop_source stop;
    StopInWaitClock clock(stop);
    S3DirectUploader stoppingUploader({http, {5, 30, 120}, clock});
    EXPECT_THROW(stoppingUploader.upload(file, slot.url, slot.headers, stop.get_token()), CancellationError);
    // A stop source cannot be reset once a stop is requested, so the downloader needs its own
    // source and clock.
    std::stop_source stop2;
    StopInWaitClock clock2(stop2);
    S3DirectDownloader stoppingDownloader(
        {http, {2, 5}, clock2, AppLogger("S3DirectDownloader"), std::chrono::seconds(60), downloads.path()});
    EXPECT_THROW(stoppingDownloader.download(slot.url, stop2.get_token()), CancellationError);
    // A cancelled download must not leave a temporary file behind either.
    EXPECT_TRUE(leftovers().empty());
}

} // namespace
} // namespace kelvora::backend::testing
