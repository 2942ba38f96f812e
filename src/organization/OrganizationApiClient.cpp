/*
 * Carries each organization, member and invitation call from typed arguments to a typed answer or
 * an exception. A public operation fills a Call, send() turns it into an HTTP request and returns
 * the raw response, mapStatus() checks the status against that operation's table, and only then is
 * a body decoded. The order matters: decoding assumes a success status, because error bodies have
 * another shape and are read by the parse helpers instead. Tables are built once and shared as
 * constants, so an operation's status handling is changed in its table and not in its method.
 */
#include "organization/OrganizationApiClient.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "backend/HTTPRequestDecorator.h"
#include "platform/http/HttpClient.h"
#include "platform/http/UrlBuilder.h"
#include "support/DecodingError.h"
#include "support/Text.h"

namespace kelvora {

using Outcome = OrganizationStatusOutcome;
using Table = OrganizationStatusTable;

// A local static is built on the first call, and the language makes that thread-safe. The table's
// string views point at literals, which live as long as the program, so the returned reference
// never dangles.
const Table& Table::createOrganization() {
    static const Table t{"Create organization failed: ",
                         {{201, 201, Outcome::success},
                          {400, 400, Outcome::validation, "Invalid organization name."},
                          {401, 401, Outcome::notAuthenticated},
                          {409, 409, Outcome::conflictOrAlreadyInOrg, "Organization already exists."}}};
    return t;
}

// Any status without a row, such as 500, falls to the default Unlisted::logged: one log line, then
// serverError(500).
const Table& Table::getOrganization() {
    static const Table t{"Get organization failed: ",
                         {{200, 200, Outcome::success},
                          {401, 401, Outcome::notAuthenticated},
                          {403, 403, Outcome::forbidden},
                          {404, 404, Outcome::notFound}}};
    return t;
}

const Table& Table::renameOrganization() {
    static const Table t{"Update organization failed: ",
                         {{200, 200, Outcome::success},
                          {400, 400, Outcome::validation, "Invalid organization name."},
                          {401, 401, Outcome::notAuthenticated},
                          {403, 403, Outcome::forbidden},
                          {404, 404, Outcome::notFound}}};
    return t;
}

// The 400 row uses validationMessage, so the server's own explanation wins and "Invalid policy
// value." appears only when the body holds no message.
const Table& Table::updateSettings() {
    static const Table t{"Update org settings failed: ",
                         {{200, 200, Outcome::success},
                          {400, 400, Outcome::validationMessage, "Invalid policy value."},
                          {401, 401, Outcome::notAuthenticated},
                          {403, 403, Outcome::forbidden},
                          {404, 404, Outcome::notFound}}};
    return t;
}

// Success is a range here: 200, 201 and 202 all pass, and the body is decoded the same way for
// each of them.
const Table& Table::inviteMembers() {
    static const Table t{"Invite members failed: ",
                         {{200, 202, Outcome::success},
                          {400, 400, Outcome::validationMessage, "Invalid invite request."},
                          {401, 401, Outcome::notAuthenticated},
                          {403, 403, Outcome::forbidden},
                          {404, 404, Outcome::notFound},
                          {429, 429, Outcome::rateLimited}}};
    return t;
}

// A 409 means invitationExpired in this table, unlike the conflict outcomes that other tables give
// that status. The 400 row covers an invitation that is no longer pending.
const Table& Table::resendInvitation() {
    static const Table t{"Resend invitation failed: ",
                         {{200, 202, Outcome::success},
                          {400, 400, Outcome::validationMessage, "Invitation is no longer pending."},
                          {401, 401, Outcome::notAuthenticated},
                          {403, 403, Outcome::forbidden},
                          {404, 404, Outcome::notFound},
                          {409, 409, Outcome::invitationExpired},
                          {429, 429, Outcome::rateLimited}}};
    return t;
}

// Also the base that validateResponse() copies for any label, so a changed row here changes that
// public check too.
const Table& Table::getMembers() {
    static const Table t{"Get members failed: ",
                         {{200, 204, Outcome::success},
                          {400, 400, Outcome::validation, "Invalid request."},
                          {401, 401, Outcome::notAuthenticated},
                          {403, 403, Outcome::forbidden},
                          {404, 404, Outcome::notFound},
                          {409, 409, Outcome::conflict, "Operation conflict."}}};
    return t;
}

// The 409 text is fixed: with Outcome::conflict a message in the body is not read.
const Table& Table::removeMember() {
    static const Table t{"Remove member failed: ",
                         {{200, 204, Outcome::success},
                          {401, 401, Outcome::notAuthenticated},
                          {403, 403, Outcome::forbidden},
                          {404, 404, Outcome::notFound},
                          {409, 409, Outcome::conflict, "Cannot remove this member."}}};
    return t;
}

const Table& Table::cancelInvitation() {
    static const Table t{"Cancel invitation failed: ",
                         {{200, 204, Outcome::success},
                          {400, 400, Outcome::validationMessage, "Invitation is no longer pending."},
                          {404, 404, Outcome::notFound}}};
    return t;
}

const Table& Table::myPendingInvitations() {
    static const Table t{"Get my pending invitations failed: ",
                         {{200, 200, Outcome::success}, {401, 401, Outcome::notAuthenticated}}};
    return t;
}

// There is no 401 row, in keeping with the lookup being sent without a token; a 401 would count as
// unlisted.
const Table& Table::resolvePublicInvitation() {
    static const Table t{"Resolve public invitation failed: ",
                         {{200, 200, Outcome::success},
                          {404, 404, Outcome::notFound},
                          {429, 429, Outcome::rateLimited}}};
    return t;
}

// The 404 row gives a validation message rather than notFound, whose text speaks of an
// organization. The last two values switch the unlisted handling to the server's message and turn
// on logging for every failure; the prefix ends in "HTTP " because the status number is appended
// directly to it.
const Table& Table::acceptInvitation() {
    static const Table t{"Accept invitation failed: HTTP ",
                         {{200, 202, Outcome::success},
                          {400, 400, Outcome::emailMismatchOrValidation, "Cannot accept this invitation."},
                          {401, 401, Outcome::notAuthenticated},
                          {403, 403, Outcome::emailMismatch},
                          {404, 404, Outcome::validationMessage, "This invitation no longer exists."},
                          {409, 409, Outcome::conflictOrAlreadyInOrg, "This invitation has already been accepted."},
                          {410, 410, Outcome::cancelledOrExpired},
                          {429, 429, Outcome::rateLimited}},
                         Unlisted::messageOrServerError,
                         true};
    return t;
}

namespace {

// The error body's text at `key`, else at `nestedKey` inside its "error" object; non-empty only.
std::optional<std::string> errorField(std::string_view body, const char* key, const char* nestedKey) {
    if (body.empty()) return std::nullopt;
    // The arguments mean no callback and no exceptions: malformed text yields a discarded value,
    // so an HTML error page simply has no field and cannot hide the status error being mapped.
    const auto j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    // The type is tested before get_ref, which throws on a value that is not a string. An empty or
    // non-string top-level value does not end the search:
    // {"message":"","error":{"message":"Full"}} still gives "Full".
    if (const auto it = j.find(key); it != j.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
        return it->get<std::string>();
    const auto error = j.find("error");
    if (error == j.end() || !error->is_object()) return std::nullopt;
    if (const auto it = error->find(nestedKey);
        it != error->end() && it->is_string() && !it->get_ref<const std::string&>().empty())
        return it->get<std::string>();
    return std::nullopt;
}

// Only the message is lower-cased, so `word` must be passed in lower case or it can never match.
bool lowerCaseContains(const std::string& message, std::string_view word) {
    return text::lowercased(message).find(word) != std::string::npos;
}

// Call this only after mapStatus() has returned. Text that is not JSON becomes a DecodingError
// here, while the conversion to T has its own failures.
template <class T>
T decodeBody(const std::string& body) {
    const auto j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_discarded()) throw DecodingError("The answer is not valid JSON.");
    return j.get<T>();
}

} // namespace

std::optional<std::string> OrganizationApiClient::parseErrorMessage(std::string_view body) {
    return errorField(body, "message", "message");
}

std::optional<std::string> OrganizationApiClient::parseErrorCode(std::string_view body) {
    auto code = errorField(body, "errorCode", "code");
    // Upper-casing lets mapStatus() compare with one upper-case literal, whatever case the server
    // used. A missing code stays empty.
    if (code) code = text::uppercased(*code);
    return code;
}

std::optional<std::string> OrganizationApiClient::extractOrganizationName(const std::optional<std::string>& message) {
    if (!message || message->empty()) return std::nullopt;
    static constexpr std::string_view phrase = "member of '";
    // Lower-casing byte by byte keeps the length, so positions found in `lower` are valid in
    // `message`, and the name is cut from the original with its case intact. A conversion that
    // could change the length would break this. The unsigned char cast is needed because
    // std::tolower is undefined for negative values.
    std::string lower = *message;
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // For "Already a Member of 'Acme'." the phrase is found at 10 and is 11 long, so start is 21,
    // close is 25 and the result is the 4 characters "Acme".
    for (std::size_t at = lower.find(phrase); at != std::string::npos; at = lower.find(phrase, at + 1)) {
        const std::size_t start = at + phrase.size();
        const std::size_t close = message->find('\'', start);
        // Giving up at once loses nothing: a later occurrence of the phrase would contain a quote
        // itself, and this search would have found it.
        if (close == std::string::npos) return std::nullopt;
        // Empty quotes are passed over, and the loop tries the next occurrence of the phrase.
        if (close > start) return message->substr(start, close - start);
    }
    return std::nullopt;
}

// The operations fill this by position, so reordering the members or inserting one would silently
// change the flags at the call sites. Members left out keep their defaults: no JSON headers,
// authorized, empty body.
struct OrganizationApiClient::Call {
    const char* method;
    std::string path;
    bool contentType = false;
    bool accept = false;
    bool authorized = true;
    std::string body = {};
};

// The HTTP client is held by reference and must outlive this object.
OrganizationApiClient::OrganizationApiClient(std::string baseURL, AuthenticatedRequestInterceptor& interceptor,
                                             SessionStore& sessionStore, AppEnvironment environment, HttpClient& http,
                                             Clock& clock, AppLogger logger)
    : baseURL_(std::move(baseURL)), authorizer_(interceptor, sessionStore, clock),
      environment_(std::move(environment)), http_(http), logger_(std::move(logger)) {}

// Builds, authorizes and performs one request. It returns error statuses such as 404 as ordinary
// responses; the caller must pass the result to mapStatus() before trusting the body.
HttpResponse OrganizationApiClient::send(const Call& call, std::stop_token stop) const {
    HttpRequest request;
    request.method = call.method;
    request.url = UrlBuilder(baseURL_).appendingPath(call.path).url();
    request.timeout = std::chrono::seconds(60);
    if (call.contentType) request.setHeader("Content-Type", "application/json");
    if (call.accept) request.setHeader("Accept", "application/json");
    request.body = call.body;
    // The token is fetched before anything is sent, so a missing session ends here with
    // notAuthenticated and no request goes out. Calls with authorized set to false skip the lookup
    // altogether and work while signed out.
    if (call.authorized) {
        const auto token = authorizer_.accessToken();
        if (!token) throw OrganizationApiError::notAuthenticated();
        request.setHeader("Authorization", "Bearer " + *token);
    }
    // Runs after the method, URL, headers and body are set, so the decorator is given the complete
    // request.
    HTTPRequestDecorator::decorate(request, environment_);
    HttpResponse response = http_.send(request, std::move(stop));
    // Comes before any table is consulted, so a 426 surfaces as its own exception instead of as an
    // unlisted status.
    HTTPRequestDecorator::interceptUpgradeRequired(response);
    if (response.statusCode < 100) throw OrganizationApiError::invalidResponse();
    return response;
}

// The outcome decides between returning and throwing; on return the status was a success for this
// table and the body may be decoded.
void OrganizationApiClient::mapStatus(const Table& table, const HttpResponse& response) const {
    const int status = response.statusCode;
    // send() makes the same check, but this method is public and can be given a response that did
    // not come from there.
    if (status < 100) throw OrganizationApiError::invalidResponse();
    // Both ends of a row are inclusive: 202 matches {200, 202}, and 203 does not.
    const auto rule = std::find_if(table.rules.begin(), table.rules.end(),
                                   [status](const auto& r) { return status >= r.first && status <= r.last; });
    if (rule != table.rules.end() && rule->outcome == Outcome::success) return;
    // This cannot log twice for one answer: the table that sets the flag also uses
    // messageOrServerError, and the second log line below belongs to Unlisted::logged. Listed
    // failures of the other tables are thrown without a log line here.
    if (table.logsEveryFailure)
        logger_.error(std::string(table.logPrefix) + std::to_string(status) +
                      " body=" + loggedResponseBody(response.body, "<empty>"));
    const std::string& body = response.body;
    // Each path in this branch throws, so `rule` can be dereferenced after it. With
    // messageOrServerError, a 500 carrying "Down" becomes the validation error "Server error
    // (500): Down"; without a message it becomes serverError(500).
    if (rule == table.rules.end()) {
        if (table.unlisted == Table::Unlisted::messageOrServerError) {
            if (auto message = parseErrorMessage(body))
                throw OrganizationApiError::validationError("Server error (" + std::to_string(status) + "): " + *message);
        } else {
            logger_.error(std::string(table.logPrefix) + std::to_string(status) + " — " + loggedResponseBody(body));
        }
        throw OrganizationApiError::serverError(status);
    }
    // Empty for rows without a text. The outcomes that use it are given one in each table, and a
    // new row with such an outcome needs one too.
    const std::string fixed(rule->text);
    switch (rule->outcome) {
    // Already returned above; listed so that the switch names every outcome.
    case Outcome::success: return;
    case Outcome::validation: throw OrganizationApiError::validationError(fixed);
    case Outcome::validationMessage: throw OrganizationApiError::validationError(parseErrorMessage(body).value_or(fixed));
    case Outcome::conflict: throw OrganizationApiError::conflict(fixed);
    case Outcome::conflictOrAlreadyInOrg: {
        const auto message = parseErrorMessage(body);
        // An absent code compares unequal to the literal and falls through to the conflict. The
        // organization's name is dug out of the message text, so it may be missing even when the
        // code matches.
        if (parseErrorCode(body) == "ALREADY_HAS_ORGANIZATION")
            throw OrganizationApiError::alreadyInAnotherOrg(extractOrganizationName(message));
        throw OrganizationApiError::conflict(message.value_or(fixed));
    }
    case Outcome::emailMismatchOrValidation: {
        const auto message = parseErrorMessage(body);
        // The match ignores case: "Email does not match" gives invitationEmailMismatch, while
        // "Already used" is passed on as a validation message.
        if (message && lowerCaseContains(*message, "email")) throw OrganizationApiError::invitationEmailMismatch();
        throw OrganizationApiError::validationError(message.value_or(fixed));
    }
    case Outcome::cancelledOrExpired: {
        const auto message = parseErrorMessage(body);
        // A cancelled invitation keeps the server's wording. Any other 410, including one without
        // a message, counts as expired.
        if (message && lowerCaseContains(*message, "cancel")) throw OrganizationApiError::validationError(*message);
        throw OrganizationApiError::invitationExpired();
    }
    case Outcome::notAuthenticated: throw OrganizationApiError::notAuthenticated();
    case Outcome::forbidden: throw OrganizationApiError::forbidden();
    case Outcome::notFound: throw OrganizationApiError::notFound();
    case Outcome::invitationExpired: throw OrganizationApiError::invitationExpired();
    case Outcome::emailMismatch: throw OrganizationApiError::invitationEmailMismatch();
    case Outcome::rateLimited: throw OrganizationApiError::rateLimited();
    }
    // Reached only by a value outside the enumerators, since every case above returns or throws.
    throw OrganizationApiError::serverError(status);
}

void OrganizationApiClient::validateResponse(const HttpResponse& response, std::string_view label) const {
    // A copy, because the shared table is constant and only the log prefix differs here.
    Table table = Table::getMembers();
    const std::string prefix = std::string(label) + " failed: ";
    // logPrefix is a view into `prefix`, so that string must stay alive until mapStatus() is done;
    // assigning a temporary would leave it dangling.
    table.logPrefix = prefix;
    mapStatus(table, response);
}

namespace {
std::string organizationPath(const Uuid& id) { return "api/v1/organizations/" + id.toString(); }
} // namespace

OrganizationResponse OrganizationApiClient::createOrganization(const std::string& name, std::stop_token stop) const {
    const auto response =
        send({"POST", "api/v1/organizations", true, false, true, nlohmann::json{{"name", name}}.dump()}, stop);
    mapStatus(Table::createOrganization(), response);
    return decodeBody<CreateOrganizationApiResponse>(response.body).organization;
}

OrganizationResponse OrganizationApiClient::getOrganization(const Uuid& organizationId, std::stop_token stop) const {
    const auto response = send({"GET", organizationPath(organizationId), false, true}, stop);
    mapStatus(Table::getOrganization(), response);
    return decodeBody<OrganizationResponse>(response.body);
}

OrganizationResponse OrganizationApiClient::renameOrganization(const Uuid& organizationId, const std::string& name,
                                                               std::stop_token stop) const {
    const auto response = send(
        {"PATCH", organizationPath(organizationId), true, true, true, nlohmann::json{{"name", name}}.dump()}, stop);
    mapStatus(Table::renameOrganization(), response);
    return decodeBody<OrganizationResponse>(response.body);
}

OrganizationResponse OrganizationApiClient::updateSettings(const Uuid& organizationId, TeamPresetEditPolicy policy,
                                                           std::stop_token stop) const {
    // The policy travels as the text serverValue() gives for it, not as the enum's number.
    const std::string body = nlohmann::json{{"teamPresetEditPolicy", std::string(serverValue(policy))}}.dump();
    const auto response = send({"PATCH", organizationPath(organizationId) + "/settings", true, true, true, body}, stop);
    mapStatus(Table::updateSettings(), response);
    return decodeBody<OrganizationResponse>(response.body);
}

InvitationBatchResponse OrganizationApiClient::inviteMembers(const Uuid& organizationId,
                                                             const std::vector<std::string>& emails,
                                                             std::stop_token stop) const {
    // The addresses go out as given; nothing here limits their number or checks their form, so
    // that is up to the caller.
    const std::string body = nlohmann::json(InviteMembersRequest{emails}).dump();
    const auto response =
        send({"POST", organizationPath(organizationId) + "/members/invite", true, true, true, body}, stop);
    mapStatus(Table::inviteMembers(), response);
    return decodeBody<InvitationBatchResponse>(response.body);
}

OrganizationInvitation OrganizationApiClient::resendInvitation(const Uuid& organizationId, const Uuid& invitationId,
                                                               std::stop_token stop) const {
    const auto response = send({"POST",
                                organizationPath(organizationId) + "/members/invitations/" + invitationId.toString() +
                                    "/resend",
                                false, true},
                               stop);
    mapStatus(Table::resendInvitation(), response);
    return decodeBody<OrganizationInvitation>(response.body);
}

OrganizationMembersListResponse OrganizationApiClient::getMembers(const Uuid& organizationId,
                                                                  std::stop_token stop) const {
    const auto response = send({"GET", organizationPath(organizationId) + "/members", false, true}, stop);
    // The label "Get members" rebuilds the same log prefix the table already has.
    validateResponse(response, "Get members");
    return decodeBody<OrganizationMembersListResponse>(response.body);
}

void OrganizationApiClient::removeMember(const Uuid& organizationId, const Uuid& membershipId,
                                         std::stop_token stop) const {
    const auto response =
        send({"DELETE", organizationPath(organizationId) + "/members/" + membershipId.toString(), false, false}, stop);
    // Success includes 204, which has no body, so nothing is decoded and returning normally is the
    // whole result.
    mapStatus(Table::removeMember(), response);
}

void OrganizationApiClient::cancelInvitation(const Uuid& organizationId, const Uuid& invitationId,
                                             std::stop_token stop) const {
    const auto response = send(
        {"DELETE", organizationPath(organizationId) + "/members/invitations/" + invitationId.toString(), false, true},
        stop);
    mapStatus(Table::cancelInvitation(), response);
}

std::vector<MyPendingInvitationResponse> OrganizationApiClient::myPendingInvitations(std::stop_token stop) const {
    const auto response = send({"GET", "api/v1/invitations/me", false, true}, stop);
    mapStatus(Table::myPendingInvitations(), response);
    const auto j = nlohmann::json::parse(response.body, nullptr, false);
    if (j.is_discarded()) throw DecodingError("The answer is not valid JSON.");
    // Checked separately so that an object or null is reported as a DecodingError before the
    // conversion. An empty array is valid and gives an empty vector.
    if (!j.is_array()) throw DecodingError("Expected an array.");
    return j.get<std::vector<MyPendingInvitationResponse>>();
}

PublicInvitationResponse OrganizationApiClient::resolvePublicInvitation(const Uuid& invitationId,
                                                                        std::stop_token stop) const {
    const auto response =
        send({"GET", "api/v1/public/invitations/" + invitationId.toString(), false, true, false}, stop);
    mapStatus(Table::resolvePublicInvitation(), response);
    return decodeBody<PublicInvitationResponse>(response.body);
}

AcceptInvitationResponse OrganizationApiClient::acceptInvitation(const Uuid& invitationId, std::stop_token stop) const {
    const auto response =
        send({"POST", "api/v1/invitations/" + invitationId.toString() + "/accept", false, true}, stop);
    // This table can turn one status into different errors depending on the body, so callers
    // should go by the error's kind rather than expect one kind per status.
    mapStatus(Table::acceptInvitation(), response);
    return decodeBody<AcceptInvitationResponse>(response.body);
}

} // namespace kelvora
