#pragma once

#include <string_view>

namespace kelvora {

// True for a text that parses as a URL with the scheme "http" or "https" (any letter case)
// and a host that is not empty. The text is taken as it is (the caller trims).
bool isHTTPURL(std::string_view text);

} // namespace kelvora
