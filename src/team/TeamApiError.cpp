/*
 * Builds the error values thrown for team API calls and turns each into text for people. Each
 * factory fixes the English description at construction and then stores the detail that its case
 * carries, such as a status or a server message. userText() later chooses between a lookup in the
 * localization table and that English text, so the wording constants serve as both message and
 * lookup key. The HTTP status sorts server errors into outages and other failures in both places.
 */
#include "team/TeamApiError.h"

namespace kelvora {

namespace {

// userText() also passes these constants as lookup keys for the table, so a change of wording here
// changes the key as well.
constexpr const char* kDraftChildFallback =
    "Cannot promote — one or more attached items are still drafts. Promote them first.";
constexpr const char* kCaseAppFallback = "Cannot attach — the case belongs to a different application than this suite.";
constexpr const char* kUnavailableFormat =
    "Server is temporarily unavailable (HTTP %lld). This action needs the server — please try again later. Your "
    "local data and test runs are not affected.";
constexpr const char* kServerErrorFormat =
    "Server error (HTTP %lld). A retry will give the same result — please report the problem.";
constexpr const char* kAlreadyTeam = "This item is already published to the team.";
constexpr const char* kTeamPresetEdit =
    "Only the preset's author or a team owner can edit this team preset. Ask them to make the change, or change the "
    "policy in Organization Settings.";
constexpr const char* kNotOrgMember = "Your account is no longer a member of this team.";

constexpr std::string_view kLocalizable = "Localizable";

// Picks the wording only: 503 gives the "temporarily unavailable" text, 500 the "Server error"
// one. Both remain Case::serverError.
bool isOutageStatus(int status) { return status == 502 || status == 503 || status == 504; }

// Covers exactly the cases whose factories go through plain(). A case added to that group without
// a line here would get an empty description from the default branch.
std::string plainText(TeamApiError::Case c) {
    using C = TeamApiError::Case;
    switch (c) {
    case C::versionConflict: return "Version conflict — another user has updated this entity.";
    case C::duplicateName: return "An entity with this name already exists.";
    case C::alreadyTeam: return kAlreadyTeam;
    case C::forbidden: return "You do not have permission for this operation.";
    case C::teamPresetEditForbidden: return kTeamPresetEdit;
    case C::notOrgMember: return kNotOrgMember;
    case C::notFound: return "The requested entity was not found.";
    default: return {};
    }
}

} // namespace

TeamApiError TeamApiError::plain(Case c) { return TeamApiError(c, plainText(c)); }

TeamApiError TeamApiError::networkError(std::string description) {
    // The description is read here before the next statement moves it away; swapping the two would
    // lose the detail from the message.
    TeamApiError e(Case::networkError, "Network error: " + description);
    e.text_ = std::move(description);
    return e;
}

TeamApiError TeamApiError::duplicateChecksum(std::optional<Uuid> existingId) {
    TeamApiError e(Case::duplicateChecksum, "This file is already registered for the selected application.");
    e.existingId_ = existingId;
    return e;
}

TeamApiError TeamApiError::draftChildBlocksPromote(std::optional<std::string> serverMessage) {
    // The fallback stands in only for an absent message. One that is present but empty is kept,
    // and the description is then empty too.
    TeamApiError e(Case::draftChildBlocksPromote, serverMessage ? *serverMessage : kDraftChildFallback);
    e.serverMessage_ = std::move(serverMessage);
    return e;
}

TeamApiError TeamApiError::caseAppMismatch(std::optional<std::string> serverMessage) {
    TeamApiError e(Case::caseAppMismatch, serverMessage ? *serverMessage : kCaseAppFallback);
    e.serverMessage_ = std::move(serverMessage);
    return e;
}

TeamApiError TeamApiError::payloadTooLarge(std::string message) {
    TeamApiError e(Case::payloadTooLarge, message);
    e.text_ = std::move(message);
    return e;
}

TeamApiError TeamApiError::serverError(int status) {
    const std::string format = isOutageStatus(status) ? kUnavailableFormat : kServerErrorFormat;
    const auto at = format.find("%lld");
    // Replaces the four characters of "%lld" by the number, so 503 yields "... unavailable (HTTP
    // 503). ...". Both formats must contain the marker, since the result of find() is used
    // unchecked.
    TeamApiError e(Case::serverError, format.substr(0, at) + std::to_string(status) + format.substr(at + 4));
    e.status_ = status;
    return e;
}

TeamApiError TeamApiError::decodingFailed(std::string description) {
    TeamApiError e(Case::decodingFailed, "Failed to decode response: " + description);
    e.text_ = std::move(description);
    return e;
}

// A case that breaks out of the switch ends in the verbatim return, which shows the English
// description as it is. Server-written messages take that way because the table can have no key
// for them.
RunText TeamApiError::userText() const {
    switch (case_) {
    case Case::serverError:
        // The key is the format with its marker still in place, not the filled-in description;
        // otherwise every status would need an entry of its own. The status is widened to 64 bits
        // to match %lld.
        return RunText(isOutageStatus(status_) ? kUnavailableFormat : kServerErrorFormat, std::string(kLocalizable),
                       {RunTextArg(static_cast<std::int64_t>(status_))});
    case Case::draftChildBlocksPromote:
        if (!serverMessage_) return RunText(kDraftChildFallback, std::string(kLocalizable));
        break;
    case Case::caseAppMismatch:
        if (!serverMessage_) return RunText(kCaseAppFallback, std::string(kLocalizable));
        break;
    case Case::payloadTooLarge:
        // Recognized by comparing text, so a message equal to the fallback is localized wherever
        // it came from.
        if (text_ == payloadTooLargeFallback) return RunText(payloadTooLargeFallback, std::string(kLocalizable));
        break;
    case Case::alreadyTeam:
    case Case::teamPresetEditForbidden:
    case Case::notOrgMember:
        // The description of these three is the unchanged constant from plainText(), which lets it
        // double as the key.
        return RunText(description(), std::string(kLocalizable));
    default:
        break;
    }
    return RunText::verbatim(description());
}

const char* caseName(TeamApiError::Case c) {
    using C = TeamApiError::Case;
    // Without a default branch, compilers that check enum switches can point out a new case that
    // has no name. The return after the switch serves values outside the enum.
    switch (c) {
    case C::networkError: return "networkError";
    case C::duplicateChecksum: return "duplicateChecksum";
    case C::draftChildBlocksPromote: return "draftChildBlocksPromote";
    case C::caseAppMismatch: return "caseAppMismatch";
    case C::payloadTooLarge: return "payloadTooLarge";
    case C::serverError: return "serverError";
    case C::decodingFailed: return "decodingFailed";
    case C::versionConflict: return "versionConflict";
    case C::duplicateName: return "duplicateName";
    case C::alreadyTeam: return "alreadyTeam";
    case C::forbidden: return "forbidden";
    case C::teamPresetEditForbidden: return "teamPresetEditForbidden";
    case C::notOrgMember: return "notOrgMember";
    case C::notFound: return "notFound";
    }
    return "unknown";
}

} // namespace kelvora
