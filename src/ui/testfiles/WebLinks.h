#pragma once

#include <optional>
#include <string>

namespace kelvora::ui {

class UrlOpener;

// Whether a record's download link may be opened: it parses as a URL whose scheme, in any
// letter case, is "http" or "https".
bool isWebURL(const std::optional<std::string>& text);
// Hands a web link to the desktop's browser; anything that is not one is never opened.
void openWebURL(const std::string& text, UrlOpener& opener);

} // namespace kelvora::ui
