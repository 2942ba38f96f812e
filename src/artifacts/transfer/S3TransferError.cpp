#include "artifacts/transfer/S3TransferError.h"

namespace kelvora {

namespace {
std::string describeTransfer(S3TransferError::Case c, std::optional<int> status) {
    const std::string code = status ? " (HTTP " + std::to_string(*status) + ")" : std::string();
    switch (c) {
    case S3TransferError::Case::transient: return "Storage transfer failed temporarily" + code + ".";
    case S3TransferError::Case::permanent: return "Storage refused the transfer" + code + ".";
    case S3TransferError::Case::invalidResponse: return "Storage gave an invalid response" + code + ".";
    case S3TransferError::Case::cancelled: return "The storage transfer was cancelled.";
    }
    return "Storage transfer failed.";
}
} // namespace

S3TransferError::S3TransferError(Case c, std::optional<int> status)
    : KelvoraError(describeTransfer(c, status)), case_(c), status_(status) {}

std::optional<S3TransferError::Case> S3TransferError::classify(int status) {
    if (status >= 200 && status <= 299) return std::nullopt;
    if (status == 408 || status == 429 || (status >= 500 && status <= 599)) return Case::transient;
    if (status >= 400 && status <= 499) return Case::permanent;
    return Case::invalidResponse;
}

} // namespace kelvora
