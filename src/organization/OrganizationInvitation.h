#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

class LocalCalendar;

// One invitation to join an organization, as the backend lists it. The expiry stays the
// server's text; it is read only to answer isExpired and daysUntilExpiry.
struct OrganizationInvitation {
    std::optional<Uuid> invitationId;
    std::string email;
    std::string status;
    std::string expiresAt;

    // The identifier in upper case, else "email|expiresAt" as they are.
    std::string id() const;
    // Expired by its status ("EXPIRED" in any case), else by an expiry strictly before now; an
    // expiry that is not an internet date-time never expires.
    bool isExpired() const;
    bool isExpired(TimePoint now) const;
    // Whole calendar days from now to the expiry in the user's time zone, partial days dropped;
    // 0 when past, less than a day, or unreadable. The status is not consulted.
    int daysUntilExpiry() const;
    int daysUntilExpiry(TimePoint now, const LocalCalendar& calendar) const;

    friend bool operator==(const OrganizationInvitation&, const OrganizationInvitation&) = default;
};

// An ISO-8601 internet date-time: "2030-05-01T10:00:00Z", with or without a fraction, with "Z" or
// an offset such as "+02:00". A date alone, a missing zone or other text gives nothing.
std::optional<TimePoint> parseInternetDateTime(std::string_view text);

void from_json(const nlohmann::json& j, OrganizationInvitation& invitation);
void to_json(nlohmann::json& j, const OrganizationInvitation& invitation);

} // namespace kelvora

template <>
struct std::hash<kelvora::OrganizationInvitation> {
    std::size_t operator()(const kelvora::OrganizationInvitation& i) const noexcept;
};
