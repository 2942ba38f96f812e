/*
 * Builds the connector page once as two boxes in a scroll area, then keeps it in step with its
 * model through render. The constructor creates the widgets that change and keeps pointers to
 * them, and after that each change signal from the model makes render read the state again and set
 * texts, visibility and enabled flags. Button clicks go straight to the model, which answers
 * through the same signal, so the view holds no connector state of its own. Showing and hiding the
 * page also tell the model when its periodic refresh is needed.
 */
#include "ui/connector/ConnectorSettingsView.h"

#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/connector/ConnectorSettingsViewModel.h"
#include "ui/connector/ConnectorStatusDot.h"

namespace kelvora::ui {

namespace {

// Makes a wrapping label in the given text style. Without a colour it takes the secondary
// foreground. Callers that pass an empty text keep the pointer and let render fill it.
QLabel* connectorLabel(const QString& text, TextStyle style, const char* objectName, std::optional<NamedColor> color = {},
                       bool italic = false) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    auto font = Theme::font(style);
    font.setItalic(italic);
    label->setFont(font);
    // The callback captures the pointer and the optional colour by value, because both are locals
    // here and the callback can run after this function has returned.
    Theme::follow(label, [label, color] {
        Theme::setForeground(label, color ? Theme::color(*color) : Theme::style(Hierarchy::secondary));
    });
    return label;
}

QLabel* stepTitle(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(Theme::font(TextStyle::callout, QFont::Medium));
    return label;
}

// Keeps a real push button under the look of a link, so clicks and keyboard focus work as on other
// buttons.
QPushButton* linkButton(const QString& text, const char* objectName) {
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(Theme::font(TextStyle::caption));
    // The accent colour is written into the style sheet as text, so the whole sheet has to be
    // built again for a different colour to show.
    Theme::follow(button, [button] {
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; text-align: left; }")
                                  .arg(Theme::color(NamedColor::accent).name()));
    });
    return button;
}

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QString connectorText(const char* key) { return localized(key, "ConnectorStrings"); }

// One row of the help box. The id ends the icon's object name, icon is a symbol name, and title
// and detail are keys for connectorText, not text to display.
struct Capability {
    const char* id;
    const char* icon;
    const char* title;
    const char* detail;
};

} // namespace

// The model is kept by reference and must outlive the view. openHelp_ is set in the initialiser
// list because makeHelpBox reads it to decide whether its link is visible.
ConnectorSettingsView::ConnectorSettingsView(ConnectorSettingsViewModel& model, std::function<void()> openHelp,
                                             QWidget* parent)
    : QWidget(parent), model_(model), openHelp_(std::move(openHelp)) {
    setObjectName("connector.page");
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->addWidget(makeSettingsBox());
    column->addWidget(makeHelpBox());
    column->addStretch();

    auto* scroll = new QScrollArea;
    // Lets the content follow the width of the viewport, so the wrapped labels break their lines
    // again when the window is resized instead of keeping their hinted width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // Connected only after both boxes exist, since render uses the member widgets without null
    // checks. Passing this as the context ends the connection with the view.
    connect(&model_, &ConnectorSettingsViewModel::changed, this, [this] { render(); });
    // Fills the labels that were created empty, so the page is complete before the model's first
    // signal.
    render();
}

ConnectorSettingsView::~ConnectorSettingsView() = default;

// Creates the widgets that render updates, so it must run before the first render. They start
// without a parent and get one when their layout joins the box, which then owns them.
QWidget* ConnectorSettingsView::makeSettingsBox() {
    auto* box = new QGroupBox(connectorText("connector.section.title"));
    box->setObjectName("connector.settings");
    auto* column = new QVBoxLayout(box);
    column->setSpacing(12);
    column->setContentsMargins(8, 4, 8, 4);
    column->addWidget(connectorLabel(connectorText("connector.section.intro"), TextStyle::caption, "connector.intro"));

    auto* step1 = new QVBoxLayout;
    step1->setSpacing(4);
    auto* step1Row = new QHBoxLayout;
    step1Row->setSpacing(8);
    step1Row->addWidget(stepTitle(connectorText("connector.step1.title")));
    step1Row->addStretch();
    step1Button_ = new QPushButton(connectorText("connector.step1.button"));
    step1Button_->setObjectName("connector.step1.button");
    connect(step1Button_, &QPushButton::clicked, this, [this] { model_.revealBridgePackage(); });
    step1Row->addWidget(step1Button_);
    step1->addLayout(step1Row);
    step1Caption_ = connectorLabel({}, TextStyle::caption, "connector.step1.caption");
    step1->addWidget(step1Caption_);

    // The entry for assistants configured by a file or a command line, with its copy button.
    entryBox_ = new QWidget;
    entryBox_->setObjectName("connector.step1.entry");
    // The entry's caption, text and button sit in a widget of their own rather than a bare layout,
    // because a layout can't be hidden and render hides the three together.
    auto* entryColumn = new QVBoxLayout(entryBox_);
    entryColumn->setContentsMargins(0, 4, 0, 0);
    entryColumn->setSpacing(4);
    entryColumn->addWidget(
        connectorLabel(connectorText("connector.step1.entry.caption"), TextStyle::caption, "connector.step1.entry.caption"));
    auto* entryRow = new QHBoxLayout;
    entryRow->setSpacing(8);
    entry_ = new QLabel;
    entry_->setObjectName("connector.step1.entry.text");
    // Lets a part of the entry be selected by hand, beside the button that copies it whole.
    entry_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The entry is indented JSON, and a fixed pitch font keeps its levels lined up.
    entry_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    entry_->setWordWrap(true);
    entry_->setFrameShape(QFrame::StyledPanel);
    entry_->setContentsMargins(6, 4, 6, 4);
    // The stretch gives the text the spare width. The button keeps its own width and stays level
    // with the first line when the entry runs over several.
    entryRow->addWidget(entry_, 1);
    copyEntry_ = new QPushButton(connectorText("connector.step1.entry.copy"));
    copyEntry_->setObjectName("connector.step1.entry.copy");
    connect(copyEntry_, &QPushButton::clicked, this, [this] { model_.copyBridgeEntry(); });
    entryRow->addWidget(copyEntry_, 0, Qt::AlignTop);
    entryColumn->addLayout(entryRow);
    step1->addWidget(entryBox_);
    column->addLayout(step1);
    column->addWidget(divider());

    auto* step2 = new QVBoxLayout;
    step2->setSpacing(4);
    auto* step2Row = new QHBoxLayout;
    step2Row->setSpacing(8);
    dot_ = new ConnectorStatusDot(model_.scheduler(), Theme::style(Hierarchy::secondary), false);
    // Gives the dot the tokens as they stand while the page is built. render passes them again on
    // each later change.
    dot_->setTokens(model_.activityToken(), model_.handshakeToken());
    step2Row->addWidget(dot_);
    step2Row->addWidget(stepTitle(connectorText("connector.step2.title")));
    step2Row->addStretch();
    // Connect and disconnect share this row, and render shows just one of them, chosen by whether
    // the connector is listening.
    connect_ = new QPushButton(connectorText("connector.step2.connect"));
    connect_->setObjectName("connector.connect");
    connect(connect_, &QPushButton::clicked, this, [this] { model_.connect(); });
    disconnect_ = new QPushButton(connectorText("connector.step2.disconnect"));
    disconnect_->setObjectName("connector.disconnect");
    connect(disconnect_, &QPushButton::clicked, this, [this] { model_.disconnect(); });
    step2Row->addWidget(connect_);
    step2Row->addWidget(disconnect_);
    step2->addLayout(step2Row);
    status_ = connectorLabel({}, TextStyle::caption, "connector.status");
    step2->addWidget(status_);
    nextSteps_ = connectorLabel({}, TextStyle::caption, "connector.nextSteps");
    // The text can name the discovery file's path, so it is selectable for copying.
    nextSteps_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    step2->addWidget(nextSteps_);

    // Label, time and suffix are separate labels in one widget: render rewrites only the time, and
    // hides the whole sentence when there is no request to report.
    lastRequestRow_ = new QWidget;
    lastRequestRow_->setObjectName("connector.lastRequest");
    auto* lastRow = new QHBoxLayout(lastRequestRow_);
    lastRow->setContentsMargins(0, 0, 0, 0);
    lastRow->setSpacing(4);
    lastRow->addWidget(connectorLabel(connectorText("connector.lastRequest.label"), TextStyle::caption,
                                      "connector.lastRequest.label"));
    lastRequest_ = connectorLabel({}, TextStyle::caption, "connector.lastRequest.time");
    // Undoes the wrapping set by connectorLabel, so the short time stays on one line between its
    // two neighbours.
    lastRequest_->setWordWrap(false);
    lastRow->addWidget(lastRequest_);
    lastRow->addWidget(connectorLabel(connectorText("connector.lastRequest.suffix"), TextStyle::caption,
                                      "connector.lastRequest.suffix"));
    lastRow->addStretch();
    step2->addWidget(lastRequestRow_);

    bridgeLog_ = linkButton(connectorText("connector.openBridgeLog.button"), "connector.openBridgeLog");
    connect(bridgeLog_, &QPushButton::clicked, this, [this] { model_.revealBridgeLog(); });
    // Left alignment keeps the button at its hinted width. Otherwise it would fill the column, and
    // the empty space beside the text would be clickable too.
    step2->addWidget(bridgeLog_, 0, Qt::AlignLeft);
    column->addLayout(step2);

    updateRow_ = new QWidget;
    updateRow_->setObjectName("connector.updateRow");
    auto* updateLayout = new QHBoxLayout(updateRow_);
    updateLayout->setContentsMargins(0, 0, 0, 0);
    updateLayout->setSpacing(6);
    auto* updateIcon = new QLabel;
    // The icon is a pixmap with its colour drawn in, so a new colour needs a new pixmap. The
    // device pixel ratio is read each time the callback runs.
    Theme::follow(updateIcon, [updateIcon] {
        updateIcon->setPixmap(Icons::pixmap("arrow.triangle.2.circlepath", Theme::color(NamedColor::orange), 12,
                                            updateIcon->devicePixelRatioF()));
    });
    updateLayout->addWidget(updateIcon, 0, Qt::AlignTop);
    updateHint_ = connectorLabel({}, TextStyle::caption, "connector.updateHint", NamedColor::orange);
    updateLayout->addWidget(updateHint_, 1, Qt::AlignTop);
    column->addWidget(updateRow_);

    // Stays hidden until the model holds an error message, such as after a failed connect.
    error_ = connectorLabel({}, TextStyle::caption, "connector.error", NamedColor::red);
    column->addWidget(error_);
    column->addWidget(connectorLabel(connectorText("connector.keepOpen.note"), TextStyle::caption, "connector.keepOpen"));
    return box;
}

// Nothing here changes with the model, so no pointers are kept and render never touches this box.
QWidget* ConnectorSettingsView::makeHelpBox() {
    // Adding a help topic takes one more entry here and its two strings. The rows appear in the
    // order of the table.
    static const Capability capabilities[] = {
        {"runs", "play.circle", "connector.help.runs.title", "connector.help.runs.desc"},
        {"results", "doc.text.magnifyingglass", "connector.help.results.title", "connector.help.results.desc"},
        {"author", "square.and.pencil", "connector.help.author.title", "connector.help.author.desc"},
        {"devices", "iphone.gen3", "connector.help.devices.title", "connector.help.devices.desc"},
    };
    auto* box = new QGroupBox(connectorText("connector.help.title"));
    box->setObjectName("connector.help");
    auto* column = new QVBoxLayout(box);
    column->setSpacing(12);
    column->setContentsMargins(8, 4, 8, 4);
    column->addWidget(connectorLabel(connectorText("connector.help.intro"), TextStyle::caption, "connector.help.intro"));

    auto* rows = new QVBoxLayout;
    rows->setSpacing(8);
    for (const auto& capability : capabilities) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* icon = new QLabel;
        icon->setObjectName(QStringLiteral("connector.help.") + QString::fromUtf8(capability.id));
        // A fixed column of 18, wider than the 14 asked for the icon, lines up the titles of all
        // rows whatever the shape of each symbol.
        icon->setFixedWidth(18);
        icon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // A string of its own for the callback to copy, so it holds no reference to the loop
        // variable.
        const std::string symbol = capability.icon;
        Theme::follow(icon, [icon, symbol] {
            icon->setPixmap(Icons::pixmap(symbol, Theme::color(NamedColor::accent), 14, icon->devicePixelRatioF()));
        });
        row->addWidget(icon, 0, Qt::AlignTop);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(1);
        auto* title = stepTitle(connectorText(capability.title));
        // stepTitle leaves wrapping off, but these titles stand in a stretched column and must be
        // able to break on a narrow page.
        title->setWordWrap(true);
        lines->addWidget(title);
        lines->addWidget(connectorLabel(connectorText(capability.detail), TextStyle::caption, "connector.help.detail"));
        row->addLayout(lines, 1);
        rows->addLayout(row);
    }
    column->addLayout(rows);
    column->addWidget(divider());

    auto* examples = new QVBoxLayout;
    examples->setSpacing(4);
    examples->addWidget(stepTitle(connectorText("connector.help.try.title")));
    // The empty braces select the default secondary colour, and true sets the examples in italics.
    for (const char* key : {"connector.help.try.example1", "connector.help.try.example2", "connector.help.try.example3"})
        examples->addWidget(connectorLabel(connectorText(key), TextStyle::caption, "connector.help.example", {}, true));
    column->addLayout(examples);
    column->addWidget(
        connectorLabel(connectorText("connector.help.security"), TextStyle::caption, "connector.help.security"));
    auto* openHelp = linkButton(connectorText("connector.help.openHelp"), "connector.help.openHelp");
    // The conversion of std::function to bool is explicit, hence the cast when it is passed as an
    // argument.
    openHelp->setVisible(static_cast<bool>(openHelp_));
    connect(openHelp, &QPushButton::clicked, this, [this] {
        if (openHelp_) openHelp_();
    });
    column->addWidget(openHelp, 0, Qt::AlignLeft);
    return box;
}

// The model doesn't tick while the page is hidden, so the elapsed time on screen may be old.
// Rendering at once avoids waiting up to a second for the first tick.
void ConnectorSettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_.setShown(true);
    render();
}

// Stops the tick, so a hidden page isn't rendered every second. Other changes of the model still
// reach render.
void ConnectorSettingsView::hideEvent(QHideEvent* event) {
    model_.setShown(false);
    QWidget::hideEvent(event);
}

// Sets everything from the model on each call instead of tracking what changed, so it can run at
// any time and in any number. It only reads the model; calling something here that emits changed
// would make it call itself again.
void ConnectorSettingsView::render() {
    const bool listening = model_.isListening();
    step1Button_->setEnabled(model_.hasBridgePackage());
    step1Caption_->setText(model_.hasBridgePackage() ? connectorText("connector.step1.caption.available")
                                                     : connectorText("connector.step1.caption.missing"));
    const auto entry = model_.bridgeEntry();
    entryBox_->setVisible(entry.has_value());
    // Without an entry the text is cleared as well as hidden, so the label never keeps an outdated
    // one. The other optional texts below follow the same pattern.
    entry_->setText(entry.value_or(QString()));
    copyEntry_->setText(model_.bridgeEntryCopied() ? connectorText("connector.step1.entry.copied")
                                                   : connectorText("connector.step1.entry.copy"));
    const auto next = model_.nextStepsText();
    nextSteps_->setVisible(next.has_value());
    nextSteps_->setText(next.value_or(QString()));
    dot_->setOn(listening);
    dot_->setTokens(model_.activityToken(), model_.handshakeToken());
    connect_->setVisible(!listening);
    // Disabled while a connect is under way. The button stays visible during that time, because
    // listening is still false until the connector reports otherwise.
    connect_->setEnabled(!model_.isConnecting());
    disconnect_->setVisible(listening);
    status_->setText(model_.statusText());
    const auto lastRequest = model_.lastRequestText();
    lastRequestRow_->setVisible(lastRequest.has_value());
    lastRequest_->setText(lastRequest.value_or(QString()));
    bridgeLog_->setVisible(model_.showsBridgeLog());
    const auto hint = model_.updateHint();
    updateRow_->setVisible(hint.has_value());
    updateHint_->setText(hint.value_or(QString()));
    error_->setVisible(model_.errorMessage().has_value());
    error_->setText(model_.errorMessage().value_or(QString()));
}

} // namespace kelvora::ui
