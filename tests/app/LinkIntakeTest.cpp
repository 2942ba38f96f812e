/*
 * Feeds raw links and launch data into LinkIntake, ForwardedLaunch and LaunchLineReader and
 * compares the full outcome. For links that is the order of the callbacks, the invitations staged
 * and the exact log lines. For launches it follows the road of a second process: pick a URL and a
 * token, write them as one JSON line, cut received bytes back into lines and parse them.
 */
#include <gtest/gtest.h>

#include "app/instance/ForwardedLaunch.h"
#include "app/instance/LinkIntake.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

// Keeps the id as text so that its spelling is compared too: it is staged in upper case although
// kIntakeId is lower case.
struct StagedInvitation {
    std::string id;
    std::optional<std::string> email;
    friend bool operator==(const StagedInvitation&, const StagedInvitation&) = default;
};

// Both callbacks write to one event list, so a test can check their order and not just that they
// ran. They capture this, so a bed must not be moved.
struct IntakeBed {
    std::vector<std::string> events;
    std::vector<StagedInvitation> staged;
    LinkIntake intake{[this] { events.push_back("activate"); },
                      [this](const Uuid& id, const std::optional<std::string>& email) {
                          events.push_back("stage");
                          staged.push_back({id.toString(), email});
                      }};
};

constexpr const char* kIntakeId = "9f1c2a3b-4d5e-4f60-8a7b-1c2d3e4f5a6b";

TEST(LinkIntakeTest, SchemeUrlActivatesThenStagesWithItsLogLines) {
    IntakeBed bed;
    testing::LogCapture log;
    const std::string url = std::string("kelvora://invite?id=") + kIntakeId;
    bed.intake.handleCustomSchemeURL(url);
    EXPECT_EQ(bed.events, (std::vector<std::string>{"activate", "stage"}));
    EXPECT_EQ(bed.staged, (std::vector<StagedInvitation>{{"9F1C2A3B-4D5E-4F60-8A7B-1C2D3E4F5A6B", std::nullopt}}));
    EXPECT_EQ(log.category("AppLifecycle"),
              (std::vector<std::string>{"INFO 🔗 Custom URL scheme deep-link received: " + url,
                                        "INFO 🔗 Invite deep-link parsed: id=9F1C2A3B-4D5E-4F60-8A7B-1C2D3E4F5A6B email=nil"}));
}

TEST(LinkIntakeTest, UnknownSchemeUrlWarnsWithTheWholeUrlAfterActivating) {
    IntakeBed bed;
    testing::LogCapture log;
    // Scheme and host are right but the id is missing, which ends like an unknown host:
    // activation, a warning, nothing staged.
    bed.intake.handleCustomSchemeURL("kelvora://invite");
    EXPECT_EQ(bed.events, (std::vector<std::string>{"activate"}));
    EXPECT_TRUE(log.contains("WARN", "AppLifecycle", "🔗 Unknown deep-link host or scheme: kelvora://invite")) << log.dump();
}

TEST(LinkIntakeTest, UniversalLinkOutcomes) {
    testing::LogCapture log;
    IntakeBed bed;
    // No link at all stays silent, while an unreadable link still activates and logs.
    bed.intake.handleUniversalLink(std::nullopt);
    EXPECT_TRUE(bed.events.empty());
    EXPECT_TRUE(log.category("AppLifecycle").empty());

    const std::string good = std::string("https://kelvora.app/invite/") + kIntakeId + "?email=t@x.io";
    bed.intake.handleUniversalLink(good);
    // The path must begin with /invite/, so the prefix en rejects a link whose id is good.
    bed.intake.handleUniversalLink(std::string("https://kelvora.app/en/invite/") + kIntakeId);
    // %zz is no valid percent escape, so this link fails before its path is looked at.
    bed.intake.handleUniversalLink(std::string("https://kelvora.app/%zz"));
    EXPECT_EQ(bed.events, (std::vector<std::string>{"activate", "stage", "activate", "activate"}));
    EXPECT_EQ(bed.staged, (std::vector<StagedInvitation>{{"9F1C2A3B-4D5E-4F60-8A7B-1C2D3E4F5A6B", "t@x.io"}}));
    EXPECT_EQ(log.category("AppLifecycle"),
              (std::vector<std::string>{
                  "INFO 🔗 Universal Link received: " + good,
                  "INFO 🔗 Parsed invitation: id=9F1C2A3B-4D5E-4F60-8A7B-1C2D3E4F5A6B email=t@x.io",
                  std::string("INFO 🔗 Universal Link received: https://kelvora.app/en/invite/") + kIntakeId,
                  std::string("WARN 🔗 Universal Link doesn't match /invite/{uuid} pattern: /en/invite/") + kIntakeId,
                  "INFO 🔗 Universal Link received: https://kelvora.app/%zz",
                  "WARN 🔗 Failed to parse Universal Link URL"}));
}

TEST(LinkIntakeTest, OpenSendsWebLinksToTheUniversalRule) {
    IntakeBed bed;
    // The upper-case scheme shows that the choice of rule ignores case. This rule reads the id
    // from the path, the other from the query.
    bed.intake.open(std::string("HTTPS://kelvora.app/invite/") + kIntakeId);
    bed.intake.open(std::string("kelvora://invite?id=") + kIntakeId + "&email=s@x.io");
    ASSERT_EQ(bed.staged.size(), 2u);
    EXPECT_EQ(bed.staged[1].email, "s@x.io");
}

TEST(ForwardedLaunchTest, LineRoundTripAndMalformedLines) {
    // The quote in the token makes the round trip depend on JSON escaping.
    const ForwardedLaunch launch{"kelvora://invite?id=1", "tok\"en"};
    const auto line = launch.toLine();
    ASSERT_TRUE(line.ends_with("\n"));
    EXPECT_EQ(ForwardedLaunch::parseLine(line.substr(0, line.size() - 1)), launch);
    EXPECT_EQ(ForwardedLaunch::parseLine("{}"), ForwardedLaunch{});
    // A null url counts as absent and an unknown key is ignored, whereas a known key of the wrong
    // type fails the whole line below.
    EXPECT_EQ(ForwardedLaunch::parseLine(R"({"url":null,"extra":3})"), ForwardedLaunch{});
    for (const char* bad : {"", "not json", "[1]", R"({"url":5})", R"({"activationToken":{}})", "\"text\""})
        EXPECT_EQ(ForwardedLaunch::parseLine(bad), std::nullopt) << bad;
}

TEST(ForwardedLaunchTest, TakesTheFirstUrlArgumentAndTheActivationToken) {
    ProcessInfo process;
    // The program path and the switches are passed over, and the second URL is ignored because the
    // first one wins.
    process.arguments = {"/usr/bin/kelvora", "--app-mode", "-x", "kelvora://invite?id=1", "https://later"};
    process.environment = {{"DESKTOP_STARTUP_ID", "startup"}, {"XDG_ACTIVATION_TOKEN", "xdg"}};
    EXPECT_EQ(ForwardedLaunch::fromProcess(process), (ForwardedLaunch{"kelvora://invite?id=1", "xdg"}));
    process.arguments = {"/usr/bin/kelvora", "/home/me/file.txt", "staging"};
    // An empty XDG token counts as missing, so the startup id takes its place. A file path and a
    // bare word are not taken as URLs.
    process.environment = {{"XDG_ACTIVATION_TOKEN", ""}, {"DESKTOP_STARTUP_ID", "startup"}};
    EXPECT_EQ(ForwardedLaunch::fromProcess(process), (ForwardedLaunch{std::nullopt, "startup"}));
}

TEST(ForwardedLaunchTest, ReaderCutsLinesAndDropsOverlongOnes) {
    LaunchLineReader reader;
    EXPECT_TRUE(reader.append("{\"url\":").empty());
    EXPECT_EQ(reader.append("\"a\"}\n{}\npart"), (std::vector<std::string>{"{\"url\":\"a\"}", "{}"}));
    // 100 KiB without a newline, in pieces, then its end and a good line.
    const std::string chunk(4096, 'x');
    // 25 pieces of 4096 bytes pass the cap many times over, yet the whole line counts as one drop,
    // and its late end "tail" is dropped with it.
    for (int i = 0; i < 25; ++i) EXPECT_TRUE(reader.append(chunk).empty());
    EXPECT_EQ(reader.append("tail\n{\"url\":\"b\"}\n"), (std::vector<std::string>{"{\"url\":\"b\"}"}));
    EXPECT_EQ(reader.droppedLines(), 1u);

    // The cap counts the newline: 8191 bytes pass, 8192 do not.
    LaunchLineReader edge;
    const std::string fits(ForwardedLaunch::maxLineBytes - 1, 'y');
    EXPECT_EQ(edge.append(fits + "\n" + fits + "y\n"), (std::vector<std::string>{fits}));
    EXPECT_EQ(edge.droppedLines(), 1u);
}

} // namespace
} // namespace kelvora
