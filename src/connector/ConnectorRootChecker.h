#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace kelvora {

// The answer to "is root available on this device?".
struct ConnectorRootCheck {
    enum class Source { probe, image, unknown };

    std::string deviceId;                  // as the caller gave it
    std::optional<bool> rootCapable;       // none when undecided
    Source source = Source::unknown;
    std::optional<std::string> detail;     // ro.build.type for a probe, the flavour for an image

    friend bool operator==(const ConnectorRootCheck&, const ConnectorRootCheck&) = default;
};

std::string_view toRaw(ConnectorRootCheck::Source source);

// The verdict from a running device's ro.debuggable and ro.build.type (each possibly missing):
// debuggable "1"/"0" decides; otherwise a build type "user" is false, any other non-empty one
// true, none unknown.
std::optional<bool> rootVerdict(const std::optional<std::string>& debuggable,
                                const std::optional<std::string>& buildType);

// Never fails: what cannot be found out narrows the answer to unknown.
class ConnectorRootChecker {
public:
    virtual ~ConnectorRootChecker() = default;
    virtual ConnectorRootCheck checkRoot(const std::string& deviceId, std::stop_token stop = {}) = 0;
};

} // namespace kelvora
