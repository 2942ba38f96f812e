#include <unordered_set>

#include <gtest/gtest.h>

#include "support/KelvoraError.h"
#include "support/Uuid.h"

namespace kelvora {
namespace {

TEST(UuidTest, WritesUpperCaseAndReadsAnyCase) {
    const auto u = Uuid::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    EXPECT_EQ(u.toString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(u.toLowerString(), "e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    EXPECT_EQ(Uuid::parse(u.toString()), u);
    EXPECT_EQ(Uuid::parse("E621e1f8-C36C-495a-93FC-0c247A3E6E5F"), u);
    EXPECT_TRUE(Uuid().isNil());
    EXPECT_EQ(Uuid().toString(), "00000000-0000-0000-0000-000000000000");
}

TEST(UuidTest, RejectsMalformedText) {
    for (const char* bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}",
                            "E621E1F8-C36C-495A-93FC-0C247A3E6E5", "E621E1F8-C36C-495A-93FC-0C247A3E6E5FF",
                            "G621E1F8-C36C-495A-93FC-0C247A3E6E5F", "E621E1F8_C36C-495A-93FC-0C247A3E6E5F",
                            " E621E1F8-C36C-495A-93FC-0C247A3E6E5"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Uuid::parse(bad).has_value());
        EXPECT_THROW(Uuid::fromString(bad), KelvoraError);
    }
}

TEST(UuidTest, GeneratesDistinctVersionFourIdentifiers) {
    std::unordered_set<Uuid> seen;
    for (int i = 0; i < 200; ++i) {
        const auto g = Uuid::generate();
        const auto text = g.toString();
        EXPECT_EQ(text[14], '4');
        EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos);
        EXPECT_TRUE(seen.insert(g).second);
    }
}

} // namespace
} // namespace kelvora
