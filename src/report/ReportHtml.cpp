#include "report/ReportHtml.h"

#include "platform/http/UrlBuilder.h"

namespace kelvora {

void appendHtmlEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
}

std::string htmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendHtmlEscaped(out, text);
    return out;
}

std::string htmlLinkTarget(std::string_view fileName) {
    // Only unreserved characters and "%" remain: nothing left to escape. A folder listing never
    // holds "." or "..", the only names that would still be path steps.
    return UrlBuilder::percentEncode(fileName);
}

} // namespace kelvora
