/*
 * Checks the help article table and the functions that read it: grouping by section, searching,
 * and splitting a body into typed lines. Counts and ids are pinned, so adding, removing or
 * reordering articles means updating these expectations.
 */
#include "ui/help/HelpArticle.h"

#include <gtest/gtest.h>

#include "ui/base/Icons.h"

namespace kelvora::ui {
namespace {

std::vector<std::string> ids(const std::vector<HelpArticle>& articles) {
    std::vector<std::string> out;
    for (const auto& a : articles) out.push_back(a.id);
    return out;
}

TEST(HelpArticleTest, TableHasNineteenWrittenArticles) {
    const auto& all = HelpArticle::all();
    ASSERT_EQ(all.size(), 19u);
    EXPECT_EQ(all.front().id, "getting-started-overview");
    EXPECT_EQ(all.back().id, "shortcuts-reference");
    for (const auto& article : all) {
        // Text that still begins with "help." is a string key that found no English wording.
        EXPECT_FALSE(article.title.starts_with("help.")) << article.id << " has no English title";
        EXPECT_FALSE(article.body.starts_with("help.")) << article.id << " has no English body";
    }
    for (const auto section : allHelpSections) {
        // Turning a section into its raw value and back must give the same section; an unknown
        // spelling gives nullopt, not a default section.
        EXPECT_EQ(helpSectionFromRaw(rawValue(section)), section);
        EXPECT_FALSE(helpSectionTitle(section).starts_with("help.")) << rawValue(section);
        EXPECT_TRUE(Icons::resolves(helpSectionSymbol(section))) << helpSectionSymbol(section);
    }
    EXPECT_EQ(helpSectionFromRaw("GettingStarted"), std::nullopt);
}

TEST(HelpArticleTest, GroupedKeepsSectionAndTableOrder) {
    const auto& groups = HelpArticle::grouped();
    // Guards the loop below, which uses one index for both the groups and allHelpSections.
    ASSERT_EQ(groups.size(), 10u);
    for (std::size_t i = 0; i < groups.size(); ++i) EXPECT_EQ(groups[i].first, allHelpSections[i]);
    const auto presets = std::find_if(groups.begin(), groups.end(), [](const auto& g) { return g.first == HelpSection::presets; });
    ASSERT_NE(presets, groups.end());
    EXPECT_EQ(ids(presets->second), (std::vector<std::string>{"presets-overview", "presets-extract", "presets-in-script"}));
}

TEST(HelpArticleTest, Search) {
    // A query of nothing but whitespace counts as no query and returns the whole table.
    EXPECT_EQ(HelpArticle::search(" \n\t ").size(), 19u);
    // Outer spaces and letter case make no difference to the result.
    EXPECT_EQ(ids(HelpArticle::search("  PRESET  ")), ids(HelpArticle::search("preset")));
    EXPECT_FALSE(HelpArticle::search("preset").empty());
    // Only in a body, and kept in table order.
    const auto body = HelpArticle::search("android_sdk_root");
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(body.front().id, "getting-started-first-test");
    const auto rooted = HelpArticle::search("~/.local/state/kelvora");
    EXPECT_EQ(ids(rooted), (std::vector<std::string>{"claude-connector", "settings-general"}));
    EXPECT_TRUE(HelpArticle::search("zzqx-nothing").empty());
    EXPECT_TRUE(HelpArticle::search("kelvöra").empty()) << "no accent folding";
}

// Lines are trimmed before their marker is read, and a marker needs a space after it. So "## "
// shrinks to "##" and is plain text, "##x" is plain too, and an empty line becomes a gap with no
// text.
TEST(HelpArticleTest, BodyMarkup) {
    using K = HelpLine::Kind;
    const struct {
        const char* body;
        std::vector<HelpLine> lines;
    } cases[] = {
        {"   ## Heading\t", {{K::heading, "Heading"}}},
        {"##x", {{K::plain, "##x"}}},
        {"\u2022x", {{K::plain, "\u2022x"}}},
        {"\t\u2022 item ", {{K::bullet, "item"}}},
        {"a\n\nb", {{K::plain, "a"}, {K::gap, ""}, {K::plain, "b"}}},
        {"## ", {{K::plain, "##"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(helpBodyLines(c.body), c.lines) << c.body;
}

} // namespace
} // namespace kelvora::ui
