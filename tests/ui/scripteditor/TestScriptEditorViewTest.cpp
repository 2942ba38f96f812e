/*
 * Opens the script editor view on the fixture's model and checks that widgets and script stay in
 * step. Clicks, keys and drops go in through the view or its children, and results are read back
 * from the script order, the model state and child widgets found by object name. The fixture turns
 * step and group labels into list widgets and into points in the column's coordinates. Drags are
 * simulated by calling the view's hover and drop methods with mime data, and animations are moved
 * by setting their time, so no test depends on a real pointer or on the clock.
 */
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include "ScriptEditorTestSupport.h"
#include "ui/UiTestSupport.h"
#include "ui/base/Texts.h"
#include "ui/scripteditor/BrickPaletteModel.h"
#include "ui/scripteditor/ScriptStepView.h"
#include "ui/scripteditor/TestScriptEditorView.h"

namespace kelvora::ui {
namespace {

// Labels are the common currency here: a test names a step or group as it did in open, and the
// helpers find the widget, point or row state that belongs to it at that moment.
class ScriptEditorViewTest : public ScriptEditorTest {
public:
    // The steps exist before the view, so the view starts out with them. Showing it gives the
    // widgets the geometry that clicks and drop points are computed from. A later call of build
    // alone tests how an open view follows the script.
    void open(const Labels& spec) {
        build(spec);
        view = std::make_unique<TestScriptEditorView>(*model, &presetStore);
        testing::showAtDefaultSize(*view);
    }

    template <typename W>
    W* child(const char* name) const {
        // Gives null when no child has both this name and this type, so the tests that expect a
        // missing button can compare with nullptr.
        return view->findChild<W*>(QString::fromLatin1(name));
    }
    bool shows(const char* name) const {
        auto* w = child<QWidget>(name);
        // Visibility is judged relative to the view, so it does not depend on whether the window
        // itself is on screen. A widget that does not exist counts as not shown.
        return w && w->isVisibleTo(view.get());
    }
    // The list widget that shows the step (a row) or the group (a card) of that label.
    QWidget* widgetOf(const std::string& l) const {
        // Group labels are looked up first and stand for the index of the group's first step. With
        // A, B and G1@g, both "g" and "G1" lead to index 2 and so to the card.
        const int index = groups.contains(l) ? groupStart(l) : indexOf(l);
        for (QWidget* w : view->listWidgets())
            if (rowIndexOf(w) == index) return w;
        ADD_FAILURE() << "no widget for " << l;
        return nullptr;
    }
    int groupStart(const std::string& g) const {
        // at throws for a label that build never saw. A known group that has no card any more
        // gives -1, which matches no widget.
        for (const auto& card : model->groupCards())
            if (card.id == groups.at(g)) return card.startIndex;
        return -1;
    }
    int rowIndexOf(QWidget* w) const {
        const auto& list = view->listWidgets();
        const auto at = std::find(list.begin(), list.end(), w) - list.begin();
        // Rows and cards follow the model's elements in order.
        const auto elements = model->scriptElements();
        // During extraction each step has a row of its own, so the position in the list already is
        // the script index.
        if (model->isExtractionMode()) return static_cast<int>(at);
        // Outside extraction a card covers several steps, so positions and indices drift apart.
        // With A, B, a group of two and C, the fourth widget is at position 3 but shows the step
        // at index 4.
        return elements[static_cast<std::size_t>(at)].startIndex();
    }
    QPoint centerOf(const std::string& l) {
        // Pending layout work has to run first; otherwise the centre would be that of the old
        // arrangement after a move or insertion.
        QCoreApplication::processEvents();
        QWidget* w = widgetOf(l);
        return w->mapTo(view->column(), w->rect().center());
    }
    QPoint belowLast() {
        QCoreApplication::processEvents();
        QWidget* last = view->listWidgets().back();
        // 30 pixels under the last widget, so the point lies on no row or card and the drop falls
        // to the column's end.
        return last->mapTo(view->column(), QPoint(last->width() / 2, last->height() + 30));
    }
    static std::unique_ptr<QMimeData> text(const QString& payload) {
        auto data = std::make_unique<QMimeData>();
        data->setText(payload);
        return data;
    }
    bool rowLine(const std::string& l) const {
        // Indexed by step, not by list position, so this works for step labels only; a card's drop
        // line is read from groupCards.
        return model->stepRows()[static_cast<std::size_t>(indexOf(l))].showsDropLine;
    }

    // As a member of the derived class the view is destroyed before the base fixture's model and
    // preset store, to which it was given pointers or references.
    std::unique_ptr<TestScriptEditorView> view;
};

TEST_F(ScriptEditorViewTest, SmokeEmptyThenWithSteps) {
    open({});
    EXPECT_EQ(child<QLabel>("editor.title")->text(), "Test Script");
    EXPECT_TRUE(shows("editor.addPreset"));
    EXPECT_EQ(child<QToolButton>("editor.addPreset")->text(), "Add Preset");
    EXPECT_TRUE(shows("editor.emptyState"));
    EXPECT_EQ(child<QLabel>("editor.emptyTitle")->text(), "Drag bricks from the palette");
    EXPECT_FALSE(shows("editor.scroll"));
    EXPECT_FALSE(shows("editor.trash"));
    EXPECT_FALSE(shows("editor.extractPreset"));
    EXPECT_FALSE(shows("editor.banner"));
    EXPECT_NE(child<QWidget>("brickPalette"), nullptr);

    // A palette drag over the empty state targets it.
    auto brick = BrickPaletteModel::dragData(BrickType::tapButton);
    view->dragHover(*brick, view->column()->rect().center());
    EXPECT_EQ(child<QLabel>("editor.emptyTitle")->text(), "Drop here!");
    view->dragEnded();
    EXPECT_EQ(child<QLabel>("editor.emptyTitle")->text(), "Drag bricks from the palette");

    // The view is already open, so this checks that it switches from the empty state to the list
    // when the script changes underneath it.
    build({"A", "B"});
    EXPECT_FALSE(shows("editor.emptyState"));
    EXPECT_TRUE(shows("editor.scroll"));
    EXPECT_EQ(child<QLabel>("editor.stepCount")->text(), "2 steps");
    EXPECT_EQ(child<QLabel>("editor.validity")->text(), "All valid");
    EXPECT_TRUE(shows("editor.trash"));
    EXPECT_EQ(child<QToolButton>("editor.trash")->toolTip(), "Remove all steps");
    EXPECT_TRUE(shows("editor.extractPreset"));
    EXPECT_EQ(view->listWidgets().size(), 2u);
    EXPECT_TRUE(testing::layoutProblems(*view).empty());

    // One click empties the script at once, without a question in between.
    child<QToolButton>("editor.trash")->click();
    EXPECT_TRUE(script.empty());
    EXPECT_TRUE(shows("editor.emptyState"));
}

TEST_F(ScriptEditorViewTest, PalettePlusAndDoubleClickAppendTheBrick) {
    open({"P", "A"});
    auto* plus = child<QToolButton>("palette.add.tapButton");
    ASSERT_NE(plus, nullptr);
    EXPECT_TRUE(plus->isVisibleTo(view.get()));
    // No such button exists at all, as opposed to one that is hidden or disabled.
    EXPECT_EQ(child<QToolButton>("palette.add.preflight"), nullptr) << "the preflight brick places itself";

    plus->click();
    EXPECT_EQ(order(), (Labels{"P", "A", "new tapButton"}));
    expectNumbered();

    auto* row = child<QWidget>("palette.brick.wait");
    ASSERT_NE(row, nullptr);
    QTest::mouseDClick(row, Qt::LeftButton, {}, QPoint(4, row->height() / 2));
    EXPECT_EQ(order(), (Labels{"P", "A", "new tapButton", "new wait"}));
    EXPECT_EQ(child<QLabel>("editor.stepCount")->text(), "4 steps");

    // In extraction the palette adds nothing.
    model->enterExtractionMode();
    // The palette is disabled in this mode, and click() on a disabled button does nothing, so the
    // count stays at four.
    plus->click();
    EXPECT_EQ(script.size(), 4u);
}

TEST_F(ScriptEditorViewTest, DeleteOrBackspaceRemovesTheSelectedStepOrGroupWithUndo) {
    // The indices are P 0, A 1, G1 2, G2 3 and B 4, so deleting A is reported as step 2.
    open({"P", "A", "G1@g", "G2@g", "B"});
    QWidget* a = widgetOf("A");
    // A click selects the row.
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_TRUE(a->hasFocus());
    QTest::keyClick(a, Qt::Key_Delete);
    EXPECT_EQ(order(), (Labels{"P", "G1", "G2", "B"}));
    EXPECT_TRUE(shows("editor.undo"));
    EXPECT_EQ(child<QLabel>("editor.undoText")->text(), "Step 2 removed");

    child<QToolButton>("editor.undo")->click();
    EXPECT_EQ(order(), (Labels{"P", "A", "G1", "G2", "B"}));
    EXPECT_FALSE(shows("editor.undo"));

    // Backspace on a selected group card removes the whole group; Ctrl+Z brings it back.
    QWidget* group = widgetOf("g");
    // Focus is set directly here; the click on A above has already covered selection by mouse.
    group->setFocus();
    QTest::keyClick(group, Qt::Key_Backspace);
    EXPECT_EQ(order(), (Labels{"P", "A", "B"}));
    EXPECT_EQ(child<QLabel>("editor.undoText")->text(), "“g” removed");
    // The key goes to another row, since the card that was removed can no longer receive it. The
    // undo must therefore work from anywhere in the list, and it restores the group at its old
    // place between A and B.
    QTest::keyClick(widgetOf("B"), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(order(), (Labels{"P", "A", "G1", "G2", "B"}));

    // Another change ends the undo; the preflight row cannot be selected for removal.
    QTest::keyClick(widgetOf("B"), Qt::Key_Delete);
    // Needed as a precondition: if no undo were pending here, the check after duplicating would
    // pass without proving anything.
    ASSERT_TRUE(model->canUndoRemoval());
    model->duplicateStep(indexOf("A"));
    EXPECT_FALSE(model->canUndoRemoval());
    // Without a focus policy the row takes focus neither by click nor by Tab, so the delete keys
    // never reach it.
    EXPECT_EQ(widgetOf("P")->focusPolicy(), Qt::NoFocus);
}

TEST_F(ScriptEditorViewTest, GroupCardShowsBadgeCountNamedButtonsAndTheEndZone) {
    open({"A", "G1@Login & Out", "B"});
    QWidget* group = widgetOf("Login & Out");
    // The group starts at index 1, hence badge 2. A single step also checks the singular form of
    // the count.
    EXPECT_EQ(group->findChild<QLabel*>("groupCard.badge")->text(), "2");
    EXPECT_EQ(group->findChild<QLabel*>("groupCard.count")->text(), "· 1 step");
    EXPECT_EQ(group->findChild<QToolButton*>("groupCard.unpack")->text(), "Unpack");
    EXPECT_EQ(group->findChild<QToolButton*>("groupCard.duplicate")->text(), "Duplicate");
    EXPECT_EQ(group->findChild<QToolButton*>("groupCard.delete")->text(), "Delete");
    ASSERT_EQ(group->actions().size(), 1);
    EXPECT_EQ(group->actions().front()->text(), "Unpack Preset");
    EXPECT_TRUE(shows("editor.endZone"));
    EXPECT_EQ(child<QLabel>("editor.endZoneText")->text(), "Drop brick here to append");
    EXPECT_TRUE(testing::layoutProblems(*view).empty());

    model->enterExtractionMode();
    EXPECT_FALSE(shows("editor.endZone"));
    // The two selections mark the ends of the range, and the bar appears once both are set.
    model->selectExtractionIndex(0);
    model->selectExtractionIndex(2);
    EXPECT_TRUE(shows("editor.barSymbol"));
}

TEST_F(ScriptEditorViewTest, PresetMenuEntriesReadAsTypedWithAnAmpersand) {
    open({"A"});
    QMenu* menu = child<QToolButton>("editor.addPreset")->menu();
    // Searched by prefix, because the way the rest of the text is written is what the test checks.
    QAction* reinstall = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().startsWith("Reinstall")) reinstall = a;
    ASSERT_NE(reinstall, nullptr);
    // Doubled, the "&" is drawn as itself and marks no mnemonic.
    EXPECT_EQ(reinstall->text(), "Reinstall && Launch (2 steps)");
    EXPECT_TRUE(QKeySequence::mnemonic(reinstall->text()).isEmpty());
    // Each ampersand is doubled on its own. An existing pair is not taken as already escaped, so
    // two become four.
    EXPECT_EQ(escapedMnemonic("A&B && C"), "A&&B &&&& C");
}

TEST_F(ScriptEditorViewTest, EmptyStateSymbolTurnsUprightWhileADragIsOverIt) {
    open({});
    auto* turn = view->findChild<QVariantAnimation*>(QStringLiteral("editor.emptySymbolTurn"));
    auto* symbol = child<QLabel>("editor.emptySymbol");
    ASSERT_NE(turn, nullptr);
    // At rest the symbol is tilted by five degrees; a drag over it turns it to zero.
    EXPECT_EQ(symbol->property("rotation").toDouble(), -5.0);
    EXPECT_EQ(turn->duration(), 300);
    EXPECT_EQ(turn->easingCurve().type(), QEasingCurve::InOutQuad);

    auto brick = BrickPaletteModel::dragData(BrickType::tapButton);
    view->dragHover(*brick, view->column()->rect().center());
    EXPECT_EQ(turn->state(), QAbstractAnimation::Running);
    EXPECT_EQ(turn->endValue().toDouble(), 0.0);
    // Half way, the drag leaves: the symbol turns back from where it is, not from upright.
    turn->setCurrentTime(150);
    const double halfWay = symbol->property("rotation").toDouble();
    EXPECT_GT(halfWay, -5.0);
    EXPECT_LT(halfWay, 0.0);
    view->dragEnded();
    EXPECT_EQ(turn->startValue().toDouble(), halfWay);
    EXPECT_EQ(turn->endValue().toDouble(), -5.0);
    // Jumps to the end of the way back instead of waiting for it.
    turn->setCurrentTime(300);
    EXPECT_EQ(symbol->property("rotation").toDouble(), -5.0);
}

TEST_F(ScriptEditorViewTest, MovedCardKeepsItsWidgetAndExpandedState) {
    open({"A", "B", "C"});
    const Uuid a = script[0].id;
    ScriptStepView* card = view->cardOf(a);
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->isExpanded());
    EXPECT_FALSE(card->hasParameterSection());
    // Expansion is state held by the widget itself, so it would be lost if the move replaced the
    // card by a new one.
    card->setExpanded(true);

    // The target is a gap counted before the step is taken out. Moving A from 0 to 2 means in
    // front of C, so A ends at index 1.
    ASSERT_TRUE(model->moveStep(0, 2));
    EXPECT_EQ(order(), (Labels{"B", "A", "C"}));
    EXPECT_EQ(view->cardOf(a), card);
    EXPECT_TRUE(card->isExpanded());
    // The same card must now sit in the second list widget and show its new number.
    EXPECT_EQ(view->listWidgets()[1]->findChild<ScriptStepView*>(), card);
    EXPECT_EQ(card->findChild<QLabel*>("stepCard.number")->text(), "2");

    // A deleted step's row goes; the others stay.
    ScriptStepView* c = view->cardOf(script[2].id);
    model->deleteStep(0);
    EXPECT_EQ(view->listWidgets().size(), 2u);
    EXPECT_EQ(view->cardOf(script[1].id), c);
}

TEST_F(ScriptEditorViewTest, AGroupsNameIsShownAsTypedNeverAsMarkup) {
    open({"A", "x@<b>Login</b>", "y@<b>Login</b>"});
    auto* name = widgetOf("<b>Login</b>")->findChild<QLabel*>(QStringLiteral("groupCard.name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "<b>Login</b>");
    // By default a QLabel guesses whether its text is rich text and would draw this name in bold.
    // text() returns the raw string either way, so the format is the check that counts.
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
}

TEST_F(ScriptEditorViewTest, GroupCardWarningExpansionAndDelete) {
    open({"A", "G1@g", "G2@g", "B"});
    ASSERT_EQ(view->listWidgets().size(), 3u);
    QWidget* group = view->listWidgets()[1];
    EXPECT_FALSE(group->findChild<QWidget*>("groupCard.warning")->isVisibleTo(group));
    // Nested cards do not exist until the group is expanded, which is why the search finds none
    // rather than hidden ones.
    EXPECT_TRUE(group->findChildren<ScriptStepView*>("groupCard.nestedStep").isEmpty());

    group->findChild<QToolButton*>("groupCard.expand")->click();
    const auto nested = group->findChildren<ScriptStepView*>("groupCard.nestedStep");
    ASSERT_EQ(nested.size(), 2);
    // Steps inside a group offer no delete button of their own; the card deletes the group as a
    // whole.
    EXPECT_EQ(nested[0]->findChild<QToolButton*>("stepCard.delete"), nullptr);

    // An invalid step in the group shows the warning.
    ScriptStep invalid = script[1];
    invalid.brickType = BrickType::findLabel;
    model->setStep(1, invalid);
    ASSERT_FALSE(script[1].validationErrors().empty());
    EXPECT_TRUE(group->findChild<QWidget*>("groupCard.warning")->isVisibleTo(group));
    EXPECT_EQ(child<QLabel>("editor.validity")->text(), "1 invalid");

    // Moving A after the group keeps the card (and its expansion).
    ASSERT_TRUE(model->handleRowDrop({payload("A")}, indexOf("B")));
    EXPECT_EQ(order(), (Labels{"G1", "G2", "A", "B"}));
    // The group moved from second to first place, but the pointer is the same, so its nested cards
    // are still there.
    EXPECT_EQ(view->listWidgets()[0], group);
    EXPECT_EQ(group->findChildren<ScriptStepView*>("groupCard.nestedStep").size(), 2);

    group->findChild<QToolButton*>("groupCard.delete")->click();
    EXPECT_EQ(order(), (Labels{"A", "B"}));
    EXPECT_EQ(view->listWidgets().size(), 2u);
}

TEST_F(ScriptEditorViewTest, DropsMapToTheRowCardOrColumnUnderThePointer) {
    open({"A", "B", "G1@g", "G2@g", "C"});

    // A step on a row lands before it; on a group card, before the group.
    EXPECT_TRUE(view->drop(*text(payload("C")), centerOf("B")));
    EXPECT_EQ(order(), (Labels{"A", "C", "B", "G1", "G2"}));
    // The order is A, C, B, G1, G2, so the group starts at index 3. Taking A out moves that gap to
    // 2, where A ends up.
    EXPECT_TRUE(view->drop(*text(payload("A")), centerOf("g")));
    EXPECT_EQ(order(), (Labels{"C", "B", "A", "G1", "G2"}));

    // A palette brick on a row is inserted there; on the end zone it is appended.
    auto brick = BrickPaletteModel::dragData(BrickType::tapButton);
    EXPECT_TRUE(view->drop(*brick, centerOf("B")));
    EXPECT_EQ(order(), (Labels{"C", "new tapButton", "B", "A", "G1", "G2"}));
    auto wait = BrickPaletteModel::dragData(BrickType::wait);
    EXPECT_TRUE(view->drop(*wait, belowLast()));
    EXPECT_EQ(order().back(), "new wait");
    expectNumbered();

    // Refused: a step on the end zone, data without text, a foreign text.
    const Labels before = order();
    // The end zone takes new bricks but not steps that are already in the script.
    EXPECT_FALSE(view->drop(*text(payload("C")), belowLast()));
    QMimeData noText;
    noText.setData("application/octet-stream", "x");
    // Data without text is turned down while hovering, before any drop is tried.
    EXPECT_FALSE(view->dragHover(noText, centerOf("B")));
    EXPECT_FALSE(view->drop(noText, centerOf("B")));
    EXPECT_FALSE(view->drop(*text("not a brick"), belowLast()));
    EXPECT_EQ(order(), before);
    // A refused drop must not leave a highlight behind.
    EXPECT_FALSE(model->isDropTargeted());
}

TEST_F(ScriptEditorViewTest, OneHoverOwnerAcrossRowsAndCards) {
    open({"A", "B", "G1@g"});
    auto data = text(payload("A"));
    view->dragHover(*data, centerOf("A"));
    EXPECT_TRUE(rowLine("A"));
    EXPECT_TRUE(model->isDropTargeted());
    // Moving on to the next target clears the previous line by itself; dragEnded is not called in
    // between.
    view->dragHover(*data, centerOf("B"));
    EXPECT_FALSE(rowLine("A"));
    EXPECT_TRUE(rowLine("B"));
    view->dragHover(*data, centerOf("g"));
    EXPECT_FALSE(rowLine("B"));
    EXPECT_TRUE(model->groupCards()[0].showsDropLine);
    // Below the last card the column itself is the target, so no row or card shows a line.
    view->dragHover(*data, belowLast());
    EXPECT_FALSE(model->groupCards()[0].showsDropLine);
    view->dragEnded();
    EXPECT_FALSE(model->isDropTargeted());
}

TEST_F(ScriptEditorViewTest, TheDropLineFadesInOnTheTargetAndOutOnTheOneLeft) {
    open({"A", "B", "G1@g"});
    // The animation is a named child created the first time a widget is targeted, so a null result
    // means the widget has never been a drop target.
    const auto fadeOf = [](QWidget* w) { return w->findChild<QVariantAnimation*>(QStringLiteral("editor.dropLineFade")); };
    const auto opacityOf = [](QWidget* w) { return w->property("dropLineOpacity").toDouble(); };
    QWidget* a = widgetOf("A");
    QWidget* card = widgetOf("g");
    EXPECT_EQ(fadeOf(a), nullptr); // nothing made for a row never targeted

    auto data = text(payload("B"));
    view->dragHover(*data, centerOf("A"));
    ASSERT_NE(fadeOf(a), nullptr);
    EXPECT_EQ(fadeOf(a)->state(), QAbstractAnimation::Running);
    EXPECT_EQ(fadeOf(a)->endValue().toDouble(), 1.0);
    // Jumps to the end of the fade, so the final opacity can be read at once.
    fadeOf(a)->setCurrentTime(fadeOf(a)->duration());
    EXPECT_EQ(opacityOf(a), 1.0);

    view->dragHover(*data, centerOf("g"));
    // Changing the target reverses the old line's fade to zero while the new one's runs to one.
    EXPECT_EQ(fadeOf(a)->endValue().toDouble(), 0.0);
    ASSERT_NE(fadeOf(card), nullptr);
    EXPECT_EQ(fadeOf(card)->endValue().toDouble(), 1.0);
    fadeOf(a)->setCurrentTime(fadeOf(a)->duration());
    EXPECT_EQ(opacityOf(a), 0.0);

    view->dragEnded();
    // With no new target, the end of the drag alone starts the fade-out.
    EXPECT_EQ(fadeOf(card)->endValue().toDouble(), 0.0);
}

TEST_F(ScriptEditorViewTest, InExtractionModeOnlyTheColumnTakesDrops) {
    open({"A", "B"});
    model->enterExtractionMode();
    auto data = text(payload("B"));
    view->dragHover(*data, centerOf("A"));
    EXPECT_FALSE(rowLine("A"));
    // Moving a step is refused in this mode, even though the pointer is over a row.
    EXPECT_FALSE(view->drop(*data, centerOf("A")));
    EXPECT_EQ(order(), (Labels{"A", "B"}));
    auto brick = BrickPaletteModel::dragData(BrickType::wait);
    // The pointer is over A, yet the brick goes to the end instead of in front of A, because rows
    // are no targets here.
    EXPECT_TRUE(view->drop(*brick, centerOf("A")));
    EXPECT_EQ(order(), (Labels{"A", "B", "new wait"}));
}

TEST_F(ScriptEditorViewTest, ExtractionByClicksAndTheBar) {
    open({"P", "A", "B", "C", "D", "E", "F"});
    std::vector<PresetEditorRequest> requests;
    // The host only records the request, which leaves the test to decide when and how it is
    // answered.
    view->setPresetEditorHost([&](const PresetEditorRequest& r) { requests.push_back(r); });
    child<QPushButton>("editor.extractPreset")->click();
    ASSERT_TRUE(model->isExtractionMode());
    EXPECT_TRUE(shows("editor.banner"));
    EXPECT_TRUE(shows("editor.cancelSelection"));
    EXPECT_FALSE(shows("editor.addPreset"));
    EXPECT_FALSE(child<QWidget>("brickPalette")->isEnabled());
    EXPECT_EQ(child<QLabel>("editor.bannerText")->text(), "Tap the first step of the range");
    EXPECT_FALSE(shows("editor.extractionBar"));

    // The preflight row ignores clicks and keeps the arrow.
    QWidget* preflight = view->listWidgets()[0];
    EXPECT_EQ(preflight->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(preflight, Qt::LeftButton, {}, preflight->rect().center());
    EXPECT_EQ(model->extractionFirstIndex(), std::nullopt);

    // The later step is clicked first. The ends are put in order, so indices 5 and 2 give steps 3
    // to 6, which is four steps.
    QWidget* sixth = view->listWidgets()[5];
    EXPECT_EQ(sixth->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(sixth, Qt::LeftButton, {}, sixth->rect().center());
    EXPECT_EQ(child<QLabel>("editor.bannerText")->text(), "Now tap the last step of the range");
    QWidget* third = view->listWidgets()[2];
    QTest::mouseClick(third, Qt::LeftButton, {}, third->rect().center());
    EXPECT_EQ(child<QLabel>("editor.bannerText")->text(), QString::fromUtf8("4 steps selected (3\u20136)"));
    EXPECT_TRUE(shows("editor.extractionBar"));

    child<QPushButton>("editor.barExtract")->click();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_TRUE(requests[0].initialSteps);
    EXPECT_EQ(requests[0].initialSteps->size(), 4u);
    // A negative answer keeps the mode and the range and shows a notice, so the user can try again
    // without selecting anew.
    requests[0].answer(false);
    EXPECT_TRUE(model->isExtractionMode());
    EXPECT_NE(model->extractionRange(), std::nullopt);
    EXPECT_TRUE(shows("editor.notice"));
    EXPECT_FALSE(child<QLabel>("editor.notice")->text().isEmpty());

    // Escape on the list leaves the mode; the palette takes input again.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the scroll area, so the test does not rely on which widget has the focus.
    QCoreApplication::sendEvent(view->findChild<QScrollArea*>("editor.scroll"), &escape);
    EXPECT_FALSE(model->isExtractionMode());
    EXPECT_FALSE(shows("editor.banner"));
    EXPECT_FALSE(shows("editor.extractionBar"));
    EXPECT_TRUE(child<QWidget>("brickPalette")->isEnabled());
}

// No host is set, so the view has to answer the request itself. The result matches a declined one:
// the mode stays on and a notice is set, rather than the request being lost.
TEST_F(ScriptEditorViewTest, UnhostedEditorRequestIsAnsweredNotOpened) {
    open({"A", "B"});
    model->enterExtractionMode();
    model->selectExtractionIndex(0);
    model->selectExtractionIndex(1);
    child<QPushButton>("editor.barExtract")->click();
    EXPECT_TRUE(model->isExtractionMode());
    EXPECT_FALSE(model->notice().isEmpty());
}

} // namespace
} // namespace kelvora::ui
