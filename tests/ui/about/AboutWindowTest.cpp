/*
 * Tests the About window from its view model up to the shown widgets, including the icon's glint
 * and the version data stamped into the build. Fakes from TestUiContext record copies and opened
 * links. Delays run on its manual clock, so a test advances the clock and then runs the event loop
 * before it looks at the result. Widgets are found by object name, which makes those names part of
 * what the tests rely on.
 */
#include "ui/about/AboutWindow.h"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "config/BundleInfo.h"
#include "testing/LogCapture.h"
#include "ui/about/GlintIcon.h"
#include "ui/base/ReduceMotion.h"
#include "ui/base/Texts.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"

namespace kelvora::ui {
namespace {

using testing::findByName;

// Filled by hand instead of through AboutInfo::gather(), so the window tests depend on neither a
// bundle nor machine facts. The backend address is long on purpose: its label has to shorten it.
AboutInfo sampleInfo(AppMode mode, std::string build = "1700000000") {
    AboutInfo info;
    info.appName = "Kelvora";
    info.version = "1.4.0";
    info.build = std::move(build);
    info.variant = mode;
    info.channel = "beta";
    info.bundleID = "com.kelvora.mac";
    info.apiBaseURL = "https://api.example.test/a/very/long/path/that/keeps/going/and/going/for/ever";
    info.webBaseURL = "https://example.test/";
    info.supportEmail = "help@example.test";
    return info;
}

TEST(AboutWindowTest, CopiedLookEndsAfterEachCopyAndLinksOpen) {
    testing::TestUiContext ui;
    QObject owner;
    AboutViewModel model(sampleInfo(AppMode::staging), ui.clipboard, ui.urlOpener, &owner, ui.scheduler);
    model.copyDiagnostics();
    ui.clock.advance(std::chrono::milliseconds(1000));
    testing::processEvents();
    // The second copy comes while the first one's look still lasts and must not extend it. The
    // look starts at 0 ms, is still there at 1000 + 599 = 1599 ms and ends at 1600 ms, not at
    // 2600.
    model.copyDiagnostics();
    ui.clock.advance(std::chrono::milliseconds(599));
    testing::processEvents();
    EXPECT_TRUE(model.copied());
    ui.clock.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(testing::waitFor([&] { return !model.copied(); })) << "ends 1.6 s after the first copy";
    ASSERT_EQ(ui.clipboard.copied.size(), 2u);
    EXPECT_EQ(ui.clipboard.copied[0], model.info().summaryText());

    model.openWebsite();
    model.openTerms();
    model.openPrivacy();
    model.openSupport();
    // The web base address ends in a slash, and the legal pages must still have just one slash
    // before "legal".
    EXPECT_EQ(ui.urlOpener.opened, (std::vector<std::string>{"https://example.test/", "https://example.test/legal/terms",
                                                              "https://example.test/legal/privacy",
                                                              model.info().supportMailURL()}));
}

TEST(AboutWindowSmokeTest, EnvironmentBoxOnlyOutsideProductionAndWindowReused) {
    testing::TestUiContext ui;
    testing::LogCapture logs;
    // The coordinator is shared by the whole process, so its window can outlast a single show()
    // call; the second call below has to fill the same window anew.
    auto& coordinator = AboutWindowCoordinator::shared();

    coordinator.show(sampleInfo(AppMode::production), ui.context);
    auto* window = coordinator.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), "about.window");
    EXPECT_EQ(window->width(), 400);
    EXPECT_EQ(findByName(*window, "about.environment"), nullptr);
    EXPECT_NE(findByName<QLabel>(*window, "about.build")->text().indexOf("1700000000"), -1);
    EXPECT_TRUE(logs.contains("INFO", "AboutWindowCoordinator", "Opened About window"));
    // An unusual position, so that a second show() that placed the window afresh would be noticed.
    window->move(40, 50);
    const auto position = window->pos();

    coordinator.show(sampleInfo(AppMode::local, "1.2.3"), ui.context);
    EXPECT_EQ(coordinator.window(), window);
    EXPECT_EQ(window->pos(), position);
    EXPECT_TRUE(logs.contains("DEBUG", "AboutWindowCoordinator", "About window brought to front"));
    auto* box = findByName(*window, "about.environment");
    ASSERT_NE(box, nullptr);
    // The cast is unchecked: the box must keep a grid layout for this line to be valid.
    EXPECT_EQ(static_cast<QGridLayout*>(box->layout())->rowCount(), 4);
    // "1.2.3" is not a Unix time, so the label uses the raw build text instead of a date.
    EXPECT_EQ(findByName<QLabel>(*window, "about.build")->text(), localized("about.build.raw", "AboutStrings", {"1.2.3"}));
    // The tooltip carries the full address, so a label whose text differs from its tooltip has
    // been shortened.
    for (auto* label : box->findChildren<QLabel*>())
        if (label->toolTip().startsWith("https://api.")) {
            EXPECT_NE(label->text(), label->toolTip()) << "shortened";
        }

    auto* copy = findByName<QPushButton>(*window, "about.copyDiagnostics");
    ASSERT_NE(copy, nullptr);
    // Taken before the click, because the button's text changes to the copied message and must not
    // make the button jump in size. The new width shows only after the posted layout requests have
    // run, hence processEvents() before the comparison.
    const int width = copy->width();
    copy->click();
    EXPECT_EQ(ui.clipboard.copied.size(), 1u);
    EXPECT_EQ(copy->text(), localized("about.copied", "AboutStrings"));
    testing::processEvents();
    EXPECT_EQ(copy->width(), width);
    // Closed while the context it was shown with still exists, since the fakes are destroyed at
    // the end of this test.
    window->close();
}

} // namespace
} // namespace kelvora::ui

namespace kelvora::ui {
namespace {

// A new pixmap has undefined content until it is filled. Its 96 pixels match the size the tests
// pass to the icon.
QPixmap opaqueIcon() {
    QPixmap image(96, 96);
    image.fill(Qt::darkBlue);
    return image;
}

// trigger() counts the sweeps started. With motion allowed it goes from 0 to 1 after the appear
// delay and to 2 on play(); with reduced motion it stays at 0 throughout, even when play() is
// called.
TEST(GlintIconSmokeTest, SweepsAfterAppearingAndOnClickUnlessMotionIsReduced) {
    testing::TestUiContext ui;
    for (const bool reduced : {false, true}) {
        // Set before the icon is built and shown, so that the whole life of the icon falls under
        // one setting.
        ReduceMotion::setOverride(reduced);
        GlintIcon icon(opaqueIcon(), 96, true, ui.scheduler, nullptr);
        icon.show();
        testing::processEvents();
        EXPECT_EQ(icon.trigger(), 0);
        ui.clock.advance(GlintIcon::appearDelay);
        testing::processEvents();
        EXPECT_EQ(icon.trigger(), reduced ? 0 : 1) << reduced;
        EXPECT_EQ(icon.isPlaying(), !reduced);
        ui.clock.advance(GlintIcon::sweepDuration);
        if (!reduced) {
            // The end of the sweep is awaited through the event loop instead of being expected
            // right after the clock moves.
            EXPECT_TRUE(testing::waitFor([&] { return !icon.isPlaying(); }));
        }
        // A finished sweep rests at its end value of 1.0; one that never ran stays at 0.0.
        EXPECT_EQ(icon.value(), reduced ? 0.0 : 1.0);
        icon.grab(); // paints the band's last frame without fault
        icon.play();
        EXPECT_EQ(icon.trigger(), reduced ? 0 : 2);
    }
    // The override is global, so without this reset later tests would run with motion reduced.
    ReduceMotion::setOverride(std::nullopt);

    // With false as the third argument the icon does not sweep by itself once the appear delay has
    // passed.
    GlintIcon still(opaqueIcon(), 96, false, ui.scheduler, nullptr);
    still.show();
    ui.clock.advance(GlintIcon::appearDelay);
    testing::processEvents();
    EXPECT_EQ(still.trigger(), 0) << "stays still until clicked";
}

TEST(AboutWindowTest, TheBuildStampsItsVersionAndBuildTime) {
    const auto& bundle = BundleInfo::main();
    EXPECT_EQ(bundle.string("CFBundleShortVersionString"), std::optional<std::string>(KELVORA_VERSION));
    AboutInfo info;
    // Going through buildDate() checks the range as well: a stamp that is a number but lies
    // outside 1600000000 to 4000000000 fails like a missing one.
    info.build = bundle.string("CFBundleVersion").value_or("");
    EXPECT_TRUE(info.buildDate().has_value()) << info.build << ": Unix seconds of the build";
}

} // namespace
} // namespace kelvora::ui
