/*
 * Checks what the three catalog list use cases return, against real repositories on a fresh store
 * per test. Each test stores a few entities, runs a use case and compares the result, order
 * included. The session repository is added here on the store and clock inherited from the base
 * fixture, which C++ constructs before these members.
 */
#include <gtest/gtest.h>

#include "CatalogTestSupport.h"
#include "catalog/ListTestCasesUseCase.h"
#include "catalog/ListTestSessionsUseCase.h"
#include "catalog/ListTestedApplicationsUseCase.h"
#include "persistence/TestSessionRepository.h"

namespace kelvora {
namespace {

class CatalogListUseCasesTest : public testing::CatalogTest {
protected:
    TestSessionRepository sessions{store, clock};
    ListTestCasesUseCase listCases{testCases};
    ListTestedApplicationsUseCase listApplications{applications};
    ListTestSessionsUseCase listSessions{sessions};

    // Reduces the result to names in the order the use case gave them, so an EXPECT_EQ checks
    // filter and order together.
    std::vector<std::string> appNames(const std::string& search, bool includeHidden) {
        std::vector<std::string> names;
        for (const auto& app : listApplications.execute(search, includeHidden)) names.push_back(app.appName);
        return names;
    }
};

TEST_F(CatalogListUseCasesTest, AnEmptyStoreListsNothing) {
    EXPECT_TRUE(listCases.execute(true).empty());
    EXPECT_TRUE(listApplications.execute("", true).empty());
    EXPECT_TRUE(listApplications.execute("shop", true).empty());
    EXPECT_TRUE(listSessions.execute(true).empty());
}

TEST_F(CatalogListUseCasesTest, ApplicationsAreSearchedOnlyForAVisibleSearchText) {
    storedApplication("Shop");
    // One flag covers both kinds: this hidden application and the archived one below appear only
    // when includeHidden is true.
    storedApplication("Hidden shop", true, false);
    storedApplication("Café", false, true);
    storedApplication("Admin");
    struct Case {
        std::string search;
        bool includeHidden;
        std::vector<std::string> names;
    };
    // Results come by name, not by insertion: Shop is stored first yet follows Admin. Blank text
    // counts as no search, " SHOP " is trimmed and matched without case, and "cafe" finds "Café"
    // without its accent.
    const std::vector<Case> cases{
        {"", false, {"Admin", "Shop"}},
        {" \n\t", false, {"Admin", "Shop"}},
        {"", true, {"Admin", "Café", "Hidden shop", "Shop"}},
        {" SHOP ", false, {"Shop"}},
        {"shop", true, {"Hidden shop", "Shop"}},
        {"cafe", true, {"Café"}},
        {"cafe", false, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(appNames(c.search, c.includeHidden), c.names) << "'" << c.search << "'";
}

TEST_F(CatalogListUseCasesTest, ArchivedCasesAndHiddenSessionsOnlyWithTheFlag) {
    const auto kept = storedTestCase("Kept");
    const auto archived = storedTestCase("Archived", [](TestCase& c) { c.isArchived = true; });
    EXPECT_EQ(listCases.execute(false), std::vector<TestCase>{kept});
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(listCases.execute(true), (std::vector<TestCase>{archived, kept}));

    TestSession visible(Uuid::generate(), Platform::android, "Shop", "shop.apk", Uuid::generate(), Uuid::generate(),
                        TestSessionStatus::created, clock.now());
    auto hidden = visible;
    hidden.id = Uuid::generate();
    hidden.isHidden = true;
    // One second later than the visible session, so newest first puts the hidden one at index 0.
    hidden.createdAt = clock.now() + std::chrono::seconds(1);
    sessions.insert(visible);
    sessions.insert(hidden);
    // An ASSERT, so that a wrong size ends the test before the next line indexes the result.
    ASSERT_EQ(listSessions.execute(false).size(), 1u);
    EXPECT_EQ(listSessions.execute(false)[0].id, visible.id);
    ASSERT_EQ(listSessions.execute(true).size(), 2u);
    EXPECT_EQ(listSessions.execute(true)[0].id, hidden.id);
}

} // namespace
} // namespace kelvora
