/*
 * Checks a store that keeps a team name in UserDefaults under a key ending in the text given at
 * construction. Blanks are handled on writing and again on reading.
 */
#include <gtest/gtest.h>

#include "support/FileUtil.h"
#include "support/UserDefaults.h"
#include "team/sync/LastKnownTeamStore.h"

namespace kelvora {
namespace {

TEST(LastKnownTeamStoreTest, RemembersTrimmedNamesAndIgnoresBlankOnes) {
    TempDir dir("kelvora-lastteam");
    UserDefaults defaults(dir / "defaults.json");
    LastKnownTeamStore store(defaults, "staging");
    EXPECT_EQ(store.key(), "team.lastKnownName.staging");
    EXPECT_FALSE(store.lastKnownName());

    store.remember("  Acme QA \n");
    EXPECT_EQ(defaults.string("team.lastKnownName.staging"), "Acme QA");
    store.remember("   ");
    EXPECT_EQ(store.lastKnownName(), "Acme QA") << "a blank name keeps the earlier one";

    // Writing past the store leaves blanks that remember() would have refused, so the check made
    // on reading is reached.
    defaults.setString("team.lastKnownName.staging", "  \t ");
    EXPECT_FALSE(store.lastKnownName()) << "stored blanks read as no name";

    // Unicode white space: no-break and ideographic spaces, next line, line separator.
    store.remember("\u00A0\u3000Acme QA\u0085\u2028");
    EXPECT_EQ(store.lastKnownName(), "Acme QA");
    defaults.setString("team.lastKnownName.staging", "\u2029\u00A0");
    EXPECT_FALSE(store.lastKnownName());

    // An empty suffix is replaced, so the key does not end in a bare dot.
    EXPECT_EQ(LastKnownTeamStore(defaults, "").key(), "team.lastKnownName.unknown");
}

} // namespace
} // namespace kelvora
