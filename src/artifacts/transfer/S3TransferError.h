#pragma once

#include <optional>
#include <string>

#include "support/KelvoraError.h"

namespace kelvora {

// The outcome classes of a presigned storage transfer, the same for PUT and GET.
class S3TransferError : public KelvoraError {
public:
    enum class Case { transient, permanent, invalidResponse, cancelled };

    Case kind() const { return case_; }
    // transient: the status when an answer arrived; permanent: always set.
    std::optional<int> status() const { return status_; }

    // 2xx: nothing (success); 408, 429, 5xx: transient; other 4xx: permanent; anything else:
    // invalidResponse.
    static std::optional<Case> classify(int status);

protected:
    S3TransferError(Case c, std::optional<int> status);

private:
    Case case_;
    std::optional<int> status_;
};

// The failures of one transfer client; `Side` keeps the uploader's and the downloader's apart.
template <class Side>
class S3DirectTransferError final : public S3TransferError {
public:
    S3DirectTransferError(Case c, std::optional<int> status = std::nullopt) : S3TransferError(c, status) {}
    static S3DirectTransferError transient(std::optional<int> status) { return {Case::transient, status}; }
    static S3DirectTransferError permanent(int status) { return {Case::permanent, status}; }
    friend bool operator==(const S3DirectTransferError& a, const S3DirectTransferError& b) {
        return a.kind() == b.kind() && a.status() == b.status();
    }
};

struct S3UploadSide;
struct S3DownloadSide;
using S3DirectUploaderError = S3DirectTransferError<S3UploadSide>;
using S3DirectDownloaderError = S3DirectTransferError<S3DownloadSide>;

} // namespace kelvora
