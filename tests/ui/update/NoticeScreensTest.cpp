/*
 * Checks the texts derived from a download address, bundle values and an optional message, then
 * builds the two notice pages and clicks their buttons. The text functions are called directly
 * with literal input. The page tests find labels and buttons by object name and compare the
 * addresses that a recording opener received. Each of them declares its context before the page,
 * so the page is destroyed first.
 */
#include <memory>

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "config/BundleInfo.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/update/NoticeScreens.h"

namespace kelvora::ui {
namespace {

TEST(NoticeScreensTest, VersionFromTheDownloadFileName) {
    struct Case {
        std::string url;
        std::optional<std::string> version;
    };
    // The version is what stands between the prefix with its dash and the last dot of the file
    // name: Kelvora-2.4.1.dmg gives 2.4.1, and a double extension loses only its last part. An
    // empty remainder counts as no version.
    const std::vector<Case> cases{
        {"https://example.org/downloads/Kelvora-2.4.1.dmg", "2.4.1"},
        {"https://example.org/Kelvora-3.0.0-beta.2.tar.gz", "3.0.0-beta.2.tar"},
        {"https://example.org/downloads/2.4.1.dmg", std::nullopt},       // no prefix
        {"https://example.org/downloads/Kelvora-.dmg", std::nullopt},    // the prefix alone
        {"https://example.org/downloads/Kelvora-2.5", "2"},               // the last dot starts the extension
        {"https://example.org/", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, since all rows share the same expectation line.
        SCOPED_TRACE(c.url);
        EXPECT_EQ(versionFromDownloadUrl(c.url), c.version);
    }
    // Both lines take their build from the 42. The 10 appears in neither.
    UpgradeRequired info{10, 42, "beta", "https://example.org/Kelvora-2.4.1.dmg", std::nullopt};
    EXPECT_EQ(latestVersionLine(info), "Latest version: 2.4.1 (build 42)");
    // This file name lacks the prefix, so no version can be read and the line falls back to the
    // build alone.
    info.downloadUrl = "https://example.org/latest.dmg";
    EXPECT_EQ(latestVersionLine(info), "Latest build: 42");
}

TEST(NoticeScreensTest, YourVersionShowsAQuestionMarkForMissingValues) {
    EXPECT_EQ(yourVersionLine(BundleInfo::parse(R"({"CFBundleShortVersionString": "2.0", "CFBundleVersion": "7"})")),
              "Your version: 2.0 (build 7)");
    // The version key is missing and the build is a JSON number instead of a string. Both count as
    // missing, so each shows a question mark.
    EXPECT_EQ(yourVersionLine(BundleInfo::parse(R"({"CFBundleVersion": 7})")), "Your version: ? (build ?)");
}

TEST(NoticeScreensTest, ChannelClosedShowsTheMessageAsPlainTextEvenEmpty) {
    // An empty message is still a message and stays empty. Only an absent one is replaced by the
    // default sentence.
    EXPECT_EQ(channelClosedText({"beta", std::string("")}), "");
    // Tags come back exactly as they went in, neither stripped nor escaped.
    EXPECT_EQ(channelClosedText({"beta", std::string("<b>Gone</b>")}), "<b>Gone</b>");
    EXPECT_EQ(channelClosedText({"beta", std::nullopt}), "This release channel is not accepting connections right now.");
}

TEST(NoticeScreensTest, UpdateRequiredSmokeLinksOnlyHttpsNotes) {
    testing::TestUiContext ui;
    const auto bundle = BundleInfo::parse(R"({"CFBundleShortVersionString": "2.0", "CFBundleVersion": "7"})");
    int updates = 0;
    UpgradeRequired info{10, 42, "beta", "https://example.org/Kelvora-2.4.1.dmg", "http://example.org/notes"};
    std::unique_ptr<QWidget> insecure(makeUpdateRequiredView(info, bundle, ui.context, [&] { ++updates; }, nullptr));
    // With a plain http address the button is not created at all, so the lookup gives null instead
    // of a disabled button.
    EXPECT_FALSE(testing::findByName<QPushButton>(*insecure, "notice.releaseNotes"));

    // Only the scheme differs from the first page, so the button that now appears is due to https
    // alone.
    info.releaseNotesUrl = "https://example.org/notes";
    std::unique_ptr<QWidget> page(makeUpdateRequiredView(info, bundle, ui.context, [&] { ++updates; }, nullptr));
    testing::showAtDefaultSize(*page);
    EXPECT_EQ(testing::findByName<QLabel>(*page, "notice.latestVersion")->text(), "Latest version: 2.4.1 (build 42)");
    testing::findByName<QPushButton>(*page, "notice.updateNow")->click();
    EXPECT_EQ(updates, 1);
    testing::findByName<QPushButton>(*page, "notice.releaseNotes")->click();
    // The comparison covers the whole list, so it also shows that the update button opened no
    // address and only ran its callback.
    EXPECT_EQ(ui.urlOpener.opened, (std::vector<std::string>{"https://example.org/notes"}));
    EXPECT_TRUE(testing::layoutProblems(*page).empty());
    // Label wrapping is checked again at a large width. The events must run first so that the
    // layout has its new sizes.
    page->resize(1300, 700);
    testing::processEvents();
    EXPECT_EQ(testing::wrappedLabelProblems(*page), std::vector<std::string>{});
}

TEST(NoticeScreensTest, ChannelClosedSmoke) {
    testing::TestUiContext ui;
    std::unique_ptr<QWidget> page(
        makeChannelClosedView({"beta", std::string("")}, ui.context, "https://example.org", nullptr));
    testing::showAtDefaultSize(*page);
    // The label exists even for an empty message and stays blank, matching the text function
    // above.
    EXPECT_EQ(testing::findByName<QLabel>(*page, "notice.explanation")->text(), "");
    testing::findByName<QPushButton>(*page, "notice.visitWebsite")->click();
    // The button opens the address handed to the view.
    EXPECT_EQ(ui.urlOpener.opened, (std::vector<std::string>{"https://example.org"}));
    EXPECT_TRUE(testing::layoutProblems(*page).empty());
}

} // namespace
} // namespace kelvora::ui
