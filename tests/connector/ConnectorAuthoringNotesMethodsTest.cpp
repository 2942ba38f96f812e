/*
 * Checks the three authoring notes methods, which read, update and delete an application's notes
 * by topic. Each test sends JSON parameters through the fixture's call() or failure() and sets the
 * matching function in `services`, which acts as the notes store. Parameters and the application
 * are checked before the store is reached, and what the store returns or throws is then mapped to
 * a reply or an error code. With none of these functions set, the methods report that notes are
 * not available.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "connector/ConnectorMethodsFixture.h"
#include "support/DateTime.h"

namespace kelvora {
namespace {

class ConnectorAuthoringNotesMethodsTest : public testing::ConnectorMethodsTest {
protected:
    // Puts the application id in front of the given members and adds the comma only if there are
    // some: params("") gives an object with appId alone.
    std::string params(const std::string& members) const {
        return R"({"appId": ")" + appText + "\"" + (members.empty() ? "" : ", " + members) + "}";
    }

    // Builds a store answer whose size matches its text, as "Tap Pay" has 7 bytes. updatedBy is
    // left unset, and the second provenance value, the sync time, is empty, so both appear as null
    // in a reply.
    ConnectorNotesTopic topic(const std::string& name, bool fromServer) const {
        AuthoringNotesTopicDTO dto;
        dto.appId = app.id;
        dto.topic = name;
        dto.kind = "flow";
        dto.description = "How to pay";
        dto.notes = "Tap Pay";
        dto.language = "en";
        dto.size = 7;
        dto.limit = 32768;
        dto.updatedAt = "2025-03-01T08:05:09.250Z";
        dto.id = Uuid::generate();
        return {dto, {fromServer, std::nullopt}};
    }

    bool withTopics = false;
    // Must stay above appText, since members are initialised in declaration order and appText is
    // made from app.id.
    TestedApplication app = storedApplication("Shop");
    // Requests send the id in lower case while replies are compared with app.id.toString(), so the
    // tests also show that the case of an incoming id does not matter.
    std::string appText = lowercased(app.id);
};

TEST_F(ConnectorAuthoringNotesMethodsTest, WithoutTheStoreTheMethodsAreNotAvailable) {
    // Valid parameters and a stored application are used, so the missing store is the only reason
    // left to fail.
    const std::pair<std::int64_t, std::string> unavailable{-32603, "authoring notes are not available"};
    EXPECT_EQ(failure("app.getAuthoringNotes", params("")), unavailable);
    EXPECT_EQ(failure("app.getAuthoringNotes", params(R"("topic": "checkout")")), unavailable);
    EXPECT_EQ(failure("app.updateAuthoringNotes", params(R"("topic": "checkout", "notes": "")")), unavailable);
    EXPECT_EQ(failure("app.deleteAuthoringNotesTopic", params(R"("topic": "checkout")")), unavailable);
}

TEST_F(ConnectorAuthoringNotesMethodsTest, ParameterChecksComeInOrder) {
    // Sent in lower case; the expected messages show it in upper case, so they are built from the
    // parsed id and not from the caller's text.
    const std::string missing = "0000000a-0000-4000-8000-00000000000b";
    struct Case {
        std::string method;
        std::string params;
        std::int64_t code;
        std::string message;
    };
    // Several rows have more than one fault, and the expected message shows which check comes
    // first: appId, then topic, then notes, then whether the application exists. The update with
    // an unknown application and no topic complains about the topic. No store function is set
    // here, so -32020 also shows that the application is looked up before the store is needed.
    const std::vector<Case> cases{
        {"app.getAuthoringNotes", "{}", -32602, "app.getAuthoringNotes requires a valid 'appId' (from apps.list)"},
        {"app.updateAuthoringNotes", R"({"notes": 1})", -32602,
         "app.updateAuthoringNotes requires a valid 'appId' (from apps.list)"},
        {"app.deleteAuthoringNotesTopic", R"({"appId": 7})", -32602,
         "app.deleteAuthoringNotesTopic requires a valid 'appId' (from apps.list)"},
        {"app.getAuthoringNotes", R"({"appId": ")" + missing + R"("})", -32020,
         "application 0000000A-0000-4000-8000-00000000000B not found"},
        {"app.updateAuthoringNotes", R"({"appId": ")" + missing + R"(", "notes": ""})", -32602,
         "app.updateAuthoringNotes requires 'topic' (lowercase kebab slug, e.g. checkout-flow)"},
        {"app.updateAuthoringNotes", params(R"("topic": "checkout")"), -32602,
         "app.updateAuthoringNotes requires 'notes' (string; may be empty to clear the body)"},
        {"app.updateAuthoringNotes", R"({"appId": ")" + missing + R"(", "topic": "t", "notes": ""})", -32020,
         "application 0000000A-0000-4000-8000-00000000000B not found"},
        {"app.deleteAuthoringNotesTopic", params(R"("topic": "")"), -32602, "app.deleteAuthoringNotesTopic requires 'topic'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failure(c.method, c.params), std::make_pair(c.code, c.message)) << c.method << " " << c.params;
}

TEST_F(ConnectorAuthoringNotesMethodsTest, IndexAndTopicReplies) {
    // One function serves both replies: it reads `withTopics` at each call, so the test switches
    // the list by changing the flag.
    services->getAppNotesIndexRemote = [this](const Uuid& appId, std::stop_token) {
        EXPECT_EQ(appId, app.id);
        ConnectorNotesIndex index;
        index.dto.appId = app.id;
        index.dto.language = "en";
        index.dto.maxBytesPerTopic = 32768;
        index.dto.maxTopics = 500;
        index.dto.notesRevision = 9;
        if (withTopics)
            index.dto.topics = {{"checkout", "flow", "How to pay", 7, std::string("2025-03-01T08:05:09Z"), "ann", Uuid::generate()},
                                {"login", "screen", "", 0, std::nullopt, std::nullopt, std::nullopt}};
        // These milliseconds are 2025-03-01T08:05:09.250Z, the syncedAt value expected below.
        index.provenance = {true, TimePoint{std::chrono::milliseconds(1'740'816'309'250)}};
        return index;
    };
    withTopics = false;
    // For reading, an empty topic means the index, whereas the delete method refuses it. The reply
    // counts the topics itself and leaves out notesRevision.
    EXPECT_EQ(text(call("app.getAuthoringNotes", params(R"("topic": "")"))),
              R"({"appId":")" + app.id.toString() +
                  R"(","language":"en","maxBytesPerTopic":32768,"maxTopics":500,"source":"server",)"
                  R"("syncedAt":"2025-03-01T08:05:09.250Z","topicCount":0,"topics":[]})");
    withTopics = true;
    // A topic that is not a string is treated as absent and gives the index as well. Times are
    // rewritten with milliseconds, so "08:05:09Z" becomes "08:05:09.000Z", and a missing time
    // becomes null. The author and the id of an entry are not passed on.
    EXPECT_EQ(text(*call("app.getAuthoringNotes", params(R"("topic": 5)")).member("topics")),
              R"([{"description":"How to pay","kind":"flow","size":7,"topic":"checkout","updatedAt":"2025-03-01T08:05:09.000Z"},)"
              R"({"description":"","kind":"screen","size":0,"topic":"login","updatedAt":null}])");

    // fromServer is false here, so the source must read "local" and syncedAt null. The topic's own
    // id does not appear in the reply.
    services->getAppNotesTopicRemote = [this](const Uuid&, const std::string& name, std::stop_token) {
        return topic(name, false);
    };
    EXPECT_EQ(text(call("app.getAuthoringNotes", params(R"("topic": "checkout")"))),
              R"({"appId":")" + app.id.toString() +
                  R"(","description":"How to pay","kind":"flow","language":"en","limit":32768,"notes":"Tap Pay",)"
                  R"("size":7,"source":"local","syncedAt":null,"topic":"checkout","updatedAt":"2025-03-01T08:05:09.250Z",)"
                  R"("updatedBy":null})");

    // A plain exception from the store becomes -32603, with its text placed after a phrase naming
    // the step and the topic.
    services->getAppNotesTopicRemote = [](auto&&...) -> ConnectorNotesTopic { throw std::runtime_error("timeout"); };
    EXPECT_EQ(failure("app.getAuthoringNotes", params(R"("topic": "checkout")")),
              std::make_pair(std::int64_t{-32603}, std::string("could not fetch topic 'checkout' on the server: timeout")));
    services->getAppNotesIndexRemote = [](auto&&...) -> ConnectorNotesIndex { throw std::runtime_error("locked"); };
    EXPECT_EQ(failure("app.getAuthoringNotes", params("")),
              std::make_pair(std::int64_t{-32603}, std::string("could not fetch the notes index on the server: locked")));
}

TEST_F(ConnectorAuthoringNotesMethodsTest, UpdateMapsTheStoreRefusalsAndPassesTheOptionalTexts) {
    std::vector<std::tuple<std::string, std::string, std::optional<std::string>, std::optional<std::string>>> writes;
    services->updateAppNotesTopicRemote = [&](const Uuid&, const std::string& name, const std::string& notes,
                                              const std::optional<std::string>& kind,
                                              const std::optional<std::string>& description, std::stop_token) {
        // The store decides what a valid name is. Its refusal has an exception type of its own, so
        // that the method can tell a caller's mistake from a failure of the store.
        if (name != "checkout")
            throw ConnectorNotesRefusal("'" + name + "' is not a valid topic name. Use lowercase letters, digits and "
                                        "hyphens, for example 'checkout-flow'.");
        if (notes == "huge") throw std::runtime_error("HTTP 500");
        writes.emplace_back(name, notes, kind, description);
        return topic(name, true);
    };
    // Empty notes are a valid value and reach the store as an empty string. A kind of the wrong
    // type is not an error: 3 arrives as no value, while the description is passed on.
    EXPECT_EQ(*call("app.updateAuthoringNotes", params(R"("topic": "checkout", "notes": "", "kind": 3, "description": "d")"))
                   .member("source")
                   ->asString(),
              "server");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], std::make_tuple(std::string("checkout"), std::string(""), std::optional<std::string>(),
                                         std::optional<std::string>("d")));
    // A ConnectorNotesRefusal becomes -32602 and its text is sent unchanged, without the "could
    // not save" phrase that other exceptions get.
    EXPECT_EQ(failure("app.updateAuthoringNotes", params(R"("topic": "Checkout Flow", "notes": "x")")),
              std::make_pair(std::int64_t{-32602},
                             std::string("'Checkout Flow' is not a valid topic name. Use lowercase letters, digits and "
                                         "hyphens, for example 'checkout-flow'.")));
    EXPECT_EQ(failure("app.updateAuthoringNotes", params(R"("topic": "checkout", "notes": "huge")")),
              std::make_pair(std::int64_t{-32603}, std::string("could not save topic 'checkout' on the server: HTTP 500")));
    // Both failing calls throw before the write is recorded, so the count stays at 1.
    EXPECT_EQ(writes.size(), 1u);
}

TEST_F(ConnectorAuthoringNotesMethodsTest, DeleteRepliesTheStoresFlag) {
    // The store's answer carries a message besides the flag; the reply keeps just the flag, the
    // topic and the application id.
    services->deleteAppNotesTopicRemote = [this](const Uuid&, const std::string& name, std::stop_token) {
        if (name == "broken") throw std::runtime_error("gone away");
        return DeleteNotesTopicResponseDTO{app.id, name, false, std::string("not found")};
    };
    // Deleting a topic that does not exist is a normal reply with deleted false, not an error, so
    // callers have to look at the flag.
    EXPECT_EQ(text(call("app.deleteAuthoringNotesTopic", params(R"("topic": "checkout")"))),
              R"({"appId":")" + app.id.toString() + R"(","deleted":false,"topic":"checkout"})");
    EXPECT_EQ(failure("app.deleteAuthoringNotesTopic", params(R"("topic": "broken")")),
              std::make_pair(std::int64_t{-32603}, std::string("could not delete topic 'broken' on the server: gone away")));
}

} // namespace
} // namespace kelvora
