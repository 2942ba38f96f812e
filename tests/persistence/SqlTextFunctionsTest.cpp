#include <gtest/gtest.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "domain/LogLine.h"
#include "persistence/EntityMappings.h"
#include "persistence/ModelStore.h"
#include "support/FileUtil.h"

namespace kelvora {
namespace {

class SqlTextFunctionsTest : public ::testing::Test {
protected:
    TempDir dir{"kelvora-sqltext"};
    ModelStore store{dir / "default.store"};
    Uuid session = Uuid::generate();

    void SetUp() override {
        const std::vector<std::string> texts{"Café opened", "CAFE closed", "100% done", "a_b", "ab", "plain"};
        store.write([&](SQLite::Database& db) {
            std::int64_t n = 0;
            for (const auto& t : texts) modelMapping<LogLine>().upsert(db, LogLine{session, ++n, t, TimePoint{}});
        });
    }

    std::vector<std::string> matching(const std::string& needle) {
        return store.read([&](SQLite::Database& db) {
            std::vector<std::string> out;
            for (const auto& l : modelMapping<LogLine>().fetch(
                     db, "WHERE sessionId = ? AND localized_contains(text, ?) ORDER BY lineNumber", session, needle))
                out.push_back(l.text);
            return out;
        });
    }
};

TEST_F(SqlTextFunctionsTest, ContainmentIgnoresCaseAndDiacriticsAndTakesPatternCharactersLiterally) {
    EXPECT_EQ(matching("cafe"), (std::vector<std::string>{"Café opened", "CAFE closed"}));
    EXPECT_EQ(matching("CAFÉ OP"), (std::vector<std::string>{"Café opened"}));
    EXPECT_EQ(matching("%"), (std::vector<std::string>{"100% done"}));
    EXPECT_EQ(matching("_"), (std::vector<std::string>{"a_b"}));
    EXPECT_EQ(matching("' OR 1=1 --"), std::vector<std::string>{});
    EXPECT_EQ(matching("").size(), 6u);
}

TEST_F(SqlTextFunctionsTest, FoldingAndLocalizedOrder) {
    store.read([](SQLite::Database& db) {
        EXPECT_EQ(db.execAndGet("SELECT search_fold('Crème BRÛLÉE')").getString(), "creme brulee");
        EXPECT_TRUE(db.execAndGet("SELECT localized_contains(NULL, 'x')").isNull());
        // Digit-aware, unlike the byte order (which puts file10 before file2).
        SQLite::Statement sorted(db, "SELECT value FROM json_each('[\"file10\",\"file2\",\"file1\"]') "
                                     "ORDER BY value COLLATE LOCALIZED");
        std::vector<std::string> order;
        while (sorted.executeStep()) order.push_back(sorted.getColumn(0).getString());
        EXPECT_EQ(order, (std::vector<std::string>{"file1", "file2", "file10"}));
    });
}

} // namespace
} // namespace kelvora
