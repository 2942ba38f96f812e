/*
 * Lays out a scrolling help page once, in the constructor, with local helpers that build its
 * labels, icons, dividers and sections. Icons and the colours that differ from the default are set
 * in callbacks given to `Theme::follow`. The last row holds a button with the contact address; a
 * click runs `copyContact`, which fills the clipboard, shows the toast and schedules its hiding
 * through the timer.
 */
#include "ui/sessions/TestSessionsEmptyState.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "config/BundleInfo.h"
#include "ui/base/DesktopServices.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/Toast.h"

namespace kelvora::ui {

namespace {

// The label has no parent yet; it gets one through the layout it is added to. The plain format
// shows a "<" in a translated text as it is, where the default would guess whether the text is
// markup.
QLabel* sessionsInfoLabel(const QString& text, const QFont& font, bool secondary) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    // Only secondary labels get a colour of their own; the others keep the one from their palette.
    if (secondary) Theme::follow(label, [label] { Theme::setForeground(label, Theme::style(Hierarchy::secondary)); });
    return label;
}

// The tint is a function and not a colour, so each run of the callback asks the theme again
// instead of repeating a value fixed at construction.
QLabel* sessionsInfoSymbol(const char* symbol, int size, std::function<QColor()> tint) {
    auto* label = new QLabel;
    label->setAlignment(Qt::AlignCenter);
    // `symbol` is captured as a bare pointer and must outlive the label; the callers here pass
    // string literals.
    Theme::follow(label, [label, symbol, size, tint = std::move(tint)] {
        label->setPixmap(Icons::pixmap(symbol, tint(), size, label->devicePixelRatioF()));
    });
    return label;
}

QFrame* sessionsInfoDivider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// The returned layout belongs to nobody until the caller adds it to another one. `heading` is the
// untranslated text and is localized here.
QVBoxLayout* sessionsInfoSection(const char* heading, int spacing) {
    auto* section = new QVBoxLayout;
    section->setSpacing(spacing);
    section->addWidget(sessionsInfoLabel(localized(heading), Theme::font(TextStyle::headline, QFont::DemiBold), false));
    return section;
}

// Holds untranslated texts, as the table is a compile-time constant; the constructor localizes
// them when it builds the rows.
struct CreationWay {
    const char* symbol;
    NamedColor tint;
    const char* title;
    const char* description;
};

// The ways this application offers; each names a control that exists.
constexpr CreationWay creationWays[] = {
    {"plus.circle", NamedColor::blue, "New Session",
     "Choose Run Test in the sidebar, or File → New Test Session… (Ctrl+N), and pick a platform, app, and test file. "
     "Best when you want full control over the configuration."},
    {"testtube.2", NamedColor::teal, "From a Test Case",
     "Run an existing test case — the session inherits app, file, and script configuration automatically. Best for "
     "repeated testing."},
};

} // namespace

std::string TestSessionsEmptyState::developerContactEmail() {
    return BundleInfo::main().string("DEVELOPER_CONTACT_EMAIL").value_or("");
}

// The clipboard is kept by reference, so it must outlive this widget. The address is used as
// given: once for the button's text and again for each copy.
TestSessionsEmptyState::TestSessionsEmptyState(std::string contactEmail, ClipboardService& clipboard,
                                               Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), contactEmail_(std::move(contactEmail)), clipboard_(clipboard), timer_(this, scheduler) {
    setObjectName("testSessions.info");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    // The page takes the width of the viewport, so the wrapped labels reflow to it instead of
    // running out sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With the bar always there the viewport keeps its width, and the text does not rewrap because
    // a bar appears or goes.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    outer->addWidget(scroll);

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);
    const auto accent = [] { return Theme::color(NamedColor::accent); };
    const auto secondary = [] { return Theme::style(Hierarchy::secondary); };

    auto* header = new QVBoxLayout;
    header->setSpacing(8);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(sessionsInfoSymbol("play.rectangle.on.rectangle", 40, accent));
    auto* title = sessionsInfoLabel(localized("What is a Test Session?"), Theme::font(TextStyle::largeTitle, QFont::Bold),
                                    false);
    title->setObjectName("testSessions.info.heading");
    // The stretch hands the title the rest of the row, which gives its word wrap a width to work
    // with.
    titleRow->addWidget(title, 1);
    header->addLayout(titleRow);
    header->addWidget(sessionsInfoLabel(
        localized("A test session is a single execution run of your test scenario. It records every step performed on "
                  "the emulator or simulator, captures screenshots, and produces a detailed log of results."),
        Theme::font(TextStyle::body), true));
    column->addLayout(header);

    // Untranslated texts again; the loop below localizes them and sets a divider before each
    // section.
    const struct {
        const char* heading;
        const char* body;
    } sections[] = {
        {"How It Works",
         "When you create a session, you choose a platform (iOS or Android), an application, a test file, and "
         "optionally a test case. The engine launches the emulator or simulator, installs the app, and executes the "
         "test script step by step. Every action is logged with timestamps and screenshots."},
        {"Session Lifecycle",
         "Sessions go through several stages: Created (waiting to start), Running (executing steps on the device), and "
         "Completed (finished with success or failure status). You can review completed sessions, export reports, or "
         "re-run them with different settings."},
    };
    for (const auto& section : sections) {
        column->addWidget(sessionsInfoDivider());
        auto* layout = sessionsInfoSection(section.heading, 8);
        layout->addWidget(sessionsInfoLabel(localized(section.body), Theme::font(TextStyle::body), false));
        column->addLayout(layout);
    }

    column->addWidget(sessionsInfoDivider());
    auto* ways = sessionsInfoSection("Ways to Create a Session", 12);
    for (const auto& way : creationWays) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->setAlignment(Qt::AlignTop);
        // The callback outlives this round of the loop, so it carries its own copy of the tint.
        auto* symbol = sessionsInfoSymbol(way.symbol, Icons::pixelSize(TextStyle::title3),
                                          [tint = way.tint] { return Theme::color(tint); });
        // One width for each icon, whatever the shape of its symbol, lines up the texts to their
        // right.
        symbol->setFixedWidth(24);
        row->addWidget(symbol, 0, Qt::AlignTop);
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        text->addWidget(sessionsInfoLabel(localized(way.title), Theme::font(TextStyle::callout, QFont::DemiBold), false));
        text->addWidget(sessionsInfoLabel(localized(way.description), Theme::font(TextStyle::callout), true));
        row->addLayout(text, 1);
        ways->addLayout(row);
    }
    column->addLayout(ways);

    column->addWidget(sessionsInfoDivider());
    auto* startRow = new QHBoxLayout;
    startRow->setSpacing(8);
    startRow->addWidget(sessionsInfoSymbol("plus.circle", Icons::pixelSize(TextStyle::callout), accent));
    startRow->addWidget(sessionsInfoLabel(localized("Click the green \"Run Test\" button in the sidebar, or press Ctrl+N, "
                                                    "to get started."),
                                          Theme::font(TextStyle::callout), true),
                        1);
    column->addLayout(startRow);

    auto* contactRow = new QHBoxLayout;
    contactRow->setSpacing(4);
    contactRow->addWidget(sessionsInfoSymbol("envelope", Icons::pixelSize(TextStyle::callout), secondary));
    contactRow->addWidget(sessionsInfoLabel(localized("Can't find what you need? Write to the developer at"),
                                            Theme::font(TextStyle::callout), true));
    // A button reads "&" as the mark of a shortcut key, so the shown text is escaped; the copy
    // uses the unescaped `contactEmail_`.
    auto* contact = new QPushButton(escapedMnemonic(QString::fromStdString(contactEmail_)));
    contact->setObjectName("testSessions.info.contact");
    contact->setFlat(true);
    contact->setCursor(Qt::PointingHandCursor);
    contact->setToolTip(localized("Click to copy email"));
    QFont underlined = Theme::font(TextStyle::callout);
    underlined.setUnderline(true);
    contact->setFont(underlined);
    Theme::follow(contact, [contact] {
        // Starts from the button's present palette, so that the other colour roles stay as they
        // are.
        QPalette palette = contact->palette();
        palette.setColor(QPalette::ButtonText, Theme::color(NamedColor::accent));
        contact->setPalette(palette);
    });
    connect(contact, &QPushButton::clicked, this, [this] { copyContact(); });
    contactRow->addWidget(contact);
    contactRow->addStretch(1);
    column->addLayout(contactRow);
    // Takes up the spare height when the viewport is taller than the content; the rows stay
    // together at the top.
    column->addStretch(1);

    // The page already has its layout, which a scroll area needs at this point to show it. From
    // here on the scroll area owns the page.
    scroll->setWidget(page);
    // Built on this widget and not on the page, so scrolling does not carry the toast along.
    toast_ = new Toast(this, scheduler);
    toast_->setObjectName("testSessions.info.toast");
}

void TestSessionsEmptyState::copyContact() {
    clipboard_.copyText(contactEmail_);
    toast_->showMessage(QStringLiteral("✓ ") + localized("Copied!"), copiedToastDuration, Toast::Repeat::keepFirst);
    // Every copy schedules a hide of its own, and nothing cancels one: a copy made just after
    // the toast went still vanishes with the hide of the copy before it.
    timer_.after(copiedToastDuration, [this] { toast_->hide(); });
}

// Reads the widget's real visibility, so it is also false while the window or a parent is hidden.
bool TestSessionsEmptyState::showsCopiedToast() const { return toast_->isVisible(); }

} // namespace kelvora::ui
