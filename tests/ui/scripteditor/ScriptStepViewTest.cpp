/*
 * Exercises the step card through its widgets: a test builds a card over a step, types or clicks
 * by object name, then reads both the stored step and what the card displays. A valid step's card
 * builds no parameter section until it is opened, so tests expand it before touching a field.
 * Edits made in the card arrive through the step binding, while edits from outside need a refresh
 * to show. The last test replaces the standalone step with the editor model and checks that
 * changes travel both ways.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ScriptEditorTestSupport.h"
#include "StepCardTestSupport.h"
#include "ui/UiTestSupport.h"

namespace kelvora::ui {
namespace {

TEST(ScriptStepViewTest, InvalidStepOpensWithRedBorderUntilFixed) {
    // A blank wait step has no duration and is therefore invalid, unlike
    // ScriptStep(BrickType::wait, 0), which starts with a usable one.
    CardBed bed(CardBed::blank(BrickType::wait));
    EXPECT_FALSE(bed.card->isExpanded());
    // Showing the card is what opens it; the check above finds it still closed right after
    // construction.
    testing::showAtDefaultSize(*bed.card);
    EXPECT_TRUE(bed.card->isExpanded());
    EXPECT_TRUE(bed.card->showsParameterSection());
    EXPECT_EQ(bed.card->borderWidth(), 2);
    EXPECT_TRUE(bed.shows("stepCard.errorMark"));
    EXPECT_TRUE(bed.flagged("duration"));

    bed.type("duration", "2");
    EXPECT_EQ(bed.step.duration, 2.0);
    EXPECT_EQ(bed.card->borderWidth(), 1);
    EXPECT_FALSE(bed.shows("stepCard.errorMark"));
    EXPECT_FALSE(bed.flagged("duration"));
    // The card stays open once the error is gone, so the field being typed in does not vanish.
    EXPECT_TRUE(bed.card->isExpanded());
    EXPECT_EQ(bed.find<QLabel>("stepCard.summary")->text(), "2 sec");
    EXPECT_TRUE(testing::layoutProblems(*bed.card).empty());
}

TEST(ScriptStepViewTest, ValidStepStaysCollapsedAndBuildsNothing) {
    CardBed bed(ScriptStep(BrickType::wait, 0));
    testing::showAtDefaultSize(*bed.card);
    EXPECT_FALSE(bed.card->isExpanded());
    // Asks whether the section exists, not whether it is visible: a card that was never opened has
    // not built it.
    EXPECT_FALSE(bed.card->hasParameterSection());
    // The number is the one CardBed hands to the card, not the step's order index, which is 0
    // here.
    EXPECT_EQ(bed.find<QLabel>("stepCard.number")->text(), "7");
    EXPECT_EQ(bed.find<QLabel>("stepCard.name")->text(), QString::fromStdString(displayName(BrickType::wait)));
    EXPECT_EQ(bed.find<QToolButton>("stepCard.expand")->toolTip(), "Expand");

    bed.find<QToolButton>("stepCard.expand")->click();
    EXPECT_TRUE(bed.card->showsParameterSection());
    EXPECT_EQ(bed.find<QToolButton>("stepCard.expand")->toolTip(), "Collapse");
    bed.find<QToolButton>("stepCard.expand")->click();
    EXPECT_FALSE(bed.card->showsParameterSection());
}

TEST(ScriptStepViewTest, PreflightShowsAutoAndNeverOpens) {
    CardBed bed(CardBed::blank(BrickType::preflight), true);
    testing::showAtDefaultSize(*bed.card);
    EXPECT_TRUE(bed.shows("stepCard.autoChip"));
    // These buttons must be absent altogether, not merely hidden, so the lookup itself has to
    // return null.
    for (const char* name : {"stepCard.expand", "stepCard.duplicate", "stepCard.delete"})
        EXPECT_EQ(bed.find(name), nullptr) << name;
    // Opening by a direct call gets around the absent chevron, and still must not build a section.
    bed.card->setExpanded(true);
    EXPECT_FALSE(bed.card->hasParameterSection());
}

TEST(ScriptStepViewTest, ReadOnlyShowsOnlyTheChevronAndADisabledSection) {
    ScriptStep step(BrickType::findLabel, 0);
    step.targetText = "OK";
    CardBed bed(step, false, true);
    EXPECT_NE(bed.find("stepCard.expand"), nullptr);
    EXPECT_EQ(bed.find("stepCard.duplicate"), nullptr);
    EXPECT_EQ(bed.find("stepCard.delete"), nullptr);
    bed.expand();
    // The section can be opened and read but is disabled as a whole; Qt then reports the fields
    // inside it as disabled too.
    EXPECT_FALSE(bed.find("stepCard.parameters")->isEnabled());
    EXPECT_EQ(bed.find<QLineEdit>("targetText")->text(), "OK");
    EXPECT_FALSE(bed.find<QLineEdit>("targetText")->isEnabled());
}

TEST(ScriptStepViewTest, DuplicateAndRemoveCallTheHost) {
    CardBed bed(ScriptStep(BrickType::takeScreenshot, 0));
    bed.find<QToolButton>("stepCard.duplicate")->click();
    bed.find<QToolButton>("stepCard.delete")->click();
    // A second click still arrives because the bed's callback only counts and leaves the card in
    // place.
    bed.find<QToolButton>("stepCard.delete")->click();
    EXPECT_EQ(bed.duplicates, 1);
    EXPECT_EQ(bed.deletes, 2);
    // Duplicating and deleting are left to the host, so the step itself must not be written.
    EXPECT_EQ(bed.writes, 0);
}

TEST(ScriptStepViewTest, RetryDelayFollowsRetriesAndKeepsItsValue) {
    ScriptStep step(BrickType::findLabel, 0);
    step.targetText = "OK";
    // With no retries the delay has no use and is hidden, but its value of 1.5 has to survive.
    step.retryCount = 0;
    step.retryDelay = 1.5;
    CardBed bed(step);
    bed.expand();
    EXPECT_TRUE(bed.shows("item.timeout"));
    EXPECT_FALSE(bed.shows("item.retryDelay"));
    bed.type("retryCount", "2");
    EXPECT_EQ(bed.step.retryCount, 2);
    EXPECT_TRUE(bed.shows("item.retryDelay"));
    bed.type("retryCount", "0");
    EXPECT_FALSE(bed.shows("item.retryDelay"));
    // Going from 0 to 2 and back to 0 retries hides the field again without clearing what it
    // holds.
    EXPECT_EQ(bed.step.retryDelay, 1.5);
    // An emptied retries field leaves the count as it was.
    bed.type("retryCount", "3");
    bed.clear("retryCount");
    EXPECT_EQ(bed.step.retryCount, 3);
    EXPECT_EQ(bed.find<QLineEdit>("retryCount")->text(), "");
}

TEST(ScriptStepViewTest, CommonFieldsWriteThroughAndTimeoutOnlyWhenTheBrickTakesOne) {
    CardBed wait(ScriptStep(BrickType::wait, 0));
    wait.expand();
    // A null lookup means the field was not built for this brick, which is stricter than being
    // hidden.
    EXPECT_EQ(wait.find("timeout"), nullptr);
    EXPECT_NE(wait.find("failurePolicy"), nullptr);
    EXPECT_NE(wait.find("retryCount"), nullptr);
    EXPECT_EQ(wait.find("targetLanguage"), nullptr);

    ScriptStep step(BrickType::launchApp, 0);
    step.timeout = 30.0;
    CardBed launch(step);
    launch.expand();
    EXPECT_EQ(launch.find<QLineEdit>("timeout")->text(), "30");
    launch.clear("timeout");
    // Clearing the timeout unsets it, whereas clearing the retries field keeps the last count.
    EXPECT_EQ(launch.step.timeout, std::nullopt);
    EXPECT_EQ(launch.find<QLineEdit>("timeout")->placeholderText(), "—");
    auto* policy = launch.find<QComboBox>("failurePolicy");
    EXPECT_EQ(policy->currentText(), "Finish Session");
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the test emits
    // it itself, with the row it wants chosen.
    Q_EMIT policy->activated(1);
    EXPECT_EQ(launch.step.failurePolicy, FailurePolicy::pauseSession);
    EXPECT_EQ(launch.find<QLabel>("caption")->text(), "Configure timeout below if needed");
}

TEST(ScriptStepViewTest, BadgesFollowTheDescriptor) {
    struct Case {
        BrickType brick;
        // The trailing underscore is needed because requires is a keyword since C++20.
        bool produces, requires_;
    } cases[] = {{BrickType::findLabel, true, false}, {BrickType::tapAtPoint, false, true}, {BrickType::wait, false, false}};
    for (const auto& c : cases) {
        CardBed bed(ScriptStep(c.brick, 0));
        bed.expand();
        EXPECT_EQ(bed.shows("badge.produces"), c.produces) << toRaw(c.brick);
        EXPECT_EQ(bed.shows("badge.requires"), c.requires_) << toRaw(c.brick);
    }
}

TEST(ScriptStepViewTest, HeaderFollowsEdits) {
    ScriptStep step(BrickType::findLabel, 0);
    step.targetText = "OK";
    CardBed bed(step);
    EXPECT_EQ(bed.find<QLabel>("stepCard.summary")->text(), "«OK»");
    EXPECT_FALSE(bed.shows("stepCard.languageChip"));
    // Edits the step behind the card and refreshes it, so the header must follow without any field
    // being typed in.
    bed.change([](ScriptStep& s) {
        s.targetText = "Save";
        s.targetLanguage = "de-DE";
    });
    EXPECT_EQ(bed.find<QLabel>("stepCard.summary")->text(), "«Save»");
    EXPECT_TRUE(bed.shows("stepCard.languageChip"));
    bed.expand();
    bed.clear("targetText");
    EXPECT_EQ(bed.step.targetText, std::nullopt);
    // Without a target text there is nothing to summarise, and the step is invalid again, hence
    // the thicker border below.
    EXPECT_FALSE(bed.shows("stepCard.summary"));
    EXPECT_EQ(bed.card->borderWidth(), 2);
}

TEST(ScriptStepViewTest, NumberFieldsReadTheLocale) {
    {
        // Has to come before the card is built, and the enclosing block puts the former default
        // locale back for later tests.
        const ScopedDefaultLocale german(QStringLiteral("de_DE"));
        ScriptStep half(BrickType::wait, 0);
        half.duration = 0.5;
        CardBed bed(half);
        bed.expand();
        EXPECT_EQ(bed.find<QLineEdit>("duration")->text(), "0,5");
        bed.type("duration", "1,5");
        EXPECT_EQ(bed.step.duration, 1.5);
        bed.type("duration", "abc");
        // Text that is no number leaves the last good value, 1.5, in the step while the field
        // keeps showing what was typed.
        EXPECT_EQ(bed.step.duration, 1.5);
        EXPECT_EQ(bed.find<QLineEdit>("duration")->text(), "abc");
        bed.clear("duration");
        EXPECT_EQ(bed.step.duration, std::nullopt);
        // Typed text is never rewritten under the cursor, whatever it reads as.
        bed.type("duration", "1,");
        EXPECT_EQ(bed.find<QLineEdit>("duration")->text(), "1,");
        // A change from outside is shown in the locale's format.
        bed.change([](ScriptStep& s) { s.duration = 2.25; });
        EXPECT_EQ(bed.find<QLineEdit>("duration")->text(), "2,25");
    }
}

TEST(ScriptStepViewTest, MatchIndexReadsTheEffectiveIndex) {
    ScriptStep legacy(BrickType::findLabel, 0);
    legacy.targetText = "OK";
    // The index can sit in either of two members; with matchIndexV2 unset, the field shows this
    // one.
    legacy.legacyMatchIndex = 3;
    CardBed bed(legacy);
    bed.expand();
    EXPECT_EQ(bed.find<QLineEdit>("matchIndex")->text(), "3");
    bed.type("matchIndex", "2");
    EXPECT_EQ(bed.step.matchIndexV2, 2);
    // Typing moves the index to the newer member and drops the older one. Were 3 left behind,
    // clearing the field would bring it back instead of unsetting the index.
    EXPECT_EQ(bed.step.legacyMatchIndex, std::nullopt);
    bed.clear("matchIndex");
    EXPECT_EQ(bed.step.matchIndexV2, std::nullopt);
    EXPECT_EQ(bed.step.legacyMatchIndex, std::nullopt);

    ScriptStep zero = legacy;
    // A legacy index of 0 counts as not set, so the field is empty and shows its placeholder.
    zero.legacyMatchIndex = 0;
    CardBed unset(zero);
    unset.expand();
    EXPECT_EQ(unset.find<QLineEdit>("matchIndex")->text(), "");
    EXPECT_EQ(unset.find<QLineEdit>("matchIndex")->placeholderText(), "auto");
}

TEST(ScriptStepViewTest, LanguagePickerAndNonLatinHint) {
    ScriptStep step(BrickType::findLabel, 0);
    step.targetText = "ログイン";
    CardBed bed(step);
    bed.expand();
    auto* picker = bed.find<QComboBox>("targetLanguage");
    auto* hint = bed.find<QPushButton>("targetLanguage.hint");
    EXPECT_EQ(picker->currentText(), "Auto (English + system)");
    EXPECT_TRUE(bed.shows("targetLanguage.hint"));
    EXPECT_EQ(hint->text(), "Looks like Japanese — use it");
    hint->click();
    EXPECT_EQ(bed.step.targetLanguage, "ja");
    EXPECT_EQ(picker->currentText(), "Japanese (ja)");
    EXPECT_FALSE(bed.shows("targetLanguage.hint"));

    // Row 0 is the automatic entry. Choosing it unsets the language, and since the text is still
    // Japanese the hint returns.
    Q_EMIT picker->activated(0);
    EXPECT_EQ(bed.step.targetLanguage, std::nullopt);
    EXPECT_TRUE(bed.shows("targetLanguage.hint"));

    // No language is set at this point, so it is the text alone that hides the hint. The empty
    // string makes type clear the field.
    for (const char* text : {"Login", ""}) {
        bed.type("targetText", QString::fromUtf8(text));
        EXPECT_FALSE(bed.shows("targetLanguage.hint")) << text;
    }
    // An identifier the recognizer does not list stays stored and selects nothing.
    bed.change([](ScriptStep& s) { s.targetLanguage = "xx"; });
    // Qt uses -1 for no selection; the stored "xx" must not be replaced just because no row
    // matches it.
    EXPECT_EQ(picker->currentIndex(), -1);
    EXPECT_EQ(bed.step.targetLanguage, "xx");
    EXPECT_TRUE(bed.shows("stepCard.languageChip"));
}

using ScriptStepViewEditorTest = ScriptEditorTest;

TEST_F(ScriptStepViewEditorTest, CardOverTheEditorWritesAndFollowsIt) {
    build({"P", "A", "B"});
    // The card is bound to the step at index 1 and displays 2, its position counted from one. Its
    // delete and duplicate callbacks go straight to the model.
    ScriptStepView card(*model, 1, 2, false, false, [this] { model->deleteStep(1); }, [this] { model->duplicateStep(1); });
    card.setExpanded(true);
    auto* duration = card.findChild<QLineEdit*>("duration");
    duration->selectAll();
    QTest::keyClicks(duration, "3");
    EXPECT_EQ(script[1].duration, 3.0);
    // The neighbour keeps the default duration of 1.0, so the edit touched only the card's own
    // step.
    EXPECT_EQ(script[2].duration, 1.0);

    // An edit that reaches the editor some other way shows on the card.
    ScriptStep changed = model->stepBinding(1);
    changed.duration = 4.0;
    // No refresh is called here: the card has to learn of the change from the model.
    model->setStep(1, changed);
    EXPECT_EQ(duration->text(), "4");
    EXPECT_EQ(card.findChild<QLabel*>("stepCard.summary")->text(), "4 sec");

    card.findChild<QToolButton*>("stepCard.duplicate")->click();
    // The copy lands directly after its source. It reads "new wait" because its id is not among
    // the labels build recorded.
    EXPECT_EQ(order(), (Labels{"P", "A", "new wait", "B"}));
}

} // namespace
} // namespace kelvora::ui
