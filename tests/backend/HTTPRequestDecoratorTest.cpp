/*
 * Exercises HTTPRequestDecorator through its static functions: stamping client headers on a
 * request, reading the OS name from an os-release file, turning an HTTP 426 answer into an
 * exception plus a notice in AppState, and masking secrets in headers and bodies. The gate helper
 * runs the 426 step and flattens the thrown error into plain values, so a test can compare the
 * exception with the state it left behind. AppState is passed in by the test and keeps its notices
 * between gate calls, so a test that needs a clean start makes a new one.
 */
#include "backend/HTTPRequestDecorator.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "backend/HTTPInterceptionError.h"
#include "config/AppEnvironment.h"
#include "config/AppState.h"
#include "config/BundleInfo.h"
#include "support/FileUtil.h"
#include "testing/LogCapture.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

using Case = HTTPInterceptionError::Case;

TEST(HTTPRequestDecoratorTest, DecorateSetsTheClientHeaders) {
    AppEnvironment environment;
    environment.channel = "beta";
    HttpRequest request;
    // The lower-case name must be replaced, not joined by a second entry. That is why the request
    // ends with four headers: the three X-App ones and the untouched Authorization.
    request.setHeader("x-app-version", "stale");
    request.setHeader("Authorization", "Bearer t");
    HTTPRequestDecorator::decorate(request, environment, BundleInfo::parse(R"({"CFBundleVersion":"57"})"),
                                   "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(request.header("X-App-Version"), "57");
    EXPECT_EQ(request.header("X-App-Channel"), "beta");
    EXPECT_EQ(request.header("X-App-OS"), "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(request.header("Authorization"), "Bearer t");
    EXPECT_EQ(request.headers.size(), 4u);

    // A missing or non-text version sends "0".
    for (const char* info : {"{}", R"({"CFBundleVersion":57})"}) {
        // The request already carries 57 from the first pass, so reading 0 also shows that
        // decorating the same request again replaces the old value.
        HTTPRequestDecorator::decorate(request, environment, BundleInfo::parse(info), "Linux");
        EXPECT_EQ(request.header("X-App-Version"), "0") << info;
    }
}

TEST(HTTPRequestDecoratorTest, OperatingSystemNameComesFromOsRelease) {
    TempDir dir("kelvora-os");
    // The NAME line is passed over, and the double quotes around the PRETTY_NAME value are
    // stripped.
    testing::writeTextFile(dir / "quoted", "NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    // The file holds a single backslash before the space. An unquoted value is taken as it stands,
    // so the backslash stays in the name.
    testing::writeTextFile(dir / "bare", "PRETTY_NAME=Fedora\\ Linux\nID=fedora\n");
    testing::writeTextFile(dir / "none", "ID=arch\n");
    EXPECT_EQ(HTTPRequestDecorator::osName(dir / "quoted"), "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(HTTPRequestDecorator::osName(dir / "bare"), "Fedora\\ Linux");
    // Linux is the fallback both for a file without PRETTY_NAME and for a file that does not
    // exist; neither case throws.
    EXPECT_EQ(HTTPRequestDecorator::osName(dir / "none"), "Linux");
    EXPECT_EQ(HTTPRequestDecorator::osName(dir / "missing"), "Linux");
    // This one depends on the machine that runs the test, so nothing more than a non-empty name
    // can be expected.
    EXPECT_FALSE(HTTPRequestDecorator::currentOSName().empty());
}

// Holds copies of what the caught error carried, so they outlive the catch block. The default kind
// equals a real case, so kind means something only when thrown is true.
struct GateOutcome {
    bool thrown = false;
    Case kind = Case::upgradeRequired;
    std::string description;
    std::optional<UpgradeRequired> upgrade;
    std::optional<ChannelClosed> closed;
};

// Catches HTTPInterceptionError alone; another exception type would escape and fail the calling
// test. The optional details are copied one by one, since an error carries them only for the
// matching case.
GateOutcome gate(const std::string& body, std::optional<int> status, AppState& state) {
    GateOutcome out;
    try {
        HTTPRequestDecorator::interceptUpgradeRequired(body, status, state);
    } catch (const HTTPInterceptionError& e) {
        out.thrown = true;
        out.kind = e.kind();
        out.description = e.what();
        if (e.upgrade()) out.upgrade = *e.upgrade();
        if (e.closed()) out.closed = *e.closed();
    }
    return out;
}

TEST(HTTPRequestDecoratorTest, OnlyA426IsIntercepted) {
    AppState state;
    // The body names upgrade_required, so it is the status that keeps these calls from throwing.
    // The last entry has no status at all, which counts as not being a 426.
    for (std::optional<int> status : {std::optional<int>(200), std::optional<int>(400), std::optional<int>(503),
                                      std::optional<int>()}) {
        EXPECT_FALSE(gate(R"({"error":"upgrade_required","min_version":2})", status, state).thrown);
    }
    EXPECT_FALSE(state.upgradeRequired.get());
}

TEST(HTTPRequestDecoratorTest, UsableRefusalsThrowAndRecordTheNotice) {
    AppState state;
    const auto upgrade = gate(R"({"error":"upgrade_required","min_version":12,"latest_version":14,"channel":"stable",
        "download_url":"https://kelvora.app/download"})", 426, state);
    ASSERT_TRUE(upgrade.thrown);
    EXPECT_EQ(upgrade.kind, Case::upgradeRequired);
    EXPECT_EQ(upgrade.description, "Upgrade required: client version below min_version=12 (channel=stable)");
    // The body has no release_notes_url, which decodes to nullopt and does not make the refusal
    // malformed.
    const UpgradeRequired expected{12, 14, "stable", "https://kelvora.app/download", std::nullopt};
    // The same notice travels twice: in the exception for the direct caller, and in AppState,
    // where it stays after the throw.
    EXPECT_EQ(upgrade.upgrade, expected);
    EXPECT_EQ(state.upgradeRequired.get(), expected);

    // No discriminator counts as upgrade_required; unsafe links are dropped.
    const auto noDiscriminator = gate(R"j({"min_version":3,"latest_version":4,"channel":"beta",
        "download_url":"http://evil.example/x","release_notes_url":"javascript:alert(1)"})j", 426, state);
    ASSERT_EQ(noDiscriminator.kind, Case::upgradeRequired);
    // The two dropped links end differently, downloadUrl as an empty string and releaseNotesUrl as
    // nullopt, so code that reads them must test each in its own way. A dropped link does not turn
    // the refusal into a malformed one.
    EXPECT_EQ(noDiscriminator.upgrade->downloadUrl, "");
    EXPECT_EQ(noDiscriminator.upgrade->releaseNotesUrl, std::nullopt);

    const auto closed = gate(R"({"error":"channel_closed","channel":"nightly"})", 426, state);
    ASSERT_TRUE(closed.thrown);
    EXPECT_EQ(closed.kind, Case::channelClosed);
    // The words "no message" exist only in the description; the notice in the state keeps nullopt.
    EXPECT_EQ(closed.description, "Channel nightly is closed: no message");
    EXPECT_EQ(state.channelClosed.get(), (ChannelClosed{"nightly", std::nullopt}));
    EXPECT_EQ(gate(R"({"error":"channel_closed","channel":"nightly","message":"Use stable"})", 426, state).description,
              "Channel nightly is closed: Use stable");
}

TEST(HTTPRequestDecoratorTest, UnusableBodiesAreMalformedAfterOneWarning) {
    const std::string unreadable = "The data couldn’t be read because it isn’t in the correct format.";
    // An empty description marks a decode failure: warning is then only a prefix, and the shared
    // unreadable text is added to both expected strings. A filled description means both texts are
    // compared as written.
    struct Row {
        const char* body;
        const char* warning;
        std::string description;
    };
    // The first three rows fail at the envelope: no text, an array, and an error field that is a
    // number. The body {} gets past it, because a missing discriminator counts as
    // upgrade_required, and then fails on its missing fields. The last row shows that the
    // discriminator is matched with regard to case.
    const Row rows[] = {
        {"", "HTTP 426 received but body unparseable (envelope decode): ", ""},
        {"[1,2]", "HTTP 426 received but body unparseable (envelope decode): ", ""},
        {R"({"error":426})", "HTTP 426 received but body unparseable (envelope decode): ", ""},
        {"{}", "HTTP 426 upgrade_required body unparseable: ", ""},
        {R"({"error":"upgrade_required","min_version":"12","latest_version":14,"channel":"c","download_url":"https://a.b"})",
         "HTTP 426 upgrade_required body unparseable: ", ""},
        {R"({"error":"channel_closed"})", "HTTP 426 channel_closed body unparseable: ", ""},
        {R"({"error":"Upgrade_Required"})", "HTTP 426 received с unknown error discriminator: Upgrade_Required",
         "HTTP 426 received but response body unparseable: Unknown 426 error code: Upgrade_Required"},
    };
    for (const auto& row : rows) {
        // Log and state are new for each row, so a warning or notice from one row cannot satisfy
        // or spoil the next.
        testing::LogCapture log;
        AppState state;
        const auto outcome = gate(row.body, 426, state);
        ASSERT_TRUE(outcome.thrown) << row.body;
        EXPECT_EQ(outcome.kind, Case::upgradeRequiredMalformed) << row.body;
        const bool unknown = !row.description.empty();
        const std::string warning = unknown ? row.warning : row.warning + unreadable;
        // Comparing the whole list, not just searching it, makes a second warning fail the row
        // too.
        EXPECT_EQ(log.messages("WARN", "HTTPRequestDecorator"), std::vector<std::string>{warning}) << row.body;
        EXPECT_EQ(outcome.description,
                  unknown ? row.description : "HTTP 426 received but response body unparseable: " + unreadable);
        EXPECT_FALSE(state.upgradeRequired.get());
        EXPECT_FALSE(state.channelClosed.get());
    }
}

TEST(HTTPRequestDecoratorTest, HeaderRedactionHidesEverySensitiveName) {
    const std::map<std::string, std::string> headers{
        {"Authorization", "Bearer a"}, {"X-Refresh-Token", "r"}, {"Set-Cookie", "c"},
        {"Proxy-Authorization", "p"},  {"X-Api-Key", "k"},       {"X-Client-Secret", "s"},
        {"Content-Type", "application/json"}};
    const auto redacted = HTTPRequestDecorator::redactHeaders(headers);
    // Masking replaces values and keeps every name, so the number of headers must not change.
    ASSERT_EQ(redacted.size(), headers.size());
    for (const auto& [name, value] : redacted)
        EXPECT_EQ(value, name == "Content-Type" ? "application/json" : "***") << name;
    // The input is a std::map, ordered by byte value, so Accept (A is 65) comes before cookie (c
    // is 99) and the text is predictable. The lower-case name is masked like its capitalised form.
    EXPECT_EQ(describeHeaders(HTTPRequestDecorator::redactHeaders(std::map<std::string, std::string>{{"cookie", "x"}, {"Accept", "*/*"}})),
              R"(["Accept": "*/*", "cookie": "***"])");
    // HttpHeaders is a sequence of pairs, not a map, and its result keeps that form, hence
    // front().
    EXPECT_EQ(HTTPRequestDecorator::redactHeaders(HttpHeaders{{"AUTHORIZATION", "x"}}).front().second, "***");
}

TEST(HTTPRequestDecoratorTest, BodyRedactionHidesStringValuesOfSensitiveKeys) {
    struct Row {
        std::string body;
        std::string expected;
    };
    const Row rows[] = {
        {R"({"accessToken":"abc","user":"ann"})", R"({"accessToken":"***","user":"ann"})"},
        {R"({"REFRESH_TOKEN" :  "r", "ID_Token":"i"})", R"({"REFRESH_TOKEN" :  "***", "ID_Token":"***"})"},
        {"{\"token\"\n:\t\"t\"}", "{\"token\"\n:\t\"***\"}"},
        {R"({"token":"a\"b\\","next":"keep"})", R"({"token":"***","next":"keep"})"},
        {R"({"token":12,"idToken":{"a":"b"},"access_token":null})", R"({"token":12,"idToken":{"a":"b"},"access_token":null})"},
        {R"({"access_token_hint":"keep","my_token":"keep"})", R"({"access_token_hint":"keep","my_token":"keep"})"},
        {R"({"authorizationCode":"c","code_verifier":"v","client_secret":"s","code":"kept"})",
         R"({"authorizationCode":"***","code_verifier":"***","client_secret":"***","code":"kept"})"},
        {R"({"token":"unterminated)", R"({"token":"unterminated)"},
        {"", ""},
    };
    for (const auto& row : rows) EXPECT_EQ(HTTPRequestDecorator::redactBody(row.body), row.expected) << row.body;

    // A 1 MB value, and a body of many escapes: a linear scan, no recursion.
    const std::string big = "{\"token\":\"" + std::string(1 << 20, 'x') + "\",\"n\":1}";
    // The value is 1 << 20 = 1,048,576 characters long; the key behind it must still come through
    // unchanged.
    EXPECT_EQ(HTTPRequestDecorator::redactBody(big), "{\"token\":\"***\",\"n\":1}");
    std::string escapes;
    // Each turn adds a backslash and a quote, giving 400,000 characters in which no quote ends the
    // value until the one appended after the loop.
    for (int i = 0; i < 200000; ++i) escapes += "\\\"";
    EXPECT_EQ(HTTPRequestDecorator::redactBody("{\"idToken\":\"" + escapes + "\"}"), "{\"idToken\":\"***\"}");
}

} // namespace
} // namespace kelvora
