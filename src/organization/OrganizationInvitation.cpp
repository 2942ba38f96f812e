/*
 * Decides when an invitation has run out and moves it to and from JSON. The expiry is kept as
 * text, and the expiry check and the day count each parse it again with the strict date reader, so
 * no parsed copy can go stale. The overloads without arguments supply the system clock and local
 * calendar to the ones that take them.
 */
#include "organization/OrganizationInvitation.h"

#include <nlohmann/json.hpp>

#include "domain/LocalCalendar.h"
#include "support/DateTime.h"
#include "support/JsonFields.h"
#include "support/Text.h"

namespace kelvora {

std::optional<TimePoint> parseInternetDateTime(std::string_view text) {
    // The shared reader is lenient about the separator and the offset's colon; this form is not.
    if (text.size() < 20 || text[10] != 'T') return std::nullopt;
    // Searching from index 19, just past the seconds, skips the hyphens of the date:
    // "2030-05-01T10:00:00.5+02:00" finds its "+" at 21.
    const std::size_t zone = text.find_first_of("Z+-", 19);
    if (zone == std::string_view::npos) return std::nullopt;
    const std::string_view designator = text.substr(zone);
    const bool utc = designator == "Z";
    // "+02:00" has six characters with the colon at index 3; "+0200" has five and is refused.
    const bool offset = designator.size() == 6 && designator[3] == ':';
    if (!utc && !offset) return std::nullopt;
    return parseIso8601(text);
}

std::string OrganizationInvitation::id() const {
    if (invitationId) return invitationId->toString();
    return email + "|" + expiresAt;
}

bool OrganizationInvitation::isExpired() const { return isExpired(Clock::system().now()); }

bool OrganizationInvitation::isExpired(TimePoint now) const {
    if (text::uppercased(status) == "EXPIRED") return true;
    const auto expiry = parseInternetDateTime(expiresAt);
    return expiry && *expiry < now;
}

int OrganizationInvitation::daysUntilExpiry() const {
    return daysUntilExpiry(Clock::system().now(), LocalCalendar());
}

int OrganizationInvitation::daysUntilExpiry(TimePoint now, const LocalCalendar& calendar) const {
    const auto expiry = parseInternetDateTime(expiresAt);
    if (!expiry) return 0;
    const auto days = calendar.wholeDaysBetween(now, *expiry);
    // A result of 0 does not mean expired: with five hours left this gives 0 while isExpired is
    // still false.
    return days && *days >= 1 ? *days : 0;
}

void from_json(const nlohmann::json& j, OrganizationInvitation& invitation) {
    using namespace jsonfields;
    invitation.invitationId = optionalKey<Uuid>(j, "invitationId");
    invitation.email = requiredKey<std::string>(j, "email");
    invitation.status = requiredKey<std::string>(j, "status");
    invitation.expiresAt = requiredKey<std::string>(j, "expiresAt");
}

void to_json(nlohmann::json& j, const OrganizationInvitation& invitation) {
    j = nlohmann::json::object();
    jsonfields::putOptional(j, "invitationId", invitation.invitationId);
    j["email"] = invitation.email;
    j["status"] = invitation.status;
    j["expiresAt"] = invitation.expiresAt;
}

} // namespace kelvora

std::size_t std::hash<kelvora::OrganizationInvitation>::operator()(
    const kelvora::OrganizationInvitation& i) const noexcept {
    std::size_t h = i.invitationId ? std::hash<kelvora::Uuid>{}(*i.invitationId) : 0;
    // Mixes in the remaining fields that == compares, so equal invitations hash alike; the factor
    // 31 makes the order of the strings count.
    for (const auto* s : {&i.email, &i.status, &i.expiresAt}) h = h * 31 + std::hash<std::string>{}(*s);
    return h;
}
