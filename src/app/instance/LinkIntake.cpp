/*
 * Logs a URL, brings the application forward, parses the link and passes an invitation's id and
 * email to the stage callback. Both handlers activate before parsing, so even a link that turns
 * out malformed raises the application. Either callback may be empty and is then skipped.
 */
#include "app/instance/LinkIntake.h"

#include "config/DeepLink.h"
#include "support/Text.h"

namespace kelvora {

namespace {

std::string invitationEmailText(const std::optional<std::string>& email) { return email ? *email : std::string("nil"); }

} // namespace

LinkIntake::LinkIntake(Activate activate, StageInvitation stage, AppLogger logger)
    : activate_(std::move(activate)), stage_(std::move(stage)), logger_(std::move(logger)) {}

void LinkIntake::handleUniversalLink(const std::optional<std::string>& webPageUrl) {
    if (!webPageUrl) return;
    logger_.info("🔗 Universal Link received: " + *webPageUrl);
    if (activate_) activate_();
    const auto link = DeepLink::parseUniversalLink(*webPageUrl);
    switch (link.outcome) {
    case DeepLink::UniversalLink::Outcome::unparsable:
        logger_.warning("🔗 Failed to parse Universal Link URL");
        return;
    case DeepLink::UniversalLink::Outcome::mismatch:
        logger_.warning("🔗 Universal Link doesn't match /invite/{uuid} pattern: " + link.path);
        return;
    case DeepLink::UniversalLink::Outcome::invite:
        logger_.info("🔗 Parsed invitation: id=" + link.id.toString() + " email=" + invitationEmailText(link.email));
        if (stage_) stage_(link.id, link.email);
        return;
    }
}

void LinkIntake::handleCustomSchemeURL(std::string_view url) {
    logger_.info("🔗 Custom URL scheme deep-link received: " + std::string(url));
    if (activate_) activate_();
    const auto link = DeepLink::parse(url);
    // Every kind except unknown is staged as an invitation, so a kind added to DeepLink needs its
    // own branch here.
    if (link.kind == DeepLink::Kind::unknown) {
        logger_.warning("🔗 Unknown deep-link host or scheme: " + link.text);
        return;
    }
    logger_.info("🔗 Invite deep-link parsed: id=" + link.id.toString() + " email=" + invitationEmailText(link.email));
    if (stage_) stage_(link.id, link.email);
}

void LinkIntake::open(std::string_view url) {
    const auto scheme = text::lowercased(url.substr(0, url.find(':')));
    if (scheme == "https" || scheme == "http")
        handleUniversalLink(std::string(url));
    else
        handleCustomSchemeURL(url);
}

} // namespace kelvora
