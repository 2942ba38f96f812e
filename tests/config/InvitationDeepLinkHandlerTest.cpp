/*
 * Checks the life of a pending invitation, which has one copy held in memory by the handler and
 * one stored in UserDefaults as Base64-encoded JSON. setPendingInvitation changes the held copy
 * and signals, persist writes the stored one, and clear drops both. The constructor and
 * reloadFromStorage adopt the stored copy when none is held, so an invitation can be put aside in
 * memory and brought back later.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "config/InvitationDeepLinkHandler.h"
#include "support/Base64.h"
#include "support/FileUtil.h"
#include "support/UserDefaults.h"

namespace kelvora {
namespace {

using Pending = InvitationDeepLinkHandler::PendingInvitation;

const Uuid firstId = Uuid::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
const Uuid secondId = Uuid::fromString("0F8FAD5B-D9CB-469F-A165-70867728950E");

// Undoes both layers of the stored form. A missing key gives nullopt, while text that is not
// Base64 or JSON throws, so the test fails instead of seeing no copy.
std::optional<nlohmann::json> storedJson(const UserDefaults& defaults) {
    const auto text = defaults.string(InvitationDeepLinkHandler::storageKey);
    if (!text) return std::nullopt;
    return nlohmann::json::parse(base64Decode(*text).value());
}

// Wraps any bytes in valid Base64, so a test reaches the JSON decoding with content that persist
// would not write.
void storeRaw(UserDefaults& defaults, const std::string& bytes) {
    defaults.setString(InvitationDeepLinkHandler::storageKey, base64Encode(bytes));
}

// The callback captures this, so a Recorder must stay where it was built. seen is declared before
// connection and is therefore constructed before it and destroyed after it.
struct Recorder {
    explicit Recorder(InvitationDeepLinkHandler& h)
        : connection(h.pendingInvitationChanged.connect([this](const auto& v) { seen.push_back(v); })) {}
    std::vector<std::optional<Pending>> seen;
    Connection connection;
};

TEST(InvitationDeepLinkHandlerTest, StagedInvitationSurvivesARestartOfTheFileStore) {
    TempDir dir{"kelvora-invitation"};
    const auto file = dir.path() / "UserDefaults.json";
    {
        // This scope stands for the first run: store and handler are gone before the same file is
        // opened again. Setting alone would not be enough, as the stored copy is written by
        // persist.
        UserDefaults defaults(file);
        InvitationDeepLinkHandler handler(defaults);
        const Pending invitation{firstId, "tester@example.com"};
        handler.setPendingInvitation(invitation);
        handler.persist(invitation);
    }
    UserDefaults reopened(file);
    InvitationDeepLinkHandler restored(reopened);
    // Stops here if nothing was restored, since the next line dereferences the optional.
    ASSERT_TRUE(restored.pendingInvitation());
    EXPECT_EQ(*restored.pendingInvitation(), (Pending{firstId, "tester@example.com"}));
}

TEST(InvitationDeepLinkHandlerTest, SettingNotifiesOnlyOnChange) {
    UserDefaults defaults;
    InvitationDeepLinkHandler handler(defaults);
    Recorder rec(handler);
    handler.setPendingInvitation(Pending{firstId, std::nullopt});
    handler.setPendingInvitation(Pending{firstId, std::nullopt});      // equal: silent
    handler.setPendingInvitation(Pending{firstId, "a@example.com"});   // e-mail where none was
    handler.setPendingInvitation(Pending{firstId, "b@example.com"});   // another e-mail
    handler.setPendingInvitation(std::nullopt);
    handler.setPendingInvitation(std::nullopt);
    // Six calls give four notifications: the first id, two e-mail changes and the removal.
    ASSERT_EQ(rec.seen.size(), 4u);
    EXPECT_EQ(rec.seen[2], (Pending{firstId, "b@example.com"}));
    EXPECT_FALSE(rec.seen[3]);
    // Setting never writes the store.
    EXPECT_FALSE(defaults.contains(InvitationDeepLinkHandler::storageKey));
}

TEST(InvitationDeepLinkHandlerTest, StoredFormHasUpperCaseIdAndNoEmailKeyWhenAbsent) {
    UserDefaults defaults;
    InvitationDeepLinkHandler handler(defaults);
    // Lower case goes in and upper case comes out, so the stored id does not depend on how it was
    // written. The second persist replaces the whole object.
    handler.persist(Pending{Uuid::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"), std::nullopt});
    EXPECT_EQ(storedJson(defaults), (nlohmann::json{{"invitationId", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}}));
    handler.persist(Pending{secondId, "x@example.com"});
    EXPECT_EQ(storedJson(defaults),
              (nlohmann::json{{"invitationId", secondId.toString()}, {"email", "x@example.com"}}));
}

TEST(InvitationDeepLinkHandlerTest, DecodeTable) {
    struct Case {
        std::string json;
        std::optional<Pending> expected;
    };
    // Bad input gives nullopt rather than an exception: a missing, malformed or non-text id
    // rejects the whole object, as does an array around it. A null email counts as absent, and
    // unknown keys and key order do not matter.
    const std::vector<Case> cases = {
        {R"({"invitationId":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"})", Pending{firstId, std::nullopt}},
        {R"({"invitationId":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","email":null,"other":1})",
         Pending{firstId, std::nullopt}},
        {R"({"email":"a@b.c","invitationId":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})", Pending{firstId, "a@b.c"}},
        {R"({"invitationId":"not-a-uuid"})", std::nullopt},
        {R"({"invitationId":"../../etc"})", std::nullopt},
        {R"({"invitationId":42})", std::nullopt},
        {R"({"email":"a@b.c"})", std::nullopt},
        {R"(["E621E1F8-C36C-495A-93FC-0C247A3E6E5F"])", std::nullopt},
        {"not json", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Pending::decode(c.json), c.expected) << c.json;
}

TEST(InvitationDeepLinkHandlerTest, UndecodableCopyIsNeverAdoptedNorDeleted) {
    for (const std::string bytes : {R"({"invitationId":"not-a-uuid"})", "{broken"}) {
        UserDefaults defaults;
        storeRaw(defaults, bytes);
        // Kept for comparison, as neither construction nor reload may overwrite or delete a copy
        // that cannot be read.
        const auto before = defaults.string(InvitationDeepLinkHandler::storageKey);
        InvitationDeepLinkHandler handler(defaults);
        EXPECT_FALSE(handler.pendingInvitation()) << bytes;
        handler.reloadFromStorage();
        EXPECT_FALSE(handler.pendingInvitation()) << bytes;
        EXPECT_EQ(defaults.string(InvitationDeepLinkHandler::storageKey), before) << bytes;
    }
    // A value that is not even Base64 text reads as no copy too.
    UserDefaults defaults;
    defaults.setString(InvitationDeepLinkHandler::storageKey, "%%%");
    InvitationDeepLinkHandler handler(defaults);
    EXPECT_FALSE(handler.pendingInvitation());
}

TEST(InvitationDeepLinkHandlerTest, ReloadWhileHeldKeepsTheHeldOne) {
    UserDefaults defaults;
    InvitationDeepLinkHandler handler(defaults);
    handler.setPendingInvitation(Pending{firstId, std::nullopt});
    // The store gets a different id from the one in memory, so a reload that adopted the stored
    // copy would show.
    handler.persist(Pending{secondId, std::nullopt});
    Recorder rec(handler);
    handler.reloadFromStorage();
    EXPECT_EQ(handler.pendingInvitation(), (Pending{firstId, std::nullopt}));
    EXPECT_TRUE(rec.seen.empty());
}

TEST(InvitationDeepLinkHandlerTest, SuspendedInvitationComesBackOnReloadUntilCleared) {
    UserDefaults defaults;
    InvitationDeepLinkHandler handler(defaults);
    const Pending invitation{firstId, "t@example.com"};
    handler.setPendingInvitation(invitation);
    handler.persist(invitation);
    handler.setPendingInvitation(std::nullopt); // put off until after sign-in
    EXPECT_TRUE(defaults.contains(InvitationDeepLinkHandler::storageKey));
    // Connected after the removal, so the two signals counted below come from the reload that
    // restores the invitation and from clear. The final reload finds no stored copy and stays
    // silent.
    Recorder rec(handler);
    handler.reloadFromStorage();
    EXPECT_EQ(handler.pendingInvitation(), invitation);
    ASSERT_EQ(rec.seen.size(), 1u);
    handler.clear();
    EXPECT_FALSE(handler.pendingInvitation());
    EXPECT_FALSE(defaults.contains(InvitationDeepLinkHandler::storageKey));
    handler.reloadFromStorage();
    EXPECT_FALSE(handler.pendingInvitation());
    EXPECT_EQ(rec.seen.size(), 2u);
}

} // namespace
} // namespace kelvora
