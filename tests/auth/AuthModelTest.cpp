/*
 * Checks the plain data side of authentication: the text and equality of failures, the JSON form
 * of a session, the claims read from an access token and the Base64 helper. No test needs a
 * fixture or a fake; each passes values straight to the functions and compares the results. The
 * parts lean on each other, since token payloads are built with the Base64 encoder and their
 * padding has to be restored for a decoder that insists on it. Bad session JSON throws, whereas a
 * bad token or bad Base64 gives an empty result.
 */
#include <gtest/gtest.h>

#include "auth/AccessTokenClaims.h"
#include "auth/AuthModel.h"
#include "support/Base64.h"
#include "support/DecodingError.h"

namespace kelvora {
namespace {

using C = AuthFailure::Case;

// Pins the wording shown to users. Failures that carry a message return it unchanged, even when it
// is empty, and the network code -1009 does not appear in its text. The backend status is printed
// as given, so -5 becomes HTTP -5 without a range check.
TEST(AuthFailureTest, UserTexts) {
    const struct {
        AuthFailure failure;
        std::string text;
    } rows[] = {
        {AuthFailure::providerNotConfigured(AuthProviderKind::apple), "Apple sign-in is not configured yet."},
        {AuthFailure::providerCancelled(AuthProviderKind::google), "Google sign-in was cancelled."},
        {AuthFailure::providerCancelled(AuthProviderKind::apple), "Apple sign-in was cancelled."},
        {AuthFailure::providerTimedOut(AuthProviderKind::google), "Google sign-in timed out."},
        {AuthFailure::callbackValidationFailed(AuthProviderKind::google), "Google callback validation failed."},
        {AuthFailure::tokenExchangeFailed(AuthProviderKind::google), "Google token exchange failed."},
        {AuthFailure::networkFailure(AuthProviderKind::apple), "Apple sign-in failed because of a network error."},
        {AuthFailure::missingIdentityToken(AuthProviderKind::apple), "Apple did not return a valid identity token."},
        {AuthFailure::backendExchangeFailed(AuthProviderKind::google), "Backend session exchange failed for Google sign-in."},
        {AuthFailure::operationFailed(""), ""},
        {AuthFailure::networkUnavailable(-1009, "The Internet connection appears to be offline."),
         "The Internet connection appears to be offline."},
        {AuthFailure::backendUnavailable(503),
         "Server is temporarily unavailable (HTTP 503). Your data is safe locally — the app will reconnect automatically."},
        {AuthFailure::backendUnavailable(-5),
         "Server is temporarily unavailable (HTTP -5). Your data is safe locally — the app will reconnect automatically."},
        {AuthFailure::sessionRestoreFailed(), "Unable to restore the persisted backend session."},
        {AuthFailure::sessionPersistenceFailed(), "Unable to persist the backend session securely."},
        {AuthFailure::sessionExpired(), "The persisted backend session has expired."},
        {AuthFailure::notAuthenticated(), "No authenticated backend session is available."},
        {AuthFailure::logoutFailed(), "Unable to sign out from the backend session."},
        {AuthFailure::sessionSuperseded(), "The signed-in account changed while the request was in flight."},
        {AuthFailure::sessionRevoked(), "The backend session was ended on the server."},
    };
    for (const auto& row : rows) EXPECT_EQ(row.failure.errorDescription(), row.text);
    // The same kind of failure for two providers must compare unequal, also when wrapped in a
    // state; otherwise a change of provider would look like no change.
    EXPECT_NE(AuthFailure::providerCancelled(AuthProviderKind::apple),
              AuthFailure::providerCancelled(AuthProviderKind::google));
    EXPECT_NE(AuthState::failed(AuthFailure::providerCancelled(AuthProviderKind::apple)),
              AuthState::failed(AuthFailure::providerCancelled(AuthProviderKind::google)));
    EXPECT_TRUE(AuthFailure::networkUnavailable(-1001, "x").isTransient());
    EXPECT_FALSE(AuthFailure::sessionExpired().isTransient());
}

// Mixes filled and absent optionals on purpose: the user has an e-mail but no display name, and
// one membership has both extra fields while the other has neither. The current time goes through
// sessionInstant before it is stored, and the round trip then compares it exactly.
AuthSession sampleSession() {
    return AuthSession{"access", "refresh", 3600, sessionInstant(std::chrono::system_clock::now()),
                       AuthUser{"user-1", "u@example.com", std::nullopt},
                       {AuthMembership{"org-1", "team", "ADMIN"}, AuthMembership{"org-2", std::nullopt, std::nullopt}}};
}

TEST(AuthSessionJsonTest, RoundTripKeepsEveryFieldAndLeavesAbsentOptionalsOut) {
    const auto session = sampleSession();
    const auto text = encodeAuthSession(session);
    EXPECT_EQ(decodeAuthSession(text), session);
    // An absent optional loses its key altogether instead of being written as null, so both the
    // name and the word null must be missing.
    EXPECT_EQ(text.find("displayName"), std::string::npos);
    EXPECT_EQ(text.find("null"), std::string::npos);
}

// The system clock counts from 1970, and 978307200 s lie between that and the start of 2001. An
// issuedAt of 86400.5 is therefore half a second into 2 January 2001, UTC, and the fraction must
// survive.
TEST(AuthSessionJsonTest, IssuedAtIsSecondsSince2001) {
    const auto s = decodeAuthSession(
        R"({"accessToken":"a","refreshToken":"r","expiresIn":3600,"issuedAt":86400.5,"user":{"id":"u"},"memberships":[]})");
    EXPECT_EQ(s.issuedAt, TimePoint(std::chrono::seconds(978307200 + 86400) + std::chrono::milliseconds(500)));
    EXPECT_EQ(s.expiresIn, 3600.0);
    EXPECT_TRUE(s.memberships.empty());
    // Three harmless variations give an equal session: 3600.0 for 3600, an explicit null for an
    // optional field, and a key the decoder does not know.
    const auto same = decodeAuthSession(
        R"({"accessToken":"a","refreshToken":"r","expiresIn":3600.0,"issuedAt":86400.5,"user":{"id":"u","email":null},"memberships":[],"extra":1})");
    EXPECT_EQ(same, s);
    EXPECT_EQ(s.expiresAt(), s.issuedAt + std::chrono::hours(1));
}

// Each bad text but the last two spoils one thing in the valid one: a missing key, a null or a
// wrong type. The last two are not an object and not JSON, and they must surface as the same
// DecodingError.
TEST(AuthSessionJsonTest, StrictRequiredKeys) {
    const std::string valid =
        R"({"accessToken":"a","refreshToken":"r","expiresIn":1,"issuedAt":1,"user":{"id":"u"},"memberships":[]})";
    // Proves the base text decodes, so that the failures below come from the change made to it.
    EXPECT_NO_THROW(decodeAuthSession(valid));
    for (const std::string bad : {
             R"({"accessToken":"a","refreshToken":"r","expiresIn":1,"issuedAt":1,"user":{"id":"u"}})",
             R"({"accessToken":"a","refreshToken":"r","expiresIn":1,"issuedAt":1,"user":{},"memberships":[]})",
             R"({"accessToken":null,"refreshToken":"r","expiresIn":1,"issuedAt":1,"user":{"id":"u"},"memberships":[]})",
             R"({"accessToken":"a","refreshToken":"r","expiresIn":"1","issuedAt":1,"user":{"id":"u"},"memberships":[]})",
             R"({"accessToken":"a","refreshToken":"r","expiresIn":1,"issuedAt":1,"user":{"id":"u"},"memberships":[{"role":"x"}]})",
             R"({"accessToken":"a","refreshToken":"r","expiresIn":1,"issuedAt":1,"user":{"id":"u","email":5},"memberships":[]})",
             R"([1])", "not json"}) {
        EXPECT_THROW(decodeAuthSession(bad), DecodingError) << bad;
    }
}

// One microsecond is enough to differ, and the order of memberships counts.
TEST(AuthSessionJsonTest, EqualityIsFieldByField) {
    auto a = sampleSession();
    auto b = a;
    b.issuedAt += std::chrono::microseconds(1);
    EXPECT_NE(a, b);
    // Undoes the time change, so the next comparison depends on the swap alone.
    b = a;
    std::swap(b.memberships[0], b.memberships[1]);
    EXPECT_NE(a, b);
}

TEST(AccessTokenClaimsTest, DecodesTheMiddlePart) {
    // Builds a three-part token the way a JWT carries its payload: Base64 without trailing
    // padding, with - for + and _ for /. The outer parts are single letters, so a decoded claim
    // can come from nowhere but the middle.
    const auto token = [](const std::string& payload) {
        auto part = base64Encode(payload);
        while (!part.empty() && part.back() == '=') part.pop_back();
        for (char& c : part) c = c == '+' ? '-' : c == '/' ? '_' : c;
        return "h." + part + ".s";
    };
    // The role must match in case, be a string and sit in a JSON object. The three refusals below
    // break one of these each, and the array must be refused without an exception.
    EXPECT_TRUE(hasSuperAdminRole(token(R"({"sys_role":"SUPER_ADMIN"})")));
    EXPECT_FALSE(hasSuperAdminRole(token(R"({"sys_role":"super_admin"})")));
    EXPECT_FALSE(hasSuperAdminRole(token(R"({"sys_role":1})")));
    EXPECT_FALSE(hasSuperAdminRole(token(R"(["sys_role"])")));
    // 16 payload bytes: 22 characters of base64url, two "=" added before decoding.
    const std::string payload = R"({"a":"xxxxxxxx"})";
    ASSERT_EQ(payload.size(), 16u);
    EXPECT_EQ(decodeAccessTokenPayload(token(payload))->at("a"), "xxxxxxxx");
    EXPECT_EQ(decodeAccessTokenPayload(token(R"({"a":"xxxxxxxxxx"})"))->at("a"), "xxxxxxxxxx"); // 24 characters
    // Too few parts, too many, an empty middle, an empty token and characters outside the alphabet
    // each give no payload.
    for (const std::string bad : {"a.b", "a.b.c.d", "a..c", "", "a.!!!!.c"})
        EXPECT_FALSE(decodeAccessTokenPayload(bad)) << bad;
    EXPECT_FALSE(decodeAccessTokenPayload(std::nullopt));
}

TEST(Base64Test, StrictDecoding) {
    EXPECT_EQ(base64Encode("hello"), "aGVsbG8=");
    EXPECT_EQ(base64Decode("aGVsbG8="), "hello");
    EXPECT_EQ(base64Decode("aGVsbA=="), "hell");
    // In turn: padding left off, padding in the middle, a character outside the alphabet, and
    // three padding signs where two are the limit.
    for (const std::string bad : {"aGVsbG8", "aG=sbG8=", "aGVs*G8=", "a==="}) EXPECT_FALSE(base64Decode(bad)) << bad;
}

} // namespace
} // namespace kelvora
