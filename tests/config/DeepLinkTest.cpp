#include <gtest/gtest.h>

#include "config/DeepLink.h"

namespace kelvora {
namespace {

// The same id in lower and upper case: links may use either, and toString gives upper case.
constexpr const char* kInviteId = "9f1c2a3b-4d5e-4f60-8a7b-1c2d3e4f5a6b";
constexpr const char* kInviteIdUpper = "9F1C2A3B-4D5E-4F60-8A7B-1C2D3E4F5A6B";

struct SchemeCase {
    std::string url;
    bool invite;
    std::optional<std::string> email;
};

TEST(DeepLinkTest, SchemeUrlsTable) {
    const std::string id = kInviteId;
    const std::vector<SchemeCase> cases = {
        {"kelvora://invite?id=" + id + "&email=a@b.io", true, "a@b.io"},
        {"KELVORA://INVITE?id=" + id, true, std::nullopt},                  // scheme and host without case
        {"kelvora://invite?id=" + std::string(kInviteIdUpper), true, std::nullopt},
        {"kelvora://invite?ID=" + id, false, std::nullopt},                 // item names with case
        {"kelvora://invite?id=" + id + "&id=00000000-0000-0000-0000-000000000001", true, std::nullopt},
        {"kelvora://invite?id=" + id + "&email&email=second@b.io", true, "second@b.io"}, // valueless skipped
        {"kelvora://invite?id=" + id + "&email=", true, ""},
        {"kelvora://invite?id=" + id + "&email=a%2Bb%40c.io", true, "a+b@c.io"},
        {"kelvora://invite/ignored/path?id=" + id, true, std::nullopt},     // the path is not read
        {"kelvora://invite", false, std::nullopt},
        {"kelvora://invite?id=not-a-uuid", false, std::nullopt},
        {"kelvora://invite?id=" + id.substr(1), false, std::nullopt},
        {"kelvora://join?id=" + id, false, std::nullopt},
        {"kelvora:invite?id=" + id, false, std::nullopt},                   // no host
        {"https://kelvora.app/invite?id=" + id, false, std::nullopt},
        {"invite?id=" + id, false, std::nullopt},
        {"", false, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto link = DeepLink::parse(c.url);
        if (c.invite) {
            // A wrong kind ends the test, because the id and e-mail below have a meaning just for
            // an invite.
            ASSERT_EQ(link.kind, DeepLink::Kind::invite) << c.url;
            EXPECT_EQ(link.id.toString(), kInviteIdUpper) << c.url;
            EXPECT_EQ(link.email, c.email) << c.url;
        } else {
            EXPECT_EQ(link.kind, DeepLink::Kind::unknown) << c.url;
            // An unknown link keeps the URL unchanged, even an empty one.
            EXPECT_EQ(link.text, c.url);
        }
    }
}

TEST(DeepLinkTest, FirstOfTwoIdsWins) {
    // The two ids are swapped compared with the table row, which shows that position decides and
    // not the value.
    const auto link = DeepLink::parse("kelvora://invite?id=00000000-0000-0000-0000-000000000001&id=" + std::string(kInviteId));
    EXPECT_EQ(link.id.toString(), "00000000-0000-0000-0000-000000000001");
}

struct WebCase {
    std::string url;
    DeepLink::UniversalLink::Outcome outcome;
    std::optional<std::string> email;
    std::string path;
};

TEST(DeepLinkTest, UniversalLinksTable) {
    using O = DeepLink::UniversalLink::Outcome;
    const std::string id = kInviteId;
    // A match needs exactly two path segments, "invite" in lower case and a UUID. Empty segments
    // are dropped, so //invite// and a trailing slash pass, and the host and port do not matter. A
    // readable URL with another path is a mismatch, while a bad escape such as %zz or a raw space
    // makes it unparsable.
    const std::vector<WebCase> cases = {
        {"https://kelvora.app/invite/" + id + "?email=a@b.io", O::invite, "a@b.io", "/invite/" + id},
        {"https://other.example:8443/invite/" + id + "/", O::invite, std::nullopt, "/invite/" + id + "/"},
        {"http://x/invite/" + std::string(kInviteIdUpper), O::invite, std::nullopt, ""},
        {"https://x/invite/" + id + "?email=", O::invite, "", ""},
        // The first "email" item decides, valueless or not (the scheme URL skips it).
        {"https://x/invite/" + id + "?email&email=second@b.io", O::invite, std::nullopt, ""},
        {"https://x/invite/" + id + "?EMAIL=a@b.io", O::invite, std::nullopt, ""},
        {"https://x//invite//" + id, O::invite, std::nullopt, ""},
        {"https://x/Invite/" + id, O::mismatch, std::nullopt, "/Invite/" + id},
        {"https://x/en/invite/" + id, O::mismatch, std::nullopt, "/en/invite/" + id},
        {"https://x/invite", O::mismatch, std::nullopt, "/invite"},
        {"https://x/invite/12345", O::mismatch, std::nullopt, "/invite/12345"},
        {"https://x/invite/" + id + "/more", O::mismatch, std::nullopt, "/invite/" + id + "/more"},
        {"https://x/invite/%zz", O::unparsable, std::nullopt, ""},
        {"https://x/invite/ " + id, O::unparsable, std::nullopt, ""},
        {"no scheme here", O::unparsable, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const auto link = DeepLink::parseUniversalLink(c.url);
        EXPECT_EQ(link.outcome, c.outcome) << c.url;
        if (c.outcome == O::invite) {
            EXPECT_EQ(link.id.toString(), kInviteIdUpper) << c.url;
            EXPECT_EQ(link.email, c.email) << c.url;
        }
        // An empty expected path means the row leaves the path unchecked; a given one must come
        // back as written, trailing slash included.
        if (!c.path.empty()) {
            EXPECT_EQ(link.path, c.path) << c.url;
        }
    }
}

} // namespace
} // namespace kelvora
