#include <gtest/gtest.h>

#include "persistence/TestedApplicationRepository.h"
#include "RepositoryTestSupport.h"

namespace kelvora {
namespace {

using testing::at;

class TestedApplicationRepositoryTest : public testing::RepositoryTestBase {
protected:
    TestedApplicationRepository repo{store};

    TestedApplication add(const std::string& name, const std::string& tag, int registered, bool hidden = false,
                          bool archived = false, const std::string& description = "") {
        TestedApplication a(Uuid::generate(), name, tag, description, at(registered));
        a.isHidden = hidden;
        a.isArchived = archived;
        repo.insert(a);
        return a;
    }

};

TEST_F(TestedApplicationRepositoryTest, OneFlagGovernsHiddenAndArchived) {
    EXPECT_TRUE(repo.fetchAll(true).empty());
    add("old", "o", 1);
    add("hidden", "h", 2, true);
    add("archived", "a", 3, false, true);
    add("new", "n", 4);
    EXPECT_EQ(testing::project(repo.fetchAll(false), &TestedApplication::appName),
              (std::vector<std::string>{"new", "old"}));
    EXPECT_EQ(testing::project(repo.fetchAll(true), &TestedApplication::appName),
              (std::vector<std::string>{"new", "archived", "hidden", "old"}));
}

TEST_F(TestedApplicationRepositoryTest, SearchMatchesNameOrTagIgnoringCaseAndDiacritics) {
    add("shop app", "retail", 1, false, false, "the banking description");
    add("Banking", "fin", 2);
    add("Wallet", "Crédit", 3);
    add("Hidden bank", "x", 4, true);
    add("Archived bank", "y", 5, false, true);
    add("100% Pure", "z", 6);
    add("1000 Pure", "z_x", 7);

    struct Case {
        std::string query;
        bool includeHidden;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases{
        {"BANK", false, {"Banking"}}, // never the description
        {"bank", true, {"Archived bank", "Hidden bank", "Banking"}},
        {"credit", false, {"Wallet"}},
        {"CRÉDIT", false, {"Wallet"}},
        {"0%", false, {"100% Pure"}},
        {"_", false, {"1000 Pure"}},
        {"nothing", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(testing::project(repo.search(c.query, c.includeHidden), &TestedApplication::appName), c.names);
    }
}

TEST_F(TestedApplicationRepositoryTest, SaveDeleteAndUnknownIds) {
    auto app = add("App", "a", 1);
    app.appDescription = "changed";
    app.isHidden = true;
    repo.save(app);
    EXPECT_EQ(repo.fetch(app.id), app);

    const auto missing = Uuid::generate();
    EXPECT_FALSE(repo.fetch(missing));
    testing::expectDatabaseError([&] { repo.remove(missing); },
                                 "Tested application not found for id: " + missing.toString());
    EXPECT_EQ(rowCount("TestedApplication"), 1);
    repo.remove(app.id);
    EXPECT_FALSE(repo.fetch(app.id));
}

} // namespace
} // namespace kelvora
