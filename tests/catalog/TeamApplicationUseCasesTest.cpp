/*
 * Checks that creating or updating a team application changes the local record and queues one
 * outbox row for it. The tests act through the two use cases, which share one repository, then
 * read the record back and decode the payload of the queued row. Refused calls are checked from
 * the other side: neither a record nor a row may appear. Log texts are matched as well, so
 * rewording a message in a use case breaks these tests.
 */
#include <latch>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CatalogTestSupport.h"
#include "catalog/TeamCreateApplicationUseCase.h"
#include "catalog/TeamUpdateApplicationUseCase.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

class TeamApplicationUseCasesTest : public testing::CatalogTest {
protected:
    // Read through the lambda given to the create use case, so a test changes the signed-in user
    // by assigning or resetting this member, without building the use case again.
    std::optional<std::string> user = "user-7";
    TeamCreateApplicationUseCase create{applications, localWrite(), [this] { return user; }};
    TeamUpdateApplicationUseCase update{applications, localWrite()};

    // Gives false when the create was accepted, in which case the application really is stored and
    // its row queued. A TeamApiError of another kind still returns true, but fails the test
    // through the expectations.
    bool refusedAsDuplicate(const std::string& name) {
        try {
            create.execute(name, "", "");
            return false;
        } catch (const TeamApiError& e) {
            EXPECT_EQ(e.kind(), TeamApiError::Case::duplicateName);
            EXPECT_STREQ(e.what(), "An entity with this name already exists.");
            return true;
        }
    }
};

TEST_F(TeamApplicationUseCasesTest, CreatesAPendingApplicationAtVersionZero) {
    testing::LogCapture log;
    const auto created = create.execute("Shop", "", "");
    EXPECT_EQ(applications.fetch(created.id), created);
    EXPECT_EQ(created.appName, "Shop");
    EXPECT_EQ(created.tag, "");
    EXPECT_EQ(created.version, 0);
    EXPECT_EQ(created.syncStateRaw, "pending");
    EXPECT_EQ(created.sharingScopeRaw, "team");
    EXPECT_EQ(created.ownerID, "user-7");
    EXPECT_EQ(created.registrationDate, clock.now());
    EXPECT_FALSE(created.isHidden);
    const auto row = onlyRow(TeamOutboxEntityType::testedApplication, created.id, TeamOutboxOperation::create);
    // Compared as parsed JSON, so key order does not matter but an extra key does: the blank tag
    // and description must be left out, not sent as empty strings.
    EXPECT_EQ(nlohmann::json::parse(row.payloadJSON),
              nlohmann::json({{"appName", "Shop"}, {"id", created.id.toString()}}));
    EXPECT_TRUE(log.contains("INFO", "TeamCreateApplicationUseCase",
                             "Creating team application locally: Shop (clientId=" + created.id.toString() + ")"));

    user.reset();
    const auto second = create.execute("Admin", "beta", "Back office");
    EXPECT_EQ(second.ownerID, std::nullopt);
    // The row of the first create is still queued, so the new one is read from the back.
    EXPECT_EQ(CreateApplicationRequestDTO::decode(queuedRows().back().payloadJSON),
              (CreateApplicationRequestDTO{"Admin", "beta", "Back office", second.id}));
}

TEST_F(TeamApplicationUseCasesTest, RefusesOnlyTheNamesOfActiveApplicationsIgnoringLetterCase) {
    storedApplication("Shop");
    storedApplication("Hidden", true, false);
    storedApplication("Archived", false, true);
    struct Case {
        std::string name;
        bool refused;
    };
    // "Shop " is accepted because the trailing space makes it another name: nothing is trimmed
    // before comparing. "ARCHIVED" would be refused if archived records counted.
    const std::vector<Case> cases{
        {"Shop", true}, {"sHOP", true}, {"Shop ", false}, {"Hidden", false}, {"ARCHIVED", false},
    };
    for (const auto& c : cases) {
        testing::LogCapture log;
        EXPECT_EQ(refusedAsDuplicate(c.name), c.refused) << c.name;
        EXPECT_EQ(log.contains("INFO", "TeamCreateApplicationUseCase",
                               "Create rejected locally — duplicate name '" + c.name + "'"),
                  c.refused);
    }
    // Three accepted; the refused ones wrote nothing.
    EXPECT_EQ(queuedRows().size(), 3u);
    // Three stored at the start and three accepted make six; the hidden and the archived ones are
    // counted here.
    EXPECT_EQ(applications.fetchAll(true).size(), 6u);
}

TEST_F(TeamApplicationUseCasesTest, TwoCreatesOfOneNameAtOnceStoreOneApplication) {
    // Holds each thread until the other has arrived, so the two creates overlap as much as
    // possible. Looking up the name and storing the record must act as one step, or both threads
    // could find the name free.
    std::latch start(2);
    std::atomic<int> refused{0};
    auto attempt = [&] {
        start.arrive_and_wait();
        // An exception leaving a thread function calls std::terminate, so the refusal has to be
        // caught inside the attempt.
        try {
            create.execute("Shop", "", "");
        } catch (const TeamApiError& e) {
            if (e.kind() == TeamApiError::Case::duplicateName) ++refused;
        }
    };
    {
        // The destructors of the two jthreads join at the end of this block, so the counts below
        // are read after both attempts are over.
        std::jthread a(attempt), b(attempt);
    }
    EXPECT_EQ(refused.load(), 1);
    EXPECT_EQ(applications.fetchAll(true).size(), 1u);
    EXPECT_EQ(queuedRows().size(), 1u);
}

TEST_F(TeamApplicationUseCasesTest, UpdateKeepsTheVersionAndSendsItAsTheBase) {
    auto app = storedApplication("Shop");
    app.version = 3;
    app.tag = "old";
    applications.save(app);
    // Without this step a use case that never touched updatedAt could still pass.
    clock.advance(std::chrono::minutes(2));
    testing::LogCapture log;

    update.execute(app.id, "Store", "", "New description");

    const auto stored = applications.fetch(app.id);
    EXPECT_EQ(stored->appName, "Store");
    EXPECT_EQ(stored->tag, "");
    EXPECT_EQ(stored->appDescription, "New description");
    EXPECT_EQ(stored->version, 3);
    EXPECT_EQ(stored->updatedAt, clock.now());
    EXPECT_EQ(stored->syncStateRaw, "pending");
    const auto row = onlyRow(TeamOutboxEntityType::testedApplication, app.id, TeamOutboxOperation::update);
    // The cleared tag is stored as "" but travels as nullopt, and the version sent is the stored
    // 3, not 4.
    EXPECT_EQ(UpdateApplicationRequestDTO::decode(row.payloadJSON),
              (UpdateApplicationRequestDTO{"Store", std::nullopt, "New description", 3}));
    EXPECT_TRUE(log.contains("INFO", "TeamUpdateApplicationUseCase",
                             "Application " + app.id.toString() + " updated locally (clientVersion=3), mutation queued"));
}

TEST_F(TeamApplicationUseCasesTest, UpdateOfAnUnknownApplicationWritesNothing) {
    const Uuid unknown = Uuid::generate();
    testing::LogCapture log;
    const auto error = testing::appErrorOf([&] { update.execute(unknown, "Store", "", ""); });
    EXPECT_STREQ(error.what(), "Database Error: Application not found locally. Try refreshing.");
    EXPECT_TRUE(log.contains("ERROR", "TeamUpdateApplicationUseCase",
                             "update() — local row missing for id=" + unknown.toString()));
    expectNothingQueued();
}

} // namespace
} // namespace kelvora
