/*
 * Builds the run wizard as a fixed-size dialog with a step list on the left, one page per step and
 * a footer. The model holds the choices, search texts and device lists, while state_ holds the
 * active and the locked steps. A click on a row goes to a choose method, which writes the choice
 * to the model, clears selections when the choice differs, and moves the walk on. Every change
 * then ends in refresh, which redraws the whole dialog from the model and state_. Loading starts
 * with the first show, and refresh also closes the dialog once the model reports that it is done.
 */
#include "ui/newsession/AddTestSessionView.h"

#include <QCheckBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <type_traits>

#include "support/Text.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/devices/VerboseLogcatWarningSheet.h"
#include "ui/newsession/AddTestSessionViewModel.h"
#include "ui/newsession/WizardRowTexts.h"

namespace kelvora::ui {

namespace {

// The target step is named after the kind of target chosen, so its title changes from the general
// one to the test case or the test suite title. The emulator step leaves the switch and takes the
// final return, which also gives the function a value on every path.
std::string_view stepTitleKey(const AddTestSessionViewModel& model, WizardStep step) {
    switch (step) {
    case WizardStep::application: return textKey("addSession.step.application");
    case WizardStep::target:
        if (!model.selectedTarget()) return textKey("addSession.step.target");
        return std::holds_alternative<TestSuite>(*model.selectedTarget()) ? textKey("addSession.step.testSuite")
                                                                           : textKey("addSession.step.testCase");
    case WizardStep::platform: return textKey("addSession.step.platform");
    case WizardStep::testFile: return textKey("addSession.step.testFile");
    case WizardStep::emulator: break;
    }
    return textKey("addSession.step.emulator");
}

// Word wrap is on because the texts are translated and the dialog cannot grow to fit a longer one.
QLabel* wizardLabel(const QString& text, TextStyle style, QWidget* parent, bool secondary = false) {
    auto* label = new QLabel(text, parent);
    label->setFont(Theme::font(style));
    label->setWordWrap(true);
    if (secondary) Theme::setForeground(label, Theme::style(Hierarchy::secondary));
    return label;
}

// A whole-row button: a first line, an optional second line, and trailing extras.
QPushButton* wizardRow(const QString& title, const QString& subtitle, bool selected, QWidget* parent,
                       const QString& trailing = {}) {
    auto* row = new QPushButton(parent);
    row->setObjectName(QStringLiteral("addSession.row"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would press the
    // focused one. Enter belongs to Run here (see keyPressEvent), so each button of the wizard
    // switches this off.
    row->setAutoDefault(false);
    row->setFlat(true);
    row->setCheckable(true);
    // The mark comes from the model. A click toggles it on the widget, but the next refresh
    // replaces the row with one that shows the model's choice.
    row->setChecked(selected);
    row->setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(8);
    auto* column = new QVBoxLayout();
    column->setSpacing(1);
    // User text: shown as typed, never read as markup.
    auto* first = new QLabel(title, row);
    first->setTextFormat(Qt::PlainText);
    first->setObjectName(QStringLiteral("addSession.row.title"));
    first->setFont(Theme::font(TextStyle::callout));
    column->addWidget(first);
    if (!subtitle.isEmpty()) {
        auto* second = new QLabel(subtitle, row);
        second->setTextFormat(Qt::PlainText);
        second->setObjectName(QStringLiteral("addSession.row.subtitle"));
        second->setFont(Theme::font(TextStyle::caption));
        column->addWidget(second);
    }
    layout->addLayout(column, 1);
    if (!trailing.isEmpty()) {
        auto* badge = new QLabel(trailing, row);
        badge->setTextFormat(Qt::PlainText);
        badge->setObjectName(QStringLiteral("addSession.row.badge"));
        badge->setFont(Theme::font(TextStyle::caption2, QFont::Medium));
        layout->addWidget(badge);
    }
    // The labels lie on top of the button, so they let the mouse through and the whole row reacts
    // as one button. This has to come after the last label is added, or that one would be missed.
    for (auto* child : row->findChildren<QLabel*>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (selected) Theme::setForeground(child, Qt::white);
    }
    // Most styles paint no background for a flat button until it is pressed, so the chosen row
    // stops being flat to show the accent colour.
    if (selected) {
        QPalette palette = row->palette();
        palette.setColor(QPalette::Button, Theme::color(NamedColor::accent));
        row->setPalette(palette);
        row->setAutoFillBackground(true);
        row->setFlat(false);
    }
    // A push button takes its size hint from its own text and icon, which are empty here, and
    // ignores the layout inside it. Without this minimum the row would be squeezed and its labels
    // cut off.
    const int height = row->layout()->sizeHint().height();
    row->setMinimumHeight(height);
    return row;
}

// Draws the widget and its children at 55 percent opacity. The widget owns the effect, and a later
// setGraphicsEffect call deletes it, which is how refreshStepList takes the dimming off again.
void dimmed(QWidget* widget) {
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0.55);
    widget->setGraphicsEffect(effect);
}

// One list step's search field, its rows and its empty message.
struct ListPart {
    // Plain handles: the widgets belong to their Qt parents, so a ListPart can be copied and is
    // never what deletes them.
    QLineEdit* search = nullptr;
    // The scroll area around the rows; refresh hides or shows it and passes it as the parent of
    // new rows.
    QWidget* frame = nullptr;
    // Ends in a stretch at all times. clearRows and addRow rely on that last item.
    QVBoxLayout* rows = nullptr;
    QLabel* empty = nullptr;
};

// Adds a search field, a scrolling list and an empty message to the column, and hands back their
// handles. onSearch gets the whole text of the field after each edit by the user.
ListPart makeListPart(QVBoxLayout* column, QWidget* parent, const char* placeholderKey, const QString& name,
                      std::function<void(const std::string&)> onSearch) {
    ListPart part;
    part.search = new QLineEdit(parent);
    part.search->setObjectName(name + QStringLiteral(".search"));
    part.search->setPlaceholderText(Texts::shared().text(placeholderKey));
    part.search->setClearButtonEnabled(true);
    part.search->addAction(Icons::icon("magnifyingglass", Theme::style(Hierarchy::secondary), TextStyle::caption),
                           QLineEdit::LeadingPosition);
    // textEdited fires for the user's typing only. With textChanged, the setText in syncSearch
    // would call the model again, and so start another refresh from inside a refresh.
    QObject::connect(part.search, &QLineEdit::textEdited, parent,
                     [onSearch](const QString& text) { onSearch(text.toStdString()); });
    column->addWidget(part.search);
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(name + QStringLiteral(".list"));
    scroll->setWidgetResizable(true);
    auto* holder = new QWidget(scroll);
    part.rows = new QVBoxLayout(holder);
    part.rows->setContentsMargins(4, 4, 4, 4);
    part.rows->setSpacing(2);
    // Keeps a short list at the top of the area instead of spreading its rows over the height.
    part.rows->addStretch(1);
    scroll->setWidget(holder);
    part.frame = scroll;
    column->addWidget(scroll, 1);
    part.empty = wizardLabel(QString(), TextStyle::callout, parent, true);
    part.empty->setObjectName(name + QStringLiteral(".empty"));
    part.empty->setAlignment(Qt::AlignCenter);
    // The message has the same stretch as the list, and showList shows only one of the two, so
    // either one fills the space.
    column->addWidget(part.empty, 1);
    return part;
}

// Removes the rows from the front until only the closing stretch is left. With three rows the
// count is 4, so three items go and the loop stops at 1.
void clearRows(QVBoxLayout* rows) {
    while (rows->count() > 1) {
        auto* item = rows->takeAt(0);
        // The refresh that gets here often starts in the click of one of these rows. Deleting the
        // row at once would destroy the sender, and the record its click handler captured, while
        // both are in use; deleteLater waits for the event loop. The layout item is separate and
        // belongs to the caller after takeAt.
        if (auto* w = item->widget()) w->deleteLater();
        delete item;
    }
}

// Inserts in front of the closing stretch: the first row goes to index 0 with a count of 1, the
// third to index 2 with a count of 3.
void addRow(QVBoxLayout* rows, QWidget* row) { rows->insertWidget(rows->count() - 1, row); }

// Shows the list, or the empty message instead.
void showList(ListPart& part, bool listShown, const QString& emptyText, bool searchShown = true) {
    part.search->setVisible(listShown && searchShown);
    part.frame->setVisible(listShown);
    part.empty->setVisible(!listShown);
    // The text is set even while the message is hidden, so it is right whenever the list gives way
    // to it.
    part.empty->setText(emptyText);
}

// Writes only when the texts differ. While the user types, the model already holds the same text;
// setting it again would throw the cursor to the end of the field on each key.
void syncSearch(QLineEdit* edit, const std::string& query) {
    const auto text = QString::fromStdString(query);
    if (edit->text() != text) edit->setText(text);
}

// The optional last argument receives the heading label. The device page asks for it, because its
// heading changes with the platform.
QWidget* stepHeader(const char* titleKey, const char* subtitleKey, QWidget* parent, QLabel** title = nullptr) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(2);
    auto* heading = wizardLabel(Texts::shared().text(titleKey), TextStyle::title3, box);
    heading->setFont(Theme::font(TextStyle::title3, QFont::DemiBold));
    column->addWidget(heading);
    column->addWidget(wizardLabel(Texts::shared().text(subtitleKey), TextStyle::callout, box, true));
    if (title) *title = heading;
    return box;
}

// The category chips of a device panel, only when there are two or more to choose between;
// pressing the chip that is on turns it off.
template <class Category>
void addCategoryChips(QHBoxLayout* chips, QWidget* parent, const std::vector<Category>& categories,
                      const std::optional<Category>& filter, const QString& name,
                      const std::type_identity_t<std::function<void(std::optional<Category>)>>& setFilter) {
    // Category is deduced from the list and the filter only; type_identity_t keeps the callback
    // out of the deduction, so callers can pass a plain lambda. Below two categories nothing is
    // added, not even the stretch.
    if (categories.size() < 2) return;
    for (const auto c : categories) {
        const auto label = categoryLabel(c);
        // The length is passed along, so the label text need not end in a null character.
        auto* chip = new QPushButton(QString::fromUtf8(label.data(), static_cast<int>(label.size())), parent);
        chip->setObjectName(name);
        chip->setCheckable(true);
        chip->setAutoDefault(false);
        chip->setChecked(filter == c);
        // The on state is captured when the chip is built, since the click has already toggled the
        // chip's own check mark by the time this runs. Pressing the chip of the current filter
        // sends nullopt, any other sends its category, and the next refresh builds new chips with
        // the new state.
        QObject::connect(chip, &QPushButton::clicked, parent,
                         [setFilter, c, on = filter == c] { setFilter(on ? std::nullopt : std::optional(c)); });
        chips->addWidget(chip);
    }
    chips->addStretch(1);
}

} // namespace

// Handles to the widgets that refresh has to reach after the constructor has built them. The
// widgets belong to the dialog's Qt tree; this object owns none of them. Defining it here keeps
// the widget types out of the header.
class AddTestSessionView::Lists {
public:
    ListPart applications, testCases, suites, files, avds, simulators;
    QPushButton* caseKind = nullptr;
    QPushButton* suiteKind = nullptr;
    QPushButton* android = nullptr;
    QPushButton* ios = nullptr;
    // Shown under the file list while unavailableFileNotice_ has a text.
    QLabel* fileNotice = nullptr;
    // The heading of the device page, switched between emulator and simulator by refresh.
    QLabel* deviceTitle = nullptr;
    QWidget* avdPanel = nullptr;
    QWidget* simulatorPanel = nullptr;
    QLabel* avdLoading = nullptr;
    QLabel* simulatorLoading = nullptr;
    // Takes the place of the list while no device of that platform is known and no search is
    // running.
    QWidget* avdPrompt = nullptr;
    QWidget* simulatorPrompt = nullptr;
    QLabel* avdPromptText = nullptr;
    QLabel* simulatorPromptText = nullptr;
    QPushButton* avdEnvironment = nullptr;
    QPushButton* simulatorEnvironment = nullptr;
    // Emptied and filled anew by each refresh, as the categories on offer depend on the devices
    // found.
    QHBoxLayout* avdChips = nullptr;
    QHBoxLayout* simulatorChips = nullptr;
};

// Only builds and connects the widgets; texts and rows that depend on the model stay blank until
// the first refresh, which showEvent brings about. The model must not be null.
AddTestSessionView::AddTestSessionView(std::shared_ptr<AddTestSessionViewModel> model, Options options, QWidget* parent)
    : QDialog(parent), model_(std::move(model)), options_(std::move(options)), lists_(std::make_unique<Lists>()) {
    setObjectName(QStringLiteral("addSession.window"));
    setWindowTitle(Texts::shared().text("addSession.wizard.title"));
    setFixedSize(windowWidth, windowHeight);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* title = new QLabel(Texts::shared().text("addSession.wizard.title"), this);
    title->setFont(Theme::font(TextStyle::title2, QFont::DemiBold));
    title->setAlignment(Qt::AlignCenter);
    title->setContentsMargins(0, 14, 0, 14);
    outer->addWidget(title);
    const auto divider = [this](QFrame::Shape shape) {
        auto* line = new QFrame(this);
        line->setFrameShape(shape);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    };
    outer->addWidget(divider(QFrame::HLine));

    auto* body = new QHBoxLayout();
    body->setSpacing(0);
    auto* stepper = new QWidget(this);
    stepper->setObjectName(QStringLiteral("addSession.stepper"));
    stepper->setFixedWidth(stepperWidth);
    stepper->setAutoFillBackground(true);
    QPalette tint = stepper->palette();
    tint.setColor(QPalette::Window, Theme::color(NamedColor::gray, 0.04));
    stepper->setPalette(tint);
    auto* stepColumn = new QVBoxLayout(stepper);
    stepColumn->setContentsMargins(0, 0, 0, 0);
    stepColumn->setSpacing(0);
    buildStepList(stepColumn);
    body->addWidget(stepper);
    body->addWidget(divider(QFrame::VLine));

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("addSession.steps"));
    auto& l = *lists_;
    // Adds an empty page and returns it with its column. refresh uses the number of the active
    // WizardStep as the page index, so the blocks below must call this in the order of the enum's
    // values.
    const auto page = [this](const char* name) {
        auto* w = new QWidget(pages_);
        w->setObjectName(QString::fromLatin1(name));
        auto* column = new QVBoxLayout(w);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(8);
        pages_->addWidget(w);
        return std::pair{w, column};
    };
    {
        auto [w, column] = page("addSession.step.application");
        column->addWidget(stepHeader("addSession.step.application", "addSession.step.application.subtitle", w));
        l.applications = makeListPart(column, w, "addSession.filter.applications", QStringLiteral("addSession.applications"),
                                      [this](const std::string& q) { model_->setAppSearchQuery(q); });
    }
    {
        auto [w, column] = page("addSession.step.target");
        column->addWidget(stepHeader("addSession.step.target", "addSession.step.target.subtitle", w));
        auto* kinds = new QHBoxLayout();
        kinds->setSpacing(0);
        l.caseKind = new QPushButton(Texts::shared().text("addSession.target.kind.testCase"), w);
        l.caseKind->setObjectName(QStringLiteral("addSession.target.kind.testCase"));
        l.suiteKind = new QPushButton(Texts::shared().text("addSession.target.kind.suite"), w);
        l.suiteKind->setObjectName(QStringLiteral("addSession.target.kind.suite"));
        // These two form no exclusive group. refresh sets both marks from the model's target kind,
        // so they cannot disagree for longer than one click.
        for (auto* b : {l.caseKind, l.suiteKind}) {
            b->setCheckable(true);
            b->setAutoDefault(false);
            kinds->addWidget(b);
        }
        kinds->addStretch(1);
        QObject::connect(l.caseKind, &QPushButton::clicked, this, [this] { model_->setTargetKind(TargetKind::testCase); });
        QObject::connect(l.suiteKind, &QPushButton::clicked, this, [this] { model_->setTargetKind(TargetKind::suite); });
        column->addLayout(kinds);
        // Both target lists live on the same page; refresh hides the two of them and then shows
        // the one for the current kind.
        l.testCases = makeListPart(column, w, "addSession.filter.testCases", QStringLiteral("addSession.testCases"),
                                   [this](const std::string& q) { model_->setTestCaseSearchQuery(q); });
        l.suites = makeListPart(column, w, "addSession.filter.suites", QStringLiteral("addSession.suites"),
                                [this](const std::string& q) { model_->setSuiteSearchQuery(q); });
    }
    {
        auto [w, column] = page("addSession.step.platform");
        column->addWidget(stepHeader("addSession.step.platform", "addSession.step.platform.subtitle", w));
        // Builds one platform button. A click on the platform already set would toggle its mark
        // off, but choosePlatform ends in a refresh that sets it from the model again.
        const auto platformRow = [&](Platform platform, const char* symbol, const char* id) {
            auto* row = new QPushButton(QString::fromLatin1(platform == Platform::iOS ? "iOS" : "Android"), w);
            row->setObjectName(QString::fromLatin1(id));
            row->setCheckable(true);
            row->setAutoDefault(false);
            row->setMinimumHeight(40);
            row->setIcon(Icons::icon(symbol, Theme::style(Hierarchy::primary), TextStyle::title3));
            QObject::connect(row, &QPushButton::clicked, this, [this, platform] { choosePlatform(platform); });
            column->addWidget(row);
            return row;
        };
        l.android = platformRow(Platform::android, "antenna.radiowaves.left.and.right", "addSession.platform.android");
        l.ios = platformRow(Platform::iOS, "apple.logo", "addSession.platform.ios");
        column->addStretch(1);
    }
    {
        auto [w, column] = page("addSession.step.testFile");
        column->addWidget(stepHeader("addSession.step.testFile", "addSession.step.testFile.subtitle", w));
        l.files = makeListPart(column, w, "addSession.filter.files", QStringLiteral("addSession.files"),
                               [this](const std::string& q) { model_->setFileSearchQuery(q); });
        l.fileNotice = wizardLabel(QString(), TextStyle::callout, w, true);
        l.fileNotice->setObjectName(QStringLiteral("addSession.files.notice"));
        l.fileNotice->setContentsMargins(12, 8, 12, 8);
        // A label paints no background of its own, so the orange tint in the palette would not be
        // seen without this.
        l.fileNotice->setAutoFillBackground(true);
        QPalette notice = l.fileNotice->palette();
        notice.setColor(QPalette::Window, Theme::color(NamedColor::orange, 0.12));
        l.fileNotice->setPalette(notice);
        column->addWidget(l.fileNotice);
    }
    {
        auto [w, column] = page("addSession.step.emulator");
        column->addWidget(stepHeader("addSession.step.emulator", "addSession.step.emulator.subtitle", w, &l.deviceTitle));
        // Builds the emulator or the simulator panel with the same parts: loading text, prompt,
        // category chips and list. Both stay in the page for the life of the dialog, and refresh
        // shows the one that fits the platform.
        const auto panel = [&](bool ios) {
            auto* p = new QWidget(w);
            auto* pc = new QVBoxLayout(p);
            pc->setContentsMargins(0, 0, 0, 0);
            pc->setSpacing(8);
            auto* loading = wizardLabel(Texts::shared().text(ios ? "addSession.simulators.loading" : "addSession.emulators.loading"),
                                        TextStyle::callout, p, true);
            loading->setObjectName(QString::fromLatin1(ios ? "addSession.simulators.loading" : "addSession.emulators.loading"));
            // A busy bar beside the text, shown with it: the search is seen to run.
            auto* busy = new QProgressBar(loading);
            busy->setObjectName(QStringLiteral("addSession.devices.busy"));
            // An empty range from 0 to 0 makes the bar run without end, as the length of a device
            // search is not known.
            busy->setRange(0, 0);
            busy->setTextVisible(false);
            busy->setFixedSize(60, 10);
            // The bar is a child of the label and stands in no layout, so its place is set by
            // hand. It covers x from 0 to 60, and an indent of 68 starts the text 8 pixels to its
            // right.
            loading->setIndent(68);
            busy->move(0, 4);
            pc->addWidget(loading);
            auto* prompt = new QWidget(p);
            auto* promptColumn = new QVBoxLayout(prompt);
            promptColumn->setContentsMargins(0, 0, 0, 0);
            promptColumn->setSpacing(10);
            auto* promptText = wizardLabel(
                Texts::shared().text(ios ? "addSession.simulators.uninit" : "addSession.emulators.uninit"), TextStyle::callout,
                prompt, true);
            promptText->setObjectName(QString::fromLatin1(ios ? "addSession.simulators.prompt" : "addSession.emulators.prompt"));
            // refresh may add the reason why no device was found, which comes from the toolchain
            // check. It is shown literally, and can be selected and copied.
            promptText->setTextFormat(Qt::PlainText);
            promptText->setTextInteractionFlags(Qt::TextSelectableByMouse);
            promptColumn->addWidget(promptText);
            auto* environment = new QPushButton(Texts::shared().text("addSession.openEnvironment"), prompt);
            environment->setObjectName(
                QString::fromLatin1(ios ? "addSession.simulators.openEnvironment" : "addSession.emulators.openEnvironment"));
            environment->setAutoDefault(false);
            environment->setIcon(Icons::icon("wrench.and.screwdriver", Theme::style(Hierarchy::primary), TextStyle::body));
            QObject::connect(environment, &QPushButton::clicked, this, [this] {
                logger_.info("🖱️ User tapped 'Open Environment'");
                // The callback is optional. refresh hides the button when there is none, and this
                // test covers a click all the same.
                if (options_.openEnvironment) options_.openEnvironment();
            });
            auto* discover = new QPushButton(
                Texts::shared().text(ios ? "addSession.simulators.initialize" : "addSession.emulators.initialize"), prompt);
            discover->setObjectName(QString::fromLatin1(ios ? "addSession.simulators.initialize" : "addSession.emulators.initialize"));
            discover->setAutoDefault(false);
            discover->setIcon(Icons::icon("arrow.clockwise", Theme::style(Hierarchy::primary), TextStyle::body));
            QObject::connect(discover, &QPushButton::clicked, this, [this, ios] {
                if (ios) model_->initializeSimulators();
                else model_->initializeAvds();
            });
            auto* buttons = new QHBoxLayout();
            buttons->setSpacing(8);
            buttons->addWidget(discover);
            buttons->addWidget(environment);
            buttons->addStretch(1);
            promptColumn->addLayout(buttons);
            promptColumn->addStretch(1);
            pc->addWidget(prompt, 1);
            auto* chips = new QHBoxLayout();
            chips->setSpacing(4);
            pc->addLayout(chips);
            auto part = makeListPart(pc, p, ios ? "addSession.filter.simulators" : "addSession.filter.emulators",
                                     QString::fromLatin1(ios ? "addSession.simulators" : "addSession.emulators"),
                                     [this, ios](const std::string& q) {
                                         if (ios) model_->setSimulatorSearchQuery(q);
                                         else model_->setAvdSearchQuery(q);
                                     });
            // The prompt does the work of the empty message in a device panel. refresh never
            // passes these two parts to showList, so the label stays hidden from here on.
            part.empty->hide();
            column->addWidget(p, 1);
            if (ios) {
                l.simulatorPanel = p;
                l.simulatorLoading = loading;
                l.simulatorPrompt = prompt;
                l.simulatorPromptText = promptText;
                l.simulatorEnvironment = environment;
                l.simulatorChips = chips;
                l.simulators = part;
            } else {
                l.avdPanel = p;
                l.avdLoading = loading;
                l.avdPrompt = prompt;
                l.avdPromptText = promptText;
                l.avdEnvironment = environment;
                l.avdChips = chips;
                l.avds = part;
            }
        };
        // The page holds both panels one under the other, but since one is always hidden the
        // visible one gets the whole height.
        panel(false);
        panel(true);
    }
    body->addWidget(pages_, 1);
    outer->addLayout(body, 1);
    outer->addWidget(divider(QFrame::HLine));

    auto* footer = new QHBoxLayout();
    footer->setContentsMargins(20, 12, 20, 12);
    auto* cancel = new QPushButton(localized("Cancel"), this);
    cancel->setObjectName(QStringLiteral("addSession.cancel"));
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, this, [this] {
        logger_.info("🖱️ User tapped 'Cancel'");
        reject();
    });
    footer->addWidget(cancel);
    // Takes the free width between Cancel and Run, so the Run button keeps to the right edge even
    // while there is no error to show.
    validation_ = wizardLabel(QString(), TextStyle::callout, this);
    validation_->setObjectName(QStringLiteral("addSession.validationError"));
    Theme::setForeground(validation_, Theme::color(NamedColor::red));
    footer->addWidget(validation_, 1);
    run_ = new QPushButton(Texts::shared().text("addSession.runTest"), this);
    run_->setObjectName(QStringLiteral("addSession.runTest"));
    // Enter still reaches Run, but through keyPressEvent, whichever wizard button has the focus.
    run_->setAutoDefault(false);
    run_->setFont(Theme::font(TextStyle::body, QFont::DemiBold));
    run_->setIcon(Icons::icon("play.fill", Qt::white, TextStyle::body));
    QPalette green = run_->palette();
    green.setColor(QPalette::Button, Theme::color(NamedColor::green));
    green.setColor(QPalette::ButtonText, Qt::white);
    run_->setPalette(green);
    QObject::connect(run_, &QPushButton::clicked, this, [this] { pressRun(); });
    footer->addWidget(run_);
    outer->addLayout(footer);

    // The dialog is the context object, so the connection ends with it. That matters because the
    // model is shared and may live longer than the window.
    QObject::connect(model_.get(), &AddTestSessionViewModel::changed, this, [this] { refresh(); });
}

// Defined here because the unique_ptr to Lists needs the complete type to delete it, and the
// header only declares the class.
AddTestSessionView::~AddTestSessionView() = default;

// Fills stepRows_, which refreshStepList walks to set titles, marks and locks. The title and
// summary labels are left blank here for that reason.
void AddTestSessionView::buildStepList(QVBoxLayout* column) {
    for (const auto step : wizardSteps) {
        auto* row = new QPushButton(this);
        row->setObjectName(QStringLiteral("addSession.stepRow.%1").arg(static_cast<int>(step)));
        row->setFlat(true);
        row->setAutoDefault(false);
        row->setCheckable(true);
        row->setMinimumHeight(52);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(14, 10, 14, 10);
        layout->setSpacing(10);
        // The shown number is the step's value plus one, so a step with value 0 reads 1.
        auto* number = new QLabel(QString::number(static_cast<int>(step) + 1), row);
        // refreshStepList finds the three labels of a row by the names number, title and summary;
        // a name changed here must be changed there too.
        number->setObjectName(QStringLiteral("number"));
        number->setFixedSize(20, 20);
        number->setAlignment(Qt::AlignCenter);
        number->setFont(Theme::font(TextStyle::caption2, QFont::DemiBold));
        layout->addWidget(number, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        auto* title = new QLabel(row);
        title->setObjectName(QStringLiteral("title"));
        title->setFont(Theme::font(TextStyle::callout));
        texts->addWidget(title);
        auto* summary = new QLabel(row);
        summary->setObjectName(QStringLiteral("summary"));
        summary->setFont(Theme::font(TextStyle::caption));
        summary->setWordWrap(true);
        texts->addWidget(summary);
        layout->addLayout(texts, 1);
        for (auto* child : row->findChildren<QLabel*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A click on a row may jump ahead or back: openStep stops only at locked steps, not at
        // steps whose earlier choices are missing.
        QObject::connect(row, &QPushButton::clicked, this, [this, step] { openStep(step); });
        stepRows_[step] = row;
        column->addWidget(row);
    }
    column->addStretch(1);
    // Comes after the stretch, so it sits at the foot of the step column. refreshStepList shows it
    // for Android only.
    verboseBox_ = new QWidget(this);
    auto* verboseColumn = new QVBoxLayout(verboseBox_);
    verboseColumn->setContentsMargins(14, 12, 14, 12);
    verbose_ = new QCheckBox(Texts::shared().text("addSession.verboseLogcat"), verboseBox_);
    verbose_->setObjectName(QStringLiteral("addSession.verboseLogcat"));
    verbose_->setFont(Theme::font(TextStyle::caption));
    verbose_->setIcon(Icons::icon("ant", Theme::color(NamedColor::orange), TextStyle::caption));
    // clicked fires for the user only. The setChecked calls in refreshStepList would set off
    // toggled as well, and the warning sheet would open without anyone having ticked the box.
    QObject::connect(verbose_, &QCheckBox::clicked, this, [this](bool on) { onVerboseToggled(on); });
    verboseColumn->addWidget(verbose_);
    column->addWidget(verboseBox_);
}

void AddTestSessionView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog gets a show event each time it is shown again; a second pass would load everything
    // once more and put the prefill over the user's own choices.
    if (started_) return;
    started_ = true;
    model_->loadApplications();
    model_->loadTestCases();
    // The order counts: the prefill works on a model whose loads have been started, and the first
    // step is picked after the prefill has written its choices and locks.
    applyPrefill(*model_, state_, options_.prefillTarget, options_.lockPrefilledSteps);
    chooseInitialStep(*model_, state_, options_.defaultDevices);
    // The active step lives in state_, which has no signal of its own, so each method that changes
    // it calls refresh itself.
    refresh();
}

void AddTestSessionView::keyPressEvent(QKeyEvent* event) {
    // Enter is handled here and never passed on, not even while Run is disabled, because QDialog
    // would look for a default button to press.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (run_->isEnabled()) pressRun();  // not ready: says what is missing
        return;
    }
    QDialog::keyPressEvent(event);  // Escape rejects, as Cancel does
}

void AddTestSessionView::openStep(WizardStep step) {
    // A locked row is disabled as well, so this keeps the rule for any other caller.
    if (state_.lockedSteps.contains(step)) return;
    state_.activeStep = step;
    refresh();
}

// Common end of the choose methods. The step just answered becomes the active one first, so
// advance starts from it, wherever the walk stood before.
void AddTestSessionView::afterChoice(WizardStep step) {
    state_.activeStep = step;
    advance(*model_, state_, options_.defaultDevices);
    refresh();
}

void AddTestSessionView::chooseApplication(const TestedApplication& app) {
    // Worked out before the setter runs; afterwards the model would hold the new application and
    // the two ids would always match.
    const bool changed = !model_->selectedApplication() || model_->selectedApplication()->id != app.id;
    // Stored even when the id is the same, so the model gets the record as the list now has it.
    // Only a different application resets what was chosen under the old one; picking the same one
    // again just moves the walk on.
    model_->setSelectedApplication(app);
    if (changed) {
        model_->onApplicationChanged();
        clearSelections(*model_, WizardStep::application);
    }
    afterChoice(WizardStep::application);
}

void AddTestSessionView::choosePlatform(Platform platform) {
    // The same rule as for applications: picking the current platform again clears nothing and
    // only moves on. For a different one the model has to know the new platform before
    // onPlatformChanged is called.
    if (platform != model_->selectedPlatform()) {
        model_->setSelectedPlatform(platform);
        model_->onPlatformChanged();
        clearSelections(*model_, WizardStep::platform);
    }
    afterChoice(WizardStep::platform);
}

void AddTestSessionView::chooseTarget(const RunTarget& target) {
    const auto& current = model_->selectedTarget();
    const auto idOf = [](const RunTarget& t) {
        return std::visit([](const auto& v) { return v.id; }, t);
    };
    // The empty check comes first, as the later tests read the current target. The kind is
    // compared before the ids, so a suite counts as different from a chosen test case without
    // regard to its id, while the same suite picked twice leaves changed false.
    const bool changed = !current || current->index() != target.index() || idOf(*current) != idOf(target);
    model_->setSelectedTarget(target);
    if (changed) clearSelections(*model_, WizardStep::target);
    afterChoice(WizardStep::target);
}

void AddTestSessionView::chooseFile(const TestFileInfo& file) {
    // A file that is not ready is never stored as the choice. The user gets a notice naming it and
    // the file picker instead, and the walk stays where it is.
    if (model_->localFileState(file).kind != LocalFileIntegrity::Case::ready) {
        unavailableFileNotice_ =
            Texts::shared().lookup("addSession.localFile.missing", Texts::localizable, {RunTextArg(file.fileName)});
        // Drawn before the picker opens, so that the notice already stands in the wizard behind
        // it. A file picked there comes back through the model's changed signal, and refresh then
        // drops the notice and moves on.
        refresh();
        model_->openFilePicker();
        return;
    }
    // A usable file makes an earlier notice out of date, even when it is the file already selected
    // and refresh sees no new id.
    unavailableFileNotice_.reset();
    const bool changed = !model_->selectedFile() || model_->selectedFile()->id != file.id;
    model_->setSelectedFile(file);
    if (changed) clearSelections(*model_, WizardStep::testFile);
    afterChoice(WizardStep::testFile);
}

void AddTestSessionView::chooseAvd(const AvdInfo& avd) {
    // No comparison with the previous choice is needed, unlike in the other steps: nothing is
    // cleared after a change of device.
    model_->setSelectedAvd(avd);
    afterChoice(WizardStep::emulator);
    // A Play Store image is known by its directory, compared in lower case: google_apis_playstore
    // matches, google_apis does not. A missing directory counts as empty and never matches. The
    // warning appears only if the target also needs adb root, and the emulator is already selected
    // by then.
    if (text::lowercased(avd.systemImageDir.value_or(std::string())).find("playstore") != std::string::npos &&
        model_->targetNeedsAdbRoot())
        showRootWarning();
}

void AddTestSessionView::chooseSimulator(const SimulatorInfo& simulator) {
    model_->setSelectedSimulator(simulator);
    afterChoice(WizardStep::emulator);
}

// Asks without blocking, after the choice has been stored. Continue anyway therefore has nothing
// to do, and only the other button changes the model.
void AddTestSessionView::showRootWarning() {
    const auto name = model_->selectedAvd() ? model_->selectedAvd()->displayName : std::string();
    auto* alert = new QMessageBox(this);
    alert->setObjectName(QStringLiteral("addSession.rootWarning"));
    alert->setIcon(QMessageBox::Warning);
    alert->setText(localized("This emulator may skip clock steps"));
    alert->setInformativeText(localized("“%@” is a Google Play image, where adb root is unavailable. Clock bricks (set "
                                        "time, date, or timezone) need an AOSP or Google APIs image and will be "
                                        "skipped during the run.",
                                        {RunTextArg(name)}));
    alert->addButton(localized("Continue anyway"), QMessageBox::AcceptRole);
    auto* another = alert->addButton(localized("Choose another emulator"), QMessageBox::RejectRole);
    // Pressing Escape counts as choosing another emulator, so it takes the selection back instead
    // of keeping it without a clear yes.
    alert->setEscapeButton(another);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // The two buttons are told apart by pointer, which does not depend on their translated texts.
    QObject::connect(alert, &QMessageBox::buttonClicked, this, [this, another](QAbstractButton* clicked) {
        if (clicked == another) model_->setSelectedAvd(std::nullopt);
    });
    alert->open();
}

// Gets the state the box has after the click. Switching off takes effect at once; switching on has
// to pass the warning sheet.
void AddTestSessionView::onVerboseToggled(bool on) {
    if (!on) {
        model_->setVerboseLogcat(false);
        return;
    }
    // Ticking asks first; the box shows the model's value until the user confirms.
    verbose_->setChecked(model_->verboseLogcat());
    // Confirming sets the model, and refreshStepList ticks the box from there. Cancelling needs no
    // code, as the box was put back to the model's value above.
    verboseSheet_ = VerboseLogcatWarningSheet::present(this, VerboseLogcatWarningSheet::Variant::enable,
                                                       [this] { model_->setVerboseLogcat(true); }, [] {});
}

// Reached by the Run button and by Enter. The checks run in order: whether the window can start
// runs at all, whether a choice is missing, then the extra question for verbose logcat. The dialog
// is not closed here; refresh does that when the model reports success.
void AddTestSessionView::pressRun() {
    if (!options_.hasCreateAndRun) return;
    // A Run that is not ready yet says what is missing and opens that step.
    if (const auto missing = missingChoice(*model_)) {
        logger_.info("🖱️ User tapped 'Run Test' with a choice missing: " + missing->message);
        model_->reportValidationError(missing->message);
        // A locked step cannot be opened, so in that case the user stays on the current page and
        // sees only the message in the footer.
        if (!state_.lockedSteps.contains(missing->step)) state_.activeStep = missing->step;
        refresh();
        return;
    }
    logger_.info("🖱️ User tapped 'Run Test'");
    if (model_->verboseLogcat()) {
        // Run can be triggered again while the question is still up; this keeps a second sheet
        // from opening over the first.
        if (verboseSheet_) return;
        // The run is started by the confirming callback alone. Cancelling leaves the wizard open
        // with its choices as they were.
        verboseSheet_ = VerboseLogcatWarningSheet::present(this, VerboseLogcatWarningSheet::Variant::preRun,
                                                           [this] { model_->saveAndRun(); }, [] {});
        return;
    }
    model_->saveAndRun();
}

// Brings the left column in line with the model and state_. It changes the existing rows rather
// than building new ones, since the number of steps is fixed.
void AddTestSessionView::refreshStepList() {
    for (const auto& [step, row] : stepRows_) {
        const bool active = state_.activeStep == step;
        const bool complete = isStepComplete(*model_, step);
        const bool locked = state_.lockedSteps.contains(step);
        row->setChecked(active);
        row->setEnabled(!locked);
        row->setToolTip(locked ? Texts::shared().text("addSession.step.locked.help") : QString());
        // The effect itself records whether the row is dimmed, so repeated refreshes neither
        // create a new one nor remove one that is not there. Passing nullptr deletes the old
        // effect.
        if (locked && !row->graphicsEffect()) dimmed(row);
        if (!locked && row->graphicsEffect()) row->setGraphicsEffect(nullptr);
        auto* number = row->findChild<QLabel*>(QStringLiteral("number"));
        const QColor accent = Theme::color(NamedColor::accent);
        // A radius of 10 on the 20 by 20 label gives a circle. The active step is white on the
        // accent, a complete one accent on a pale accent, and the rest grey. HexArgb keeps the
        // alpha of the pale colours, which the plain colour name would lose.
        number->setStyleSheet(QStringLiteral("border-radius: 10px; background: %1; color: %2;")
                                  .arg((active ? accent : complete ? Theme::color(NamedColor::accent, 0.25)
                                                                   : Theme::color(NamedColor::gray, 0.18))
                                           .name(QColor::HexArgb),
                                       (active ? QColor(Qt::white) : complete ? accent : Theme::style(Hierarchy::secondary))
                                           .name(QColor::HexArgb)));
        auto* title = row->findChild<QLabel*>(QStringLiteral("title"));
        QString titleText = Texts::shared().text(stepTitleKey(*model_, step));
        if (locked) titleText += QStringLiteral(" 🔒");
        title->setText(titleText);
        title->setFont(Theme::font(TextStyle::callout, active ? QFont::DemiBold : QFont::Normal));
        auto* summary = row->findChild<QLabel*>(QStringLiteral("summary"));
        const auto text = stepSummary(*model_, step);
        // A step without a summary has no choice yet and shows the general invitation to choose.
        summary->setText(text ? QString::fromStdString(*text) : Texts::shared().text("addSession.step.choose"));
        Theme::setForeground(summary, Theme::style(complete ? Hierarchy::secondary : Hierarchy::tertiary));
    }
    verboseBox_->setVisible(model_->selectedPlatform() == Platform::android);
    verbose_->setChecked(model_->verboseLogcat());
}

// Redraws everything from the model and state_, for each changed signal and after each change of
// step. Setters called from here may emit changed again, so the fields that guard against
// repetition are updated before those calls.
void AddTestSessionView::refresh() {
    // onCompleted and accept can lead to further changed signals; once closing has begun they are
    // ignored, and onCompleted runs at most once.
    if (closing_) return;
    auto& m = *model_;
    if (m.saveSucceeded() || m.dismissAfterToolchainFix()) {
        closing_ = true;
        // The dialog closes in both cases, but only a saved run is reported as completed; leaving
        // for a toolchain fix is not.
        if (m.saveSucceeded() && options_.onCompleted) options_.onCompleted();
        accept();
        return;
    }
    // A file chosen elsewhere (the run file picker) clears the notice and moves the walk on.
    const auto fileId = m.selectedFile() ? std::optional(m.selectedFile()->id) : std::nullopt;
    if (fileId != lastFileId_) {
        // Stored before advance runs, so a refresh set off from inside it sees the same id and
        // does not advance a second time.
        lastFileId_ = fileId;
        unavailableFileNotice_.reset();
        // Moves on only from the file step, so that a file set by a prefill or elsewhere does not
        // pull the user off another page.
        if (fileId && state_.activeStep == WizardStep::testFile) advance(m, state_, options_.defaultDevices);
    }
    refreshStepList();
    // Relies on the pages having been added in the order of the WizardStep values.
    pages_->setCurrentIndex(static_cast<int>(state_.activeStep));
    auto& l = *lists_;

    // Applications.
    clearRows(l.applications.rows);
    syncSearch(l.applications.search, m.appSearchQuery());
    // Tests the whole list, not the filtered one. A search without hits therefore leaves the field
    // and an empty list, and the message is kept for the case that there are no applications at
    // all.
    showList(l.applications, !m.applications().empty(), Texts::shared().text("addSession.applications.empty"));
    for (const auto& app : m.filteredApplications()) {
        auto* row = wizardRow(QString::fromStdString(app.appName), QString::fromStdString(app.tag),
                              m.selectedApplication() && m.selectedApplication()->id == app.id, l.applications.frame);
        // The handler keeps its own copy of the record, since the filtered list and the loop
        // variable are gone by the time of the click.
        QObject::connect(row, &QPushButton::clicked, this, [this, app] { chooseApplication(app); });
        addRow(l.applications.rows, row);
    }

    // Target.
    const bool suites = m.targetKind() == TargetKind::suite;
    l.caseKind->setChecked(!suites);
    l.suiteKind->setChecked(suites);
    clearRows(l.testCases.rows);
    clearRows(l.suites.rows);
    syncSearch(l.testCases.search, m.testCaseSearchQuery());
    syncSearch(l.suites.search, m.suiteSearchQuery());
    const auto cases = m.filteredTestCases();
    const auto suiteList = m.filteredSuites();
    // Hides the parts of both kinds first, as showList below touches only the current kind and the
    // other one would stay on screen after a switch.
    for (auto* part : {&l.testCases, &l.suites}) {
        part->search->hide();
        part->frame->hide();
        part->empty->hide();
    }
    if (suites) {
        // Only the filtered list is at hand here, so the search text tells an empty result from an
        // empty catalogue. With a query and no hits the field stays, and the user can change it;
        // with no query and no items the message appears.
        showList(l.suites, !suiteList.empty() || !m.suiteSearchQuery().empty(), Texts::shared().text("addSession.suites.empty"));
    } else {
        showList(l.testCases, !cases.empty() || !m.testCaseSearchQuery().empty(),
                 Texts::shared().text("addSession.testCases.empty"));
    }
    // get_if gives null for the other kind, so at most one of these two pointers is set and only
    // rows of the chosen kind can be marked.
    const auto* chosenCase = m.selectedTarget() ? std::get_if<TestCase>(&*m.selectedTarget()) : nullptr;
    const auto* chosenSuite = m.selectedTarget() ? std::get_if<TestSuite>(&*m.selectedTarget()) : nullptr;
    for (const auto& c : cases) {
        auto* row = wizardRow(QString::fromStdString(c.title), QString::fromStdString(c.testDescription),
                              chosenCase && chosenCase->id == c.id, l.testCases.frame);
        QObject::connect(row, &QPushButton::clicked, this, [this, c] { chooseTarget(RunTarget(c)); });
        addRow(l.testCases.rows, row);
    }
    for (const auto& s : suiteList) {
        auto* row = wizardRow(QString::fromStdString(s.name), QString::fromStdString(s.suiteDescription),
                              chosenSuite && chosenSuite->id == s.id, l.suites.frame,
                              localizedCount("addSession.suiteRow.caseCount", static_cast<std::int64_t>(s.caseIds.size())));
        QObject::connect(row, &QPushButton::clicked, this, [this, s] { chooseTarget(RunTarget(s)); });
        addRow(l.suites.rows, row);
    }

    // Platform.
    l.android->setChecked(m.selectedPlatform() == Platform::android);
    l.ios->setChecked(m.selectedPlatform() == Platform::iOS);

    // Test files.
    clearRows(l.files.rows);
    syncSearch(l.files.search, m.fileSearchQuery());
    // Two different messages for an empty page: without an application the user is told to pick
    // one first, with one that it has no files.
    showList(l.files, m.selectedApplication() && !m.files().empty(),
             Texts::shared().text(m.selectedApplication() ? "addSession.files.empty" : "addSession.files.needApp"));
    const auto appName = m.selectedApplication() ? m.selectedApplication()->appName : std::string();
    for (const auto& f : m.filteredFiles()) {
        const auto integrity = m.localFileState(f);
        QString badge = QString::fromStdString(integrityBadgeText(integrity));
        // A local file shows both badges, its origin first and its integrity after it.
        if (f.origin() == TestFileOrigin::local) badge = Texts::shared().text("file.origin.local.badge") + QStringLiteral("  ") + badge;
        auto* row = wizardRow(QString::fromStdString(testFileRowTitle(f, appName)),
                              QString::fromStdString(testFileRowSubtitle(f)),
                              m.selectedFile() && m.selectedFile()->id == f.id, l.files.frame, badge);
        // Dimmed but not disabled: the click has to reach chooseFile, which explains the problem
        // and opens the picker.
        if (integrity.kind != LocalFileIntegrity::Case::ready) dimmed(row);
        QObject::connect(row, &QPushButton::clicked, this, [this, f] { chooseFile(f); });
        addRow(l.files.rows, row);
    }
    l.fileNotice->setVisible(unavailableFileNotice_.has_value());
    l.fileNotice->setText(QString::fromStdString(unavailableFileNotice_.value_or(std::string())));

    // Devices.
    const bool ios = m.selectedPlatform() == Platform::iOS;
    l.deviceTitle->setText(Texts::shared().text(ios ? "addSession.step.simulator" : "addSession.step.emulator"));
    l.avdPanel->setVisible(!ios);
    l.simulatorPanel->setVisible(ios);
    // Puts one panel into one of three states. While loading only the loading text shows; when
    // idle without devices the prompt shows; when idle with devices the search and list show. The
    // chips are cleared in each case.
    const auto devicePanel = [this](bool loading, bool known, QLabel* loadingLabel, QWidget* prompt, ListPart& part,
                                    QHBoxLayout* chips) {
        loadingLabel->setVisible(loading);
        prompt->setVisible(!loading && !known);
        part.search->setVisible(!loading && known);
        part.frame->setVisible(!loading && known);
        // Takes everything out, the closing stretch included, unlike clearRows, because
        // addCategoryChips adds a new stretch. A chip may be the sender of the click behind this
        // refresh, hence deleteLater.
        while (chips->count() > 0) {
            auto* item = chips->takeAt(0);
            if (auto* w = item->widget()) w->deleteLater();
            delete item;
        }
        static_cast<void>(this);
    };
    // Known means that devices were found, whatever the search and the category filter leave over.
    // A filter without hits therefore keeps the search field and does not bring the prompt back.
    devicePanel(m.isLoadingAvds(), !m.availableAvds().empty(), l.avdLoading, l.avdPrompt, l.avds, l.avdChips);
    devicePanel(m.isLoadingSimulators(), !m.availableSimulators().empty(), l.simulatorLoading, l.simulatorPrompt,
                l.simulators, l.simulatorChips);
    // Before a search: not listed yet. After one that found nothing: that, and why.
    const auto promptText = [this](bool listed, const std::optional<std::string>& reason, const char* uninitKey,
                                   const char* noneKey, QLabel* label, QPushButton* environment) {
        // After a search that found nothing and gave a reason, the label has two lines: that no
        // device was found, then the reason. Before any search a reason is not shown.
        QString text = Texts::shared().text(listed ? noneKey : uninitKey);
        if (listed && reason) text += QStringLiteral("\n") + QString::fromStdString(*reason);
        label->setText(text);
        // Offered only after a search came back empty and when the window can open the Environment
        // screen.
        environment->setVisible(listed && static_cast<bool>(options_.openEnvironment));
    };
    promptText(m.avdsListed(), m.noAvdsReason(), "addSession.emulators.uninit", "addSession.emulators.none",
               l.avdPromptText, l.avdEnvironment);
    promptText(m.simulatorsListed(), m.noSimulatorsReason(), "addSession.simulators.uninit",
               "addSession.simulators.none", l.simulatorPromptText, l.simulatorEnvironment);
    // While a search runs the list passed is empty, and with fewer than two categories no chips
    // are made, so none stand beside the loading text.
    addCategoryChips(l.avdChips, l.avdPanel, m.isLoadingAvds() ? decltype(m.availableAvdCategories()){} : m.availableAvdCategories(),
                     m.avdCategoryFilter(), QStringLiteral("addSession.avdChip"),
                     [this](std::optional<AvdCategory> c) { model_->setAvdCategoryFilter(c); });
    addCategoryChips(l.simulatorChips, l.simulatorPanel,
                     m.isLoadingSimulators() ? decltype(m.availableSimulatorCategories()){} : m.availableSimulatorCategories(),
                     m.simulatorCategoryFilter(), QStringLiteral("addSession.simulatorChip"),
                     [this](std::optional<SimulatorCategory> c) { model_->setSimulatorCategoryFilter(c); });
    clearRows(l.avds.rows);
    clearRows(l.simulators.rows);
    syncSearch(l.avds.search, m.avdSearchQuery());
    syncSearch(l.simulators.search, m.simulatorSearchQuery());
    // An emulator is recognised by its name and a simulator by its udid. The dot marks a device
    // that is running.
    for (const auto& a : m.filteredAvds()) {
        auto* row = wizardRow(QString::fromStdString(a.displayName), QString::fromStdString(avdRowSubtitle(a)),
                              m.selectedAvd() && m.selectedAvd()->name == a.name, l.avds.frame,
                              a.isRunning ? QStringLiteral("●") : QString());
        QObject::connect(row, &QPushButton::clicked, this, [this, a] { chooseAvd(a); });
        addRow(l.avds.rows, row);
    }
    for (const auto& s : m.filteredSimulators()) {
        // The two signs can stand together: a booted simulator that is not available shows the dot
        // followed by the warning sign.
        QString trailing = s.state == "Booted" ? QStringLiteral("●") : QString();
        if (!s.isAvailable) trailing += QStringLiteral(" ⚠");
        auto* row = wizardRow(QString::fromStdString(s.name), QString::fromStdString(simulatorRowSubtitle(s)),
                              m.selectedSimulator() && m.selectedSimulator()->udid == s.udid, l.simulators.frame, trailing);
        QObject::connect(row, &QPushButton::clicked, this, [this, s] { chooseSimulator(s); });
        addRow(l.simulators.rows, row);
    }

    // Footer. Run stays clickable while a choice is missing (a click says which), drawn dimmed.
    const auto missing = missingChoice(m);
    run_->setEnabled(options_.hasCreateAndRun);
    // Records whether the run could start, which the enabled state does not tell: that depends on
    // hasCreateAndRun alone.
    run_->setProperty("ready", !missing.has_value());
    run_->setToolTip(missing ? QString::fromStdString(missing->message) : QString());
    QPalette runPalette = run_->palette();
    runPalette.setColor(QPalette::Button, missing ? Theme::color(NamedColor::green, 0.45) : Theme::color(NamedColor::green));
    run_->setPalette(runPalette);
    validation_->setText(QString::fromStdString(m.validationError().value_or(std::string())));

    // A list step that comes up takes the typing into its search field.
    if (shownStep_ != state_.activeStep) {
        shownStep_ = state_.activeStep;
        QLineEdit* search = nullptr;
        switch (state_.activeStep) {
        case WizardStep::application: search = l.applications.search; break;
        case WizardStep::target: search = suites ? l.suites.search : l.testCases.search; break;
        case WizardStep::platform: break;
        case WizardStep::testFile: search = l.files.search; break;
        case WizardStep::emulator: search = ios ? l.simulators.search : l.avds.search; break;
        }
        // The field may be hidden, for instance when no device is known yet, and focus is then
        // left where it was. isVisibleTo looks at the widgets below the dialog only, so it also
        // answers correctly while the dialog itself is not on screen yet.
        if (search && search->isVisibleTo(this)) search->setFocus();
    }
}

} // namespace kelvora::ui
