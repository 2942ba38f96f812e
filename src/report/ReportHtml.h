#pragma once

#include <string>
#include <string_view>

namespace kelvora {

// The report's one escaper: "&", "<", ">" and the double quote, in that order; apostrophes stay.
std::string htmlEscape(std::string_view text);
void appendHtmlEscaped(std::string& out, std::string_view text);

// A file name as the value of an href or src: percent-encoded as one relative path segment
// (unreserved characters kept, so ordinary names stay as they are), then escaped. No name can
// become a scheme, a query, a fragment or a path leaving the folder.
std::string htmlLinkTarget(std::string_view fileName);

} // namespace kelvora
