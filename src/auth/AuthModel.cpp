/*
 * Converts sessions, users and memberships to and from JSON, and instants to and from the stored
 * number of seconds. Encoding a session builds one object from the user and membership encoders;
 * decoding checks the shape from the outside in and throws at the first key that does not fit, so
 * a caller gets a whole session or none. Times pass through whole microseconds in both directions,
 * which is what lets a stamped session compare equal after a round trip.
 */
#include "auth/AuthModel.h"

#include <cmath>

#include "auth/AuthSessionJson.h"
#include "support/DecodingError.h"
#include "support/JsonFields.h"

namespace kelvora {

namespace {
// 2001-01-01 00:00:00 UTC in Unix seconds.
constexpr std::int64_t referenceDateUnixSeconds = 978307200;

// Subtracts as integers before converting to double, so the large Unix offset costs no precision.
// Unix time 978307201.5 s is 978307201500000 microseconds, less 978307200000000 leaves 1500000,
// which gives 1.5.
double secondsSinceReference(TimePoint t) {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
    return static_cast<double>(micros - referenceDateUnixSeconds * 1000000) / 1e6;
}

// Inverse of secondsSinceReference: 1.5 becomes 1500000 and the offset is added back. Rounding,
// not truncating, removes the tiny error a decimal fraction has as a double.
TimePoint fromSecondsSinceReference(double seconds) {
    // NaN compares false with everything, hence the separate isfinite test. At the limit of 1e11
    // seconds the microsecond count is 1e17, which a 64-bit integer holds.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e11) throw DecodingError("The value of \"issuedAt\" is out of range.");
    const auto micros = static_cast<std::int64_t>(std::llround(seconds * 1e6)) + referenceDateUnixSeconds * 1000000;
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::microseconds(micros)));
}

// Accepts integers and fractions alike, so 3600 and 3600.0 both give 3600; null and "3600" in
// quotes are refused. missingKey must not return, since the iterator is dereferenced right after
// it.
double requiredNumber(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end()) jsonfields::missingKey(key);
    if (!it->is_number()) throw DecodingError(std::string("The value of \"") + key + "\" is not a number.");
    return it->get<double>();
}

// Returns a reference into j, so j must outlive its use.
const nlohmann::json& requiredObject(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end()) jsonfields::missingKey(key);
    if (!it->is_object()) throw DecodingError(std::string("The value of \"") + key + "\" is not an object.");
    return *it;
}
} // namespace

// Rounds down, also for instants before 1970, where a plain cast would round up towards zero:
// 1.2345678 s becomes 1.234567 s. Stamp issuedAt with this, or the finer digits are lost in
// storage and the reloaded session differs from the one in memory.
TimePoint sessionInstant(TimePoint t) {
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(
        std::chrono::floor<std::chrono::microseconds>(t.time_since_epoch())));
}

AuthUser decodeAuthUser(const nlohmann::json& j) {
    if (!j.is_object()) throw DecodingError("Expected an object.");
    return {jsonfields::requiredKey<std::string>(j, "id"), jsonfields::optionalKey<std::string>(j, "email"),
            jsonfields::optionalKey<std::string>(j, "displayName")};
}

AuthMembership decodeAuthMembership(const nlohmann::json& j) {
    if (!j.is_object()) throw DecodingError("Expected an object.");
    return {jsonfields::requiredKey<std::string>(j, "organizationId"),
            jsonfields::optionalKey<std::string>(j, "organizationType"), jsonfields::optionalKey<std::string>(j, "role")};
}

// Keeps the order of the array. An empty array gives an empty list, while one bad element fails
// the whole list.
std::vector<AuthMembership> decodeAuthMemberships(const nlohmann::json& j) {
    if (!j.is_array()) throw DecodingError("The value of \"memberships\" is not an array.");
    std::vector<AuthMembership> out;
    for (const auto& e : j) out.push_back(decodeAuthMembership(e));
    return out;
}

nlohmann::json encodeAuthUser(const AuthUser& user) {
    nlohmann::json j = {{"id", user.id}};
    jsonfields::putOptional(j, "email", user.email);
    jsonfields::putOptional(j, "displayName", user.displayName);
    return j;
}

nlohmann::json encodeAuthMembership(const AuthMembership& m) {
    nlohmann::json j = {{"organizationId", m.organizationId}};
    jsonfields::putOptional(j, "organizationType", m.organizationType);
    jsonfields::putOptional(j, "role", m.role);
    return j;
}

std::string encodeAuthSession(const AuthSession& s) {
    nlohmann::json memberships = nlohmann::json::array();
    for (const auto& m : s.memberships) memberships.push_back(encodeAuthMembership(m));
    const nlohmann::json j = {{"accessToken", s.accessToken},
                              {"refreshToken", s.refreshToken},
                              {"expiresIn", s.expiresIn},
                              {"issuedAt", secondsSinceReference(s.issuedAt)},
                              {"user", encodeAuthUser(s.user)},
                              {"memberships", std::move(memberships)}};
    // dump throws if a string is not valid UTF-8.
    return j.dump();
}

AuthSession decodeAuthSession(std::string_view text) {
    // With exceptions switched off, a syntax error yields a discarded value, which the next check
    // turns into the same DecodingError as other bad input.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) throw DecodingError("The data is not valid JSON.");
    if (!j.is_object()) throw DecodingError("Expected an object.");
    AuthSession s;
    s.accessToken = jsonfields::requiredKey<std::string>(j, "accessToken");
    s.refreshToken = jsonfields::requiredKey<std::string>(j, "refreshToken");
    s.expiresIn = requiredNumber(j, "expiresIn");
    s.issuedAt = fromSecondsSinceReference(requiredNumber(j, "issuedAt"));
    s.user = decodeAuthUser(requiredObject(j, "user"));
    const auto it = j.find("memberships");
    if (it == j.end()) jsonfields::missingKey("memberships");
    // The key must be present even for a user without memberships, and a null value fails the
    // array check.
    s.memberships = decodeAuthMemberships(*it);
    return s;
}

} // namespace kelvora
