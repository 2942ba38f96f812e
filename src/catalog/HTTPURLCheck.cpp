/*
 * Screens the text by what follows "://", then lets curl's URL parser split it; no request is
 * sent.
 */
#include "catalog/HTTPURLCheck.h"

#include <memory>
#include <string>

#include <curl/curl.h>

#include "support/Text.h"

namespace kelvora {

namespace {

struct UrlHandleDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

std::string urlPart(CURLU* handle, CURLUPart part) {
    char* value = nullptr;
    // curl allocates the returned string, so it is copied and then released with curl_free. A part
    // that is absent comes back as empty text.
    if (curl_url_get(handle, part, &value, 0) != CURLUE_OK || !value) return {};
    std::string text(value);
    curl_free(value);
    return text;
}

} // namespace

bool isHTTPURL(std::string_view text) {
    // curl mends "https:///x" and "https:x" into URLs with a host; neither names one.
    const auto authority = text.find("://");
    if (authority == std::string_view::npos || text.substr(authority + 3).starts_with('/')) return false;
    std::unique_ptr<CURLU, UrlHandleDeleter> handle(curl_url());
    if (!handle) return false;
    const std::string url(text);
    // The flag lets schemes curl does not support through the parser, leaving the decision to the
    // comparison below.
    if (curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return false;
    const std::string scheme = text::lowercased(urlPart(handle.get(), CURLUPART_SCHEME));
    if (scheme != "http" && scheme != "https") return false;
    return !urlPart(handle.get(), CURLUPART_HOST).empty();
}

} // namespace kelvora
