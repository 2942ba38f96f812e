/*
 * Builds the application's detail window and redraws it from ApplicationDetailModel. make() wires
 * the models to whichever services exist, and the constructor lays out the scrolling content with
 * a fixed button bar below. Buttons, keys and text fields call the model; the model's changed()
 * leads to render(), which switches between the read-only header and the edit form, while
 * renderHeader() rebuilds the application's rows when its value differs from the one shown. Text
 * flows from the model into the fields just once per edit, and from the fields to the model as the
 * user types.
 */
#include "ui/applications/ApplicationDetailView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/applications/ApplicationDateText.h"
#include "ui/applications/ApplicationDefaultDeviceSection.h"
#include "ui/applications/ApplicationDetailModel.h"
#include "ui/applications/ApplicationFoldersSection.h"
#include "ui/applications/ApplicationSectionParts.h"
#include "ui/applications/AuthoringNotesSection.h"
#include "ui/applications/AuthoringNotesSectionModel.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/UiContext.h"

namespace kelvora::ui {

namespace {

QFrame* detailDivider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

QLabel* plainLabel(const QString& text, const char* name = nullptr) {
    auto* label = new QLabel(text);
    // Names, tags and descriptions are user text. Without this Qt would guess the format, and a
    // name such as "<b>x</b>" would appear as bold x instead of as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (name) label->setObjectName(name);
    return label;
}

// The label on the leading side, the value beside it.
QWidget* labelledRow(const QString& label, QWidget* value, const char* name) {
    // The layout makes the row the parent of both the caption and the value, so deleting the row
    // when the header is rebuilt deletes them too.
    auto* row = new QWidget;
    row->setObjectName(name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* caption = plainLabel(label);
    caption->setWordWrap(false);
    // A shared minimum width lines up the values of rows stacked above each other, as long as the
    // captions fit within it.
    caption->setMinimumWidth(90);
    Theme::follow(caption, [caption] { Theme::setForeground(caption, Theme::style(Hierarchy::secondary)); });
    layout->addWidget(caption, 0, Qt::AlignVCenter);
    layout->addWidget(value, 1);
    return row;
}

QWidget* dateRow(const char* label, TimePoint when, const char* name) {
    // The value labels of all date rows share one object name; the name passed in belongs to the
    // row and tells the rows apart.
    return labelledRow(localized(label), plainLabel(applicationDateText(when, true), "applicationDetail.date"), name);
}

} // namespace

// Turns missing services into reduced features: without a repository the model gets an empty Fetch
// and reload() does nothing, and without the defaults store there is no device model, so the
// constructor leaves that section out. The returned view has no parent yet, so the caller must
// place or own it.
QWidget* ApplicationDetailView::make(const TestedApplication& application, UiContext& context,
                                     DefaultDeviceDiscovery discovery) {
    const auto& services = context.services();
    auto* useCase = services.teamUpdateApplicationUseCase;
    auto model = std::make_unique<ApplicationDetailModel>(
        application, useCase ? ApplicationDetailModel::updateThrough(*useCase) : ApplicationDetailModel::Update{},
        services.testedApplicationRepository
            ? ApplicationDetailModel::fetchThrough(*services.testedApplicationRepository)
            : ApplicationDetailModel::Fetch{},
        services.signals, context.executor());
    std::unique_ptr<ApplicationDefaultDeviceModel> devices;
    // The device model keeps a reference to the defaults store, which must therefore outlive the
    // view.
    if (services.defaults)
        devices = std::make_unique<ApplicationDefaultDeviceModel>(application.id, *services.defaults,
                                                                  std::move(discovery), context.executor());
    auto store = services.authoringNotesStore ? AuthoringNotesStoring::over(*services.authoringNotesStore) : nullptr;
    // Takes the raw pointer before the next statement moves the store away. Moving a unique_ptr
    // does not move the object it points to, so the pointer stays valid while the section holds
    // the store.
    auto notesModel = std::make_unique<AuthoringNotesSectionModel>(application.id, store.get(), services.signals,
                                                                   context.executor());
    auto* notes = new AuthoringNotesSection(std::move(notesModel), std::move(store));
    return new ApplicationDetailView(std::move(model), std::move(devices), notes, context);
}

ApplicationDetailView::ApplicationDetailView(std::unique_ptr<ApplicationDetailModel> model,
                                             std::unique_ptr<ApplicationDefaultDeviceModel> devices,
                                             QWidget* notes, UiContext& context, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), devices_(std::move(devices)) {
    setObjectName("applicationDetail");
    auto* outer = sectionColumn(this, 0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName("applicationDetail.scroll");
    // Lets the content follow the width of the scroll area, which is what makes the wrapping
    // labels wrap instead of running off to the side.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll, 1);

    auto* inner = new QWidget;
    inner->setFont(Theme::font(TextStyle::callout));
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 16, 16, 8);
    column->setSpacing(10);

    // The header and the form are neighbours in the column, and render() keeps one of them hidden,
    // so they appear to swap in the same place.
    header_ = new QWidget;
    header_->setObjectName("applicationDetail.header");
    headerRows_ = sectionColumn(header_, 8);
    column->addWidget(header_);

    form_ = new QWidget;
    form_->setObjectName("applicationDetail.form");
    auto* formRows = sectionColumn(form_, 8);
    editName_ = new QLineEdit;
    editName_->setObjectName("applicationDetail.editName");
    editName_->setPlaceholderText(localized("Application name"));
    formRows->addWidget(labelledRow(localized("Name"), editName_, "applicationDetail.nameRow"));
    editTag_ = new QLineEdit;
    editTag_->setObjectName("applicationDetail.editTag");
    editTag_->setPlaceholderText(localized("Tag (optional)"));
    formRows->addWidget(labelledRow(localized("Tag"), editTag_, "applicationDetail.tagRow"));
    auto* descriptionCaption = plainLabel(localized("Description"));
    Theme::follow(descriptionCaption, [descriptionCaption] {
        Theme::setForeground(descriptionCaption, Theme::style(Hierarchy::secondary));
    });
    formRows->addWidget(descriptionCaption);
    editDescription_ = new QPlainTextEdit;
    editDescription_->setObjectName("applicationDetail.editDescription");
    editDescription_->setMinimumHeight(60);
    editDescription_->setMaximumHeight(120);
    formRows->addWidget(editDescription_);
    // More than a first look: render() takes a hidden form as the sign that an edit has not been
    // drawn yet.
    form_->hide();
    column->addWidget(form_);
    // textEdited reports the user's typing and not setText(), so filling the field from the model
    // does not come back as an edit.
    connect(editName_, &QLineEdit::textEdited, this, [this](const QString& t) { model_->setEditName(t.toStdString()); });
    connect(editTag_, &QLineEdit::textEdited, this, [this](const QString& t) { model_->setEditTag(t.toStdString()); });
    // QPlainTextEdit has no counterpart to textEdited. textChanged also fires for setPlainText(),
    // which is why render() blocks signals while it fills the field.
    connect(editDescription_, &QPlainTextEdit::textChanged, this,
            [this] { model_->setEditDescription(editDescription_->toPlainText().toStdString()); });

    column->addWidget(detailDivider());
    dates_ = new QWidget;
    dateRows_ = sectionColumn(dates_, 6);
    column->addWidget(dates_);

    column->addWidget(detailDivider());
    column->addWidget(new ApplicationFoldersSection(model_->application().id, context));
    // The divider belongs to the optional section and is added with it, so a missing section does
    // not leave two lines in a row.
    if (devices_) {
        column->addWidget(detailDivider());
        column->addWidget(new ApplicationDefaultDeviceSection(*devices_));
    }
    if (notes) {
        column->addWidget(detailDivider());
        column->addWidget(notes);
    }
    // Stands after the sections at the end of the scrolling content; render() hides it while there
    // is no message, so it takes no space.
    error_ = plainLabel({}, "applicationDetail.error");
    error_->setFont(Theme::font(TextStyle::caption));
    Theme::follow(error_, [this] { Theme::setForeground(error_, Theme::color(NamedColor::red)); });
    column->addWidget(error_);
    column->addStretch(1);
    // The scroll area takes ownership of the content. Qt needs the content's layout to be
    // installed before this call, so it comes after the column is built.
    scroll->setWidget(inner);

    // Pinned below the scrolling content.
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 8, 16, 16);
    buttons->addStretch(1);
    dismiss_ = new QPushButton(localized("Dismiss"));
    dismiss_->setObjectName("applicationDetail.dismiss");
    edit_ = new QPushButton(localized("Edit"));
    edit_->setObjectName("applicationDetail.edit");
    cancel_ = new QPushButton(localized("Cancel"));
    cancel_->setObjectName("applicationDetail.cancel");
    save_ = new QPushButton(localized("Save"));
    save_->setObjectName("applicationDetail.save");
    for (auto* button : {dismiss_, edit_, cancel_, save_}) {
        // In a dialog, buttons would otherwise become the default one as they gain focus, and
        // Return would press whichever was focused last.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    // Both are marked as default, but render() shows Edit outside editing and Save during it, so
    // one of the two is visible at a time.
    edit_->setDefault(true);
    save_->setDefault(true);
    outer->addLayout(buttons);
    // window() is looked up at the click, because the view may be placed into its window after
    // construction.
    connect(dismiss_, &QPushButton::clicked, this, [this] { window()->close(); });
    connect(edit_, &QPushButton::clicked, this, [this] { model_->startEditing(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { model_->cancelEditing(); });
    connect(save_, &QPushButton::clicked, this, [this] { model_->save(); });
    connect(model_.get(), &ApplicationDetailModel::changed, this, [this] { render(); });
    // The first draw fills the header and dates, which are empty until now, and sets which buttons
    // show.
    render();
}

// Defined here, where the model types are complete, as unique_ptr needs to delete them.
ApplicationDetailView::~ApplicationDetailView() = default;

// Gets the keys that the focused child did not take. The description editor uses Return for a line
// break, so Return there does not save, while a line edit passes it on to here.
void ApplicationDetailView::keyPressEvent(QKeyEvent* event) {
    const bool editing = model_->isEditing();
    if (event->key() == Qt::Key_Escape) {
        // Escape steps back one level: during an edit the first press returns to the header and a
        // second one closes the window.
        if (editing) model_->cancelEditing();
        else window()->close();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!editing) model_->startEditing();
        else if (model_->canSave()) model_->save();
        // Also reached when canSave() is false: with a blank name or a save under way, Return has
        // no effect and is not passed on to the parent.
        return;
    }
    QWidget::keyPressEvent(event);
}

void ApplicationDetailView::renderHeader() {
    const auto& application = model_->application();
    // render() runs on every changed(), for example when the Save button's state flips. Comparing
    // with the value last drawn avoids rebuilding all the labels each time. headerBuilt_ forces
    // the first build, whatever shown_ holds at the start.
    if (headerBuilt_ && shown_ == application) return;
    headerBuilt_ = true;
    // Keeps a copy, since the model replaces its application in place and a reference would always
    // compare equal.
    shown_ = application;
    clearSectionRows(*headerRows_);
    auto* name = plainLabel(QString::fromStdString(application.appName), "applicationDetail.name");
    name->setFont(Theme::font(TextStyle::title2, QFont::DemiBold));
    headerRows_->addWidget(name);

    QLabel* tag;
    if (application.tag.empty()) {
        tag = plainLabel(QStringLiteral("—"), "applicationDetail.tag");
    } else {
        tag = plainLabel(QString::fromStdString(application.tag), "applicationDetail.tagChip");
        // The chip stays on one line with its own margins, and its object name differs from that
        // of the dash shown for an empty tag.
        tag->setWordWrap(false);
        tag->setContentsMargins(6, 2, 6, 2);
        Theme::follow(tag, [tag] {
            // HexArgb writes the colour's alpha into the style sheet; the default form of name()
            // leaves it out and would give a solid background.
            tag->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 4px; }")
                                   .arg(Theme::color(NamedColor::accent, 0.12).name(QColor::HexArgb)));
        });
    }
    // labelledRow() stretches its value over the remaining width. The holder takes that stretch,
    // so the chip's background ends at its text.
    auto* tagValue = new QWidget;
    auto* tagLayout = new QHBoxLayout(tagValue);
    tagLayout->setContentsMargins(0, 0, 0, 0);
    tagLayout->addWidget(tag, 0, Qt::AlignVCenter);
    tagLayout->addStretch(1);
    headerRows_->addWidget(labelledRow(localized("Tag"), tagValue, "applicationDetail.tagRow"));

    // An empty description is a dash beside its label like the other rows; a real one goes below
    // its caption, where it can use the full width.
    if (application.appDescription.empty()) {
        headerRows_->addWidget(labelledRow(localized("Description"), plainLabel(QStringLiteral("—"), "applicationDetail.description"),
                                           "applicationDetail.descriptionRow"));
    } else {
        auto* caption = plainLabel(localized("Description"));
        Theme::follow(caption, [caption] { Theme::setForeground(caption, Theme::style(Hierarchy::secondary)); });
        headerRows_->addWidget(caption);
        headerRows_->addWidget(plainLabel(QString::fromStdString(application.appDescription), "applicationDetail.description"));
    }

    // Under the same check as the header, so a reload that changes just a date or the archived
    // state also redraws these rows. An archived application with all dates set gives Created,
    // Updated, a divider, the badge and Archived On.
    clearSectionRows(*dateRows_);
    dateRows_->addWidget(dateRow("Created", application.registrationDate, "applicationDetail.created"));
    if (application.updatedAt) dateRows_->addWidget(dateRow("Updated", *application.updatedAt, "applicationDetail.updated"));
    if (application.isArchived) {
        dateRows_->addWidget(detailDivider());
        auto* badge = new QWidget;
        badge->setObjectName("applicationDetail.archivedBadge");
        auto* badgeRow = new QHBoxLayout(badge);
        badgeRow->setContentsMargins(0, 0, 0, 0);
        badgeRow->setSpacing(4);
        auto* symbol = new QLabel;
        auto* word = plainLabel(localized("Archived"));
        word->setFont(Theme::font(TextStyle::callout, QFont::Medium));
        // The function is tied to the badge and uses two labels that become its children below, so
        // they go away together with it.
        Theme::follow(badge, [symbol, word] {
            const auto orange = Theme::color(NamedColor::orange);
            // Drawn for the screen's pixel ratio, so the symbol stays sharp on high-density
            // displays.
            symbol->setPixmap(Icons::pixmap("archivebox.fill", orange, Icons::pixelSize(TextStyle::callout),
                                            symbol->devicePixelRatioF()));
            Theme::setForeground(word, orange);
        });
        badgeRow->addWidget(symbol);
        badgeRow->addWidget(word);
        badgeRow->addStretch(1);
        dateRows_->addWidget(badge);
        if (application.archivedAt)
            dateRows_->addWidget(dateRow("Archived On", *application.archivedAt, "applicationDetail.archivedOn"));
    }
}

void ApplicationDetailView::render() {
    renderHeader();
    const bool editing = model_->isEditing();
    // The hidden form marks the step into editing. Later redraws during the same edit, such as one
    // after a team sync, skip this block and so keep the typed text and the cursor. The blockers
    // stop the fill from reaching the model as edits.
    if (editing && form_->isHidden()) {
        // The form takes the values once, when editing starts.
        const QSignalBlocker quietName(editName_);
        const QSignalBlocker quietTag(editTag_);
        const QSignalBlocker quietDescription(editDescription_);
        editName_->setText(QString::fromStdString(model_->editName()));
        editTag_->setText(QString::fromStdString(model_->editTag()));
        editDescription_->setPlainText(QString::fromStdString(model_->editDescription()));
        header_->hide();
        form_->show();
        editName_->setFocus();
    } else if (!editing && header_->isHidden()) {
        // Reached when an edit ends, by Cancel or by a successful save. The next edit then finds
        // the form hidden again and refills it.
        form_->hide();
        header_->show();
    }
    dismiss_->setVisible(!editing);
    edit_->setVisible(!editing);
    cancel_->setVisible(editing);
    save_->setVisible(editing);
    // Grey while the name is blank or a save is running; Cancel stays usable in both cases.
    save_->setEnabled(model_->canSave());
    const auto& error = model_->errorMessage();
    error_->setVisible(error.has_value());
    // Clears the old text as well when there is no error, so a hidden label does not keep a
    // message that no longer applies.
    error_->setText(error ? QString::fromStdString(*error) : QString());
}

} // namespace kelvora::ui
