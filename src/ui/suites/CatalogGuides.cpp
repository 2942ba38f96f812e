/*
 * Assembles two explanatory pages from small label, symbol, divider and button helpers. Texts are
 * looked up once while building, and the pages keep no link to a model: the add button's callback
 * is their one way out. The suite guide is a scroll area around a width-limited column, while the
 * plan guide is a plain widget with its content centred. Passing an empty callback leaves the
 * button out of either page.
 */
#include "ui/suites/CatalogGuides.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/WrappedLine.h"

namespace kelvora::ui {

namespace {

// Wrapping is on for headings as well as body text, so a long translation grows downwards instead
// of forcing the page wider. Without `secondary` the label keeps its default text colour.
QLabel* guideText(const QString& text, TextStyle style, bool secondary, QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Theme::font(style, weight));
    if (secondary) Theme::setForeground(label, Theme::style(Hierarchy::secondary));
    return label;
}

// The lambda keeps the `symbol` pointer, not a copy of the text, so callers must pass something
// that outlives the label, such as a string literal. The width is at least 24: a size of 16 gets a
// 24-wide column, a size of 40 gets 40, so small symbols line up above each other.
QLabel* guideSymbol(const char* symbol, NamedColor color, int size) {
    auto* icon = new QLabel;
    icon->setFixedWidth(std::max(size, 24));
    icon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Theme::follow(icon, [icon, symbol, color, size] {
        icon->setPixmap(Icons::pixmap(symbol, Theme::color(color), size, icon->devicePixelRatioF()));
    });
    return icon;
}

QFrame* guideDivider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    return line;
}

// Calls `onAdd` without checking it, and an empty std::function would throw on the click. Both
// guides therefore test the callback before asking for a button.
QPushButton* guideAddButton(const QString& label, std::function<void()> onAdd) {
    auto* button = new QPushButton(label);
    button->setObjectName("guide.add");
    button->setDefault(true);
    Theme::follow(button, [button] { button->setIcon(Icons::icon("plus", Theme::style(Hierarchy::primary), TextStyle::body)); });
    // Using the button as context ties the connection, and the callback stored in it, to the
    // button's lifetime.
    QObject::connect(button, &QPushButton::clicked, button, [onAdd = std::move(onAdd)] { onAdd(); });
    return button;
}

} // namespace

// The returned scroll area owns the whole page; with a null parent the caller must take ownership
// of it.
QWidget* makeTestSuiteGuide(std::function<void()> onAdd, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    // The page follows the viewport's width, which lets the labels wrap again on resize instead of
    // keeping a fixed width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    auto* centre = new QHBoxLayout(page);
    auto* block = new QWidget;
    block->setMaximumWidth(720);
    centre->addStretch(1);
    // The 1:100:1 stretch gives the block nearly all the width until its maximum of 720, and the
    // sides share the rest. Leaving margins aside, 510 pixels split into 5, 500 and 5, while 1020
    // become 150, 720 and 150.
    centre->addWidget(block, 100);
    centre->addStretch(1);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(24);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(8);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(guideSymbol("square.stack.3d.up.fill", NamedColor::accent, 40));
    titleRow->addWidget(guideText(localized("testSuites.empty.title"), TextStyle::largeTitle, false, QFont::Bold), 1);
    heading->addLayout(titleRow);
    heading->addWidget(guideText(localized("testSuites.empty.body"), TextStyle::body, true));
    column->addLayout(heading);
    column->addWidget(guideDivider());

    auto* why = new QVBoxLayout;
    why->setSpacing(12);
    why->addWidget(guideText(localized("testSuites.empty.why.heading"), TextStyle::headline, false));
    struct Reason {
        const char* symbol;
        NamedColor color;
        QString title;
        QString body;
    };
    // The braced list lives until the loop ends, so binding `reason` by reference is valid. The
    // rows appear in the order written here.
    for (const auto& reason : {Reason{"folder.fill", NamedColor::blue, localized("testSuites.empty.why.organize.title"),
                                      localized("testSuites.empty.why.organize.body")},
                               Reason{"arrow.up.arrow.down", NamedColor::purple,
                                      localized("testSuites.empty.why.reorder.title"),
                                      localized("testSuites.empty.why.reorder.body")},
                               Reason{"play.fill", NamedColor::green, localized("testSuites.empty.why.run.title"),
                                      localized("testSuites.empty.why.run.body")}}) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        // Top alignment keeps the symbol beside the reason's title when the body wraps over
        // several lines.
        row->addWidget(guideSymbol(reason.symbol, reason.color, Icons::pixelSize(TextStyle::title3)), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(guideText(reason.title, TextStyle::callout, false, QFont::DemiBold));
        texts->addWidget(guideText(reason.body, TextStyle::callout, true));
        row->addLayout(texts, 1);
        why->addLayout(row);
    }
    column->addLayout(why);
    // Each pair becomes a heading and body with a divider before it, so a further section needs
    // just another pair.
    for (const auto& [headingText, bodyText] :
         {std::pair{localized("testSuites.empty.howto.heading"), localized("testSuites.empty.howto.body")},
          std::pair{localized("testSuites.empty.lifecycle.heading"), localized("testSuites.empty.lifecycle.body")}}) {
        column->addWidget(guideDivider());
        auto* section = new QVBoxLayout;
        section->setSpacing(8);
        section->addWidget(guideText(headingText, TextStyle::headline, false));
        section->addWidget(guideText(bodyText, TextStyle::body, false));
        column->addLayout(section);
    }
    column->addWidget(guideDivider());
    auto* note = new QHBoxLayout;
    note->setSpacing(10);
    note->addWidget(guideSymbol("info.circle.fill", NamedColor::orange, Icons::pixelSize(TextStyle::callout)), 0,
                    Qt::AlignTop);
    note->addWidget(guideText(localized("testSuites.empty.constraint"), TextStyle::callout, true), 1);
    column->addLayout(note);
    // The test has to come before the move below, since a moved-from callback can no longer tell
    // whether one was given.
    if (onAdd) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 8, 0, 0);
        row->addStretch(1);
        row->addWidget(guideAddButton(localized("New Test Suite"), std::move(onAdd)));
        row->addStretch(1);
        column->addLayout(row);
    }
    // Takes up spare height in a tall viewport, so the column stays at the top with its own
    // spacing.
    column->addStretch(1);
    // Set last because QScrollArea expects the widget's layout to be in place by then; the scroll
    // area now owns the page.
    scroll->setWidget(page);
    return scroll;
}

// Equal stretches at the top and bottom of the column centre the content vertically. There is no
// scroll area, so the page's minimum height is that of its content.
QWidget* makeTestPlanGuide(std::function<void()> onAdd, QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 48, 16, 48);
    column->setSpacing(12);
    column->addStretch(1);
    auto* icon = guideSymbol("calendar.badge.plus", NamedColor::gray, 40);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = guideText(localized("testPlans.empty.title"), TextStyle::title3, false, QFont::DemiBold);
    // This centres the lines inside the label, while the alignment given to the column centres the
    // label itself; wrapped text needs both.
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto* body = guideText(localized("testPlans.empty.body"), TextStyle::body, true);
    body->setObjectName(QStringLiteral("testPlans.guide.body"));
    body->setAlignment(Qt::AlignHCenter);
    column->addLayout(centredWrappedLine(body, 420));
    if (onAdd) {
        column->addSpacing(8);
        column->addWidget(guideAddButton(localized("testPlans.add"), std::move(onAdd)), 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return page;
}

} // namespace kelvora::ui
