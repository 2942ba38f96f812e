/*
 * Builds a fixed help page once, in the constructor, as one column of heading, text sections and
 * closing lines, then lays a toast over it. The order in which parts are added to the column is
 * their order on screen, and nothing is rebuilt later. The only action handled here starts in the
 * contact row, whose callback copies the address through the clipboard service and then shows the
 * toast. The clipboard is held by reference, so it has to outlive the widget.
 */
#include "ui/testcases/TestCaseInfoContent.h"

#include <utility>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/base/DesktopServices.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/Toast.h"
#include "ui/shared/DeveloperContactRow.h"
#include "ui/shared/HelpPageParts.h"

namespace kelvora::ui {

namespace {

// Takes title and text untranslated and localizes both here, so callers pass the plain source
// strings. The row is returned without a parent; the layout it is added to gives it one.
QWidget* caseInfoOption(const char* symbol, NamedColor color, const char* title, const char* text) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // The lambda captures the enum by value, so it stays valid if the symbol calls it after this
    // function has returned.
    auto* icon = help_page::symbol(symbol, [color] { return Theme::color(color); }, Icons::pixelSize(TextStyle::title3));
    icon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // A fixed width lines up the texts of several rows whatever the width of their symbols: they
    // start 24 + 10 = 34 pixels from the row's leading edge.
    icon->setFixedWidth(24);
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(help_page::text(localized(title), TextStyle::callout, false, QFont::DemiBold));
    texts->addWidget(help_page::text(localized(text), TextStyle::callout, true));
    layout->addLayout(texts, 1);
    return row;
}

} // namespace

// The toast pointer gets its value only at the end of the body, so nothing before that may call
// copyContact(). The scheduler is not kept here, only handed to the toast.
TestCaseInfoContent::TestCaseInfoContent(std::string contactEmail, ClipboardService& clipboard, Scheduler& scheduler,
                                         QWidget* parent)
    : QWidget(parent), contactEmail_(std::move(contactEmail)), clipboard_(clipboard) {
    setObjectName("testCaseInfo");
    const auto page = help_page::frame(*this, "testCaseInfo.scroll");
    auto* column = page.column;
    const auto header = help_page::addHeader(
        *column, "testtube.2", localized("What is a Test Case?"),
        localized("A test case is a complete test scenario for your application. It defines what to test, which app "
                  "to test it on, and the exact sequence of steps (bricks) the engine should execute on the emulator "
                  "or simulator."));
    header.first->setObjectName("testCaseInfo.heading");

    column->addWidget(help_page::divider());
    help_page::addSection(*column, localized("What a Test Case Contains"),
                          localized("Every test case has a title, an optional description, a linked application, and "
                                    "a test script — an ordered list of bricks. The script tells the engine exactly "
                                    "what to do: launch the emulator, install the app, find a button, tap it, take a "
                                    "screenshot, and so on."));
    column->addWidget(help_page::divider());
    help_page::addSection(*column, localized("How It Works"),
                          localized("When you run a test case, a new test session is created. The engine executes "
                                    "the script step by step on the target device. Each step produces a result — "
                                    "success or failure. The session log records everything: which steps passed, "
                                    "which failed, screenshots taken, and execution timing."));
    column->addWidget(help_page::divider());

    // Put together by hand because this section holds two option rows under its heading, where the
    // other sections have one body text.
    auto* creating = new QVBoxLayout;
    creating->setSpacing(12);
    creating->addWidget(help_page::text(localized("Creating a Test Case"), TextStyle::headline, false, QFont::DemiBold));
    creating->addWidget(caseInfoOption("tray.2", NamedColor::indigo, "From a Preset",
                                       "Start with a ready-made sequence of bricks. The preset's steps are copied "
                                       "into your script — then customize as needed. Best for standard scenarios "
                                       "like clean launch or reinstall."));
    creating->addWidget(caseInfoOption("puzzlepiece", NamedColor::teal, "From Scratch",
                                       "Build your script manually by adding bricks one by one. Full control over "
                                       "every step, parameter, timeout, and failure policy."));
    column->addLayout(creating);
    column->addWidget(help_page::divider());
    help_page::addSection(*column, localized("Test Case Lifecycle"),
                          localized("Test cases can be run multiple times — each run creates a separate session with "
                                    "its own log. When a test case is no longer needed, archive it instead of "
                                    "deleting. Archived test cases are hidden from the default list but can be "
                                    "restored at any time."));
    column->addWidget(help_page::divider());

    auto* tip = new QHBoxLayout;
    tip->setSpacing(8);
    // The symbol keeps its own width; the hint, added with stretch 1, takes the rest of the line.
    tip->addWidget(help_page::symbol("plus.circle", [] { return Theme::color(NamedColor::accent); },
                                     Icons::pixelSize(TextStyle::callout)));
    auto* hint = help_page::text(localized("Click \"+ New Test Case\" in the toolbar to create your first test case."),
                              TextStyle::callout, true);
    hint->setObjectName("testCaseInfo.toolbarHint");
    tip->addWidget(hint, 1);
    // The tip and the contact line stand together, without a divider.
    auto* closing = new QVBoxLayout;
    // The pair enters the column as a single item, so this spacing of 8 applies between tip and
    // contact line instead of the column's own.
    closing->setSpacing(8);
    closing->addLayout(tip);
    // Capturing this is sound because the row ends up as a descendant of this widget and is
    // destroyed along with it.
    closing->addWidget(new DeveloperContactRow(contactEmail_, "testCaseInfo.contact", [this] { copyContact(); }));
    column->addLayout(closing);
    page.finish();
    // A direct child of this widget and not part of the column, so it takes no room in the layout.
    // Qt stacks a new child above its existing siblings, which is why it is created after the
    // page.
    toast_ = new Toast(this, scheduler);
    toast_->setObjectName("testCaseInfo.copiedToast");
}

// Every click writes the address to the clipboard again, but only the first starts the hide time:
// with clicks at 0 and 1000 ms the toast goes at 1500 ms, not 2500.
void TestCaseInfoContent::copyContact() {
    clipboard_.copyText(contactEmail_);
    // A second copy while it shows keeps the first one's hide time.
    toast_->showMessage(QStringLiteral("✓ ") + localized("Copied!"), copiedToastDuration, Toast::Repeat::keepFirst);
}

} // namespace kelvora::ui
