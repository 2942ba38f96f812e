/*
 * Checks the screenshots tab and the separate windows that show one image enlarged. The tab tests
 * push bundles through a fake artifact source into a view model and read the list, the header and
 * the side panel after the events have run. The window tests first check the size arithmetic
 * without a window, then zoom and pan on a bare image view, and finally the list of open windows,
 * which is static and has to be empty again at the end.
 */
#include "ui/review/ScreenshotsTab.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QTest>

#include "config/AppSettings.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/app/AccountScopedWindows.h"
#include "ui/review/ReviewTestSupport.h"
#include "ui/review/ScreenshotWindow.h"
#include "ui/review/SessionReviewViewModel.h"

namespace kelvora::ui {
namespace {

using testing::findByName;

// The id is new on every call, so two analyses with the same name are still different screenshots;
// selection goes by this id. The path is a placeholder, as these tests check names and not pixels.
ScreenshotAnalysis analysisNamed(const std::string& name, bool success = true) {
    ScreenshotAnalysis a;
    a.id = Uuid::generate();
    a.imageName = name;
    a.imagePath = "/nowhere/" + name;
    a.analysisSuccess = success;
    return a;
}

SessionArtifactBundle bundleOf(std::vector<ScreenshotAnalysis> analyses) {
    SessionArtifactBundle bundle;
    bundle.screenshotAnalyses = std::move(analyses);
    return bundle;
}

TEST(ScreenshotsTabContent, PendingLabelsAndTheSelectedAnalysis) {
    using Labels = std::vector<std::string>;
    // Without names the count decides: 3 gives three generic labels and 0 gives none.
    EXPECT_EQ(ScreenshotsTab::pendingLabels({}, 0), Labels{});
    EXPECT_EQ(ScreenshotsTab::pendingLabels({}, 3), (Labels{"Screenshot", "Screenshot", "Screenshot"}));
    EXPECT_EQ(ScreenshotsTab::pendingLabels({"a.png", "b.png"}, 5), (Labels{"a.png", "b.png"})); // the count plays no part
    const auto a = analysisNamed("a.png");
    const auto b = analysisNamed("b.png");
    EXPECT_EQ(ScreenshotsTab::selected({a, b}, b.id), b);
    // An id that is no longer in the list gives no analysis instead of falling back to another
    // one.
    EXPECT_EQ(ScreenshotsTab::selected({a}, b.id), std::nullopt);
    EXPECT_EQ(ScreenshotsTab::selected({a, b}, std::nullopt), std::nullopt);
}

TEST(ScreenshotsTabSmoke, ListsCapturedThenPendingAndKeepsTheSelectionById) {
    testing::TestUiContext desk;
    auto source = std::make_shared<testing::FakeArtifactSource>();
    const auto first = analysisNamed("first.png");
    const auto second = analysisNamed("second.png", false);
    source->bundleValue.screenshotAnalyses = {first, second};
    source->pendingNames = {"third.png"};
    SessionReviewViewModel model({testing::reviewedSession(), {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                  source},
                                 {}, desk.executor, desk.scheduler);
    ScreenshotsTab tab(model, desk.context);
    testing::showAtDefaultSize(tab);
    // The header counts both kinds: two captured analyses and one pending name make 3.
    EXPECT_EQ(findByName<QLabel>(tab, "screenshots.header")->text(), "Screenshots (3)");
    auto* list = findByName<QListWidget>(tab, "screenshots.list");
    ASSERT_EQ(list->count(), 3);
    // Pending names come after the captured ones, so row 2 is third.png. It has no analysis to
    // show yet and can't be selected.
    EXPECT_FALSE(list->item(2)->flags() & Qt::ItemIsSelectable);
    EXPECT_TRUE(findByName(tab, "screenshots.panel.empty"));

    list->setCurrentRow(1);
    EXPECT_EQ(tab.selectedAnalysisId(), second.id);
    EXPECT_EQ(findByName<QLabel>(tab, "screenshots.panel.title")->text(), "second.png");

    // The download ends: the bundle changes, the selection stays on the same screenshot.
    source->pendingNames.clear();
    // third.png moves from pending to captured, so the count stays 3. It now comes first and
    // pushes second.png from row 1 to row 2; a selection kept by row would have jumped to
    // first.png.
    source->set(bundleOf({analysisNamed("third.png"), first, second}));
    testing::processEvents();
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(tab.selectedAnalysisId(), second.id);
    // Gone from the list: the panel empties; back again: shown without a new click.
    source->set(bundleOf({first}));
    testing::processEvents();
    EXPECT_TRUE(findByName(tab, "screenshots.panel.empty"));
    // The tab still remembers the id while its screenshot is missing, which is why the panel fills
    // again without a click.
    source->set(bundleOf({first, second}));
    testing::processEvents();
    EXPECT_EQ(findByName<QLabel>(tab, "screenshots.panel.title")->text(), "second.png");

    source->set(SessionArtifactBundle{});
    testing::processEvents();
    EXPECT_EQ(findByName<QLabel>(tab, "screenshots.header")->text(), "Screenshots (0)");
    EXPECT_TRUE(findByName(tab, "screenshots.none")->isVisible());
}

// The image is scaled down to fit the given percentage of the screen, keeping its proportions, and
// is never enlarged. At 50 percent the box is 720 × 437.5, so a 1170 × 2532 image is limited by
// its height and becomes about 202 wide. A 400 × 300 image already fits and keeps its size. The
// percentage is held between 10 and 100: a stored 0 gives 144 × 87.5, a tenth of 1440 × 875.
TEST(ScreenshotWindowSize, FitsTheSettingsShareOfTheScreen) {
    struct Case {
        QSizeF image;
        int percent;
        QSizeF expected;
    };
    const QSizeF screen(1440, 875);
    const std::vector<Case> cases{
        {{1170, 2532}, 50, {1170 * 437.5 / 2532, 437.5}},
        {{400, 300}, 50, {400, 300}},
        {{3000, 1000}, 100, {1440, 480}},
        {{100, 80}, 50, {100, 80}},
        {{3000, 1000}, 500, {1440, 480}}, // above 100: at most the whole screen
        {{1440, 875}, 0, {144, 87.5}},     // a stored 0 is read as the least share
    };
    for (const auto& c : cases) {
        const auto size = ScreenshotWindows::contentSize(c.image, screen, c.percent);
        EXPECT_NEAR(size.width(), c.expected.width(), 0.01) << c.image.width() << " " << c.percent;
        EXPECT_NEAR(size.height(), c.expected.height(), 0.01) << c.image.width() << " " << c.percent;
    }
}

TEST(ScreenshotWindowSmoke, DoubleClicksToggleTheZoomAndDragsPanOnlyAtActualSize) {
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    ZoomableImageView view(image);
    view.resize(200, 200);
    view.show();
    // The 400 × 200 image is halved to 200 × 100 to fit the width; the 100 left over in height is
    // split into 50 above and 50 below.
    EXPECT_EQ(view.drawingRect(), QRectF(0, 50, 200, 100)); // fitted and centred

    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(&view, QPoint(150, 80));
    EXPECT_EQ(view.panOffset(), QPointF()); // fitted: clicks and drags do nothing

    QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(100, 100));
    ASSERT_TRUE(view.isOriginalZoom());
    // At actual size the image is 400 wide in a 200 wide view, so centring puts its left edge at
    // (200 - 400) / 2 = -100.
    EXPECT_EQ(view.drawingRect(), QRectF(-100, 0, 400, 200));
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 100));
    // Built by hand so that the event itself says the left button is held. The button argument is
    // NoButton because a move changes no button.
    QMouseEvent drag(QEvent::MouseMove, QPointF(150, 80), QPointF(150, 80), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &drag);
    EXPECT_EQ(view.panOffset(), QPointF(50, -20)); // 50 right and 20 up, y growing downwards
    // The pan is added to the centred position: -100 + 50 and 0 - 20.
    EXPECT_EQ(view.drawingRect().topLeft(), QPointF(-50, -20));

    QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_FALSE(view.isOriginalZoom());
    EXPECT_EQ(view.panOffset(), QPointF());
    QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(view.drawingRect(), QRectF(-100, 0, 400, 200)); // the earlier pan is gone
}

TEST(ScreenshotWindowSmoke, EveryOpenIsAWindowOfItsOwnUntilClosed) {
    testing::TestUiContext desk;
    AppSettings settings{desk.defaults};
    settings.screenshotWindowMaxScreenPercent.set(0); // unchecked when stored
    UiServices services;
    // Services keep just the address, so settings is declared before them and outlives both
    // services and context.
    services.settings = &settings;
    UiContext context{services, {desk.clipboard, desk.urlOpener, desk.fileRevealer, desk.filePanels, desk.panelDirectories},
                      desk.executor, desk.scheduler};
    QImage image(300, 300, QImage::Format_RGB32);
    // The same image and title twice still give two windows; nothing is looked up or reused by
    // name.
    QWidget* first = ScreenshotWindows::open(context, image, "login.png");
    QWidget* second = ScreenshotWindows::open(context, image, "login.png");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->windowTitle(), "login.png");
    EXPECT_GE(first->width(), ScreenshotWindows::minimumWidth); // never an empty window
    EXPECT_EQ(context.windows().count(AccountScopedWindows::screenshotKind), 2);
    EXPECT_EQ(ScreenshotWindows::openWindows().size(), 2u);
    first->close();
    testing::processEvents();
    EXPECT_EQ(ScreenshotWindows::openWindows(), std::vector<QWidget*>{second});
    context.windows().closeAll();
    testing::processEvents();
    EXPECT_TRUE(ScreenshotWindows::openWindows().empty());
}

} // namespace
} // namespace kelvora::ui
