#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "organization/OrganizationRecords.h"
#include "support/AppLogger.h"
#include "support/KelvoraError.h"
#include "support/Uuid.h"

namespace kelvora {

class OrganizationApiClient;

// Why a list of addresses cannot be sent.
class InviteValidationError : public KelvoraError {
public:
    enum class Case { invalidFormat, tooMany, duplicate, empty };

    static InviteValidationError invalidFormat(std::string entry);
    static InviteValidationError tooMany(int limit);
    static InviteValidationError duplicate(std::string entry);
    static InviteValidationError empty();

    Case kind() const noexcept { return case_; }
    const std::string& entry() const noexcept { return entry_; }
    int limit() const noexcept { return limit_; }
    const std::string& errorDescription() const noexcept { return description(); }

    friend bool operator==(const InviteValidationError& a, const InviteValidationError& b) {
        return a.case_ == b.case_ && a.entry_ == b.entry_ && a.limit_ == b.limit_;
    }

private:
    InviteValidationError(Case c, std::string description, std::string entry = {}, int limit = 0)
        : KelvoraError(std::move(description)), case_(c), entry_(std::move(entry)), limit_(limit) {}
    Case case_;
    std::string entry_;
    int limit_;
};

// Turns pasted text into a checked list of addresses and sends one batch of invitations. A
// refused list is neither logged nor sent.
class InviteMembersUseCase {
public:
    static constexpr int batchLimit = 20;

    explicit InviteMembersUseCase(const OrganizationApiClient& api, AppLogger logger = AppLogger("InviteMembersUseCase"))
        : api_(&api), logger_(std::move(logger)) {}

    // Splits at ",", ";", line feed, carriage return, tab and space; trims Unicode white space;
    // drops empty pieces. Order, letter case and duplicates are kept.
    static std::vector<std::string> parseEmails(std::string_view input);
    // The trimmed entries in order; throws InviteValidationError (the first bad entry decides,
    // and every entry is checked before the count).
    static std::vector<std::string> validate(const std::vector<std::string>& entries);
    // The address pattern ^[A-Z0-9a-z._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,}$.
    static bool matchesAddressPattern(std::string_view entry);

    InvitationBatchResponse execute(const Uuid& organizationId, const std::vector<std::string>& entries,
                                    std::stop_token stop = {}) const;

private:
    const OrganizationApiClient* api_;
    AppLogger logger_;
};

} // namespace kelvora
