/*
 * Exercises the window registry and the sheet and alert helpers against real Qt widgets. A widget
 * that should go away is watched through a QPointer, which turns null when the object is
 * destroyed, so a window that is only hidden isn't mistaken for one that is gone. The tests don't
 * assume that deletion has happened when a close returns: they turn the event loop with waitFor
 * until the pointer is null or the registry's count has dropped. Factories count or record their
 * calls, which is how reuse of a window is told from a rebuild.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>

#include <gtest/gtest.h>

#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/base/SheetPresenter.h"
#include "ui/base/WindowRegistry.h"

namespace kelvora::ui {
namespace {

TEST(WindowRegistryTest, OneWindowPerRecordAndKind) {
    testing::TestUiContext ui;
    WindowRegistry& registry = ui.context.windows();
    int built = 0;
    // Counting the calls shows reuse. The four opens below use three different pairs, testSuite/A,
    // testSuite/B and testCase/A, so built ends at 3 and the repeated testSuite/A gets the first
    // pointer back.
    const auto factory = [&] {
        ++built;
        return new QLabel(QStringLiteral("detail"));
    };
    QWidget* first = registry.open("testSuite", "A", factory);
    QWidget* again = registry.open("testSuite", "A", factory);
    registry.open("testSuite", "B", factory);
    registry.open("testCase", "A", factory);
    EXPECT_EQ(first, again);
    EXPECT_EQ(built, 3);
    EXPECT_EQ(registry.count("testSuite"), 2);
    EXPECT_EQ(registry.count(), 3);

    // Taken before the close, because the raw pointer in first dangles once the window is deleted.
    QPointer<QWidget> closed = first;
    first->close();
    ASSERT_TRUE(testing::waitFor([&] { return closed.isNull(); }));
    EXPECT_EQ(registry.find("testSuite", "A"), nullptr);
    EXPECT_EQ(registry.count("testSuite"), 1);

    // Closing by kind must leave the testCase window alone, although it has the same id "A" as a
    // window of the other kind. The call without a kind then closes what is left.
    registry.closeAll("testSuite");
    ASSERT_TRUE(testing::waitFor([&] { return registry.count("testSuite") == 0; }));
    EXPECT_EQ(registry.count("testCase"), 1);
    registry.closeAll();
    ASSERT_TRUE(testing::waitFor([&] { return registry.count() == 0; }));
}

TEST(WindowRegistryTest, TwoEntryPointsShareOneWindowRestoredFromMinimised) {
    testing::TestUiContext ui;
    int built = 0;
    // Two places that open a test case (a list row, a link in a review), each with its factory.
    const auto openFromList = [&](UiContext& context, const std::string& id) {
        return context.windows().open("testCase", id, [&] {
            ++built;
            auto* window = new QLabel(QStringLiteral("from the list"));
            window->resize(320, 200);
            return window;
        });
    };
    // Builds a different label text and keeps Qt's default size, but it must not run at all while
    // "X" is open: the registry returns the list's window and built stays 1.
    const auto openFromLink = [&](UiContext& context, const std::string& id) {
        return context.windows().open("testCase", id, [&] {
            ++built;
            return new QLabel(QStringLiteral("from a link"));
        });
    };
    QPointer<QWidget> window = openFromList(ui.context, "X");
    // Minimised first, so that the second open has something to restore. Returning the existing
    // pointer alone would leave the user with no window on the screen.
    window->showMinimized();
    ASSERT_TRUE(window->isMinimized());
    EXPECT_EQ(openFromLink(ui.context, "X"), window.data());
    EXPECT_EQ(built, 1);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ui.context.windows().count("testCase"), 1);
    ui.context.windows().closeAll();
    ASSERT_TRUE(testing::waitFor([&] { return window.isNull(); }));
}

// Sends the key straight to the widget, so the result doesn't depend on which window has the
// focus. sendEvent delivers before it returns and doesn't take ownership, so the event can live on
// the stack.
void pressEscape(QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

TEST(WindowRegistryTest, SheetsAreWindowModalAndEscapeClosesUnlessTold) {
    QWidget window;
    window.resize(400, 300);
    window.show();
    QPointer<QDialog> sheet = new QDialog;
    presentSheet(sheet, &window);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(sheet->isVisible());
    pressEscape(sheet);
    ASSERT_TRUE(testing::waitFor([&] { return sheet.isNull(); }));

    QPointer<QDialog> sticky = new QDialog;
    // With false as the last argument Escape must not close the sheet. The events are processed
    // before the check so that a deletion still in the queue would show up.
    presentSheet(sticky, &window, false);
    pressEscape(sticky);
    testing::processEvents();
    ASSERT_FALSE(sticky.isNull());
    EXPECT_TRUE(sticky->isVisible());
    sticky->close();
}

// A sheet named after its item.
QDialog* numberedSheet(int value) {
    auto* dialog = new QDialog;
    dialog->setObjectName(QString::number(value));
    return dialog;
}

TEST(WindowRegistryTest, SheetFollowsItsOptionalItem) {
    QWidget window;
    window.show();
    // Shared by reference with the dismiss callback below, which empties it. It stands for the
    // model's state that decides whether a sheet is open.
    std::optional<int> item;
    int built = 0;
    SheetPresenter<int> presenter(
        &window,
        [&](const int& value) {
            ++built;
            return numberedSheet(value);
        },
        [&] { item.reset(); });
    item = 7;
    presenter.update(item);
    presenter.update(item); // the same sheet stays
    ASSERT_TRUE(presenter.sheet());
    EXPECT_EQ(presenter.sheet()->objectName(), "7");
    EXPECT_EQ(built, 1);
    // The callback and the cleared sheet pointer are checked with no event loop turn in between,
    // so both must happen within reject.
    presenter.sheet()->reject(); // the user closes it: the item is cleared
    EXPECT_FALSE(item.has_value());
    EXPECT_EQ(presenter.sheet(), nullptr);

    item = 8;
    presenter.update(item);
    QPointer<QDialog> open = presenter.sheet();
    // Closing from the model's side needs no dismissal by the user. The count of 2 comes from one
    // build for item 7 and one for item 8.
    presenter.update(std::nullopt); // the model clears the item: the sheet closes
    ASSERT_TRUE(testing::waitFor([&] { return open.isNull(); }));
    EXPECT_EQ(built, 2);
}

TEST(WindowRegistryTest, ANewItemReplacesTheSheetWithoutDismissingTheOld) {
    QWidget window;
    window.show();
    std::vector<int> built;
    int dismissed = 0;
    SheetPresenter<int> presenter(
        &window,
        [&](const int& value) {
            built.push_back(value);
            return numberedSheet(value);
        },
        [&] { ++dismissed; });
    presenter.update(1);
    QPointer<QDialog> first = presenter.sheet();
    // Replacing 1 by 2 must not call the dismiss callback. A callback like the one in the test
    // above resets the item, so calling it here would wipe the new value along with the old sheet.
    presenter.update(2);
    ASSERT_TRUE(presenter.sheet());
    EXPECT_EQ(presenter.sheet()->objectName(), "2");
    EXPECT_TRUE(presenter.sheet()->isVisible());
    ASSERT_TRUE(testing::waitFor([&] { return first.isNull(); }));
    EXPECT_EQ(built, (std::vector<int>{1, 2}));
    EXPECT_EQ(dismissed, 0);
    presenter.update(2); // the same item keeps its sheet
    EXPECT_EQ(built.size(), 2U);
    presenter.sheet()->reject(); // only the user's close dismisses
    EXPECT_EQ(dismissed, 1);
}

TEST(WindowRegistryTest, AlertsOpenWithoutANestedLoop) {
    QWidget window;
    window.show();
    int answer = -1;
    // The answer arrives through the callback, not as a return value. It starts at -1 so that a
    // callback that never ran can't be taken for the Ok button.
    QPointer<QMessageBox> box = presentAlert(&window, "Title", "Text", [&](int r) { answer = r; });
    EXPECT_TRUE(box->isVisible()); // returned at once, still open
    box->button(QMessageBox::Ok)->click();
    ASSERT_TRUE(testing::waitFor([&] { return box.isNull(); }));
    EXPECT_EQ(answer, QMessageBox::Ok);
}

} // namespace
} // namespace kelvora::ui
