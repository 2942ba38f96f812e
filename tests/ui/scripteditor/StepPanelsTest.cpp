/*
 * Checks the parameter panel inside a step card, brick by brick: which field groups appear, what a
 * field stores and when its group is flagged. The cases mostly run through tables, with a fresh
 * card for each row that is expanded, typed into and then compared with the step it wrote. Two
 * helpers read the panel's widget tree to list visible groups and label texts. The last test needs
 * no card: it compares the keys that validation reports with the keys the panel table can flag.
 */
#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include "StepCardTestSupport.h"
#include "domain/script/BrickCatalogue.h"
#include "support/DateTime.h"
#include "ui/scripteditor/StepPanelTable.h"

namespace kelvora::ui {
namespace {

using Keys = std::vector<std::string>;

// The keys of the field groups a card's panel shows, in order.
Keys visibleGroups(const CardBed& bed) {
    Keys out;
    // The card must have been expanded before this call, since the panel is found by name and used
    // directly.
    auto* panel = bed.find("stepCard.panel");
    // The search goes through all descendants and also returns hidden groups, hence the visibility
    // test. It asks about visibility relative to the card, because a card that was never shown has
    // no visible children in Qt's absolute sense. Dropping six characters removes the "group."
    // prefix: "group.width" becomes "width".
    for (auto* group : panel->findChildren<StepFieldGroup*>())
        if (group->isVisibleTo(bed.card.get())) out.push_back(group->objectName().mid(6).toStdString());
    return out;
}

// Gathers every label with this name, hidden or not, so a caption that appears twice is listed
// twice.
std::vector<std::string> texts(const CardBed& bed, const QString& name) {
    std::vector<std::string> out;
    auto* panel = bed.find("stepCard.panel");
    for (auto* label : panel->findChildren<QLabel*>(name)) out.push_back(label->text().toStdString());
    return out;
}

TEST(StepPanelsTest, EachBrickShowsItsOwnGroups) {
    struct Case {
        BrickType brick;
        Keys groups;
        std::vector<std::string> captions;
        // True when the panel must contain a widget named "warning"; its wording is not checked.
        bool warns;
    } cases[] = {
        {BrickType::cleanLaunch, {}, {"Stop → Wipe → Launch → Boot → Install → Launch App"}, false},
        {BrickType::stopEmulator, {}, {"No additional parameters required"}, false},
        {BrickType::setTimezone, {"timeZoneId"}, {}, true},
        {BrickType::setDate, {"dateString"}, {}, true},
        {BrickType::setTime, {"timeString"}, {}, true},
        {BrickType::timeTravel, {"minutesOffset"}, {}, true},
        {BrickType::setDensity, {"densityDpi"}, {}, true},
        {BrickType::setScreenSize, {"width", "height"}, {}, true},
        {BrickType::resetDeviceOverrides, {}, {}, true},
        {BrickType::installApp, {}, {"Configure timeout below if needed"}, false},
        {BrickType::takeScreenshot, {}, {"No additional parameters required"}, false},
        {BrickType::wait, {"duration"}, {}, false},
        {BrickType::waitForLabelToDisappear, {"targetText"}, {}, false},
        {BrickType::waitForScreenChange, {"minChange", "minPixelPercent", "stablePolls"}, {}, false},
        {BrickType::assertLogcat, {"targetText"}, {}, true},
        {BrickType::findLabel, {"targetText", "matchIndex"}, {}, false},
        {BrickType::findButtonPair, {"targetText", "secondTargetText", "pairTargetIndex"}, {}, false},
        {BrickType::assertLabelAbsent, {"targetText"}, {}, false},
    };
    for (const auto& c : cases) {
        CardBed bed(ScriptStep(c.brick, 0));
        bed.expand();
        // Compares whole lists, so an extra group or a changed order fails just as a missing one
        // does.
        EXPECT_EQ(visibleGroups(bed), c.groups) << toRaw(c.brick);
        EXPECT_EQ(texts(bed, "caption"), c.captions) << toRaw(c.brick);
        EXPECT_EQ(bed.find("stepCard.panel")->findChild<QWidget*>("warning") != nullptr, c.warns) << toRaw(c.brick);
    }
    // Checked on the table itself, because a preflight card never builds a panel to look into.
    EXPECT_TRUE(StepPanelTable::parameterRows(BrickType::preflight).empty());
}

TEST(StepPanelsTest, TimeZoneMenuShowsTheMachineZoneWithoutWriting) {
    CardBed bed(CardBed::blank(BrickType::setTimezone));
    bed.expand();
    auto* zones = bed.find<QComboBox>("timeZoneId");
    EXPECT_EQ(zones->currentText().toStdString(), currentTimeZoneId());
    // The menu displays the machine's zone, but opening a card must not store a value nobody
    // chose. The step stays unset and flagged until a row is picked.
    EXPECT_EQ(bed.step.timeZoneId, std::nullopt);
    EXPECT_TRUE(bed.flagged("timeZoneId"));

    const int berlin = zones->findText("Europe/Berlin");
    // ASSERT stops the test here, because findText gives -1 for a missing entry and that is no row
    // to activate.
    ASSERT_GE(berlin, 0);
    Q_EMIT zones->activated(berlin);
    EXPECT_EQ(bed.step.timeZoneId, "Europe/Berlin");
    EXPECT_FALSE(bed.flagged("timeZoneId"));
}

TEST(StepPanelsTest, EveryListedZonePassesValidation) {
    ScriptStep step = CardBed::blank(BrickType::setTimezone);
    for (const QString& zone : StepPanelView::timeZoneIdentifiers()) {
        step.timeZoneId = zone.toStdString();
        // Looks at this one key only, and stops at the first zone that fails instead of reporting
        // a long list.
        ASSERT_FALSE(step.validationErrors().contains("timeZoneId")) << *step.timeZoneId;
    }
}

TEST(StepPanelsTest, DateAndTimePickersWriteTheStepFormats) {
    ScriptStep date = CardBed::blank(BrickType::setDate);
    // Not in the stored year-month-day form, so the picker cannot read it and displays today
    // instead. The text must stay as it is, and flagged, until a date is picked.
    date.dateString = "03/04/2026";
    CardBed dates(date);
    dates.expand();
    auto* picker = dates.find<QDateEdit>("dateString");
    EXPECT_EQ(picker->date(), QDate::currentDate());
    EXPECT_EQ(dates.step.dateString, "03/04/2026");
    EXPECT_TRUE(dates.flagged("dateString"));
    picker->setDate(QDate(2026, 3, 4));
    // Written with padded month and day, so 4 March 2026 becomes "2026-03-04".
    EXPECT_EQ(dates.step.dateString, "2026-03-04");
    EXPECT_FALSE(dates.flagged("dateString"));

    ScriptStep time = CardBed::blank(BrickType::setTime);
    time.timeString = "18:45";
    CardBed times(time);
    times.expand();
    auto* clock = times.find<QTimeEdit>("timeString");
    EXPECT_EQ(clock->time(), QTime(18, 45));
    // Loading 18:45 into the picker must not come back as an edit of the step.
    EXPECT_EQ(times.writes, 0);
    clock->setTime(QTime(7, 5));
    EXPECT_EQ(times.step.timeString, "07:05");
}

TEST(StepPanelsTest, DisplayOverridesStoreTextAsTyped) {
    CardBed density(ScriptStep(BrickType::setDensity, 0));
    density.expand();
    density.clear("densityDpi");
    // Clearing this field stores an empty string, unlike the target texts, which become nullopt.
    EXPECT_EQ(density.step.densityDpi, "");
    EXPECT_TRUE(density.flagged("densityDpi"));
    density.type("densityDpi", " Reset ");
    // Spaces and capitals are stored as typed, yet the value passes validation as a reset.
    EXPECT_EQ(density.step.densityDpi, " Reset ");
    EXPECT_FALSE(density.flagged("densityDpi"));

    CardBed size(ScriptStep(BrickType::setScreenSize, 0));
    size.expand();
    size.type("width", "reset");
    // A reset on one side only is an error, reported on the width. Once both sides say reset, in
    // whatever case, neither group is flagged.
    EXPECT_TRUE(size.flagged("width"));
    EXPECT_FALSE(size.flagged("height"));
    size.type("height", "RESET");
    EXPECT_FALSE(size.flagged("width"));
    EXPECT_FALSE(size.flagged("height"));
    EXPECT_EQ(size.find("width")->maximumWidth(), 160);
}

TEST(StepPanelsTest, NumberGroupsFlagByTheirOwnRule) {
    // The rows probe the limits of each field. minChange refuses 0 and 21; minPixelPercent accepts
    // 0 but refuses 91; stablePolls refuses 11 but may be left empty. An offset of 0 is refused
    // while -90 is fine.
    struct Case {
        BrickType brick;
        QString field, typed;
        // Only the keys listed are checked, so a row can also state that a neighbouring group
        // stays unflagged.
        std::map<std::string, bool> flags;
    } cases[] = {
        {BrickType::timeTravel, "minutesOffset", "0", {{"minutesOffset", true}}},
        {BrickType::timeTravel, "minutesOffset", "-90", {{"minutesOffset", false}}},
        {BrickType::wait, "duration", "0", {{"duration", true}}},
        {BrickType::waitForScreenChange, "minChange", "0", {{"minChange", true}, {"minPixelPercent", false}, {"stablePolls", false}}},
        {BrickType::waitForScreenChange, "minChange", "21", {{"minChange", true}}},
        {BrickType::waitForScreenChange, "minPixelPercent", "91", {{"minPixelPercent", true}, {"minChange", false}}},
        {BrickType::waitForScreenChange, "minPixelPercent", "0", {{"minPixelPercent", false}}},
        {BrickType::waitForScreenChange, "stablePolls", "11", {{"stablePolls", true}, {"minChange", false}}},
        {BrickType::waitForScreenChange, "stablePolls", "", {{"stablePolls", false}}},
    };
    for (const auto& c : cases) {
        // Each row starts from the brick's default values, so a flag can be traced to the one
        // field typed into.
        CardBed bed(ScriptStep(c.brick, 0));
        bed.expand();
        bed.type(c.field, c.typed);
        for (const auto& [key, flagged] : c.flags)
            EXPECT_EQ(bed.flagged(QString::fromStdString(key)), flagged)
                << toRaw(c.brick) << " " << c.field.toStdString() << "=" << c.typed.toStdString() << " " << key;
    }
    CardBed thresholds(ScriptStep(BrickType::waitForScreenChange, 0));
    thresholds.expand();
    EXPECT_EQ(thresholds.find("stablePolls")->width(), 60);
    thresholds.type("stablePolls", "4");
    EXPECT_EQ(thresholds.step.stablePolls, 4);
    thresholds.clear("stablePolls");
    // An emptied number field unsets the value; it does not store 0.
    EXPECT_EQ(thresholds.step.stablePolls, std::nullopt);
}

TEST(StepPanelsTest, TargetTextsStoreAsTypedAndNoneWhenEmptied) {
    struct Case {
        BrickType brick;
        QString field;
        // A pointer to member lets a row name the exact step field its widget must write, so one
        // loop serves texts kept in different members.
        std::optional<std::string> BrickParameters::*member;
    } cases[] = {
        {BrickType::waitForLabelToDisappear, "targetText", &BrickParameters::targetText},
        {BrickType::assertLogcat, "targetText", &BrickParameters::targetText},
        {BrickType::findLabel, "targetText", &BrickParameters::targetText},
        {BrickType::findButtonPair, "targetText", &BrickParameters::targetText},
        {BrickType::findButtonPair, "secondTargetText", &BrickParameters::secondTargetText},
        {BrickType::assertLabelAbsent, "targetText", &BrickParameters::targetText},
        {BrickType::tapButton, "targetText", &BrickParameters::targetText},
        {BrickType::fillField, "targetText", &BrickParameters::targetText},
        {BrickType::fillField, "inputText", &BrickParameters::inputText},
        {BrickType::tapPinpadDigit, "targetText", &BrickParameters::targetText},
        {BrickType::handlePopup, "targetText", &BrickParameters::targetText},
        {BrickType::tapAndPickFromPopup, "targetText", &BrickParameters::targetText},
        {BrickType::tapAndPickFromPopup, "secondTargetText", &BrickParameters::secondTargetText},
        {BrickType::pickFromList, "targetText", &BrickParameters::targetText},
        {BrickType::pickFromList, "secondTargetText", &BrickParameters::secondTargetText},
        {BrickType::filterAndTap, "targetText", &BrickParameters::targetText},
        {BrickType::filterAndTap, "secondTargetText", &BrickParameters::secondTargetText},
        {BrickType::toggleRowControl, "targetText", &BrickParameters::targetText},
    };
    for (const auto& c : cases) {
        const std::string name = std::string(toRaw(c.brick)) + "." + c.field.toStdString();
        CardBed bed(ScriptStep(c.brick, 0));
        bed.expand();
        // Three spaces are stored as typed but flagged, because a blank text does not count as a
        // target.
        bed.type(c.field, "   ");
        EXPECT_EQ(bed.step.*c.member, "   ") << name;
        EXPECT_TRUE(bed.flagged(c.field)) << name;
        bed.type(c.field, "Done");
        EXPECT_FALSE(bed.flagged(c.field)) << name;
        bed.clear(c.field);
        // Emptying the field stores nullopt and not an empty string, and the group is flagged once
        // more.
        EXPECT_EQ(bed.step.*c.member, std::nullopt) << name;
        EXPECT_TRUE(bed.flagged(c.field)) << name;
    }
    CardBed logcat(ScriptStep(BrickType::assertLogcat, 0));
    logcat.expand();
    // The logcat text is a pattern, and this one has an unclosed bracket. It is still stored, so
    // typing is not interrupted, but the group is flagged.
    logcat.type("targetText", "[unclosed");
    EXPECT_EQ(logcat.step.targetText, "[unclosed");
    EXPECT_TRUE(logcat.flagged("targetText"));
}

TEST(StepPanelsTest, ButtonPairKeepsTheChosenButton) {
    CardBed bed(ScriptStep(BrickType::findButtonPair, 0));
    bed.expand();
    auto* pick = bed.find<QComboBox>("pairTargetIndex");
    // The first button is displayed before anything has been chosen.
    EXPECT_EQ(pick->currentText(), "First");
    EXPECT_EQ(pick->width(), 100);
    Q_EMIT pick->activated(1);
    EXPECT_EQ(bed.step.pairTargetIndex, 1);
    Q_EMIT pick->activated(0);
    // Going back to the first button stores 0 explicitly and does not unset the index.
    EXPECT_EQ(bed.step.pairTargetIndex, 0);
    EXPECT_FALSE(bed.flagged("pairTargetIndex"));
    EXPECT_EQ(bed.find("matchIndex"), nullptr);

    auto* partial = bed.find<QCheckBox>("partialMatch");
    // A snapshot taken before the click. Comparing whole steps afterwards shows that the checkbox
    // changed partialMatch and nothing else.
    const ScriptStep before = bed.step;
    partial->click();
    EXPECT_FALSE(bed.step.partialMatch);
    ScriptStep expected = before;
    expected.partialMatch = false;
    EXPECT_EQ(bed.step, expected);
}

// Steps that make every rule of validation speak: blank, and with wrong values.
std::vector<ScriptStep> probes(BrickType brick) {
    // With the values unset, this probe draws out the errors for missing input; the second one
    // draws out those for bad input.
    ScriptStep blank = CardBed::blank(brick);
    ScriptStep wrong = blank;
    // Not empty, but no valid pattern either, so it reaches the rule for patterns and not the one
    // for missing text.
    wrong.targetText = "[";
    // The height stays unset, which leaves the size half filled.
    wrong.screenWidth = "1280";
    wrong.densityDpi = "abc";
    wrong.timeZoneId = "Nowhere/Zone";
    wrong.dateString = wrong.timeString = "x";
    wrong.minutesOffset = 0;
    wrong.minChange = wrong.stablePolls = wrong.maxSwipes = wrong.distancePercent = wrong.pinchDistance = 0;
    // This field accepts 0, so it needs a value above its range, unlike the fields set to 0 just
    // before.
    wrong.minPixelPercent = 91;
    wrong.duration = 0.0;
    wrong.controlSide = "middle";
    return {blank, wrong};
}

TEST(StepPanelsTest, EveryReportedKeyIsFlaggedByAGroupOfThePanel) {
    // Walking the catalogue means that a brick added to it is covered without changing this test.
    for (const auto& entry : BrickCatalogue::entries()) {
        // Collects every key that some group of this brick's panel can flag. An error under any
        // other key would make the step invalid with no group marked to show where.
        const Keys flaggable = StepPanelTable::errorKeys(StepPanelTable::parameterRows(entry.type));
        for (const ScriptStep& probe : probes(entry.type))
            for (const auto& [key, message] : probe.validationErrors())
                EXPECT_NE(std::find(flaggable.begin(), flaggable.end(), key), flaggable.end())
                    << toRaw(entry.type) << " reports " << key << " (" << message << ")";
    }
}

} // namespace
} // namespace kelvora::ui
