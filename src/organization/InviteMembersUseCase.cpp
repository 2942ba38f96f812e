#include "organization/InviteMembersUseCase.h"

#include <unordered_set>

#include "organization/OrganizationApiClient.h"
#include "support/Text.h"

namespace kelvora {

InviteValidationError InviteValidationError::invalidFormat(std::string entry) {
    return {Case::invalidFormat, "Invalid email: " + entry, entry};
}
InviteValidationError InviteValidationError::tooMany(int limit) {
    return {Case::tooMany, "You can invite up to " + std::to_string(limit) + " people at once.", {}, limit};
}
InviteValidationError InviteValidationError::duplicate(std::string entry) {
    return {Case::duplicate, "Duplicate email: " + entry, entry};
}
InviteValidationError InviteValidationError::empty() { return {Case::empty, "Enter at least one email address."}; }

namespace {
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isLocalChar(char c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
}
bool isDomainChar(char c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == '.' || c == '-'; }
} // namespace

bool InviteMembersUseCase::matchesAddressPattern(std::string_view entry) {
    const std::size_t at = entry.find('@');
    if (at == std::string_view::npos || at == 0) return false;
    for (std::size_t i = 0; i < at; ++i)
        if (!isLocalChar(entry[i])) return false;
    const std::string_view domain = entry.substr(at + 1);
    for (char c : domain)
        if (!isDomainChar(c)) return false; // a second "@" fails here too
    // The top-level part holds no dot, so the literal dot before it is the last one.
    const std::size_t dot = domain.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view top = domain.substr(dot + 1);
    if (top.size() < 2) return false;
    for (char c : top)
        if (!isAsciiLetter(c)) return false;
    return true;
}

std::vector<std::string> InviteMembersUseCase::parseEmails(std::string_view input) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= input.size(); ++i) {
        if (i < input.size() && std::string_view(",;\n\r\t ").find(input[i]) == std::string_view::npos) continue;
        auto piece = text::trimWhitespaceAndNewlines(input.substr(start, i - start));
        if (!piece.empty()) out.push_back(std::move(piece));
        start = i + 1;
    }
    return out;
}

std::vector<std::string> InviteMembersUseCase::validate(const std::vector<std::string>& entries) {
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    for (const auto& raw : entries) {
        auto entry = text::trimWhitespaceAndNewlines(raw);
        if (entry.empty()) continue;
        if (!matchesAddressPattern(entry)) throw InviteValidationError::invalidFormat(entry);
        if (!seen.insert(text::lowercased(entry)).second) throw InviteValidationError::duplicate(entry);
        out.push_back(std::move(entry));
    }
    if (out.empty()) throw InviteValidationError::empty();
    if (out.size() > static_cast<std::size_t>(batchLimit)) throw InviteValidationError::tooMany(batchLimit);
    return out;
}

InvitationBatchResponse InviteMembersUseCase::execute(const Uuid& organizationId,
                                                      const std::vector<std::string>& entries,
                                                      std::stop_token stop) const {
    const auto emails = validate(entries);
    logger_.info("Inviting " + std::to_string(emails.size()) + " email(s) to org " + organizationId.toString());
    return api_->inviteMembers(organizationId, emails, std::move(stop));
}

} // namespace kelvora
