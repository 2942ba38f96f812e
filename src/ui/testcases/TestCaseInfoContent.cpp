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

namespace kelvora::ui {

namespace {

QLabel* caseInfoText(const QString& text, TextStyle style, bool secondary, QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Theme::font(style, weight));
    if (secondary) Theme::follow(label, [label] { Theme::setForeground(label, Theme::style(Hierarchy::secondary)); });
    return label;
}

QLabel* caseInfoSymbol(const char* symbol, NamedColor color, int size) {
    auto* label = new QLabel;
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Theme::follow(label, [label, symbol, color, size] {
        label->setPixmap(Icons::pixmap(symbol, Theme::color(color), size, label->devicePixelRatioF()));
    });
    return label;
}

QFrame* caseInfoDivider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

void addCaseInfoSection(QVBoxLayout& column, const char* heading, const char* body) {
    auto* section = new QVBoxLayout;
    section->setSpacing(8);
    section->addWidget(caseInfoText(localized(heading), TextStyle::headline, false, QFont::DemiBold));
    section->addWidget(caseInfoText(localized(body), TextStyle::body, false));
    column.addLayout(section);
}

QWidget* caseInfoOption(const char* symbol, NamedColor color, const char* title, const char* text) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* icon = caseInfoSymbol(symbol, color, Icons::pixelSize(TextStyle::title3));
    icon->setFixedWidth(24);
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(caseInfoText(localized(title), TextStyle::callout, false, QFont::DemiBold));
    texts->addWidget(caseInfoText(localized(text), TextStyle::callout, true));
    layout->addLayout(texts, 1);
    return row;
}

} // namespace

TestCaseInfoContent::TestCaseInfoContent(std::string contactEmail, ClipboardService& clipboard, Scheduler& scheduler,
                                         QWidget* parent)
    : QWidget(parent), contactEmail_(std::move(contactEmail)), clipboard_(clipboard) {
    setObjectName("testCaseInfo");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName("testCaseInfo.scroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(scroll);

    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);

    auto* header = new QVBoxLayout;
    header->setSpacing(8);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(caseInfoSymbol("testtube.2", NamedColor::accent, 40));
    auto* heading = caseInfoText(localized("What is a Test Case?"), TextStyle::largeTitle, false, QFont::Bold);
    heading->setObjectName("testCaseInfo.heading");
    titleRow->addWidget(heading, 1);
    header->addLayout(titleRow);
    header->addWidget(caseInfoText(
        localized("A test case is a complete test scenario for your application. It defines what to test, which app "
                  "to test it on, and the exact sequence of steps (bricks) the engine should execute on the emulator "
                  "or simulator."),
        TextStyle::body, true));
    column->addLayout(header);

    column->addWidget(caseInfoDivider());
    addCaseInfoSection(*column, "What a Test Case Contains",
                       "Every test case has a title, an optional description, a linked application, and a test "
                       "script — an ordered list of bricks. The script tells the engine exactly what to do: launch "
                       "the emulator, install the app, find a button, tap it, take a screenshot, and so on.");
    column->addWidget(caseInfoDivider());
    addCaseInfoSection(*column, "How It Works",
                       "When you run a test case, a new test session is created. The engine executes the script step "
                       "by step on the target device. Each step produces a result — success or failure. The session "
                       "log records everything: which steps passed, which failed, screenshots taken, and execution "
                       "timing.");
    column->addWidget(caseInfoDivider());

    auto* creating = new QVBoxLayout;
    creating->setSpacing(12);
    creating->addWidget(caseInfoText(localized("Creating a Test Case"), TextStyle::headline, false, QFont::DemiBold));
    creating->addWidget(caseInfoOption("tray.2", NamedColor::indigo, "From a Preset",
                                       "Start with a ready-made sequence of bricks. The preset's steps are copied "
                                       "into your script — then customize as needed. Best for standard scenarios "
                                       "like clean launch or reinstall."));
    creating->addWidget(caseInfoOption("puzzlepiece", NamedColor::teal, "From Scratch",
                                       "Build your script manually by adding bricks one by one. Full control over "
                                       "every step, parameter, timeout, and failure policy."));
    column->addLayout(creating);
    column->addWidget(caseInfoDivider());
    addCaseInfoSection(*column, "Test Case Lifecycle",
                       "Test cases can be run multiple times — each run creates a separate session with its own log. "
                       "When a test case is no longer needed, archive it instead of deleting. Archived test cases "
                       "are hidden from the default list but can be restored at any time.");
    column->addWidget(caseInfoDivider());

    auto* tip = new QHBoxLayout;
    tip->setSpacing(8);
    tip->addWidget(caseInfoSymbol("plus.circle", NamedColor::accent, Icons::pixelSize(TextStyle::callout)));
    auto* hint = caseInfoText(localized("Click \"+ New Test Case\" in the toolbar to create your first test case."),
                              TextStyle::callout, true);
    hint->setObjectName("testCaseInfo.toolbarHint");
    tip->addWidget(hint, 1);
    // The tip and the contact line stand together, without a divider.
    auto* closing = new QVBoxLayout;
    closing->setSpacing(8);
    closing->addLayout(tip);
    closing->addWidget(new DeveloperContactRow(contactEmail_, "testCaseInfo.contact", [this] { copyContact(); }));
    column->addLayout(closing);
    column->addStretch(1);

    scroll->setWidget(inner);
    toast_ = new Toast(this, scheduler);
    toast_->setObjectName("testCaseInfo.copiedToast");
}

void TestCaseInfoContent::copyContact() {
    clipboard_.copyText(contactEmail_);
    // A second copy while it shows keeps the first one's hide time.
    toast_->showMessage(QStringLiteral("✓ ") + localized("Copied!"), copiedToastDuration, Toast::Repeat::keepFirst);
}

} // namespace kelvora::ui
