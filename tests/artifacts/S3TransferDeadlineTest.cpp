/*
 * Runs one upload and one download against a local socket server that sends its answer a byte at a
 * time, and expects both calls to end with a transient error. The two transfers share the HTTP
 * client and the manual clock, and the download asks for the same path as the upload.
 */
#include <gtest/gtest.h>

#include "artifacts/transfer/S3DirectDownloader.h"
#include "artifacts/transfer/S3DirectUploader.h"
#include "platform/http/HttpClient.h"
#include "support/FileUtil.h"
#include "testing/TestHttpServer.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using testing::RawSocketServer;

TEST(S3TransferDeadlineTest, UploadsAndDownloadsEndAgainstStorageThatTricklesBytes) {
    RawSocketServer storage(RawSocketServer::dripAnswer); // a byte every 100 ms
    HttpClient http;
    ManualClock clock; // the waits between attempts
    TempDir dir;
    const auto file = dir / "a.log";
    writeFileAtomically(file, "a small log");

    // At a byte every 100 ms, about three bytes arrive before the 300 ms limit, so the request is
    // cut off mid-answer.
    S3DirectUploader uploader({.urlSession = http, .clock = clock, .fixedTimeout = 300ms});
    try {
        uploader.upload(file, storage.url("/bucket/a.log"), {});
        FAIL() << "the upload answered";
    } catch (const S3DirectUploaderError& e) {
        EXPECT_EQ(e.kind(), S3TransferError::Case::transient);
    }

    // A timer restarted by each byte would not run out here, as 100 ms gaps stay well below 1 s;
    // the call is expected to end all the same.
    S3DirectDownloader downloader({.urlSession = http,
                                   .backoffSeconds = {},
                                   .clock = clock,
                                   .inactivityTimeout = 1s,
                                   .temporaryFolder = dir.path()});
    try {
        downloader.download(storage.url("/bucket/a.log"));
        FAIL() << "the download answered";
    } catch (const S3DirectDownloaderError& e) {
        EXPECT_EQ(e.kind(), S3TransferError::Case::transient);
    }
}

} // namespace
} // namespace kelvora
