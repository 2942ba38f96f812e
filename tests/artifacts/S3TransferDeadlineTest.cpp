#include <gtest/gtest.h>

#include <thread>

#include <sys/socket.h>

#include "artifacts/transfer/S3DirectDownloader.h"
#include "artifacts/transfer/S3DirectUploader.h"
#include "platform/http/HttpClient.h"
#include "support/FileUtil.h"
#include "testing/TestHttpServer.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using testing::RawSocketServer;

// Storage that answers one byte every 100 ms: each byte resets an inactivity limit.
void answerDropByDrop(int fd, std::stop_token stop) {
    RawSocketServer::readRequestHead(fd);
    RawSocketServer::writeAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
    while (!stop.stop_requested()) {
        if (::send(fd, "x", 1, MSG_NOSIGNAL) != 1) return;
        std::this_thread::sleep_for(100ms);
    }
}

TEST(S3TransferDeadlineTest, UploadsAndDownloadsEndAgainstStorageThatTricklesBytes) {
    RawSocketServer storage(answerDropByDrop);
    HttpClient http;
    ManualClock clock; // the waits between attempts
    TempDir dir;
    const auto file = dir / "a.log";
    writeFileAtomically(file, "a small log");

    S3DirectUploader uploader({.urlSession = http, .clock = clock, .fixedTimeout = 300ms});
    try {
        uploader.upload(file, storage.url("/bucket/a.log"), {});
        FAIL() << "the upload answered";
    } catch (const S3DirectUploaderError& e) {
        EXPECT_EQ(e.kind(), S3TransferError::Case::transient);
    }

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
