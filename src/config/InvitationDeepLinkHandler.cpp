/*
 * Holds a pending invitation in memory and mirrors it, on request, under one storage key as Base64
 * of a small JSON object. Reading back goes through readStored() and decode(), where any failing
 * step counts as no invitation. Changes to the held value pass through setPendingInvitation(),
 * which keeps the signal in step with it.
 */
#include "config/InvitationDeepLinkHandler.h"

#include <nlohmann/json.hpp>

#include "support/Base64.h"
#include "support/UserDefaults.h"

namespace kelvora {

std::string InvitationDeepLinkHandler::PendingInvitation::encode() const {
    nlohmann::json j = nlohmann::json::object();
    j["invitationId"] = invitationId.toString();
    if (email) j["email"] = *email;
    return j.dump();
}

std::optional<InvitationDeepLinkHandler::PendingInvitation>
InvitationDeepLinkHandler::PendingInvitation::decode(std::string_view json) {
    const auto j = nlohmann::json::parse(json, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    const auto id = j.find("invitationId");
    if (id == j.end() || !id->is_string()) return std::nullopt;
    auto uuid = Uuid::parse(id->get<std::string>());
    if (!uuid) return std::nullopt;
    PendingInvitation out{*uuid, std::nullopt};
    if (const auto email = j.find("email"); email != j.end() && !email->is_null()) {
        // An e-mail of the wrong type rejects the whole record, while a null or absent one is
        // merely left out.
        if (!email->is_string()) return std::nullopt;
        out.email = email->get<std::string>();
    }
    return out;
}

InvitationDeepLinkHandler::InvitationDeepLinkHandler(UserDefaults& storage) : storage_(storage) {
    if (auto stored = readStored()) setPendingInvitation(std::move(stored));
}

void InvitationDeepLinkHandler::setPendingInvitation(std::optional<PendingInvitation> invitation) {
    // Both ID and e-mail are compared, so the same invitation with another e-mail counts as a
    // change.
    if (invitation == pending_) return;
    // Assigned before the signal, so a slot that calls pendingInvitation() sees the new value.
    pending_ = std::move(invitation);
    pendingInvitationChanged.emit(pending_);
}

// The copy is a data value: the JSON bytes, kept as Base64 text in the JSON-backed store.
void InvitationDeepLinkHandler::persist(const PendingInvitation& invitation) {
    storage_.setString(storageKey, base64Encode(invitation.encode()));
}

void InvitationDeepLinkHandler::reloadFromStorage() {
    if (pending_) return;
    if (auto stored = readStored()) setPendingInvitation(std::move(stored));
}

void InvitationDeepLinkHandler::clear() {
    setPendingInvitation(std::nullopt);
    // Runs even when nothing was held, since a stored copy can exist without a held one.
    storage_.remove(storageKey);
}

std::optional<InvitationDeepLinkHandler::PendingInvitation> InvitationDeepLinkHandler::readStored() const {
    const auto text = storage_.string(storageKey);
    if (!text) return std::nullopt;
    const auto bytes = base64Decode(*text);
    if (!bytes) return std::nullopt;
    return PendingInvitation::decode(*bytes);
}

} // namespace kelvora
