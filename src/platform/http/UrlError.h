#pragma once

#include <string>

#include "support/KelvoraError.h"

namespace kelvora {

// The URL-loading error codes the backend clients classify failures by.
enum class UrlErrorCode : int {
    unknown = -1,
    cancelled = -999,
    badURL = -1000,
    timedOut = -1001,
    unsupportedURL = -1002,
    cannotFindHost = -1003,
    cannotConnectToHost = -1004,
    networkConnectionLost = -1005,
    dnsLookupFailed = -1006,
    httpTooManyRedirects = -1007,
    resourceUnavailable = -1008,
    notConnectedToInternet = -1009,
    secureConnectionRequired = -1022,
    badServerResponse = -1011,
    fileDoesNotExist = -1100,
    dataLengthExceedsMaximum = -1103,
    secureConnectionFailed = -1200,
    serverCertificateHasBadDate = -1201,
    serverCertificateUntrusted = -1202,
    serverCertificateHasUnknownRoot = -1203,
    serverCertificateNotYetValid = -1204,
    clientCertificateRejected = -1205,
    clientCertificateRequired = -1206,
    cannotCreateFile = -3000,
    cannotOpenFile = -3001,
    cannotWriteToFile = -3003,
};

// A request that failed before an HTTP answer was complete. what() is the description.
class UrlError : public KelvoraError {
public:
    UrlError(UrlErrorCode code, std::string description)
        : KelvoraError(std::move(description)), code_(code) {}
    UrlErrorCode code() const noexcept { return code_; }
    int codeValue() const noexcept { return static_cast<int>(code_); }

private:
    UrlErrorCode code_;
};

// The fixed description of a code.
std::string describe(UrlErrorCode code);

// Failures that count as a transient transport failure: not connected, connection lost,
// timed out, cannot connect, cannot find host, DNS lookup failed, resource unavailable,
// roaming off, call active, data not allowed, TLS failed, certificate with a bad date,
// client certificate rejected or required (an untrusted certificate is not transient).
bool isTransientTransportCode(int code);
// TLS failures of the transport: -1200, -1201, -1203, -1204, -1205, -1206 (not -1202).
bool isTlsTransportCode(int code);

// What libcurl's outcome of a transfer means as a URL-loading code. `curlCode` is a CURLcode,
// `osErrno` the socket error libcurl saw, `verifyResult` OpenSSL's certificate verdict and
// `errorText` libcurl's error buffer.
struct CurlOutcome {
    int curlCode = 0;
    long osErrno = 0;
    long verifyResult = 0;
    std::string errorText;
};
UrlErrorCode urlErrorCodeFor(const CurlOutcome& outcome);

} // namespace kelvora
