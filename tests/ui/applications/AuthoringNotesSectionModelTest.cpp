/*
 * Tests the authoring notes model and its widget against a fake store, with the store calls held
 * back until the test lets them run. A test acts on the model, looks at the state while the call
 * is waiting, then runs the held work and looks again. Running held calls out of order shows what
 * happens when a late read meets a newer write. The smoke tests put the same model behind an
 * AuthoringNotesSection and drive it by clicking buttons found by object name.
 */
#include <algorithm>
#include <stdexcept>

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QMessageBox>
#include <QToolButton>

#include <gtest/gtest.h>

#include "config/AppSignals.h"
#include "ui/HeldExecutor.h"
#include "ui/UiTestSupport.h"
#include "ui/applications/AuthoringNotesSection.h"
#include "ui/applications/AuthoringNotesSectionModel.h"

namespace kelvora::ui {
namespace {

// A notes store answering from its fields; a call throws when its failure text is set.
struct FakeNotesStore final : AuthoringNotesStoring {
    AuthoringNotesIndexDTO indexDto;
    std::map<std::string, std::string> notes;
    std::vector<std::string> calls;
    std::optional<std::string> failIndex, failRead, failWrite, failLanguage;

    AuthoringNotesIndexResult index(const Uuid&) override {
        // Logged before the failure check, as in the other calls, so calls also shows the ones
        // that threw.
        calls.push_back("index");
        if (failIndex) throw std::runtime_error(*failIndex);
        return {indexDto, {}};
    }
    AuthoringNotesTopicResult readTopic(const Uuid&, const std::string& topic) override {
        calls.push_back("read " + topic);
        if (failRead) throw std::runtime_error(*failRead);
        return topicResult(topic);
    }
    AuthoringNotesTopicResult writeTopic(const Uuid&, const std::string& topic, const std::string& text,
                                         const std::string& kind, const std::string&, std::stop_token) override {
        // The kind is logged but not kept: topicResult answers "flow" for whatever was written, so
        // tests check the kind through calls.
        calls.push_back("write " + topic + " " + kind);
        if (failWrite) throw std::runtime_error(*failWrite);
        notes[topic] = text;
        return topicResult(topic);
    }
    bool deleteTopic(const Uuid&, const std::string& topic, std::stop_token) override {
        calls.push_back("delete " + topic);
        // Neither this nor resetAll touches indexDto.topics, so a later index still lists the
        // topic. Tests of deletion look at the bodies and the open topic instead.
        notes.erase(topic);
        return true;
    }
    void resetAll(const Uuid&, std::stop_token) override {
        calls.push_back("reset");
        notes.clear();
    }
    AuthoringNotesIndexResult setLanguage(const Uuid&, const std::string& language, std::stop_token) override {
        calls.push_back("language " + language);
        if (failLanguage) throw std::runtime_error(*failLanguage);
        indexDto.language = language;
        return {indexDto, {}};
    }
    AuthoringNotesTopicResult topicResult(const std::string& topic) const {
        AuthoringNotesTopicResult r;
        r.dto.topic = topic;
        r.dto.kind = "flow";
        // A topic without notes gives an empty text and no error, so a read that runs after a
        // delete still succeeds.
        const auto it = notes.find(topic);
        r.dto.notes = it == notes.end() ? "" : it->second;
        return r;
    }
};

AuthoringNotesTopicSummaryDTO summary(std::string topic, std::int64_t size) {
    AuthoringNotesTopicSummaryDTO s;
    s.topic = std::move(topic);
    s.kind = "flow";
    s.size = size;
    return s;
}

// A model over a two-topic store whose work waits in held until run or runOne is called. model is
// last because it is given the store, the signals and the executor declared above it.
struct NotesBed {
    FakeNotesStore store;
    testing::HeldExecutor held;
    AppSignals signals;
    AuthoringNotesSectionModel model{Uuid::generate(), &store, &signals, held};

    NotesBed() {
        // Filled after model is built, which is early enough because store calls wait in held.
        store.indexDto.language = "en";
        store.indexDto.maxBytesPerTopic = 32768;
        store.indexDto.topics = {summary("login", 1000), summary("checkout", 1536)};
        store.notes = {{"login", "Tap Sign In."}, {"checkout", "Use the test card."}};
    }
    // Runs everything held, and what that starts, oldest first.
    void run() {
        // Events are processed inside the loop because a delivered result can hold more work: a
        // save's write is followed by a reload of the index, which needs a second round.
        while (!held.held.empty()) {
            held.runAll();
            testing::processEvents();
        }
    }
    // Runs the held call at `i` (oldest is 0) alone.
    void runOne(std::size_t i) {
        // Taken out before it runs, since the work may add to held itself. Later entries move down
        // by one: with a read at 0 and a write at 1, running 1 leaves the read at 0 and puts
        // whatever follows the write at 1.
        auto work = std::move(held.held[i]);
        held.held.erase(held.held.begin() + static_cast<long>(i));
        work.second();
        testing::processEvents();
    }
    void loaded() {
        model.loadIndex();
        run();
    }
};

TEST(AuthoringNotesSectionModelTest, TheFirstLoadShowsTheLoadingRowThenTheIndex) {
    NotesBed bed;
    // Loading is already true before loadIndex is called, so the first thing shown is the loading
    // row and not an empty list.
    EXPECT_TRUE(bed.model.isLoading());
    bed.model.loadIndex();
    EXPECT_TRUE(bed.model.isLoading());
    EXPECT_FALSE(bed.model.index());
    bed.run();
    EXPECT_FALSE(bed.model.isLoading());
    ASSERT_TRUE(bed.model.index());
    // The sum of the topic sizes in the index, 1000 + 1536.
    EXPECT_EQ(bed.model.totalBytes(), 2536);

    bed.store.indexDto.topics.clear();
    bed.loaded();
    EXPECT_EQ(AuthoringNotesSectionModel::kilobytes(bed.model.totalBytes()), "0.0 KB");

    // A failed reload sets the message but leaves the index from the load before it in place.
    bed.store.failIndex = "The store is locked.";
    bed.loaded();
    EXPECT_EQ(bed.model.errorMessage(), bed.store.failIndex);
    EXPECT_TRUE(bed.model.index()); // kept
}

// With a null store these calls return without holding any work. Null signals are accepted as
// well.
TEST(AuthoringNotesSectionModelTest, WithoutAStoreNothingActs) {
    testing::HeldExecutor held;
    AuthoringNotesSectionModel model(Uuid::generate(), nullptr, nullptr, held);
    model.loadIndex();
    model.toggle("login");
    model.loadBody("login");
    model.performReset();
    model.changeLanguage("de");
    EXPECT_TRUE(held.held.empty());
    EXPECT_FALSE(model.hasStore());
}

TEST(AuthoringNotesSectionModelTest, SizesAreKilobytesWithAPointAndTheEditorCountsUtf8Bytes) {
    struct Case {
        std::int64_t bytes;
        std::string shown;
    };
    // A kilobyte is 1024 bytes, rounded to one decimal: 1000 / 1024 is 0.98 and shows as 1.0, 1536
    // / 1024 is exactly 1.5.
    for (const auto& c : {Case{1000, "1.0 KB"}, Case{1536, "1.5 KB"}, Case{0, "0.0 KB"}, Case{49152, "48.0 KB"}})
        EXPECT_EQ(AuthoringNotesSectionModel::kilobytes(c.bytes), c.shown);

    NotesBed bed;
    bed.model.setDraftNotes(std::string(1024, 'a'));
    // Until an index has arrived the limit is shown as 32 KB.
    EXPECT_EQ(bed.model.editorSizeLine(), "1.0 KB / 32 KB"); // no index yet
    // 50000 / 1024 is 48.8, yet the line says 48: the limit is cut to whole kilobytes, while the
    // size of the draft is rounded.
    bed.store.indexDto.maxBytesPerTopic = 50000;
    bed.loaded();
    // 2 / 1024 rounds to 0.0, so a short draft looks empty in the size line.
    bed.model.setDraftNotes("ж"); // two bytes
    EXPECT_EQ(bed.model.editorSizeLine(), "0.0 KB / 48 KB");
    // Three letters of two bytes plus 1018 of one byte make 1024. A count of characters would also
    // round to 1.0 here.
    bed.model.setDraftNotes("жжж" + std::string(1018, 'a')); // 1,021 characters, 1,024 bytes
    EXPECT_EQ(bed.model.editorSizeLine(), "1.0 KB / 48 KB");
}

TEST(AuthoringNotesSectionModelTest, TheLanguageOfTheIndexComesFirstWhenNotOfferedAndTheSameOneCallsNothing) {
    NotesBed bed;
    bed.store.indexDto.language = "pl";
    bed.loaded();
    const auto options = bed.model.languageOptions();
    // The index has a language that is not on offer, so it is put in front of the others and the
    // list grows to 13.
    ASSERT_EQ(options.size(), 13u);
    EXPECT_EQ(options.front(), "pl");
    EXPECT_EQ(options[1], "en");
    // Choosing the language the index already has must not reach the store, so nothing is held.
    bed.model.changeLanguage("pl");
    EXPECT_TRUE(bed.held.held.empty());

    bed.store.failLanguage = "The backend refused the language.";
    // The model is busy as soon as the change is asked for, before the store has answered.
    bed.model.changeLanguage("de");
    EXPECT_TRUE(bed.model.isBusy());
    bed.run();
    // The index takes the new language from the store's answer, so after a refusal it still says
    // "pl" and there is nothing to roll back.
    EXPECT_EQ(bed.model.index()->dto.language, "pl");
    EXPECT_EQ(bed.model.errorMessage(), bed.store.failLanguage);
    EXPECT_FALSE(bed.model.isBusy());
    bed.store.failLanguage.reset();
    bed.model.changeLanguage("de");
    bed.run();
    EXPECT_EQ(bed.model.index()->dto.language, "de");
    // The message of the refused change goes away with the next one that succeeds.
    EXPECT_EQ(bed.model.errorMessage(), std::nullopt);
    EXPECT_EQ(AuthoringNotesSection::languageName("de"), "German");
}

TEST(AuthoringNotesSectionModelTest, BodiesAreReadOnceAndAFailedReadIsRetriedOnReopening) {
    NotesBed bed;
    bed.loaded();
    bed.store.failRead = "The notes could not be read.";
    bed.model.toggle("login");
    bed.run();
    EXPECT_EQ(bed.model.bodyErrors().at("login"), "The notes could not be read.");
    // Closes the topic. The next toggle opens it again, and because no body was cached it reads
    // once more.
    bed.model.toggle("login");
    bed.store.failRead.reset();
    bed.model.toggle("login");
    EXPECT_FALSE(bed.model.bodyErrors().count("login")); // cleared before the read
    bed.run();
    EXPECT_EQ(bed.model.bodies().at("login").dto.notes, "Tap Sign In.");
    bed.store.calls.clear();
    bed.model.toggle("login");
    // Closed and opened again. The body was read successfully, so this time nothing is held.
    bed.model.toggle("login");
    EXPECT_TRUE(bed.held.held.empty()); // the cached body
    EXPECT_EQ(bed.model.expandedTopic(), std::optional<std::string>("login"));
}

TEST(AuthoringNotesSectionModelTest, ASyncWhileEditingRefreshesTheIndexButNotTheEditedBody) {
    NotesBed bed;
    bed.loaded();
    bed.model.toggle("login");
    bed.run();
    bed.model.beginEditing("login");
    bed.model.setDraftNotes("My draft");
    bed.store.indexDto.topics.push_back(summary("search", 10));
    bed.store.calls.clear();
    // Stands for a sync finishing while the editor is open. The held work that follows must be the
    // index read alone, because reading "login" again could disturb the draft.
    bed.signals.teamSyncDidComplete.emit(1);
    testing::processEvents();
    bed.run();
    EXPECT_EQ(bed.store.calls, std::vector<std::string>{"index"});
    EXPECT_EQ(bed.model.index()->dto.topics.size(), 3u);
    EXPECT_EQ(bed.model.draftNotes(), "My draft");
    EXPECT_EQ(bed.model.editingTopic(), std::optional<std::string>("login"));
    // A reload caused by a sync does not bring back the loading row, unlike the one after a save.
    EXPECT_FALSE(bed.model.isLoading());

    // Not editing: the open body is read again.
    bed.model.cancelEditing();
    // Changed behind the model's back, so the new text can only come from a second read and not
    // from the cached body.
    bed.store.notes["login"] = "Changed elsewhere.";
    bed.signals.teamSyncDidComplete.emit(1);
    testing::processEvents();
    bed.run();
    EXPECT_EQ(bed.model.bodies().at("login").dto.notes, "Changed elsewhere.");
}

TEST(AuthoringNotesSectionModelTest, ARefusedSaveKeepsTheEditorAndASavedOneReloadsTheIndex) {
    NotesBed bed;
    bed.loaded();
    bed.model.toggle("login");
    bed.run();
    bed.model.beginEditing("login");
    bed.model.setDraftNotes("Too long");
    bed.model.setDraftKind("traps");
    bed.store.failWrite = "The topic is over the size limit.";
    // The write throws, and the draft has to survive so that the user can shorten it and save
    // again.
    bed.model.save();
    bed.run();
    EXPECT_EQ(bed.model.errorMessage(), bed.store.failWrite);
    EXPECT_EQ(bed.model.editingTopic(), std::optional<std::string>("login"));
    EXPECT_EQ(bed.model.draftNotes(), "Too long");
    EXPECT_FALSE(bed.model.isBusy());

    bed.store.failWrite.reset();
    bed.store.calls.clear();
    bed.model.save();
    // Runs the write without the reload it starts, to look at the state between the two.
    bed.runOne(0); // the write
    EXPECT_TRUE(bed.model.isLoading()); // the reload replaces the list
    // Busy lasts until the reload has finished, not just until the write has.
    EXPECT_TRUE(bed.model.isBusy());
    bed.run();
    EXPECT_EQ(bed.store.calls, (std::vector<std::string>{"write login traps", "index"}));
    EXPECT_FALSE(bed.model.isBusy());
    EXPECT_FALSE(bed.model.editingTopic());
    // The body comes from the answer to the write: the calls above contain no read of the topic.
    EXPECT_EQ(bed.model.bodies().at("login").dto.notes, "Too long");
}

TEST(AuthoringNotesSectionModelTest, DeleteClosesTheOpenTopicAndResetEmptiesEveryBody) {
    NotesBed bed;
    bed.loaded();
    bed.model.toggle("login");
    bed.run();
    // "checkout" is not the open topic, so deleting it must leave "login" open.
    bed.model.setTopicPendingDeletion("checkout");
    bed.model.confirmDelete();
    bed.run();
    EXPECT_EQ(bed.model.expandedTopic(), std::optional<std::string>("login"));
    bed.model.setTopicPendingDeletion("login");
    bed.model.confirmDelete();
    // The pending topic is cleared at the confirmation, while the delete itself is still held.
    EXPECT_FALSE(bed.model.topicPendingDeletion());
    bed.run();
    EXPECT_FALSE(bed.model.expandedTopic());
    EXPECT_FALSE(bed.model.bodies().count("login"));

    // This topic has notes but no entry in the index. Opening it works all the same and gives the
    // reset a cached body to remove.
    bed.store.notes["search"] = "x";
    bed.model.toggle("search");
    bed.run();
    bed.model.performReset();
    bed.run();
    EXPECT_TRUE(bed.model.bodies().empty());
    EXPECT_FALSE(bed.model.expandedTopic());
    EXPECT_FALSE(bed.model.isBusy());
}

// The body read is begun first but finishes after the delete or reset. The fake then answers with
// empty notes and no error, so a model that took every answer would cache an empty body for
// "login".
TEST(AuthoringNotesSectionModelTest, AStaleBodyReadNeverBringsBackADeletedOrResetTopic) {
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "delete");
        NotesBed bed;
        bed.loaded();
        bed.model.toggle("login"); // read held at 0
        if (reset) bed.model.performReset();
        else {
            bed.model.setTopicPendingDeletion("login");
            bed.model.confirmDelete();
        }
        // held has the read at 0 and the write at 1. Running 1 leaves the read at 0, with anything
        // the write starts behind it.
        bed.runOne(1); // the write lands first
        bed.runOne(0); // then the read begun before it
        bed.run();
        EXPECT_FALSE(bed.model.bodies().count("login"));
    }
}

// Two index reads overlap here and the one begun later finishes first. The fake answers with the
// topics it has when a call runs, so the test changes the list around each read to give the older
// one the older content.
TEST(AuthoringNotesSectionModelTest, AnOlderSyncIndexNeverOverwritesTheReloadAfterASave) {
    NotesBed bed;
    bed.loaded();
    bed.model.toggle("login");
    bed.run();
    bed.model.beginEditing("login");
    bed.signals.teamSyncDidComplete.emit(1); // an index read with the old topics
    testing::processEvents();
    bed.model.save();
    // held is now the sync's read at 0 and the write at 1. After this the reload takes the write's
    // place at 1.
    bed.runOne(1); // the write
    bed.store.indexDto.topics.push_back(summary("saved", 5));
    bed.runOne(1); // the reload after the save
    bed.store.indexDto.topics.pop_back();
    bed.run(); // the sync's read, begun earlier
    // The sync's read answers with two topics. Three remain because an answer from a read begun
    // before the reload is dropped.
    EXPECT_EQ(bed.model.index()->dto.topics.size(), 3u);
}

TEST(AuthoringNotesSectionSmokeTest, TopicsShowAsPlainTextAndOpenIntoTheirBodyAndEditor) {
    auto store = std::make_unique<FakeNotesStore>();
    // Raw pointers to the store and the model are kept before both are moved into the section,
    // which owns them from then on. held is declared before the section and so outlives it.
    auto* fake = store.get();
    fake->indexDto.language = "en";
    fake->indexDto.maxBytesPerTopic = 32768;
    // The name holds markup on purpose: a label that guessed its format would show bold text
    // without the tags.
    fake->indexDto.topics = {summary("<b>login</b>", 1536)};
    fake->notes = {{"<b>login</b>", "<i>Tap</i> Sign In."}};
    testing::HeldExecutor held;
    auto model = std::make_unique<AuthoringNotesSectionModel>(Uuid::generate(), fake, nullptr, held);
    auto* notes = model.get();
    AuthoringNotesSection section(std::move(model), std::move(store));
    section.resize(420, 400);
    testing::showAtDefaultSize(section);
    EXPECT_NE(section.findChild<QWidget*>("authoringNotes.loading"), nullptr);
    // There is no index yet, so there is no language to show.
    EXPECT_FALSE(section.findChild<QComboBox*>("authoringNotes.language")->isVisibleTo(&section));
    const auto settle = [&] {
        while (!held.held.empty()) {
            held.runAll();
            testing::processEvents();
        }
        // Also runs when nothing was held, so that events left over from a click are handled.
        testing::processEvents();
    };
    settle();
    auto* name = section.findChild<QLabel*>("authoringNotes.name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(name->text(), "<b>login</b>");
    EXPECT_EQ(section.findChild<QLabel*>("authoringNotes.size")->text(), "1.5 KB");
    EXPECT_EQ(section.findChild<QLabel*>("authoringNotes.summary")->text(), "Topics: 1 · 1.5 KB");
    EXPECT_TRUE(section.findChild<QToolButton*>("authoringNotes.reset")->isVisibleTo(&section));

    section.findChild<QPushButton*>("authoringNotes.toggle")->click();
    settle();
    auto* body = section.findChild<QPlainTextEdit*>("authoringNotes.notes");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->toPlainText(), "<i>Tap</i> Sign In.");
    section.findChild<QPushButton*>("authoringNotes.edit")->click();
    settle();
    EXPECT_EQ(notes->editingTopic(), std::optional<std::string>("<b>login</b>"));
    auto* editor = section.findChild<QPlainTextEdit*>("authoringNotes.editor.notes");
    ASSERT_NE(editor, nullptr);
    // Setting the text must reach both the size line and the model's draft. The two bytes of the
    // letter round to 0.0, and 32768 / 1024 gives the 32.
    editor->setPlainText("ж");
    EXPECT_EQ(section.findChild<QLabel*>("authoringNotes.editor.size")->text(), "0.0 KB / 32 KB");
    EXPECT_EQ(notes->draftNotes(), "ж");
    EXPECT_TRUE(testing::layoutProblems(section).empty());
}

TEST(AuthoringNotesSectionSmokeTest, DeleteAndResetAskFirstAndACancelKeepsEverything) {
    auto store = std::make_unique<FakeNotesStore>();
    auto* fake = store.get();
    fake->indexDto.language = "en";
    fake->indexDto.topics = {summary("<b>login</b>", 1000)};
    testing::HeldExecutor held;
    auto model = std::make_unique<AuthoringNotesSectionModel>(Uuid::generate(), fake, nullptr, held);
    auto* notes = model.get();
    AuthoringNotesSection section(std::move(model), std::move(store));
    testing::showAtDefaultSize(section);
    const auto settle = [&] {
        while (!held.held.empty()) {
            held.runAll();
            testing::processEvents();
        }
        testing::processEvents();
    };
    settle();
    // Searches the fake's log, where a call appears only once it has run. That is why settle comes
    // before the checks.
    const auto asked = [fake](const std::string& call) {
        return std::find(fake->calls.begin(), fake->calls.end(), call) != fake->calls.end();
    };
    // The ASSERT leaves just this lambda, so after a missing confirmation the test goes on and
    // reports the later failures too.
    const auto answer = [&section](const char* button) {
        ASSERT_NE(section.confirmation(), nullptr);
        section.confirmation()->findChild<QPushButton*>(QString("itemConfirmationAlert.") + button)->click();
        testing::processEvents();
    };

    section.findChild<QToolButton*>("authoringNotes.delete")->click();
    // The click only marks the topic; the delete is not started until the question is answered.
    EXPECT_EQ(notes->topicPendingDeletion(), std::optional<std::string>("<b>login</b>"));
    ASSERT_NE(section.confirmation(), nullptr);
    EXPECT_EQ(section.confirmation()->textFormat(), Qt::PlainText);
    EXPECT_EQ(section.confirmation()->text(), "Delete the topic “<b>login</b>”?");
    answer("cancel");
    EXPECT_EQ(section.confirmation(), nullptr);
    EXPECT_FALSE(notes->topicPendingDeletion());

    section.findChild<QToolButton*>("authoringNotes.reset")->click();
    answer("cancel");
    settle();
    // Checked after settle, so a call wrongly held by either cancelled question would have run and
    // been logged by now.
    EXPECT_FALSE(asked("delete <b>login</b>") || asked("reset"));

    section.findChild<QToolButton*>("authoringNotes.delete")->click();
    answer("confirm");
    settle();
    EXPECT_TRUE(asked("delete <b>login</b>"));
    // Confirming one question must not carry out the other.
    EXPECT_FALSE(asked("reset"));
    section.findChild<QToolButton*>("authoringNotes.reset")->click();
    answer("confirm");
    settle();
    EXPECT_TRUE(asked("reset"));
}

} // namespace
} // namespace kelvora::ui
