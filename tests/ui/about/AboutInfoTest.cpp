#include "ui/about/AboutInfo.h"

#include <gtest/gtest.h>

#include "auth/AuthModel.h"
#include "config/AppEnvironment.h"
#include "config/BundleInfo.h"
#include "support/MachineFacts.h"
#include "support/Text.h"

namespace kelvora::ui {
namespace {

// The answers are constants because the summary test compares them word for word. Only the model
// is a field, so that a test can blank it.
struct FakeMachineFacts : MachineFacts {
    std::string osVersion() const override { return "Debian GNU/Linux 12 (bookworm) \u00B7 6.1.0"; }
    std::string machineModel() const override { return model; }
    std::string architecture() const override { return "x86_64"; }
    std::string localeIdentifier() const override { return "en_GB"; }
    std::string timeZoneIdentifier() const override { return "Europe/London"; }
    std::string model = "Acme Box";
};

// The build string is spliced into the JSON without escaping, so it must not contain quotes,
// backslashes or control characters.
AboutInfo gathered(const std::string& build, AppMode mode = AppMode::staging, const AuthState& auth = AuthState::idle(),
                   const FakeMachineFacts& facts = {}) {
    AppEnvironment environment;
    environment.environment = mode;
    environment.displayName = "Kelvora";
    environment.channel = "beta";
    environment.bundleID = "com.kelvora.mac";
    environment.apiBaseURL = "https://api.example.test";
    environment.webBaseURL = "https://example.test";
    const auto bundle = BundleInfo::parse(R"({"CFBundleShortVersionString":"1.4.0","CFBundleVersion":")" + build +
                                          R"(","SUPPORT_EMAIL":"help@example.test"})");
    return AboutInfo::gather(environment, bundle, facts, auth);
}

// A build counts as a date from 1600000000 to 4000000000, both ends included. One leading plus and
// surrounding spaces or tabs are accepted; a second plus or a trailing newline is not. The
// twenty-digit case exceeds 64 bits and must give no date instead of wrapping into the range.
TEST(AboutInfoTest, BuildDateBounds) {
    const struct {
        std::string build;
        bool dated;
    } cases[] = {
        {"1599999999", false}, {"1600000000", true}, {"4000000000", true}, {"4000000001", false},
        {"-1700000000", false}, {"+1700000000", true}, {" \t1700000000 \t", true}, {"1700000000\n", false},
        {"1.2.3", false},       {"", false},          {"++1700000000", false}, {"99999999999999999999", false},
    };
    for (const auto& c : cases) {
        AboutInfo info;
        // Set directly instead of through gathered(), because JSON strings may not hold the raw
        // tabs and newline of these cases.
        info.build = c.build;
        EXPECT_EQ(info.buildDate().has_value(), c.dated) << "'" << c.build << "'";
    }
}

TEST(AboutInfoTest, DatedBuildRendersInUtcAndFixesTheCopyrightYear) {
    const auto info = gathered("1700000000");
    // This moment lies in March 2030. The dated build ignores it and keeps 2023, while the undated
    // one below has no year of its own and takes 2030 from it.
    const auto later = TimePoint(std::chrono::seconds(1'900'000'000));
    EXPECT_EQ(info.buildDateUTC(), "2023-11-14 22:13 UTC");
    EXPECT_EQ(info.copyrightYear(later), 2023);
    // The character before PM is a narrow no-break space, so an ordinary space would fail the
    // comparison.
    EXPECT_EQ(info.localizedBuildDate("en_US", "UTC"), std::optional<std::string>("Nov 14, 2023, 10:13\u202FPM"));

    const auto undated = gathered("1.2.3");
    EXPECT_EQ(undated.buildDateUTC(), std::nullopt);
    EXPECT_EQ(undated.localizedBuildDate("en_US", "UTC"), std::nullopt);
    EXPECT_EQ(undated.copyrightYear(later), 2030);
}

TEST(AboutInfoTest, SummaryLines) {
    const auto datedText = gathered("1700000000").summaryText();
    const auto dated = text::split(datedText, '\n', false);
    // ASSERT stops the test here on a wrong count, before the indexing below could run past the
    // end.
    ASSERT_EQ(dated.size(), 10u);
    EXPECT_EQ(dated[0], "Kelvora");
    EXPECT_EQ(dated[1], "Version: 1.4.0 (1700000000)");
    EXPECT_EQ(dated[2], "Built: 2023-11-14 22:13 UTC");
    EXPECT_EQ(dated[3], "Variant: Staging \u00B7 channel beta");
    EXPECT_EQ(dated[4], "Bundle ID: com.kelvora.mac");
    EXPECT_EQ(dated[5], "Backend: https://api.example.test");
    EXPECT_EQ(dated[6], "OS: Debian GNU/Linux 12 (bookworm) \u00B7 6.1.0");
    EXPECT_EQ(dated[7], "Machine: Acme Box \u00B7 x86_64");
    EXPECT_EQ(dated[8], "Locale: en_GB \u00B7 Time zone: Europe/London");
    EXPECT_EQ(dated[9], "Account: not signed in");

    const auto undatedText = gathered("1.2.3", AppMode::production).summaryText();
    const auto undated = text::split(undatedText, '\n', false);
    // Without a date the "Built" line is dropped, not left blank, so there are nine lines and the
    // variant moves up from index 3 to 2.
    ASSERT_EQ(undated.size(), 9u);
    EXPECT_EQ(undated[2], "Variant: Production \u00B7 channel beta");
}

TEST(AboutInfoTest, AccountAndMissingFacts) {
    AuthSession session;
    session.user.email = "tester@example.test";
    AuthState signedIn;
    signedIn.kind = AuthState::Kind::authenticated;
    signedIn.session = session;
    // The leading newline in the expected ending makes sure the account is a whole line and the
    // last one.
    EXPECT_TRUE(gathered("1", AppMode::local, signedIn).summaryText().ends_with("\nAccount: tester@example.test"));
    // A signed-in session without an email address must read the same as no session.
    session.user.email.reset();
    signedIn.session = session;
    EXPECT_TRUE(gathered("1", AppMode::local, signedIn).summaryText().ends_with("\nAccount: not signed in"));

    FakeMachineFacts noModel;
    noModel.model.clear();
    // An empty model becomes the word "unknown", whereas a version or build absent from the bundle
    // becomes a dash, as checked below.
    EXPECT_EQ(gathered("1", AppMode::local, AuthState::idle(), noModel).machineModel, "unknown");

    AppEnvironment environment;
    const auto info = AboutInfo::gather(environment, BundleInfo(), FakeMachineFacts{}, AuthState::idle());
    EXPECT_EQ(info.version, "\u2014");
    EXPECT_EQ(info.build, "\u2014");
}

TEST(AboutInfoTest, SupportMailLinkIsPercentEncoded) {
    const auto info = gathered("1700000000");
    const auto url = info.supportMailURL();
    // The body starts with two line breaks (%0A%0A), leaving room to write above the "---" line,
    // and the summary text follows. Parentheses and colons are encoded too: "(1700000000)" becomes
    // %281700000000%29.
    EXPECT_TRUE(url.starts_with("mailto:help@example.test?subject=Kelvora%201.4.0%20%281700000000%29&body=%0A%0A---%0AKelvora%0AVersion%3A%20"))
        << url;
    // A plus stands for a space only in form encoding; in a mailto link it would show up as a
    // literal plus, so spaces have to be %20.
    EXPECT_EQ(url.find('+'), std::string::npos);
    EXPECT_EQ(url.find(' '), std::string::npos);

    auto odd = info;
    // An address with a space falls back to a bare link: the address stays unencoded, and subject
    // and body are left out.
    odd.supportEmail = "help desk@example.test";
    EXPECT_EQ(odd.supportMailURL(), "mailto:help desk@example.test");
}

} // namespace
} // namespace kelvora::ui
