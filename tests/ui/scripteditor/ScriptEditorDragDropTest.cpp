/*
 * Drives the script editor model with dropped payload texts and compares the resulting step order,
 * the number of writes and the hover mark. Tables of labels cover drops onto rows, the palette
 * column and group cards, both accepted and refused. Further tests cover the mime data around a
 * payload, targets that no longer exist, and long random sequences. The script, the model and the
 * write counter are shared through the fixture, and build starts each case from a fresh script.
 */
#include <random>
#include <set>

#include <memory>

#include <QMimeData>

#include <gtest/gtest.h>

#include "ScriptEditorTestSupport.h"
#include "ui/scripteditor/DragPayloads.h"

namespace kelvora::ui {
namespace {

class ScriptEditorDragDropTest : public ScriptEditorTest {
public:
    // "#X" is the payload of step or group X, anything else the text itself.
    QStringList items(const std::vector<std::string>& spec) const {
        // A '#' is cut off and the rest looked up, so "#g" gives the group's payload and "#A" the
        // step's, while "wait" or an empty text goes through unchanged.
        QStringList out;
        for (const auto& s : spec) out << (s.starts_with('#') ? payload(s.substr(1)) : QString::fromStdString(s));
        return out;
    }
    // Each group id of the script with the ids of its steps; fails when a group is split.
    std::map<Uuid, std::set<Uuid>> groupMembers() const {
        std::map<Uuid, std::set<Uuid>> members;
        std::optional<Uuid> previous;
        for (const auto& s : script) {
            if (s.presetGroupId) {
                // A known group may only go on if the step just before belongs to it too. With
                // x@g, A, y@g the check fails at y: g is already known, but the previous step A
                // has no group.
                EXPECT_TRUE(previous == s.presetGroupId || !members.contains(*s.presetGroupId))
                    << "group split at " << label(s);
                members[*s.presetGroupId].insert(s.id);
            }
            previous = s.presetGroupId;
        }
        return members;
    }
    // A multiset, so that a step present twice is seen as well as one that is lost.
    std::multiset<Uuid> ids() const {
        std::multiset<Uuid> out;
        for (const auto& s : script) out.insert(s.id);
        return out;
    }
};

// A dropped step or group lands directly before the target row, wherever it comes from. "A onto C"
// takes A from 1 to target 3; once A is out, C sits at 2, so A ends at 2 and C at 3. For a group
// the shift is its whole length: G1 and G2 dropped on 4 start at 2.
TEST_F(ScriptEditorDragDropTest, WorkedExamples) {
    enum class On { row, column };
    struct Case {
        std::string label;
        Labels before;
        std::vector<std::string> dropped;
        On on;
        int target;
        Labels after;
        bool accepted;
    };
    // In the labels "G1@g" is step G1 in group g, and a step made from a brick reads "new" plus
    // the brick. Rows skip texts they don't know and act on the first one they do. The column
    // looks for the first brick and passes over steps, so it refuses when there is none. The
    // target is not used for column drops.
    const std::vector<Case> cases{
        {"A onto C", {"P", "A", "B", "C"}, {"#A"}, On::row, 3, {"P", "B", "A", "C"}, true},
        {"C onto A", {"P", "A", "B", "C"}, {"#C"}, On::row, 1, {"P", "C", "A", "B"}, true},
        {"A onto B", {"P", "A", "B", "C"}, {"#A"}, On::row, 2, {"P", "A", "B", "C"}, true},
        {"A onto itself", {"P", "A", "B", "C"}, {"#A"}, On::row, 1, {"P", "A", "B", "C"}, true},
        {"brick onto B", {"P", "A", "B", "C"}, {"wait"}, On::row, 2, {"P", "A", "new wait", "B", "C"}, true},
        {"group onto B", {"P", "G1@g", "G2@g", "A", "B"}, {"#g"}, On::row, 4, {"P", "A", "G1", "G2", "B"}, true},
        {"group onto A", {"P", "G1@g", "G2@g", "A", "B"}, {"#g"}, On::row, 3, {"P", "G1", "G2", "A", "B"}, true},
        {"brick onto the column", {"P", "A", "B"}, {"wait"}, On::column, 0, {"P", "A", "B", "new wait"}, true},
        {"step onto the column", {"P", "A", "B"}, {"#A"}, On::column, 0, {"P", "A", "B"}, false},
        {"brick onto the preflight row", {"P", "A"}, {"launchApp"}, On::row, 0, {"new launchApp", "P", "A"}, true},
        {"step onto the preflight row", {"P", "A"}, {"#A"}, On::row, 0, {"A", "P"}, true},
        {"unknown text skipped", {"P", "A", "B", "C"}, {"hello", "#C"}, On::row, 1, {"P", "C", "A", "B"}, true},
        {"column takes the first brick", {"P", "A"}, {"#A", "", "launchApp", "wait"}, On::column, 0,
         {"P", "A", "new launchApp"}, true},
        {"column with no brick", {"P", "A"}, {"#A", "nothing"}, On::column, 0, {"P", "A"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        build(c.before);
        const QStringList dropped = items(c.dropped);
        const bool accepted =
            c.on == On::row ? model->handleRowDrop(dropped, c.target) : model->handlePaletteDrop(dropped);
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(order(), c.after);
        // Accepted means exactly one write, even where the order stays the same, as with "A onto
        // itself".
        EXPECT_EQ(writes, c.accepted ? 1 : 0);
        expectNumbered();
    }
}

TEST_F(ScriptEditorDragDropTest, DragDataCarriesOnePayloadPerMimeType) {
    build({"P", "A", "B", "C", "x@g"});
    const std::unique_ptr<QMimeData> step(makeDragData(DragPayload::scriptStep, model->dragPayload(indexOf("A"))));
    EXPECT_EQ(step->formats(), QStringList{"application/x-kelvora-script-step"});
    EXPECT_EQ(dragPayload(*step, DragPayload::scriptStep), payload("A"));
    // Asking for another kind than the one stored gives nothing, not an empty text.
    EXPECT_EQ(dragPayload(*step, DragPayload::paletteBrick), std::nullopt);

    // The editor takes a dropped step through the model's payload.
    EXPECT_TRUE(model->handleRowDrop(dropItems(*step), indexOf("C")));
    EXPECT_EQ(order(), (Labels{"P", "B", "A", "C", "x"}));

    const std::unique_ptr<QMimeData> brick(makeDragData(DragPayload::paletteBrick, "wait"));
    EXPECT_EQ(brick->formats(), QStringList{"application/x-kelvora-palette-brick"});
    EXPECT_TRUE(model->handlePaletteDrop(dropItems(*brick)));
    EXPECT_EQ(order().back(), "new wait");

    // When one drag carries several kinds, their order in dropItems decides which is tried first,
    // and it does not follow the order of the setData calls.
    QMimeData both;
    both.setData(dragMimeType(DragPayload::paletteBrick), "wait");
    both.setData(dragMimeType(DragPayload::presetGroup), payload("g").toUtf8());
    EXPECT_EQ(dropItems(both), (QStringList{payload("g"), "wait"})); // the group first

    QMimeData foreign;
    foreign.setText("wait");
    EXPECT_TRUE(dropItems(foreign).isEmpty()); // plain text from elsewhere is no payload
}

TEST_F(ScriptEditorDragDropTest, RefusedDropsChangeNothing) {
    struct Case {
        std::string label;
        Labels before;
        std::vector<std::string> dropped;
        int target;
    };
    // Positions are P 0, x 1, y 2, A 3, u 4, v 5, B 6. Rows 1, 2, 4 and 5 lie inside a group and
    // accept nothing, since a step put there would split it.
    const Labels grouped{"P", "x@g", "y@g", "A", "u@h", "v@h", "B"};
    const std::vector<Case> cases{
        {"a step of a group", grouped, {"#y"}, 6},
        {"a step onto a grouped row", grouped, {"#A"}, 2},
        {"a brick onto a grouped row", grouped, {"wait"}, 1},
        {"a group onto another group's row", grouped, {"#g"}, 4},
        {"a group onto itself", grouped, {"#g"}, 2},
        {"the preflight row's empty payload", grouped, {""}, 3},
        {"unknown texts", grouped, {"hello", Uuid::generate().toString()}, 3},
        {"the first refusal wins over a later brick", grouped, {"#x", "wait"}, 3},
        {"the first refusal wins over a later step", grouped, {"#A", "#B"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        build(c.before);
        // Hovers the target as a real drag would, so the test can show that a refused drop leaves
        // the mark as it was.
        model->setRowTargeted(true, c.target);
        const auto hovered = model->draggingStepId();
        const auto before = script;

        EXPECT_FALSE(model->handleRowDrop(items(c.dropped), c.target));

        // Whole steps are compared, so a refusal may not renumber or regroup anything either.
        EXPECT_EQ(script, before);
        EXPECT_EQ(writes, 0);
        EXPECT_EQ(model->draggingStepId(), hovered);
    }
    build({"P", "A"});
    // The preflight row gives an empty payload, and no drop target accepts one, so the row can't
    // be moved by dragging.
    EXPECT_EQ(model->dragPayload(0), "");
    EXPECT_FALSE(model->handlePaletteDrop({model->dragPayload(0)}));
}

TEST_F(ScriptEditorDragDropTest, PayloadsParseInAnyLetterCase) {
    build({"P", "A", "B", "x@g", "y@g"});
    // The payload is the id in its toString form; the two drops below use the lower-case form
    // instead.
    EXPECT_EQ(model->dragPayload(1).toStdString(), script[1].id.toString());

    EXPECT_TRUE(model->handleRowDrop({QString::fromStdString(script[2].id.toLowerString())}, 1));
    EXPECT_EQ(order(), (Labels{"P", "B", "A", "x", "y"}));
    // The first drop put B on row 1, so the group now lands before B and moves as a whole.
    EXPECT_TRUE(model->handleRowDrop({QString::fromStdString(groups["g"].toLowerString())}, 1));
    EXPECT_EQ(order(), (Labels{"P", "x", "y", "B", "A"}));
}

// The card speaks for its whole group and is addressed by the group's first index. This is how
// something gets directly before a group, as the group's own rows refuse drops.
TEST_F(ScriptEditorDragDropTest, AGroupCardTakesDropsDirectlyBeforeTheGroup) {
    const Labels before{"P", "A", "x@g", "y@g", "B", "u@h", "v@h"};
    struct Case {
        std::string label;
        std::vector<std::string> dropped;
        int cardStart;
        Labels after;
        bool accepted;
    };
    // Positions are P 0, A 1, x 2, y 3, B 4, u 5, v 6, so cards start at 2 and 5. Group g dropped
    // on 5 leaves from 2 with two steps and ends at 3, directly before u. A card position must be
    // the start of a group: 3 is inside g and 1 is standalone, so both are refused. Unlike a step
    // on its own row, a group on its own card is refused too.
    const std::vector<Case> cases{
        {"a brick", {"wait"}, 2, {"P", "A", "new wait", "x", "y", "B", "u", "v"}, true},
        {"a standalone step", {"#B"}, 2, {"P", "A", "B", "x", "y", "u", "v"}, true},
        {"another group", {"#h"}, 2, {"P", "A", "u", "v", "x", "y", "B"}, true},
        {"a group onto a later group's card", {"#g"}, 5, {"P", "A", "B", "x", "y", "u", "v"}, true},
        {"the group onto its own card", {"#g"}, 2, {"P", "A", "x", "y", "B", "u", "v"}, false},
        {"a step of a group", {"#x"}, 5, {"P", "A", "x", "y", "B", "u", "v"}, false},
        {"a position inside a group", {"wait"}, 3, {"P", "A", "x", "y", "B", "u", "v"}, false},
        {"a standalone position", {"wait"}, 1, {"P", "A", "x", "y", "B", "u", "v"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        build(before);
        EXPECT_EQ(model->handleGroupCardDrop(items(c.dropped), c.cardStart), c.accepted);
        EXPECT_EQ(order(), c.after);
        EXPECT_EQ(writes, c.accepted ? 1 : 0);
        expectNumbered();
        // Called for the split check inside it; the result isn't needed.
        groupMembers();
    }
}

TEST_F(ScriptEditorDragDropTest, TheHoverMarkFollowsTheLastRowEntered) {
    build({"P", "A", "B", "x@g", "y@g"});
    // Copies of the ids, since the drops further down rearrange the script while the mark stays
    // tied to a step.
    const Uuid a = script[1].id, b = script[2].id;
    model->setRowTargeted(true, 1);
    EXPECT_EQ(model->draggingStepId(), a);
    EXPECT_TRUE(model->stepRows()[1].showsDropLine);

    model->setRowTargeted(true, 2); // B entered before A is left
    // Leaving a row clears the mark only if that row still holds it. Here B has taken it already,
    // so the late leave of A must not wipe it.
    model->setRowTargeted(false, 1);
    EXPECT_EQ(model->draggingStepId(), b);
    model->setRowTargeted(false, 2);
    model->setRowTargeted(true, 1); // A entered after B is left
    model->setRowTargeted(true, 2);
    model->setRowTargeted(false, 1);
    EXPECT_EQ(model->draggingStepId(), b);
    EXPECT_FALSE(model->stepRows()[1].showsDropLine);
    EXPECT_TRUE(model->stepRows()[2].showsDropLine);

    // Elements 0 to 2 are P, A and B, so 3 is the group, which is marked through its first step, x
    // at script index 3.
    const auto card = model->scriptElements()[3];
    model->setGroupTargeted(true, card.steps);
    EXPECT_EQ(model->draggingStepId(), script[3].id);
    EXPECT_TRUE(model->groupCards()[0].showsDropLine);
    // A late leave of a row must not clear the mark of a group card either.
    model->setRowTargeted(false, 2);
    EXPECT_EQ(model->draggingStepId(), script[3].id);

    // A brick keeps the mark until the hover ends; a move clears it.
    model->setRowTargeted(true, 2);
    EXPECT_TRUE(model->handleRowDrop({"wait"}, 2));
    EXPECT_EQ(model->draggingStepId(), b);
    // The brick took index 2 and pushed B to 3, so A is dropped on B here.
    EXPECT_TRUE(model->handleRowDrop({payload("A")}, 3));
    EXPECT_EQ(model->draggingStepId(), std::nullopt);

    model->setDropTargeted(true);
    EXPECT_TRUE(model->isDropTargeted());
    model->setDropTargeted(false);
    EXPECT_FALSE(model->isDropTargeted());
}

// The model must check positions against the script as it is now, not as it was when the rows were
// built. Only P, A and B remain, so valid indices are 0 to 2, and each call below touches a
// position outside them.
TEST_F(ScriptEditorDragDropTest, StaleTargetsChangeNothing) {
    build({"P", "A", "B", "x@g", "y@g", "C"});
    const QString a = payload("A");
    const QString g = payload("g");
    int requests = 0;
    QObject::connect(model.get(), &TestScriptEditorModel::presetEditorRequested, [&] { ++requests; });
    model->enterExtractionMode();
    model->selectExtractionIndex(1);
    model->selectExtractionIndex(5);
    script.resize(3); // the owner shrank the array without saying so
    const auto before = script;

    EXPECT_FALSE(model->handleRowDrop({a}, 5));
    EXPECT_FALSE(model->handleRowDrop({"wait"}, -1));
    EXPECT_FALSE(model->handleGroupCardDrop({a}, 3));
    EXPECT_FALSE(model->dropGroup(3, 2, 1));
    EXPECT_FALSE(model->moveStep(1, 4));
    // The run starts at a valid step but reaches index 3, so checking the start alone would not be
    // enough.
    EXPECT_FALSE(model->moveSteps(1, 3, 0));
    // Even for an insertion, 4 lies beyond the end position 3.
    EXPECT_FALSE(model->insertStep(ScriptStep(BrickType::wait, 0), 4));
    EXPECT_FALSE(model->extractToPreset(1, 5));
    // These calls return nothing here, so the unchanged script and the write count below stand in
    // for an answer.
    model->duplicateGroup(3, 2);
    model->unpackGroup(3, 2);
    model->setRowTargeted(true, 3);
    EXPECT_EQ(model->dragPayload(4), "");

    EXPECT_EQ(script, before);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(model->draggingStepId(), std::nullopt);
    // A refused extraction must not end the mode.
    EXPECT_TRUE(model->isExtractionMode());
}

// Random drops, duplicates, unpacks and deletes: positions stay numbered, moves neither lose
// nor double a step, and no drop splits or joins a group.
TEST_F(ScriptEditorDragDropTest, RandomSequencesKeepTheScriptWhole) {
    // Fixed seeds make a failing run repeatable, and the trace names the seed.
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        build({"P", "A", "B", "x1@g", "x2@g", "x3@g", "C", "D", "y1@h", "y2@h", "E", "F"});
        std::mt19937 random(seed);
        // Gives 0 to n - 1, so n must be at least 1. The loop below therefore stops once deletes
        // have emptied the script.
        const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        int accepted = 0;
        for (int round = 0; round < 150 && !script.empty(); ++round) {
            const int n = static_cast<int>(script.size());
            const auto elements = model->scriptElements();
            const ScriptElement& element = elements[static_cast<std::size_t>(pick(static_cast<int>(elements.size())))];
            // Refers into the script, so it may dangle after an operation. Both payload texts are
            // made from it beforehand.
            const ScriptStep& someStep = script[static_cast<std::size_t>(pick(n))];
            const QString stepPayload = QString::fromStdString(someStep.id.toString());
            // A grouped step offers its group's payload about half the time and its own otherwise.
            // The own payload of a grouped step is the one that drops must refuse.
            const QString anyPayload =
                someStep.presetGroupId && pick(2) ? QString::fromStdString(someStep.presetGroupId->toString()) : stepPayload;
            const bool isGroup = element.kind == ScriptElement::Kind::presetGroup;
            const int runLength = isGroup ? static_cast<int>(element.steps.size()) : 1;
            const auto beforeIds = ids();
            const auto beforeGroups = groupMembers();
            const auto beforeScript = script;
            // Reset each round because operations 4 to 6 give no result and are judged by this
            // counter.
            writes = 0;
            const int kind = pick(8);
            bool isMove = false;
            bool ok = false;
            switch (kind) {
            case 0: ok = model->handlePaletteDrop({"wait"}); break;
            case 1: ok = model->handleRowDrop({"tapButton"}, pick(n)); break;
            case 2:
                ok = model->handleRowDrop({anyPayload}, pick(n));
                isMove = true;
                break;
            case 3:
                // A standalone element has no card, so such a round does nothing and counts as not
                // accepted.
                if (isGroup) {
                    ok = model->handleGroupCardDrop({anyPayload}, element.startIndex());
                    isMove = true;
                }
                break;
            case 4: isGroup ? model->duplicateGroup(element.index, runLength) : model->duplicateStep(element.index); break;
            case 5:
                if (isGroup && pick(3) == 0) model->unpackGroup(element.index, runLength);
                break;
            case 6: isGroup ? model->deleteGroup(element.index, runLength) : model->deleteStep(element.index); break;
            case 7:
                // Also tried with a standalone element as a run of one; whichever answer comes,
                // the checks below must hold.
                ok = model->dropGroup(element.index, runLength, pick(n));
                isMove = true;
                break;
            }
            if (kind >= 4 && kind <= 6) ok = writes == 1;
            // A refusal, or a round that did nothing, must leave every step as it was.
            if (!ok) {
                EXPECT_EQ(script, beforeScript) << "refused operation " << kind << " changed the script";
                continue;
            }
            ++accepted;
            expectNumbered();
            // Read after each accepted operation, as the call itself fails on a split group.
            const auto afterGroups = groupMembers();
            // Only moves must keep the same steps and the same group members. Bricks, duplicates,
            // deletes and unpacking change one or the other by design.
            if (isMove) {
                EXPECT_EQ(ids(), beforeIds) << "operation " << kind;
                EXPECT_EQ(afterGroups, beforeGroups) << "operation " << kind;
            }
        }
        // Without this floor a model that refused everything would pass.
        EXPECT_GT(accepted, 20);
    }
}

} // namespace
} // namespace kelvora::ui
