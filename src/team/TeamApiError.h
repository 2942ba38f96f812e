#pragma once

#include <optional>
#include <string>

#include "logs/RunText.h"
#include "support/KelvoraError.h"
#include "support/Uuid.h"

namespace kelvora {

// The error of every call to the team API. what() is the English user text; callers branch
// on kind().
class TeamApiError : public KelvoraError {
public:
    enum class Case {
        networkError,
        duplicateChecksum,
        draftChildBlocksPromote,
        caseAppMismatch,
        payloadTooLarge,
        serverError,
        decodingFailed,
        versionConflict,
        duplicateName,
        alreadyTeam,
        forbidden,
        teamPresetEditForbidden,
        notOrgMember,
        notFound,
    };

    static TeamApiError networkError(std::string description);
    static TeamApiError duplicateChecksum(std::optional<Uuid> existingId);
    static TeamApiError draftChildBlocksPromote(std::optional<std::string> serverMessage);
    static TeamApiError caseAppMismatch(std::optional<std::string> serverMessage);
    static TeamApiError payloadTooLarge(std::string message);
    static TeamApiError serverError(int status);
    static TeamApiError decodingFailed(std::string description);
    static TeamApiError versionConflict() { return plain(Case::versionConflict); }
    static TeamApiError duplicateName() { return plain(Case::duplicateName); }
    static TeamApiError alreadyTeam() { return plain(Case::alreadyTeam); }
    static TeamApiError forbidden() { return plain(Case::forbidden); }
    static TeamApiError teamPresetEditForbidden() { return plain(Case::teamPresetEditForbidden); }
    static TeamApiError notOrgMember() { return plain(Case::notOrgMember); }
    static TeamApiError notFound() { return plain(Case::notFound); }

    // The English text of the fallback shown for a 413 without a usable message.
    static constexpr const char* payloadTooLargeFallback =
        "The content is over the size limit. Condense it or split it into smaller parts.";

    Case kind() const noexcept { return case_; }
    // The user text in English (what()).
    const std::string& errorDescription() const noexcept { return description(); }
    // The user text for the screens: a lookup in the "Localizable" table for the cases whose
    // text is localizable (a status as its %lld argument), the English text as it is otherwise.
    RunText userText() const;

    // The text of networkError, payloadTooLarge and decodingFailed.
    const std::string& text() const noexcept { return text_; }
    // The HTTP status of serverError.
    int status() const noexcept { return status_; }
    std::optional<Uuid> existingId() const { return existingId_; }
    const std::optional<std::string>& serverMessage() const noexcept { return serverMessage_; }

private:
    TeamApiError(Case c, std::string description) : KelvoraError(std::move(description)), case_(c) {}
    static TeamApiError plain(Case c);

    Case case_;
    std::string text_;
    int status_ = 0;
    std::optional<Uuid> existingId_;
    std::optional<std::string> serverMessage_;
};

// The case's name ("networkError", ...), for logs and tests.
const char* caseName(TeamApiError::Case c);

} // namespace kelvora
