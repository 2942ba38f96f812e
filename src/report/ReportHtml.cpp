#include "report/ReportHtml.h"

#include "platform/http/UrlBuilder.h"

namespace kelvora {

void appendHtmlEscaped(std::string& out, std::string_view text) {
    // Copies the runs between special characters whole: reports escape megabytes of log text.
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view entity;
        switch (text[i]) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        default: continue;
        }
        out.append(text, start, i - start);
        out += entity;
        start = i + 1;
    }
    out.append(text, start, std::string_view::npos);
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
