#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/Signal.h"
#include "support/Uuid.h"

namespace kelvora {

class UserDefaults;

// The one team invitation waiting to be accepted, with a copy in the user defaults so that it
// survives a restart and a sign-in. The held value and the stored copy are separate: setting
// the value never writes the store; only persist() and clear() change it. Main thread only.
class InvitationDeepLinkHandler {
public:
    struct PendingInvitation {
        Uuid invitationId;
        std::optional<std::string> email;

        friend bool operator==(const PendingInvitation&, const PendingInvitation&) = default;

        // {"invitationId": "<UPPER-CASE UUID>", "email": "..."}; no "email" key when absent.
        std::string encode() const;
        // Nothing when the bytes are not such an object or the id is not a UUID.
        static std::optional<PendingInvitation> decode(std::string_view json);
    };

    static constexpr std::string_view storageKey = "InvitationDeepLinkHandler.pendingInvitation.v1";

    // Restores the stored copy, if one decodes.
    explicit InvitationDeepLinkHandler(UserDefaults& storage);
    InvitationDeepLinkHandler(const InvitationDeepLinkHandler&) = delete;
    InvitationDeepLinkHandler& operator=(const InvitationDeepLinkHandler&) = delete;

    const std::optional<PendingInvitation>& pendingInvitation() const { return pending_; }
    // Observers are told only when the value differs from the held one.
    void setPendingInvitation(std::optional<PendingInvitation> invitation);

    // Writes the stored copy, replacing an earlier one.
    void persist(const PendingInvitation& invitation);
    // Adopts the stored copy when nothing is held; while one is held the store is not read.
    void reloadFromStorage();
    // Forgets the invitation, held and stored.
    void clear();

    Signal<const std::optional<PendingInvitation>&> pendingInvitationChanged;

private:
    std::optional<PendingInvitation> readStored() const;

    UserDefaults& storage_;
    std::optional<PendingInvitation> pending_;
};

} // namespace kelvora
