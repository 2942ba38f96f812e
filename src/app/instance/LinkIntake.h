#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "support/AppLogger.h"
#include "support/Uuid.h"

namespace kelvora {

// The application's two doors for invitation links: web links ("…/invite/{uuid}?email=…")
// and URLs of its own scheme ("kelvora://invite?id={uuid}&email=…"). Both bring the
// application to the front first, then stage an accepted invitation.
class LinkIntake {
public:
    using Activate = std::function<void()>;
    // Sets the pending invitation, then persists it.
    using StageInvitation = std::function<void(const Uuid& id, const std::optional<std::string>& email)>;

    LinkIntake(Activate activate, StageInvitation stage, AppLogger logger = AppLogger("AppLifecycle"));

    // A web link; none (an activity without a page address) does nothing at all.
    void handleUniversalLink(const std::optional<std::string>& webPageUrl);
    void handleCustomSchemeURL(std::string_view url);
    // A URL from the command line or from a second start: desktops hand web links to the
    // browser, so an http(s) URL here came from the user and takes the web link's rule.
    void open(std::string_view url);

private:
    Activate activate_;
    StageInvitation stage_;
    AppLogger logger_;
};

} // namespace kelvora
