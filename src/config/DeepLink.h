#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/Uuid.h"

namespace kelvora {

// A link that reached the application from outside: a URL of its own scheme
// ("kelvora://invite?id={uuid}&email=…") or a web link whose path is "/invite/{uuid}".
struct DeepLink {
    enum class Kind { invite, unknown };

    Kind kind = Kind::unknown;
    Uuid id;                          // invite
    std::optional<std::string> email; // invite
    std::string text;                 // unknown: the URL as received

    // A URL of the application's scheme. Scheme and host are compared without case, query
    // item names with case; the first item with a value wins. Never fails.
    static DeepLink parse(std::string_view url);

    // A web link: the path, split at "/" without empty pieces, must be exactly "invite" and a
    // UUID; scheme and host are not examined. The e-mail is the first "email" item's value.
    struct UniversalLink {
        enum class Outcome { invite, mismatch, unparsable };
        Outcome outcome = Outcome::unparsable;
        Uuid id;
        std::optional<std::string> email;
        std::string path; // the decoded path, for the mismatch
    };
    static UniversalLink parseUniversalLink(std::string_view url);

    static constexpr std::string_view scheme = "kelvora";

    friend bool operator==(const DeepLink&, const DeepLink&) = default;
};

} // namespace kelvora
