/*
 * Draws the topics held by AuthoringNotesSectionModel as expandable rows and hands each user
 * action back to the model. Widgets call the model, its changed signal runs render(), and render()
 * throws the rows away and builds them again from the model's state. The header widgets are made
 * once and only updated. What must outlive a redraw, such as the open topic or the editor's
 * drafts, is therefore kept in the model and not in the widgets. Deleting a topic and resetting
 * all notes share one confirmation alert, with at most one open at a time.
 */
#include "ui/applications/AuthoringNotesSection.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "ui/applications/ApplicationDateText.h"
#include "ui/applications/ApplicationSectionParts.h"
#include "ui/applications/AuthoringNotesSectionModel.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

namespace {

QLabel* notesText(const QString& text, TextStyle style, bool secondary, const char* name = nullptr) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText); // assistant-written texts never render as markup
    label->setFont(Theme::font(style));
    if (name) label->setObjectName(name);
    if (secondary) Theme::follow(label, [label] { Theme::setForeground(label, Theme::style(Hierarchy::secondary)); });
    return label;
}

// The match is exact and case-sensitive. An unknown kind, or "Flow" with a capital, gets the
// secondary colour, so its badge is still drawn.
QColor kindColor(const std::string& kind) {
    if (kind == "flow") return Theme::color(NamedColor::blue);
    if (kind == "screens") return Theme::color(NamedColor::teal);
    if (kind == "recipes") return Theme::color(NamedColor::green);
    if (kind == "traps") return Theme::color(NamedColor::red);
    if (kind == "environment") return Theme::color(NamedColor::orange);
    return Theme::style(Hierarchy::secondary);
}

QWidget* notesLoadingRow() {
    auto* row = new QWidget;
    row->setObjectName("authoringNotes.loading");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* progress = new QProgressBar;
    // An empty range turns the bar into a busy indicator without a percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(40);
    layout->addWidget(progress);
    layout->addWidget(notesText(localized("authoringNotes.loading"), TextStyle::caption, true));
    layout->addStretch(1);
    return row;
}

// The callback keeps the `symbol` pointer and not a copy of the text, so it must outlive the
// button; the callers pass string literals.
QToolButton* symbolButton(const char* symbol, const QString& tip, const char* name) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setToolTip(tip);
    Theme::follow(button, [button, symbol] {
        button->setIcon(Icons::icon(symbol, Theme::color(NamedColor::red), TextStyle::callout));
    });
    return button;
}

} // namespace

// Gives the language's name in ICU's default locale: "de" reads "German" under an English one. A
// tag ICU can't parse, or one without a name, comes back as the code itself, so the combo box
// entry is blank only for an empty code.
QString AuthoringNotesSection::languageName(const std::string& code) {
    UErrorCode status = U_ZERO_ERROR;
    const auto locale = icu::Locale::forLanguageTag(code, status);
    if (U_FAILURE(status) || locale.isBogus()) return QString::fromStdString(code);
    icu::UnicodeString name;
    locale.getDisplayName(icu::Locale::getDefault(), name);
    std::string utf8;
    name.toUTF8String(utf8);
    return utf8.empty() || utf8 == code ? QString::fromStdString(code) : QString::fromStdString(utf8);
}

AuthoringNotesSection::AuthoringNotesSection(std::unique_ptr<AuthoringNotesSectionModel> model,
                                             std::unique_ptr<AuthoringNotesStoring> store, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), model_(std::move(model)) {
    setObjectName("authoringNotes");
    auto* column = sectionColumn(this, 6);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* title = notesText(localized("authoringNotes.title"), TextStyle::headline, false);
    title->setFont(Theme::font(TextStyle::headline, QFont::DemiBold));
    header->addWidget(title);
    header->addStretch(1);
    language_ = new QComboBox;
    language_->setObjectName("authoringNotes.language");
    language_->setToolTip(localized("authoringNotes.language"));
    language_->setMaximumWidth(150);
    summary_ = notesText({}, TextStyle::caption, true, "authoringNotes.summary");
    reset_ = symbolButton("trash.slash", localized("authoringNotes.resetAll"), "authoringNotes.reset");
    header->addWidget(language_);
    header->addWidget(summary_);
    header->addWidget(reset_);
    column->addLayout(header);
    auto* subtitle = notesText(localized("authoringNotes.subtitle"), TextStyle::caption, true);
    subtitle->setWordWrap(true);
    column->addWidget(subtitle);
    content_ = new QVBoxLayout;
    content_->setSpacing(2);
    column->addLayout(content_);
    error_ = notesText({}, TextStyle::caption, false, "authoringNotes.error");
    error_->setWordWrap(true);
    Theme::follow(error_, [this] { Theme::setForeground(error_, Theme::color(NamedColor::red)); });
    column->addWidget(error_);

    // activated() is sent only for a pick by the user, so render() refilling the box doesn't ask
    // the model for another language. The code travels as item data because the visible text is a
    // translated name.
    connect(language_, &QComboBox::activated, this, [this](int index) {
        model_->changeLanguage(language_->itemData(index).toString().toStdString());
    });
    connect(reset_, &QToolButton::clicked, this, [this] {
        askToConfirm(localized("authoringNotes.resetAll.confirm"), {}, localized("authoringNotes.resetAll"),
                     [this] { model_->performReset(); });
    });
    // Connected before the first render(), after which each change in the model redraws the
    // section.
    connect(model_.get(), &AuthoringNotesSectionModel::changed, this, [this] { render(); });
    render();
}

AuthoringNotesSection::~AuthoringNotesSection() = default;

// confirmation_ stays set after an alert has ended, so the alert's box, and not the pointer, tells
// whether one is open.
QMessageBox* AuthoringNotesSection::confirmation() const { return confirmation_ ? confirmation_->box() : nullptr; }

// A request made while an alert is open is dropped. `format` is needed twice: filled in with the
// item for the title, and as it stands for the alert. The reset passes an empty item, as it
// concerns no single topic.
void AuthoringNotesSection::askToConfirm(const QString& format, const std::string& item, const QString& confirmLabel,
                                         std::function<void()> onConfirm) {
    if (confirmation()) return;
    const auto title = confirmationMessage(format, QString::fromStdString(item));
    // Assigning destroys the previous alert, which the check above allows only once its box is
    // gone. The confirmed name is ignored: the callbacks act on what the model already holds.
    confirmation_ = std::make_unique<ItemConfirmationAlert<std::string>>(
        this, title, confirmLabel, format, [](const std::string& name) { return QString::fromStdString(name); },
        [onConfirm = std::move(onConfirm)](const std::string&) { onConfirm(); });
    // topicRow() connects to confirmation() straight after this method, so the box has to exist by
    // the time it returns.
    confirmation_->setCandidate(item);
}

// The index is requested on each show event, not in the constructor, so a section that is never
// shown asks for nothing. Qt also sends this event when a minimised window is restored.
void AuthoringNotesSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_->loadIndex();
}

// Redraws everything from the model, whatever has changed. It may run from a click on a button
// inside a row; clearSectionRows() defers the deletion, so that button lives until its handler is
// done.
void AuthoringNotesSection::render() {
    const auto& index = model_->index();
    // The header controls need both a store and an index. The index is dereferenced only behind
    // this flag or behind its own check.
    const bool controls = index && model_->hasStore();
    language_->setVisible(controls);
    summary_->setVisible(controls);
    reset_->setVisible(controls && !index->dto.topics.empty());
    reset_->setEnabled(!model_->isBusy());
    language_->setEnabled(!model_->isBusy());
    if (controls) {
        // clear() and addItem() move the current index; blocking the signals keeps these passing
        // states from reaching listeners.
        const QSignalBlocker quiet(language_);
        language_->clear();
        for (const auto& code : model_->languageOptions()) language_->addItem(languageName(code), QString::fromStdString(code));
        // A language missing from the options gives index -1, which leaves the box without a
        // selection.
        language_->setCurrentIndex(language_->findData(QString::fromStdString(index->dto.language)));
        summary_->setText(localized("authoringNotes.topicsCount", std::vector<RunTextArg>{index->dto.topics.size()}) +
                          QString::fromUtf8(" · ") +
                          QString::fromStdString(AuthoringNotesSectionModel::kilobytes(model_->totalBytes())));
    }

    clearSectionRows(*content_);
    // The order decides what shows: without a store nothing, while loading the busy row even if an
    // older index is still held, then the empty text or the topics. With no index and no loading
    // the content stays blank and only the error line below can speak.
    if (!model_->hasStore()) {
    } else if (model_->isLoading()) {
        content_->addWidget(notesLoadingRow());
    } else if (index && index->dto.topics.empty()) {
        content_->addWidget(notesText(localized("authoringNotes.empty"), TextStyle::caption, true, "authoringNotes.empty"));
    } else if (index) {
        for (const auto& topic : index->dto.topics) content_->addWidget(topicRow(topic.topic, topic.kind, topic.description, topic.size));
    }
    const auto& error = model_->errorMessage();
    error_->setVisible(error.has_value());
    error_->setText(error ? QString::fromStdString(*error) : QString());
}

QWidget* AuthoringNotesSection::topicRow(const std::string& topic, const std::string& kind,
                                         const std::string& description, std::int64_t size) {
    auto* row = new QWidget;
    row->setObjectName("authoringNotes.topic");
    auto* column = sectionColumn(row, 2);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    // With no topic expanded the optional is empty and equals no string, so the row is closed.
    const bool open = model_->expandedTopic() == topic;
    auto* toggle = new QPushButton;
    toggle->setObjectName("authoringNotes.toggle");
    toggle->setFlat(true);
    toggle->setAutoDefault(false);
    // The button has no text of its own; its face is this layout of labels. Plain labels ignore
    // mouse presses, so a click on them passes on to the button.
    auto* label = new QHBoxLayout(toggle);
    label->setContentsMargins(2, 0, 2, 0);
    label->setSpacing(6);
    auto* chevron = new QLabel;
    chevron->setPixmap(Icons::pixmap(open ? "chevron.down" : "chevron.right", Theme::style(Hierarchy::secondary),
                                     Icons::pixelSize(TextStyle::caption2), chevron->devicePixelRatioF()));
    label->addWidget(chevron);
    auto* badge = notesText(QString::fromStdString(kind), TextStyle::caption2, false, "authoringNotes.kind");
    badge->setContentsMargins(5, 1, 5, 1);
    const auto colour = kindColor(kind);
    // The background is the text colour at alpha 38 of 255, about 15%. For #ff0000 HexArgb writes
    // "#26ff0000", alpha first, the order Qt style sheets read.
    badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 3px; }")
                             .arg(colour.name(), QColor(colour.red(), colour.green(), colour.blue(), 38).name(QColor::HexArgb)));
    label->addWidget(badge);
    auto* name = notesText(QString::fromStdString(topic), TextStyle::callout, false, "authoringNotes.name");
    name->setFont(Theme::font(TextStyle::callout, QFont::Medium));
    label->addWidget(name);
    label->addWidget(notesText(QString::fromStdString(description), TextStyle::callout, true, "authoringNotes.description"));
    // A push button's size hint is based on its own text and icon and not on a layout inside it,
    // so without these minimums the labels would be cut off. A layout 18 pixels high gives a
    // button of at least 22.
    toggle->setMinimumHeight(label->sizeHint().height() + 4);
    toggle->setMinimumWidth(label->sizeHint().width());
    // The topic is captured by value, as the index entry it came from may be replaced before the
    // click.
    connect(toggle, &QPushButton::clicked, this, [this, topic] { model_->toggle(topic); });
    line->addWidget(toggle);
    line->addStretch(1);
    line->addWidget(notesText(QString::fromStdString(AuthoringNotesSectionModel::kilobytes(size)), TextStyle::caption, true,
                              "authoringNotes.size"));
    auto* remove = symbolButton("trash", localized("Delete"), "authoringNotes.delete");
    remove->setEnabled(!model_->isBusy());
    connect(remove, &QToolButton::clicked, this, [this, topic] {
        // This check has to come before the pending topic is set. With the alert for "a" open, a
        // click on the row of "b" would otherwise make "b" pending, and confirming "a" would then
        // delete "b".
        if (confirmation()) return;
        // confirmDelete() takes no argument, so the model must know the topic before the alert can
        // be answered.
        model_->setTopicPendingDeletion(topic);
        askToConfirm(QString::fromStdString(
                         Texts::shared().lookup("authoringNotes.deleteTopic.confirm %@", Texts::localizable, {"%@"})),
                     topic, localized("Delete"), [this] { model_->confirmDelete(); });
        // Runs after the alert's own end: a cancelled deletion is no longer pending.
        connect(confirmation(), &QMessageBox::finished, this, [this] {
            if (model_->topicPendingDeletion()) model_->setTopicPendingDeletion(std::nullopt);
        });
    });
    line->addWidget(remove);
    column->addLayout(line);
    if (open) {
        auto* body = topicBody(topic);
        body->setContentsMargins(14, 0, 0, 6);
        column->addWidget(body);
    }
    return row;
}

// The first state that fits wins: editor, loaded notes, error, loading. A topic that has both
// notes and an error thus shows its notes. This method starts no load itself; a topic with neither
// is drawn as loading.
QWidget* AuthoringNotesSection::topicBody(const std::string& topic) {
    if (model_->editingTopic() == topic) return editor();
    const auto& bodies = model_->bodies();
    if (const auto it = bodies.find(topic); it != bodies.end()) {
        auto* body = new QWidget;
        body->setObjectName("authoringNotes.body");
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        const auto& provenance = it->second.provenance;
        // Only notes of local origin get a line about where they come from. syncedAt chooses
        // between its two texts and is read for the tooltip only when it is set.
        if (provenance.origin == AuthoringNotesOrigin::local) {
            const bool synced = provenance.syncedAt.has_value();
            auto* line = notesText(localized(synced ? "authoringNotes.localCopy" : "authoringNotes.localOnly"),
                                   TextStyle::caption2, true, "authoringNotes.provenance");
            line->setToolTip(synced ? localized("authoringNotes.lastSynced %@",
                                                std::vector<RunTextArg>{applicationDateText(*provenance.syncedAt, true).toStdString()})
                                    : localized("authoringNotes.localOnly.help"));
            column->addWidget(line);
        }
        // Read-only still lets the user select and copy. The plain text widget shows markup in the
        // notes as literal characters.
        auto* notes = new QPlainTextEdit(QString::fromStdString(it->second.dto.notes));
        notes->setObjectName("authoringNotes.notes");
        notes->setReadOnly(true);
        notes->setMaximumHeight(180);
        notes->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        column->addWidget(notes);
        auto* actions = new QHBoxLayout;
        actions->addStretch(1);
        auto* edit = new QPushButton(localized("Edit"));
        edit->setObjectName("authoringNotes.edit");
        edit->setAutoDefault(false);
        connect(edit, &QPushButton::clicked, this, [this, topic] { model_->beginEditing(topic); });
        actions->addWidget(edit);
        column->addLayout(actions);
        return body;
    }
    const auto& errors = model_->bodyErrors();
    if (const auto it = errors.find(topic); it != errors.end()) {
        auto* row = new QWidget;
        row->setObjectName("authoringNotes.bodyError");
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        auto* symbol = new QLabel;
        symbol->setPixmap(Icons::pixmap("exclamationmark.triangle", Theme::color(NamedColor::orange),
                                        Icons::pixelSize(TextStyle::caption), symbol->devicePixelRatioF()));
        layout->addWidget(symbol);
        layout->addWidget(notesText(QString::fromStdString(it->second), TextStyle::caption, true), 1);
        auto* retry = new QPushButton(localized("authoringNotes.retry"));
        retry->setObjectName("authoringNotes.retry");
        retry->setAutoDefault(false);
        connect(retry, &QPushButton::clicked, this, [this, topic] { model_->loadBody(topic); });
        layout->addWidget(retry);
        return row;
    }
    return notesLoadingRow();
}

// Fills the fields from the model's drafts and writes each edit straight back, so an editor
// rebuilt by render() shows what was typed, and save() needs no arguments.
QWidget* AuthoringNotesSection::editor() {
    auto* box = new QWidget;
    box->setObjectName("authoringNotes.editor");
    auto* column = sectionColumn(box, 6);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    auto* kind = new QComboBox;
    kind->setObjectName("authoringNotes.editor.kind");
    kind->setMaximumWidth(130);
    for (const auto k : AuthoringNotesSectionModel::topicKinds) kind->addItem(QString::fromUtf8(k.data(), static_cast<int>(k.size())));
    const auto current = kind->findText(QString::fromStdString(model_->draftKind()));
    // A kind outside the list stays until the user picks one.
    if (current >= 0) kind->setCurrentIndex(current);
    else {
        kind->insertItem(0, QString::fromStdString(model_->draftKind()));
        kind->setCurrentIndex(0);
    }
    // Kinds are listed untranslated, so the item's text is itself the value to store, unlike the
    // language box with its separate data.
    connect(kind, &QComboBox::activated, this, [this, kind](int i) { model_->setDraftKind(kind->itemText(i).toStdString()); });
    auto* description = new QLineEdit(QString::fromStdString(model_->draftDescription()));
    description->setObjectName("authoringNotes.editor.description");
    description->setPlaceholderText(localized("authoringNotes.description.placeholder"));
    connect(description, &QLineEdit::textEdited, this, [this](const QString& t) { model_->setDraftDescription(t.toStdString()); });
    top->addWidget(kind);
    top->addWidget(description, 1);
    column->addLayout(top);
    auto* notes = new QPlainTextEdit(QString::fromStdString(model_->draftNotes()));
    notes->setObjectName("authoringNotes.editor.notes");
    notes->setMinimumHeight(100);
    notes->setMaximumHeight(220);
    notes->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    column->addWidget(notes);
    auto* bottom = new QHBoxLayout;
    auto* size = notesText(QString::fromStdString(model_->editorSizeLine()), TextStyle::caption, true,
                           "authoringNotes.editor.size");
    // The draft is set first because editorSizeLine() is read from the model; the other way round
    // the size would lag one edit behind. Only the label is refreshed here, as render() would
    // replace the text box being typed in. The starting text was set before this connection and
    // isn't written back.
    connect(notes, &QPlainTextEdit::textChanged, this, [this, notes, size] {
        model_->setDraftNotes(notes->toPlainText().toStdString());
        size->setText(QString::fromStdString(model_->editorSizeLine()));
    });
    bottom->addWidget(size);
    bottom->addStretch(1);
    auto* cancel = new QPushButton(localized("Cancel"));
    cancel->setObjectName("authoringNotes.editor.cancel");
    cancel->setAutoDefault(false);
    auto* save = new QPushButton(localized("Save"));
    save->setObjectName("authoringNotes.editor.save");
    save->setAutoDefault(false);
    // Saving waits while the model is busy; cancelling stays possible.
    save->setEnabled(!model_->isBusy());
    connect(cancel, &QPushButton::clicked, this, [this] { model_->cancelEditing(); });
    connect(save, &QPushButton::clicked, this, [this] { model_->save(); });
    bottom->addWidget(cancel);
    bottom->addWidget(save);
    column->addLayout(bottom);
    return box;
}

} // namespace kelvora::ui
