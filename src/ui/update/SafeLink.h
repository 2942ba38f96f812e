#pragma once

#include <optional>
#include <string>

namespace kelvora::ui {

// An address the screens may open for the backend or the update feed: https with a host only;
// anything else gives none, so no link is shown.
std::optional<std::string> httpsLink(const std::optional<std::string>& address);

} // namespace kelvora::ui
