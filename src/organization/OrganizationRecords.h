/*
 * Holds the plain data structs exchanged with the organization API and declares their JSON
 * conversions. Answers have a from_json, the invite request has only a to_json, and the
 * organization and member records have both, so they can be written out and read back. Timestamps,
 * roles and statuses stay as the strings received, so a value unknown to this program still
 * decodes.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "organization/OrganizationInvitation.h"
#include "support/Uuid.h"

namespace kelvora {

// The records of the organization API. Decoding is strict (a required key missing, null or of
// another type fails the whole answer; identifiers must be UUIDs); encoding leaves absent
// optionals out.

struct OrganizationResponse {
    Uuid id;
    std::string type;
    std::string name;
    std::string status;
    Uuid createdByUserId;
    std::string createdAt;
    std::string updatedAt;
    std::optional<std::string> teamPresetEditPolicy; // "AUTHOR_ONLY" or "EVERYONE" on the wire

    friend bool operator==(const OrganizationResponse&, const OrganizationResponse&) = default;
};

// Wraps the organization because the answer nests it under an "organization" key.
struct CreateOrganizationApiResponse {
    OrganizationResponse organization;
};

struct OrganizationMemberResponse {
    Uuid id; // the membership
    Uuid organizationId;
    Uuid userId;
    std::string role;
    std::string status;
    std::string joinedAt;
    std::optional<std::string> displayName;
    std::optional<std::string> email;
    std::optional<std::string> authProvider;

    friend bool operator==(const OrganizationMemberResponse&, const OrganizationMemberResponse&) = default;
};

// Members and open invitations arrive in one answer; both lists must be present, though either may
// be empty.
struct OrganizationMembersListResponse {
    std::vector<OrganizationMemberResponse> members;
    std::vector<OrganizationInvitation> pendingInvitations;

    friend bool operator==(const OrganizationMembersListResponse&, const OrganizationMembersListResponse&) = default;
};

struct InviteMembersRequest {
    std::vector<std::string> emails;
};

// The count is read from the answer and is not derived from the list, so the two are not checked
// against each other.
struct InvitationBatchResponse {
    Uuid organizationId;
    std::int64_t acceptedCount = 0;
    std::vector<OrganizationInvitation> invitations;

    friend bool operator==(const InvitationBatchResponse&, const InvitationBatchResponse&) = default;
};

// An invitation with its organization's id. Unlike OrganizationInvitation, it cannot be decoded
// without an invitationId, so id() needs no fallback text.
struct MyPendingInvitationResponse {
    Uuid invitationId;
    Uuid organizationId;
    std::string email;
    std::string expiresAt;

    const Uuid& id() const { return invitationId; }
    friend bool operator==(const MyPendingInvitationResponse&, const MyPendingInvitationResponse&) = default;
};

// Carries the organization's name but no identifiers, so it cannot by itself name the invitation
// to another call.
struct PublicInvitationResponse {
    std::string status;
    std::string organizationName;
    std::string email;
    std::string expiresAt;

    friend bool operator==(const PublicInvitationResponse&, const PublicInvitationResponse&) = default;
};

struct AcceptInvitationResponse {
    Uuid organizationId;
    std::string organizationName;
    std::string role;
    Uuid memberId;

    friend bool operator==(const AcceptInvitationResponse&, const AcceptInvitationResponse&) = default;
};

// These stay in the records' own namespace because the JSON library finds them by
// argument-dependent lookup.
void from_json(const nlohmann::json& j, OrganizationResponse& r);
void to_json(nlohmann::json& j, const OrganizationResponse& r);
void from_json(const nlohmann::json& j, CreateOrganizationApiResponse& r);
void from_json(const nlohmann::json& j, OrganizationMemberResponse& r);
void to_json(nlohmann::json& j, const OrganizationMemberResponse& r);
void from_json(const nlohmann::json& j, OrganizationMembersListResponse& r);
void to_json(nlohmann::json& j, const InviteMembersRequest& r);
void from_json(const nlohmann::json& j, InvitationBatchResponse& r);
void from_json(const nlohmann::json& j, MyPendingInvitationResponse& r);
void from_json(const nlohmann::json& j, PublicInvitationResponse& r);
void from_json(const nlohmann::json& j, AcceptInvitationResponse& r);

} // namespace kelvora
