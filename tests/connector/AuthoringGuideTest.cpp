/*
 * Checks how authoring.guide picks a part of a Markdown guide from the "section" parameter and
 * when it puts the mode gate text in front. Most of the tests use a small guide served through the
 * provider hook; the last one clears the hook to reach the built-in text. The reply repeats the
 * section as the caller sent it, while the selection works on a normalised form.
 */
#include <gtest/gtest.h>

#include "connector/AuthoringGuide.h"
#include "connector/ConnectorMethodsFixture.h"

namespace kelvora {
namespace {

// The order is deliberate: 1.10 stands before 1.1, so matching "1.1" as a mere prefix would return
// the wrong part. Heading 2.3 has no title, and the last section is numbered with a non-ASCII
// digit.
const std::string kGuide =
    "# Guide\n"
    "## 1. Working\n"
    "intro\n"
    "### 1.10 Later\n"
    "ten\n"
    "### 1.1 Mode gate\n"
    "ask first\n"
    "## 2. Format\n"
    "### 2.3\n"
    "validation\n"
    "## 5. Heuristics\n"
    "### 5.1 Anchors\n"
    "anchor\n"
    "## 6. Recipes\n"
    "recipe\n"
    "## \u0663. Eastern\n"
    "eastern";

// A section runs on through its deeper headings and stops at the next one of its own level,
// without the line break before it.
const std::string kSection1 = "## 1. Working\nintro\n### 1.10 Later\nten\n### 1.1 Mode gate\nask first";
const std::string kSection5 = "## 5. Heuristics\n### 5.1 Anchors\nanchor";
const std::string kSection6 = "## 6. Recipes\nrecipe";

class AuthoringGuideTest : public testing::ConnectorMethodsTest {
protected:
    AuthoringGuideTest() {
        // The hook reads `guide` on each call, so a test can change the text between calls.
        backend.hooks.authoringGuideProvider = [this] { return guide; };
    }
    std::optional<std::string> guide = kGuide;
};

TEST_F(AuthoringGuideTest, SectionsAndThePrefix) {
    const std::string gate(authoringGuideModeGate);
    struct Case {
        std::optional<std::string> params;
        std::string section;
        std::string guide;
    };
    const std::vector<Case> cases{
        {std::nullopt, "all", kGuide},
        {R"({"section": ""})", "all", kGuide},
        {R"({"section": 11})", "all", kGuide},
        {R"({"section": "ALL"})", "ALL", kGuide},
        {R"({"section": "1.1"})", "1.1", "### 1.1 Mode gate\nask first"},
        {R"({"section": "1"})", "1", kSection1},
        {R"({"section": "Recipes"})", "Recipes", gate + kSection6},
        {R"({"section": "use-cases"})", "use-cases", gate + kSection6},
        {R"({"section": "tips"})", "tips", gate + kSection5},
        {R"({"section": "\u00a72.3"})", "\u00a72.3", gate + "### 2.3\nvalidation"},
        {R"({"section": " 1.1"})", " 1.1", gate + "### 1.1 Mode gate\nask first"},
        {R"({"section": "1."})", "1.", gate + kSection1},
        {R"({"section": "9"})", "9", gate + kGuide},
        {R"({"section": "overview"})", "overview", gate + kGuide},
        {R"({"section": "\u0663"})", "\u0663", gate + "## \u0663. Eastern\neastern"},
    };
    for (const auto& c : cases) {
        const auto reply = call("authoring.guide", c.params);
        EXPECT_EQ(*reply.member("section")->asString(), c.section) << c.params.value_or("none");
        EXPECT_EQ(*reply.member("guide")->asString(), c.guide) << c.params.value_or("none");
        EXPECT_EQ(*reply.member("format")->asString(), "markdown");
    }
}

TEST_F(AuthoringGuideTest, TheModeGateIsFixedText) {
    std::size_t characters = 0;
    // Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx. substr
    // below counts bytes instead: its 20 bytes are 19 characters, as the section sign takes two.
    for (const char byte : authoringGuideModeGate) characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    EXPECT_EQ(characters, 386u);
    EXPECT_EQ(authoringGuideModeGate.substr(0, 20), "> **MODE GATE (\u00a71.1");
    EXPECT_EQ(authoringGuideModeGate.substr(authoringGuideModeGate.size() - 2), "\n\n");
    EXPECT_FALSE(modeGatePrefix("1.1"));
    // "1.1.1" gets the gate, so the exemption is an exact match and does not extend to deeper
    // numbers.
    EXPECT_TRUE(modeGatePrefix("1.1.1"));
}

TEST_F(AuthoringGuideTest, AMissingGuideIsNotFound) {
    for (const auto& missing : {std::optional<std::string>(), std::optional<std::string>("")}) {
        guide = missing;
        EXPECT_EQ(failure("authoring.guide"),
                  std::make_pair(std::int64_t{-32020}, std::string("authoring guide (bundled spec unavailable) not found")));
    }
}

TEST_F(AuthoringGuideTest, TheBuiltInGuideHasTheSectionsTheKeywordsName) {
    backend.hooks.authoringGuideProvider = nullptr;  // the default: the text compiled in
    const auto builtIn = loadAuthoringGuideResource();
    ASSERT_TRUE(builtIn);
    for (const std::string section : {"1.1", "5", "6"}) {
        const auto selected = guideSection(section, *builtIn);
        // An unmatched section falls back to the full text, so a different result proves that the
        // heading exists.
        EXPECT_NE(selected, *builtIn) << section;
    }
    EXPECT_EQ(guideSection("1.1", *builtIn).rfind("### 1.1 ", 0), 0u);
    EXPECT_EQ(guideSection("heuristics", *builtIn).rfind("## 5. ", 0), 0u);
    EXPECT_EQ(guideSection("examples", *builtIn).rfind("## 6. ", 0), 0u);
    EXPECT_EQ(*call("authoring.guide").member("guide")->asString(), *builtIn);
}

} // namespace
} // namespace kelvora
