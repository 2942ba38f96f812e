/*
 * Checks that session tags are listed in the order a reader expects, and not in byte order.
 */
#include <gtest/gtest.h>

#include "persistence/EntityMappings.h"
#include "persistence/SessionTagRepository.h"
#include "RepositoryTestSupport.h"

namespace kelvora {
namespace {

using testing::at;

class SessionTagRepositoryTest : public testing::RepositoryTestBase {
protected:
    SessionTagRepository repo{store};

    // Ids are new for each call and the times are equal, so the name is what can decide the order.
    void add(const std::string& name) {
        const SessionTag tag(Uuid::generate(), Uuid::generate(), name, "ff0000", std::nullopt, at(0), at(0));
        store.write([&](SQLite::Database& db) { modelMapping<SessionTag>().upsert(db, tag); });
    }
};

TEST_F(SessionTagRepositoryTest, ListsTagsInLocalizedOrderIgnoringCase) {
    EXPECT_TRUE(repo.fetchAll().empty());
    for (const char* name : {"beta", "Alpha", "alpha 2", "Émile", "Zed", "tag 10", "tag 9"}) add(name);
    std::vector<std::string> names;
    for (const auto& tag : repo.fetchAll()) names.push_back(tag.name);
    // Case is ignored, "Émile" sorts with E and not after Z, and digits count as numbers: 9 comes
    // before 10, though as text "1" precedes "9".
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "alpha 2", "beta", "Émile", "tag 9", "tag 10", "Zed"}));
}

} // namespace
} // namespace kelvora
