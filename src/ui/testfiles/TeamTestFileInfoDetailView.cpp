/*
 * Builds a dialog that shows one test file record and offers actions on its local copy, reading
 * from a model that the dialog owns. The constructor lays out the fixed frame (a header slot, a
 * scroll area and a footer) and connects the model's change signal to render(). That method
 * replaces the header and the scrolled body when the record differs from the one last drawn, and
 * otherwise refreshes just the promotion row. Clicks go to the model, to the clipboard and URL
 * opener of the context, or to the attach sheet, whose end makes the model read the record again.
 * Closing runs through done(), which stops the model and the attach sheet before the dialog itself
 * ends.
 */
#include "ui/testfiles/TeamTestFileInfoDetailView.h"

#include <filesystem>
#include <utility>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "support/Text.h"
#include "ui/base/DesktopServices.h"
#include "ui/base/Formatting.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/UiContext.h"
#include "ui/base/WindowRegistry.h"
#include "ui/testfiles/AttachLocalFileSheet.h"
#include "ui/testfiles/AttachLocalFileViewModel.h"
#include "ui/testfiles/BranchKindBadge.h"
#include "ui/testfiles/TeamTestFileInfoDetailModel.h"
#include "ui/testfiles/TeamTestFileInfoListView.h"
#include "ui/testfiles/TestFileWidgets.h"
#include "ui/testfiles/WebLinks.h"

namespace kelvora::ui {

namespace {

// Room left for a row's content in a sheet at its minimum width.
constexpr int detailContentWidth = 340;

// An empty string counts as missing, so a record field that is unset and one that is set to ""
// lead to the same placeholder.
bool detailHasText(const std::optional<std::string>& value) { return value && !value->empty(); }

// One titled block of rows on a rounded panel.
class DetailSection : public QWidget {
public:
    // The name goes on the section as a whole, while title and panel carry the same object names
    // in each section. To find one row, search below the named section.
    DetailSection(const QString& title, const char* name) {
        setObjectName(name);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        auto* heading = testfiles::textLabel(title, TextStyle::headline);
        heading->setObjectName("fileDetail.section.title");
        column->addWidget(heading);
        auto* panel = new QFrame;
        panel->setObjectName("fileDetailPanel");
        // The colour is written into the style sheet as a fixed value, so the whole text has to be
        // built again for a new palette. The lambda does that each time it runs. The id selector
        // limits the background to the panel, so the labels inside do not take it over.
        Theme::follow(panel, [panel] {
            panel->setStyleSheet(QStringLiteral("QFrame#fileDetailPanel { background: %1; border-radius: 8px; }")
                                     .arg(panel->palette().color(QPalette::Base).name()));
        });
        rows_ = new QVBoxLayout(panel);
        rows_->setContentsMargins(12, 12, 12, 12);
        rows_->setSpacing(6);
        column->addWidget(panel);
    }
    // Adding to the layout makes the row a child of the panel, so the caller gives up ownership
    // here and rows appear in the order of the calls.
    void add(QWidget* row) { rows_->addWidget(row); }

private:
    QVBoxLayout* rows_;
};

// A label 110 wide, right-aligned, then the content over the rest of the width.
class DetailRow : public QWidget {
public:
    // The fixed caption width makes the content of rows in different sections start at the same x
    // position. Both the caption's text and its place in the row are aligned to the top, so it
    // stays beside the first line when the content is several lines high. The row takes ownership
    // of the content.
    DetailRow(const QString& label, QWidget* content) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        auto* caption = testfiles::textLabel(label, TextStyle::subheadline, testfiles::secondaryColor);
        caption->setFixedWidth(110);
        caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
        row->addWidget(caption, 0, Qt::AlignTop);
        row->addWidget(content, 1);
    }
};

// Makes the basic text label that detailText() and detailCaption() refine. Plain text format
// matters because the text comes from the record: a file name containing "<b>" is shown as typed
// and not read as markup. The text can be selected with the mouse.
QLabel* detailValue(const QString& text, const char* name, bool monospaced = false) {
    auto* value = new QLabel(text);
    value->setObjectName(name);
    value->setTextFormat(Qt::PlainText);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setFont(monospaced ? testfiles::monospacedFont(TextStyle::body) : Theme::font(TextStyle::body));
    return value;
}

// The value, or the placeholder in the secondary colour; at most two lines.
QLabel* detailText(const std::optional<std::string>& text, const char* name, const QString& placeholder = "—") {
    // An empty or unset text is replaced here, but the checks below look at the original value
    // again, so a placeholder is not mistaken for real content.
    auto* value = detailValue(detailHasText(text) ? QString::fromStdString(*text) : placeholder, name);
    value->setWordWrap(true);
    // The limit is measured with the font that detailValue() has already set. With a line spacing
    // of 17 pixels it comes to 17 * 2 + 2 = 36; longer text is cut off there and can be read in
    // full in the tooltip.
    value->setMaximumHeight(value->fontMetrics().lineSpacing() * 2 + 2);
    value->setToolTip(detailHasText(text) ? value->text() : QString());
    if (!detailHasText(text))
        Theme::follow(value, [value] { Theme::setForeground(value, testfiles::secondaryColor()); });
    return value;
}

// Same label as detailValue(), with the font replaced by the caption size and the text in the
// secondary colour. It does not wrap by itself; callers with long sentences turn that on.
QLabel* detailCaption(const QString& text, const char* name, bool monospaced = false) {
    auto* line = detailValue(text, name, monospaced);
    line->setFont(monospaced ? testfiles::monospacedFont(TextStyle::caption) : Theme::font(TextStyle::caption));
    Theme::follow(line, [line] { Theme::setForeground(line, testfiles::secondaryColor()); });
    return line;
}

// A null symbol leaves the button without an icon.
QPushButton* detailButton(const QString& text, const char* name, const char* symbol = nullptr) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    if (symbol) button->setIcon(Icons::icon(symbol, Theme::style(Hierarchy::primary), TextStyle::callout));
    return button;
}

// Puts the parts side by side, with a stretch at the end that keeps them at the left. An empty
// list gives a line holding just the stretch, and callers then insert widgets in front of it by
// index.
QWidget* detailLine(std::initializer_list<QWidget*> parts, bool trailingSpace = true) {
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (auto* part : parts) row->addWidget(part);
    if (trailingSpace) row->addStretch(1);
    return line;
}

// Puts the lines below each other in one widget, so that a DetailRow, which takes a single content
// widget, can hold several. Callers may append further lines through its layout later.
QWidget* detailStack(std::initializer_list<QWidget*> lines, int spacing = 1) {
    auto* stack = new QWidget;
    auto* column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    for (auto* line : lines) column->addWidget(line);
    return stack;
}

QString detailDate(TimePoint at) { return formatDate(at, DateStyle::medium, true); }

} // namespace

// The model must not be null: its record is read at once for the window title. The context is kept
// as a reference and has to outlive the dialog.
TeamTestFileInfoDetailView::TeamTestFileInfoDetailView(std::unique_ptr<TeamTestFileInfoDetailModel> model,
                                                       UiContext& context, QWidget* parent)
    : QDialog(parent), model_(model.release()), context_(context) {
    // The unique_ptr has given up the model in the initialiser list. This parent link is what owns
    // it from now on and deletes it together with the dialog.
    model_->setParent(this);
    setObjectName("fileDetail");
    setWindowTitle(QString::fromStdString(model_->fileInfo().fileName));
    setMinimumSize(minimumWidth, minimumHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The header sits in a layout of its own so that render() can swap it without disturbing the
    // dividers, the scroll area or the footer around it.
    headerSlot_ = new QVBoxLayout;
    headerSlot_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(headerSlot_);
    column->addWidget(testfiles::divider());
    scroll_ = new QScrollArea;
    scroll_->setObjectName("fileDetail.scroll");
    // Lets the body follow the width of the viewport, which the word-wrapped labels need in order
    // to wrap instead of running out of sight.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    column->addWidget(scroll_, 1);
    column->addWidget(testfiles::divider());

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 12, 20, 12);
    // Whether the button exists is decided once, here. Callers therefore have to set the callback
    // in the actions before they create the dialog; adding it later shows no button.
    if (model_->actions().onShowChangeHistory) {
        auto* history = detailButton(localized("Show change history"), "fileDetail.history", "clock.arrow.circlepath");
        connect(history, &QPushButton::clicked, this, [this] { model_->actions().onShowChangeHistory(); });
        footer->addWidget(history);
    }
    footer->addStretch(1);
    auto* doneButton = detailButton(localized("Done"), "fileDetail.done");
    doneButton->setDefault(true);
    connect(doneButton, &QPushButton::clicked, this, &QDialog::accept);
    footer->addWidget(doneButton);
    column->addLayout(footer);

    // A change signal leads to a redraw, and a request to dismiss takes the same path as the Done
    // button: accept() and then done().
    connect(model_, &TeamTestFileInfoDetailModel::changed, this, [this] { render(); });
    connect(model_, &TeamTestFileInfoDetailModel::dismissRequested, this, &QDialog::accept);
    // The first call finds nothing in rendered_, so it fills the still empty header slot and
    // scroll area.
    render();
}

TeamTestFileInfoDetailView::~TeamTestFileInfoDetailView() = default;

// Null when no attach sheet was opened or when the last one has been deleted, because the QPointer
// clears itself.
AttachLocalFileSheet* TeamTestFileInfoDetailView::attachSheet() const { return attachSheet_.data(); }

// The single exit of the dialog: accept(), reject() and closing the window all end in done(). Put
// clean-up here rather than in a button's handler, or it is skipped on the other ways out.
void TeamTestFileInfoDetailView::done(int result) {
    // A promotion still running ends without this sheet.
    model_->close();
    // The attach sheet stands on top of this dialog, so it is closed first.
    if (attachSheet_) attachSheet_->close();
    QDialog::done(result);
}

// A dash stands for an unknown platform. Once there is a value, whatever is not iOS reads as
// Android, so a further platform would need its own case here.
QString TeamTestFileInfoDetailView::platformText(const TestFileInfo& record) {
    const auto platform = record.platform();
    if (!platform) return QStringLiteral("—");
    return *platform == Platform::iOS ? QStringLiteral("iOS") : QStringLiteral("Android");
}

// A stored version wins on either platform. Without one the platform decides: Android gives "N/A
// (Android)". An unknown platform does not compare equal to Android, since an empty optional
// differs from any value, and so it gives the dash, as iOS does.
QString TeamTestFileInfoDetailView::minimumOSText(const TestFileInfo& record) {
    if (detailHasText(record.minimumOSVersion)) return QString::fromStdString(*record.minimumOSVersion);
    return record.platform() == Platform::android ? QStringLiteral("N/A (Android)") : QStringLiteral("—");
}

// The field has three states: true gives "Compatible", false gives "Device-only", and unset falls
// back on the platform. The first check asks whether there is a value, the second reads it;
// merging them would turn a known "Device-only" into an unknown.
QString TeamTestFileInfoDetailView::simulatorText(const TestFileInfo& record) {
    if (record.isSimulatorCompatible) return *record.isSimulatorCompatible ? "Compatible" : "Device-only";
    return record.platform() == Platform::android ? QStringLiteral("N/A (Android)") : QStringLiteral("—");
}

// The date decides whether there is a line at all: a record with archivedBy but no archivedAt
// gives nothing. buildBody() then shows the bare status.
std::optional<QString> TeamTestFileInfoDetailView::archiveLine(const TestFileInfo& record) {
    if (!record.archivedAt) return std::nullopt;
    QString line = detailDate(*record.archivedAt);
    if (record.archivedBy) line += QStringLiteral(" — by ") + QString::fromStdString(*record.archivedBy);
    return line;
}

void TeamTestFileInfoDetailView::render() {
    const auto& record = model_->fileInfo();
    // Rebuilding destroys the widgets, among them the URL field with its cursor and focus.
    // Comparing the whole record avoids this when something beside the record has changed, such as
    // the promotion's input or progress. New body content that does not come from the record would
    // not be redrawn by this path.
    if (rendered_ && *rendered_ == record) {
        renderPromotion();
        return;
    }
    // A copy, not a reference: the model's record may change in place, and the comparison above
    // needs the state that was last drawn.
    rendered_ = record;

    // takeAt() hands over the layout item but not the widget in it, so both are deleted. On the
    // first call the slot is empty and the loop does nothing.
    while (auto* item = headerSlot_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto* header = new QWidget;
    header->setObjectName("fileDetail.header");
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 14, 20, 14);
    row->setSpacing(12);
    const char* symbol = testfiles::platformSymbol(record.platform());
    auto* platform = testfiles::symbolLabel(symbol, testfiles::secondaryColor, TextStyle::title2);
    platform->setObjectName("fileDetail.platformSymbol");
    platform->setProperty("symbol", QString::fromUtf8(symbol));
    row->addWidget(platform);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    const QString name = QString::fromStdString(record.fileName);
    auto* title = testfiles::textLabel(name, TextStyle::title3, {}, QFont::DemiBold);
    title->setObjectName("fileDetail.fileName");
    // The name is shortened after the label has its font, because the cut depends on the font's
    // widths. Cutting in the middle keeps the start and the extension, as in
    // "MyApp-rele…-1.0.ipa". The tooltip holds the whole name.
    title->setText(title->fontMetrics().elidedText(name, Qt::ElideMiddle, 300));
    title->setToolTip(name);
    titles->addWidget(title);
    auto* size = testfiles::textLabel(formatByteCount(record.fileSizeBytes), TextStyle::caption, testfiles::secondaryColor);
    size->setObjectName("fileDetail.headerSize");
    titles->addWidget(size);
    row->addLayout(titles);
    row->addStretch(1);
    // The badge speaks of this device alone and comes from the model, while the kind badge after
    // it comes from the record.
    const bool attached = model_->isAttached();
    auto* badge = new QLabel(localized(attached ? "Ready" : "Not attached"));
    badge->setObjectName("fileDetail.localBadge");
    badge->setToolTip(attached ? localized("A local copy of this file has been attached on this device — ready to run "
                                           "tests against it.")
                               : localized("Download the file from the Team URL, then click «Attach Local File» below."));
    BranchKindBadge::styleAsCapsule(badge, attached ? NamedColor::green : NamedColor::gray);
    row->addWidget(badge);
    auto* kind = new BranchKindBadge(record.branchKind());
    kind->setToolTip(BranchKindBadge::helpText(record));
    row->addWidget(kind);
    headerSlot_->addWidget(header);

    // Read before the body is replaced, since the new one starts at the top. Without this, a
    // reload would throw the reader back to the first section.
    const int scrolled = scroll_->verticalScrollBar() ? scroll_->verticalScrollBar()->value() : 0;
    // setWidget() deletes the previous body. By then buildBody() has already pointed the promote
    // members at the new widgets or at null, so they no longer refer to the old ones.
    scroll_->setWidget(buildBody());
    // The scroll bar keeps the value within its range, so if the new body is shorter the view
    // stops at its end.
    scroll_->verticalScrollBar()->setValue(scrolled);
    // The promotion widgets are created without their current state; the button and the progress
    // bar get it here.
    renderPromotion();
}

// Creates the whole scrolled content anew and returns it without a parent; render() hands it to
// the scroll area, which takes ownership. Handlers that need a text from the record capture a copy
// of it, because the record is a reference into the model and may have changed by the time of the
// click.
QWidget* TeamTestFileInfoDetailView::buildBody() {
    const TestFileInfo& record = model_->fileInfo();
    const auto& actions = model_->actions();
    auto* body = new QWidget;
    auto* sections = new QVBoxLayout(body);
    sections->setContentsMargins(20, 20, 20, 20);
    sections->setSpacing(20);

    auto* file = new DetailSection(localized("File"), "fileDetail.file");
    file->add(new DetailRow(localized("Size"), detailText(formatByteCount(record.fileSizeBytes).toStdString(), "fileDetail.size")));
    if (detailHasText(record.checksum)) {
        const QString whole = QString::fromStdString(*record.checksum);
        // Just a shortened checksum is visible. The tooltip and the Copy button use the whole
        // value, so what the user pastes is complete.
        auto* digest = detailValue(AttachLocalFileSheet::shortChecksum(*record.checksum), "fileDetail.checksum", true);
        digest->setToolTip(whole);
        auto* copy = detailButton(localized("Copy"), "fileDetail.checksum.copy");
        connect(copy, &QPushButton::clicked, this, [this, whole] { context_.clipboard().copyText(whole.toStdString()); });
        // detailLine() ends in a stretch, so a widget added through the layout afterwards lands to
        // the right of the free space.
        auto* line = detailLine({digest, detailCaption(localized("(SHA-256)"), "fileDetail.checksum.kind")});
        line->layout()->addWidget(copy); // after the spacer, at the row's end
        file->add(new DetailRow(localized("Checksum"), line));
    } else {
        file->add(new DetailRow(localized("Checksum"), detailText(std::nullopt, "fileDetail.checksum")));
    }
    if (detailHasText(record.downloadURL)) {
        const std::string url = *record.downloadURL;
        auto* link = detailValue(QString::fromStdString(url), "fileDetail.url", true);
        link->setWordWrap(true);
        link->setToolTip(QString::fromStdString(url));
        auto* copy = detailButton(localized("Copy"), "fileDetail.url.copy");
        connect(copy, &QPushButton::clicked, this, [this, url] { context_.clipboard().copyText(url); });
        auto* open = detailButton(localized("Open"), "fileDetail.url.open");
        // An address that is not a web URL can still be read and copied; just the Open button is
        // disabled, and its tooltip gives the reason.
        const bool openable = isWebURL(url);
        open->setEnabled(openable);
        open->setToolTip(openable ? localized("Open in default browser") : localized("URL must be http(s) to open in a browser"));
        connect(open, &QPushButton::clicked, this, [this, url] { openWebURL(url, context_.urlOpener()); });
        file->add(new DetailRow(localized("Download URL"), detailStack({link, detailLine({copy, open})}, 6)));
    } else {
        file->add(new DetailRow(localized("Download URL"), detailText(std::nullopt, "fileDetail.url")));
    }
    // A description of nothing but spaces or line breaks counts as missing. Otherwise the text is
    // shown untrimmed and in full height, unlike detailText() with its two lines.
    if (record.fileDescription && !text::trimWhitespaceAndNewlines(*record.fileDescription).empty()) {
        auto* description = detailValue(QString::fromStdString(*record.fileDescription), "fileDetail.description");
        description->setWordWrap(true);
        file->add(new DetailRow(localized("Description"), description));
    } else {
        file->add(new DetailRow(localized("Description"), detailText(std::nullopt, "fileDetail.description")));
    }
    sections->addWidget(file);

    // Cleared before the check below, because the old widgets are about to be deleted. If the
    // model no longer offers the promotion, the null button tells renderPromotion() to do nothing
    // instead of reaching into the old body.
    promoteURL_ = nullptr;
    promoteButton_ = nullptr;
    promoteProgress_ = nullptr;
    if (model_->showsPromotion()) {
        auto* promotion = new DetailSection(localized("fileDetail.promote.section"), "fileDetail.promotion");
        // The field starts with the input kept in the model, so text typed before a rebuild of the
        // body is still there afterwards.
        promoteURL_ = new QLineEdit(QString::fromStdString(model_->promoteURLInput()));
        promoteURL_->setObjectName("fileDetail.promote.url");
        promoteURL_->setAccessibleName(localized("https://…"));
        promoteURL_->setPlaceholderText(QStringLiteral("https://storage.example.com/builds/MyApp-1.0.ipa"));
        // textEdited is emitted for the user's edits and not for setText(). The text that
        // renderPromotion() puts in the field is therefore not sent back to the model.
        connect(promoteURL_, &QLineEdit::textEdited, this,
                [this](const QString& text) { model_->setPromoteURLInput(text.toStdString()); });
        connect(promoteURL_, &QLineEdit::returnPressed, this, [this] { model_->promote(); });
        auto* disclaimer = detailCaption(localized("fileDetail.promote.disclaimer"), "fileDetail.promote.disclaimer");
        disclaimer->setWordWrap(true);
        promotion->add(new DetailRow(localized("fileDetail.promote.urlLabel"), detailStack({promoteURL_, disclaimer}, 6)));
        promoteButton_ = detailButton(localized("fileDetail.promote.button"), "fileDetail.promote.button", "arrow.up.circle");
        connect(promoteButton_, &QPushButton::clicked, this, [this] { model_->promote(); });
        promoteProgress_ = new QProgressBar;
        promoteProgress_->setObjectName("fileDetail.promote.progress");
        // A range from 0 to 0 makes Qt show a busy indicator without a percentage.
        promoteProgress_->setRange(0, 0);
        promoteProgress_->setMaximumWidth(40);
        promotion->add(new DetailRow(localized("fileDetail.promote.actionLabel"),
                                     detailLine({promoteButton_, promoteProgress_})));
        sections->addWidget(promotion);
    }

    auto* local = new DetailSection(localized("Local File (this device)"), "fileDetail.local");
    // The two branches show different rows: an attached file gets its path and the actions on it,
    // a missing one gets a warning and the steps for attaching it.
    if (model_->isAttached()) {
        local->add(new DetailRow(localized("Status"), detailText(std::string("Attached"), "fileDetail.local.status")));
        // The path is read without a check of its own, so this relies on isAttached() being true
        // just when the record has one.
        const QString path = QString::fromStdString(*record.localFilePath);
        // A copy kept in the application's own folder goes by an internal name that tells the
        // user nothing: say who keeps it (Reveal shows where).
        const bool stored = !std::filesystem::path(*record.localFilePath).is_absolute();
        // A relative path such as "files/a.ipa" marks a stored copy and is replaced by the fixed
        // text; an absolute one such as "/tmp/a.ipa" is shown as it is. The tooltip below follows
        // the same choice.
        const QString text = stored ? localized("Stored by Kelvora") : path;
        auto* shown = detailValue(text, "fileDetail.local.path", true);
        // Measured in the label's own monospaced font, which detailValue() has set. An uncut path
        // would be a single unbreakable line that widens the body.
        shown->setText(shown->fontMetrics().elidedText(text, Qt::ElideMiddle, detailContentWidth));
        shown->setToolTip(stored ? localized("A copy kept in Kelvora's data folder on this device. Reveal shows it in "
                                             "the file manager.")
                                 : path);
        local->add(new DetailRow(localized("Path"), shown));
        if (record.localFileAttachedAt)
            local->add(new DetailRow(localized("Attached"),
                                     detailText(detailDate(*record.localFileAttachedAt).toStdString(),
                                                "fileDetail.local.attachedAt")));
        // An empty line is just the stretch. Each button present is inserted at the next index in
        // front of it, so gaps close by themselves: without a Reveal action, Re-attach takes index
        // 0 and Detach index 1.
        auto* buttons = detailLine({});
        buttons->setObjectName("fileDetail.local.actions");
        // The cast holds because detailLine() creates a QHBoxLayout; it has to change if that
        // helper uses another layout.
        auto* line = static_cast<QHBoxLayout*>(buttons->layout());
        int at = 0;
        if (actions.revealInFinder) {
            auto* reveal = detailButton(localized("Reveal"), "fileDetail.local.reveal", "folder.fill");
            connect(reveal, &QPushButton::clicked, this, [this] { model_->reveal(); });
            line->insertWidget(at++, reveal);
        }
        if (actions.attachLocalFileViewModelFactory) {
            auto* reattach = detailButton(localized("Re-attach"), "fileDetail.local.reattach");
            connect(reattach, &QPushButton::clicked, this, [this] { openAttachSheet(); });
            line->insertWidget(at++, reattach);
        }
        if (actions.detachLocalFile) {
            auto* detach = detailButton(localized("Detach"), "fileDetail.local.detach");
            detach->setToolTip(localized("Removes the on-disk copy. The Team record stays; you can re-attach later."));
            Theme::follow(detach, [detach] { Theme::setForeground(detach, Theme::color(NamedColor::orange)); });
            connect(detach, &QPushButton::clicked, this, [this] { model_->detach(); });
            line->insertWidget(at++, detach);
        }
        local->add(new DetailRow(localized("Actions"), buttons));
    } else {
        // A function rather than a colour, so that the labels can ask for it again instead of
        // keeping one fixed value.
        auto orange = [] { return Theme::color(NamedColor::orange); };
        auto* warning = testfiles::textLabel(localized("Not attached on this device"), TextStyle::body, orange);
        warning->setObjectName("fileDetail.local.status");
        local->add(new DetailRow(localized("Status"),
                                 detailLine({testfiles::symbolLabel("exclamationmark.triangle.fill", orange, TextStyle::body),
                                             warning})));
        auto* howTo = detailStack({detailCaption(localized("1. Click «Open» on the Download URL above to get the file in "
                                                           "your browser."), "fileDetail.howTo.1"),
                                   detailCaption(localized("2. Click «Attach Local File» below."), "fileDetail.howTo.2"),
                                   detailCaption(localized("3. Pick the downloaded file. We verify the SHA-256 matches "
                                                           "before saving."), "fileDetail.howTo.3")},
                                  4);
        // detailCaption() leaves wrapping off, and these sentences are longer than the row. The
        // search reaches the labels just created in the stack.
        for (auto* line : howTo->findChildren<QLabel*>()) line->setWordWrap(true);
        local->add(new DetailRow(localized("How to attach"), howTo));
        if (actions.attachLocalFileViewModelFactory) {
            auto* attach = detailButton(localized("Attach Local File…"), "fileDetail.local.attach", "paperclip");
            connect(attach, &QPushButton::clicked, this, [this] { openAttachSheet(); });
            auto* row = new DetailRow(localized("Action"), detailLine({attach}));
            row->setObjectName("fileDetail.local.actionRow");
            local->add(row);
        }
    }
    sections->addWidget(local);

    auto* build = new DetailSection(localized("Build"), "fileDetail.build");
    build->add(new DetailRow(localized("Platform"), detailText(platformText(record).toStdString(), "fileDetail.platform")));
    build->add(new DetailRow(localized("Bundle ID"), detailText(record.bundleIdentifier, "fileDetail.bundleId")));
    build->add(new DetailRow(localized("Version"),
                             detailText(TeamTestFileInfoListView::versionLabel(record).toStdString(), "fileDetail.version")));
    // The stored version is passed as the value and the derived text as the placeholder. An "N/A
    // (Android)" is thus drawn in the secondary colour and without a tooltip, and a real version
    // is drawn normally.
    build->add(new DetailRow(localized("Min OS"),
                             detailText(record.minimumOSVersion, "fileDetail.minOS", minimumOSText(record))));
    const auto architectures = record.architectures();
    if (!architectures.empty()) {
        auto* chips = detailLine({});
        chips->setObjectName("fileDetail.architectures");
        auto* line = static_cast<QHBoxLayout*>(chips->layout());
        int at = 0;
        // One chip for each name, in the order the record gives them; the running index keeps them
        // to the left of the stretch.
        for (const auto& name : architectures) {
            auto* chip = new QLabel(QString::fromStdString(name));
            chip->setObjectName("fileDetail.architecture");
            BranchKindBadge::styleAsCapsule(chip, NamedColor::gray);
            chip->setFont(testfiles::monospacedFont(TextStyle::caption));
            line->insertWidget(at++, chip);
        }
        build->add(new DetailRow(localized("Architectures"), chips));
    } else {
        build->add(new DetailRow(localized("Architectures"), detailText(std::nullopt, "fileDetail.architectures")));
    }
    // Tests for the presence of a value, not for its truth: a known false is the real answer
    // "Device-only". An unknown value passes nothing, so simulatorText() serves as the
    // placeholder.
    const bool simulatorKnown = record.isSimulatorCompatible.has_value();
    build->add(new DetailRow(
        localized("Simulator"),
        detailText(simulatorKnown ? std::optional(simulatorText(record).toStdString()) : std::nullopt,
                   "fileDetail.simulator", simulatorText(record))));
    sections->addWidget(build);

    auto* branch = new DetailSection(localized("Branch & Application"), "fileDetail.branch");
    auto* kind = new BranchKindBadge(record.branchKind());
    kind->setToolTip(BranchKindBadge::helpText(record));
    branch->add(new DetailRow(localized("Kind"), detailLine({kind})));
    if (!record.applicationId) {
        branch->add(new DetailRow(localized("Application"), detailText(std::nullopt, "fileDetail.application")));
    } else {
        const QString id = QString::fromStdString(record.applicationId->toString());
        const auto& appName = model_->applicationName();
        // With a known name the id moves below it as a caption; without one the id becomes the
        // main value. The label for the id has the same object name in both cases.
        QWidget* content = detailHasText(appName)
                               ? detailStack({detailValue(QString::fromStdString(*appName), "fileDetail.application"),
                                              detailCaption(id, "fileDetail.applicationId", true)})
                               : detailStack({detailValue(id, "fileDetail.applicationId", true)});
        branch->add(new DetailRow(localized("Application"), content));
    }
    sections->addWidget(branch);

    auto* audit = new DetailSection(localized("Audit"), "fileDetail.audit");
    const bool named = detailHasText(record.ownerDisplayName);
    const bool hasOwnerID = detailHasText(record.ownerID);
    QWidget* owner = nullptr;
    // There are four cases: name and id stacked, the name alone, the id alone in the main place,
    // and a dash for neither. The last two share one label in the monospaced font.
    if (named && hasOwnerID)
        owner = detailStack({detailValue(QString::fromStdString(*record.ownerDisplayName), "fileDetail.owner"),
                             detailCaption(QString::fromStdString(*record.ownerID), "fileDetail.ownerId", true)});
    else if (named)
        owner = detailStack({detailValue(QString::fromStdString(*record.ownerDisplayName), "fileDetail.owner")});
    else
        owner = detailStack({detailValue(hasOwnerID ? QString::fromStdString(*record.ownerID) : QStringLiteral("—"),
                                         "fileDetail.owner", true)});
    audit->add(new DetailRow(localized("Owner"), owner));
    audit->add(new DetailRow(localized("Created"), detailText(detailDate(record.createdAt).toStdString(), "fileDetail.created")));
    // A record without an update time shows the dash; the creation time is a plain value and needs
    // no such case.
    audit->add(new DetailRow(localized("Updated"),
                             detailText(record.updatedAt ? std::optional(detailDate(*record.updatedAt).toStdString())
                                                         : std::nullopt,
                                        "fileDetail.updated")));
    if (!record.isArchived) {
        audit->add(new DetailRow(localized("Status"), detailText(std::string("Active"), "fileDetail.status")));
    } else {
        auto* archived = testfiles::textLabel(localized("Archived"), TextStyle::body,
                                              [] { return Theme::color(NamedColor::orange); });
        archived->setObjectName("fileDetail.status");
        auto* status = detailStack({archived});
        // The line with date and author is added when there is a date. An archived record without
        // one shows just the word.
        if (const auto line = archiveLine(record))
            status->layout()->addWidget(detailCaption(*line, "fileDetail.archivedLine"));
        audit->add(new DetailRow(localized("Status"), status));
    }
    sections->addWidget(audit);
    // Takes up the spare height when the dialog is taller than its content; otherwise the sections
    // would be spread apart.
    sections->addStretch(1);
    return body;
}

// Brings the promotion row in line with the model without rebuilding it. The three members are set
// together in buildBody(), so the check of the button covers the field and the progress bar as
// well.
void TeamTestFileInfoDetailView::renderPromotion() {
    if (!promoteButton_) return;
    // setText() moves the cursor to the end, which would disturb someone typing in the middle of
    // the address. It is therefore called just when the model holds a different text.
    if (promoteURL_->text().toStdString() != model_->promoteURLInput())
        promoteURL_->setText(QString::fromStdString(model_->promoteURLInput()));
    promoteButton_->setEnabled(model_->canPromote());
    promoteProgress_->setVisible(model_->isPromoting());
}

// Opens at most one attach sheet at a time. Nothing happens without a factory, or when the factory
// returns no view model.
void TeamTestFileInfoDetailView::openAttachSheet() {
    const auto& factory = model_->actions().attachLocalFileViewModelFactory;
    if (!factory || attachSheet_) return;
    auto attach = factory(model_->fileInfo(), this);
    if (!attach) return;
    auto* sheet = new AttachLocalFileSheet(std::move(attach), [] {}, this);
    // Kept so that a second click finds the sheet open and done() can close it.
    attachSheet_ = sheet;
    // The attach writes the record's local copy: read it again once the sheet has gone.
    connect(sheet, &QDialog::finished, this, [this] { model_->refresh(); });
    presentSheet(sheet, this);
}

} // namespace kelvora::ui
