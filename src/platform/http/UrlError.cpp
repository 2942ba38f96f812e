#include "platform/http/UrlError.h"

#include <cerrno>

#include <curl/curl.h>
#include <openssl/x509_vfy.h>

namespace kelvora {

std::string describe(UrlErrorCode code) {
    switch (code) {
    case UrlErrorCode::cancelled: return "cancelled";
    case UrlErrorCode::badURL: return "bad URL";
    case UrlErrorCode::timedOut: return "The request timed out.";
    case UrlErrorCode::unsupportedURL: return "unsupported URL";
    case UrlErrorCode::cannotFindHost: return "A server with the specified hostname could not be found.";
    case UrlErrorCode::cannotConnectToHost: return "Could not connect to the server.";
    case UrlErrorCode::networkConnectionLost: return "The network connection was lost.";
    case UrlErrorCode::dnsLookupFailed: return "The DNS lookup failed.";
    case UrlErrorCode::httpTooManyRedirects: return "too many HTTP redirects";
    case UrlErrorCode::resourceUnavailable: return "The requested resource is unavailable.";
    case UrlErrorCode::notConnectedToInternet: return "The Internet connection appears to be offline.";
    case UrlErrorCode::secureConnectionRequired:
        return "The resource could not be loaded because a plain connection is allowed only to this computer.";
    case UrlErrorCode::badServerResponse: return "The server returned a response that could not be read.";
    case UrlErrorCode::fileDoesNotExist: return "The file does not exist.";
    case UrlErrorCode::dataLengthExceedsMaximum: return "resource exceeds maximum size";
    case UrlErrorCode::secureConnectionFailed:
        return "An SSL error has occurred and a secure connection to the server cannot be made.";
    case UrlErrorCode::serverCertificateHasBadDate: return "The certificate for this server has expired.";
    case UrlErrorCode::serverCertificateUntrusted: return "The certificate for this server is invalid.";
    case UrlErrorCode::serverCertificateHasUnknownRoot:
        return "The certificate for this server was signed by an unknown certifying authority.";
    case UrlErrorCode::serverCertificateNotYetValid: return "The certificate for this server is not yet valid.";
    case UrlErrorCode::clientCertificateRejected: return "The server did not accept the certificate.";
    case UrlErrorCode::clientCertificateRequired: return "The server requires a client certificate.";
    case UrlErrorCode::cannotCreateFile: return "The file could not be created.";
    case UrlErrorCode::cannotOpenFile: return "The file could not be opened.";
    case UrlErrorCode::cannotWriteToFile: return "The file could not be written.";
    case UrlErrorCode::unknown: break;
    }
    return "An unknown error occurred.";
}

bool isTransientTransportCode(int code) {
    switch (code) {
    case -1009: case -1005: case -1001: case -1004: case -1003: case -1006: case -1008:
    case -1018: case -1019: case -1020: case -1200: case -1201: case -1205: case -1206:
        return true;
    default:
        return false;
    }
}

bool isTlsTransportCode(int code) {
    switch (code) {
    case -1200: case -1201: case -1203: case -1204: case -1205: case -1206:
        return true;
    default:
        return false;
    }
}

namespace {

UrlErrorCode certificateVerdict(const CurlOutcome& o) {
    switch (o.verifyResult) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return UrlErrorCode::serverCertificateHasBadDate;
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return UrlErrorCode::serverCertificateNotYetValid;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        return UrlErrorCode::serverCertificateHasUnknownRoot;
    default:
        // Self-signed, a name that does not match, a broken chain: not to be trusted.
        return UrlErrorCode::serverCertificateUntrusted;
    }
}

UrlErrorCode handshakeFailure(const CurlOutcome& o) {
    if (o.errorText.find("certificate required") != std::string::npos) return UrlErrorCode::clientCertificateRequired;
    if (o.errorText.find("alert bad certificate") != std::string::npos) return UrlErrorCode::clientCertificateRejected;
    return UrlErrorCode::secureConnectionFailed;
}

} // namespace

UrlErrorCode urlErrorCodeFor(const CurlOutcome& o) {
    switch (static_cast<CURLcode>(o.curlCode)) {
    case CURLE_ABORTED_BY_CALLBACK: return UrlErrorCode::cancelled;
    case CURLE_URL_MALFORMAT: return UrlErrorCode::badURL;
    case CURLE_UNSUPPORTED_PROTOCOL: return UrlErrorCode::unsupportedURL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return UrlErrorCode::cannotFindHost;
    case CURLE_COULDNT_CONNECT:
        return o.osErrno == ENETUNREACH ? UrlErrorCode::notConnectedToInternet : UrlErrorCode::cannotConnectToHost;
    case CURLE_OPERATION_TIMEDOUT: return UrlErrorCode::timedOut;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return UrlErrorCode::networkConnectionLost;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING: return UrlErrorCode::badServerResponse;
    case CURLE_TOO_MANY_REDIRECTS: return UrlErrorCode::httpTooManyRedirects;
    case CURLE_FILESIZE_EXCEEDED: return UrlErrorCode::dataLengthExceedsMaximum;
    case CURLE_WRITE_ERROR: return UrlErrorCode::cannotWriteToFile;
    case CURLE_READ_ERROR: return UrlErrorCode::cannotOpenFile;
    case CURLE_SSL_CONNECT_ERROR: return handshakeFailure(o);
    case CURLE_PEER_FAILED_VERIFICATION: return certificateVerdict(o);
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return UrlErrorCode::serverCertificateUntrusted;
    case CURLE_SSL_CERTPROBLEM: return UrlErrorCode::clientCertificateRejected;
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED: return UrlErrorCode::secureConnectionFailed;
    default: return UrlErrorCode::unknown;
    }
}

} // namespace kelvora
