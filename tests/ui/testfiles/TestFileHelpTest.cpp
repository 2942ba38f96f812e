/*
 * Covers the small shared pieces of the file screens with fixed values and no record store: which
 * links count as web links, what the branch badge shows, and what the help page offers. Fakes for
 * the URL opener and the clipboard record what was asked of them, so nothing leaves the test.
 */
#include <optional>
#include <string>
#include <vector>

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "domain/TestFileInfo.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/base/Toast.h"
#include "ui/testfiles/BranchKindBadge.h"
#include "ui/testfiles/TestFileInfoContent.h"
#include "ui/testfiles/WebLinks.h"

namespace kelvora::ui {
namespace {

using testing::findByName;

TEST(TestFileWebLinksTest, OnlyHttpAndHttpsLinksCountAndOpen) {
    // Only the scheme decides, in upper or lower case. An address without one, such as
    // "example.com/build.apk", is refused, as are an absent and an empty link.
    const std::vector<std::pair<std::optional<std::string>, bool>> cases{
        {std::nullopt, false},
        {"", false},
        {"https://example.com/build.apk", true},
        {"http://example.com/a", true},
        {"HTTPS://EXAMPLE.COM/A.IPA", true},
        {"Http://example.com", true},
        {"ftp://example.com/build.apk", false},
        {"file:///tmp/build.apk", false},
        {"example.com/build.apk", false},
        {"not a url at all", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& [text, web] : cases) {
        SCOPED_TRACE(text.value_or("<none>"));
        EXPECT_EQ(isWebURL(text), web);
        // A new opener for each case, so the count is exactly 1 or 0. The check and the opening
        // are tested side by side because they must agree: a link judged not to be a web link may
        // not be opened either.
        testing::FakeUrlOpener opener;
        openWebURL(text.value_or(""), opener);
        EXPECT_EQ(opener.opened.size(), web ? 1u : 0u);
    }
}

TEST(BranchKindBadgeTest, TextsColoursAndHelpFollowTheRecordsKind) {
    struct Case {
        std::optional<std::string> raw;
        QString text;
        NamedColor color;
        QString accessibility;
        QString help;
    };
    // An unknown value such as "hotfix" looks the same as a missing one on the badge, and only the
    // help text names it. An empty string is treated like an absent value.
    const std::vector<Case> cases{
        {"production", "Production", NamedColor::green, "Branch kind: production",
         "Production — release branch build (visually approved)."},
        {"working", "Working", NamedColor::blue, "Branch kind: working",
         "Working — feature/dev branch build (work-in-progress)."},
        {"hotfix", "—", NamedColor::gray, "Branch kind: not recorded", "Unknown branch kind from server: hotfix"},
        {"", "—", NamedColor::gray, "Branch kind: not recorded", "Branch kind not recorded for this build (legacy record)."},
        {std::nullopt, "—", NamedColor::gray, "Branch kind: not recorded",
         "Branch kind not recorded for this build (legacy record)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw.value_or("<none>"));
        TestFileInfo file;
        file.branchKindRaw = c.raw;
        const BranchKindBadge badge(file.branchKind());
        EXPECT_EQ(badge.text(), c.text);
        EXPECT_EQ(BranchKindBadge::badgeColor(file.branchKind()), c.color);
        EXPECT_EQ(badge.accessibleName(), c.accessibility);
        // The help takes the whole record and not just the parsed kind, because it quotes the raw
        // value when that is unknown.
        EXPECT_EQ(BranchKindBadge::helpText(file), c.help);
    }
}

TEST(TestFileInfoContentSmokeTest, TheAddActionOrTheToolbarHintEndsTheContentAndTheAddressIsCopied) {
    testing::TestUiContext ui;
    int added = 0;
    TestFileInfoContent withAdd([&added] { ++added; }, ui.clipboard, ui.scheduler);
    withAdd.resize(720, 680);
    testing::showAtDefaultSize(withAdd);
    ASSERT_NE(findByName<QPushButton>(withAdd, "testFileInfo.add"), nullptr);
    EXPECT_EQ(findByName(withAdd, "testFileInfo.toolbarHint"), nullptr);
    findByName<QPushButton>(withAdd, "testFileInfo.add")->click();
    EXPECT_EQ(added, 1);
    // The help tells what this build does: team records at once with a download URL, and
    // sessions on emulators and simulators only.
    QStringList texts;
    // All label texts are joined, so the checks hold whichever label carries a sentence; an
    // unwanted phrase is caught anywhere on the page.
    for (const auto* label : withAdd.findChildren<QLabel*>()) texts << label->text();
    const QString all = texts.join('\n');
    EXPECT_TRUE(all.contains("With a download URL the record is shared with the team at once"));
    EXPECT_FALSE(all.contains("real device"));
    EXPECT_FALSE(all.contains("physical devices."));

    findByName<QPushButton>(withAdd, "testFileInfo.email")->click();
    EXPECT_EQ(ui.clipboard.copied, std::vector<std::string>{TestFileInfoContent::developerEmail()});
    auto* toast = findByName<QLabel>(withAdd, "testFileInfo.copiedToast");
    ASSERT_NE(toast, nullptr);
    // isVisible() is true only if the parents are shown as well, which is why the content was put
    // on screen first.
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->text(), "Copied!");

    // An empty callback means there is no add action: the button is left out altogether, not just
    // disabled, and the toolbar hint takes its place.
    TestFileInfoContent withoutAdd({}, ui.clipboard, ui.scheduler);
    EXPECT_EQ(findByName(withoutAdd, "testFileInfo.add"), nullptr);
    EXPECT_NE(findByName(withoutAdd, "testFileInfo.toolbarHint"), nullptr);
}

} // namespace
} // namespace kelvora::ui
