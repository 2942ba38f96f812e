// The enqueue sheet offscreen: its rows per plan, the loading and empty states, and the keys.
#include <memory>
#include <set>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "testing/RunQueueFakes.h"
#include "ui/HeldExecutor.h"
#include "ui/UiTestSupport.h"
#include "ui/runqueue/EnqueueRunSheet.h"
#include "ui/runqueue/EnqueueRunViewModel.h"

namespace kelvora::ui {
namespace {

using testing::findByName;

// Puts a real sheet over a model whose loads wait for finishLoads. The members below have their
// initial values before the constructor body runs, so the callbacks can refer to them.
struct SheetBench {
    explicit SheetBench(std::set<Platform> platforms) {
        auto plan = testing::queuePlan({testing::queueCase("first"), testing::queueCase("second")});
        plan.availablePlatforms = std::move(platforms);
        // The loaders read devices and files when the held work runs, not when the load is
        // requested.
        auto model = std::make_unique<EnqueueRunViewModel>(
            plan, [this] { return devices; }, [this] { return files; },
            [this](const RunPlan&, Platform, const RunQueueDevice&, const TestFileInfo&) { ++submits; }, executor);
        // Stands in for the host, which preselects a plan's only platform. With two platforms or
        // none, nothing is selected here.
        if (plan.availablePlatforms.size() == 1) model->setSelectedPlatform(*plan.availablePlatforms.begin());
        sheet = new EnqueueRunSheet(std::move(model));
        // Turns null if the sheet is deleted elsewhere, for example after closing, and the
        // destructor's delete then does nothing.
        guard = sheet;
    }
    // Runs before the members are destroyed, so the sheet and its model go while the executor and
    // lists they refer to are still alive.
    ~SheetBench() { delete guard.data(); }

    void show() {
        testing::showAtDefaultSize(*sheet);
    }
    // Runs the held loads, then delivers what they posted to the event queue. Both steps are
    // needed before the rows change.
    void finishLoads() {
        executor.runAll();
        testing::processEvents();
    }
    int page(const char* name) const { return findByName<QStackedWidget>(*sheet, name)->currentIndex(); }

    testing::HeldExecutor executor;
    // One Android device and one Android file: exactly one candidate each, so an Android plan is
    // ready to submit once loaded, while iOS has nothing to offer.
    std::vector<RunQueueDevice> devices{RunQueueDevice::android(testing::queueAvd("Pixel"))};
    std::vector<TestFileInfo> files{testing::queueTestFile("android")};
    int submits = 0;
    EnqueueRunSheet* sheet;
    QPointer<EnqueueRunSheet> guard;
};

// Indices into the stacked widgets of both the file row and the device row. They must follow the
// order in which the sheet adds its pages.
constexpr int loadingPage = 0, pickerPage = 1, emptyPage = 2;

TEST(EnqueueRunSheetSmokeTest, OnePlatformLoadsOnShowAndSubmitsOnReturn) {
    SheetBench b({Platform::android});
    b.show();
    EXPECT_GE(b.sheet->width(), EnqueueRunSheet::minimumWidth);
    EXPECT_GE(b.sheet->height(), EnqueueRunSheet::minimumHeight);
    EXPECT_EQ(findByName(*b.sheet, "enqueueRun.platformRow"), nullptr) << "one platform: no picker";
    EXPECT_EQ(findByName<QLabel>(*b.sheet, "enqueueRun.caseCount")->text(), "2 cases");
    // Both loads started on show; the first load shows the loading line.
    EXPECT_EQ(b.executor.held.size(), 2u);
    EXPECT_EQ(b.page("enqueueRun.testFile.state"), loadingPage);
    EXPECT_EQ(b.page("enqueueRun.device.state"), loadingPage);
    EXPECT_FALSE(findByName<QToolButton>(*b.sheet, "enqueueRun.device.refresh")->isEnabled());
    auto* submit = findByName<QPushButton>(*b.sheet, "enqueueRun.submit");
    EXPECT_FALSE(submit->isEnabled());
    // Sent while the loads are still held, so nothing is selected yet.
    QTest::keyClick(b.sheet, Qt::Key_Return);
    EXPECT_EQ(b.submits, 0) << "Return does nothing while submit is disabled";
    EXPECT_TRUE(b.sheet->isVisible());

    b.finishLoads();
    EXPECT_EQ(b.page("enqueueRun.testFile.state"), pickerPage);
    EXPECT_EQ(b.page("enqueueRun.device.state"), pickerPage);
    auto* devices = findByName<QComboBox>(*b.sheet, "enqueueRun.device.picker");
    // The placeholder plus the one loaded device. Index 1 is current because a single candidate is
    // selected without a click.
    ASSERT_EQ(devices->count(), 2);
    EXPECT_EQ(devices->itemText(0), "Choose a device");
    EXPECT_EQ(devices->itemText(1), "Pixel (display)");
    EXPECT_EQ(devices->currentIndex(), 1);
    EXPECT_TRUE(submit->isEnabled());
    // The streamed text is evaluated just when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(testing::layoutProblems(*b.sheet).empty()) << testing::layoutProblems(*b.sheet).front();

    // A refresh with devices listed keeps the picker and disables only its button.
    auto* refresh = findByName<QToolButton>(*b.sheet, "enqueueRun.device.refresh");
    refresh->click();
    EXPECT_FALSE(refresh->isEnabled());
    EXPECT_EQ(b.page("enqueueRun.device.state"), pickerPage);
    // Ends the refresh before the selection is changed, so no late result can reconcile it during
    // the next steps.
    b.finishLoads();

    // The placeholder clears the selection and disables submit.
    devices->setCurrentIndex(0);
    EXPECT_FALSE(b.sheet->model().selectedDevice());
    EXPECT_FALSE(submit->isEnabled());
    // Choosing the device again makes the sheet submittable, so this Return submits once and
    // closes, unlike the one sent during loading.
    devices->setCurrentIndex(1);
    QTest::keyClick(b.sheet, Qt::Key_Return);
    EXPECT_EQ(b.submits, 1);
    EXPECT_FALSE(b.sheet->isVisible());
}

TEST(EnqueueRunSheetSmokeTest, BothPlatformsShowTheSegmentsAndEmptyRowsUntilOneIsChosen) {
    SheetBench b({Platform::iOS, Platform::android});
    b.show();
    b.finishLoads();
    ASSERT_NE(findByName(*b.sheet, "enqueueRun.platformRow"), nullptr);
    auto* android = findByName<QPushButton>(*b.sheet, "enqueueRun.platform.android");
    auto* ios = findByName<QPushButton>(*b.sheet, "enqueueRun.platform.iOS");
    EXPECT_EQ(android->text(), "Android");
    EXPECT_EQ(ios->text(), "iOS");
    // Android stands to the left although the bench names iOS first: the order does not come from
    // the caller.
    EXPECT_LT(android->x(), ios->x());
    // The lists are loaded by now, but without a platform nothing passes the filter, so both rows
    // show the empty page and not the loading one.
    EXPECT_EQ(b.page("enqueueRun.testFile.state"), emptyPage);
    EXPECT_EQ(b.page("enqueueRun.device.state"), emptyPage);

    android->click();
    EXPECT_TRUE(android->isChecked());
    EXPECT_FALSE(ios->isChecked());
    EXPECT_EQ(b.page("enqueueRun.device.state"), pickerPage);
    ios->click();
    EXPECT_EQ(b.sheet->model().selectedPlatform(), Platform::iOS);
    // The bench's one file is for Android, so switching to iOS empties the row without a new load.
    EXPECT_EQ(b.page("enqueueRun.testFile.state"), emptyPage) << "no iOS file";

    // Escape closes without submitting.
    QTest::keyClick(b.sheet, Qt::Key_Escape);
    EXPECT_FALSE(b.sheet->isVisible());
    EXPECT_EQ(b.submits, 0);
}

TEST(EnqueueRunSheetSmokeTest, APlanWithoutPlatformsShowsTheNoticeOnly) {
    SheetBench b({});
    b.show();
    EXPECT_NE(findByName(*b.sheet, "enqueueRun.noPlatforms"), nullptr);
    // Without a platform the pickers are not created at all, not just hidden. Submit does exist,
    // but stays disabled.
    EXPECT_EQ(findByName(*b.sheet, "enqueueRun.testFile.picker"), nullptr);
    EXPECT_EQ(findByName(*b.sheet, "enqueueRun.device.refresh"), nullptr);
    EXPECT_FALSE(findByName<QPushButton>(*b.sheet, "enqueueRun.submit")->isEnabled());
    EXPECT_TRUE(testing::layoutProblems(*b.sheet).empty()) << testing::layoutProblems(*b.sheet).front();
}

} // namespace
} // namespace kelvora::ui
