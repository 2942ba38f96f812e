/*
 * Shows a scrollable help page about presets, built once in the constructor and not rebuilt
 * afterwards. The content goes onto one inner widget: addParagraphSection() adds the sections that
 * are a heading with a paragraph, and the kinds of presets come from a table. That widget is then
 * put into a scroll area, with a toast laid over the page. The contact row calls back into the
 * page, which copies the address and confirms it through the toast.
 */
#include "ui/presets/PresetDetailEmptyState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/base/DesktopServices.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Toast.h"
#include "ui/presets/PresetDetailView.h"
#include "ui/scripteditor/EditorLook.h"
#include "ui/shared/DeveloperContactRow.h"

namespace kelvora::ui {

namespace {

// Looked up on each call and not kept in a static, so a page built later takes the colour in force
// then.
QColor helpSecondary() { return Theme::style(Hierarchy::secondary); }

// Adds a heading with an optional symbol, a paragraph and a closing divider to box. The divider is
// part of the section, so callers add none after it. heading and body are passed untranslated and
// go through localized() here; name becomes the paragraph's object name.
void addParagraphSection(QVBoxLayout& box, QWidget* stack, const char* symbol, NamedColor symbolColor,
                         const char* heading, const char* body, const char* name) {
    auto* section = new QVBoxLayout;
    section->setSpacing(8);
    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    // A null symbol gives a heading without an icon, and symbolColor is then unused.
    if (symbol)
        title->addWidget(EditorLook::symbol(symbol, Theme::color(symbolColor), Icons::pixelSize(TextStyle::headline), stack));
    title->addWidget(EditorLook::label(localized(heading), TextStyle::headline, stack, QFont::DemiBold));
    title->addStretch(1);
    section->addLayout(title);
    auto* paragraph = EditorLook::label(localized(body), TextStyle::body, stack, QFont::Normal, std::nullopt, true);
    paragraph->setObjectName(name);
    section->addWidget(paragraph);
    // Until this call the section layout has no owner; box takes it over, while the labels already
    // belong to stack.
    box.addLayout(section);
    box.addWidget(EditorLook::divider(stack));
}

// Holds plain literals so that the table can be constexpr; translation waits until the page is
// built.
struct PresetKindHelp {
    PresetKind kind;
    const char* name;
    const char* description;
};

// The order here is the order on the page. The heading above the rows says "Three", so adding or
// removing an entry means changing that text too. The sync interval in the last entry is fixed
// text and does not follow any setting.
constexpr PresetKindHelp kKindHelp[] = {
    {PresetKind::builtIn, "Built-in",
     "Read-only presets that come with the application (Clean Launch, Reinstall & Launch, Quick Launch and others). "
     "Always available, never edited or archived. Use them as they are or as the starting point of your own variant."},
    {PresetKind::mine, "My Presets",
     "Presets you have written. Only you see them; «Copy to team» shares a copy of one with your team. Edit them with "
     "the pencil button and archive them when you no longer need them."},
    {PresetKind::team, "Team Presets",
     "Presets shared with your team. Who may edit them follows your organization's policy: everyone by default, "
     "otherwise only their author and the organization's owner. They reach this device by team sync about every 20 "
     "seconds."},
};

} // namespace

// The address is moved into contactAddress_, so the body must use the member and not the emptied
// parameter. The clipboard is kept by reference and must outlive the page; the scheduler is only
// handed on to the toast.
PresetDetailEmptyState::PresetDetailEmptyState(std::string contactAddress, ClipboardService& clipboard,
                                               Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), contactAddress_(std::move(contactAddress)), clipboard_(clipboard) {
    setObjectName(QStringLiteral("presets.help"));
    auto* stack = new QWidget;
    auto* box = new QVBoxLayout(stack);
    box->setContentsMargins(24, 24, 24, 24);
    box->setSpacing(24);

    auto* opening = new QVBoxLayout;
    opening->setSpacing(8);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(EditorLook::symbol("tray.2.fill", Theme::color(NamedColor::accent), 40, stack));
    titleRow->addWidget(EditorLook::label(localized("What is a Preset?"), TextStyle::largeTitle, stack, QFont::Bold));
    titleRow->addStretch(1);
    opening->addLayout(titleRow);
    auto* intro = EditorLook::label(
        localized("A preset is a named, ordered sequence of bricks that you can drop into any test script as a single "
                  "block. Save your launch-and-login flow once and reuse it in every test case that must start from a "
                  "logged-in screen: no copying, no drift between scripts."),
        TextStyle::body, stack, QFont::Normal, helpSecondary(), true);
    intro->setObjectName(QStringLiteral("presets.help.intro"));
    opening->addWidget(intro);
    box->addLayout(opening);
    // Added by hand, because the opening is not made by addParagraphSection().
    box->addWidget(EditorLook::divider(stack));

    addParagraphSection(*box, stack, nullptr, NamedColor::accent, "How It Works",
                        "Click «+ New Preset» in the toolbar to open the preset editor. Add bricks step by step, as in a "
                        "script, then give the preset a name and a short description and save it. It then shows under "
                        "«My Presets». In the script editor it is offered under «Add Preset»; choosing it inserts every "
                        "step in order, with all its parameters.",
                        "presets.help.howItWorks");

    // Laid out by hand, since this section holds a row per kind where the others hold one
    // paragraph.
    auto* kinds = new QVBoxLayout;
    kinds->setSpacing(12);
    kinds->addWidget(EditorLook::label(localized("Three Kinds of Presets"), TextStyle::headline, stack, QFont::DemiBold));
    for (const auto& help : kKindHelp) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* icon = EditorLook::symbol(presetKindSymbol(help.kind), Theme::color(presetKindColor(help.kind)),
                                        Icons::pixelSize(TextStyle::title3), stack);
        // One width for all icons makes the texts start at the same column, whatever the width of
        // each symbol.
        icon->setFixedWidth(24);
        // Keeps the icon level with the name; otherwise it would be centred against the wrapped
        // description.
        row->addWidget(icon, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(EditorLook::label(localized(help.name), TextStyle::callout, stack, QFont::DemiBold));
        texts->addWidget(
            EditorLook::label(localized(help.description), TextStyle::callout, stack, QFont::Normal, helpSecondary(), true));
        row->addLayout(texts, 1);
        kinds->addLayout(row);
    }
    box->addLayout(kinds);
    box->addWidget(EditorLook::divider(stack));

    // The text describes how the copy button on a list row behaves, so a change to that button
    // needs a change here as well.
    addParagraphSection(*box, stack, "paperplane", NamedColor::green, "Sharing with the Team",
                        "The «Copy to team» button (the paper plane) on a «My Presets» row makes a team copy of the "
                        "preset. The copy shows under «Team Presets» as a preset of its own, and your preset stays in «My "
                        "Presets», unchanged. Teammates see the copy after their next sync. While a copy is being made the "
                        "button waits, and for a preset you have copied before it asks first, so a second click makes no "
                        "second copy by mistake.",
                        "presets.help.sharing");
    // An example of the lock described here: two devices hold version 4, the first save makes it
    // 5, and the second, still based on 4, is refused until its user refreshes.
    addParagraphSection(*box, stack, "clock.arrow.circlepath", NamedColor::orange, "Versioning and Change History",
                        "Every edit increases the preset's version counter, which the server uses as an optimistic lock. "
                        "When a teammate has saved the same preset from another device, the conflicting save is refused "
                        "with «version conflict», and the latest version shows after Refresh. The clock-arrow button on "
                        "team rows opens the change history: who changed what, and when.",
                        "presets.help.versioning");

    // The arrow and the wording both rely on the list being to the left of this page; moving the
    // list means changing both.
    auto* hint = new QHBoxLayout;
    hint->setSpacing(8);
    hint->addWidget(EditorLook::symbol("arrow.left", helpSecondary(), Icons::pixelSize(TextStyle::callout), stack));
    hint->addWidget(EditorLook::label(localized("Select a preset from the list on the left to see its full step sequence "
                                                "and metadata."),
                                      TextStyle::callout, stack, QFont::Normal, helpSecondary(), true),
                    1);
    box->addLayout(hint);

    // The callback ends up using toast_, which is created only further down, so it must not run
    // before the constructor has finished.
    box->addWidget(new DeveloperContactRow(contactAddress_, QStringLiteral("presets.help.contact"),
                                           [this] { copyContactAddress(); }, stack));
    // Takes up the spare height, so a short page stays at the top of a tall window.
    box->addStretch(1);

    auto* page = new QVBoxLayout(this);
    // No margins here, as the inner widget already has its own 24 pixels; the scroll area reaches
    // the edges.
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(EditorLook::scrollArea(stack, this));
    // Its parent is the page and not the scrolled widget, so the message does not scroll away.
    // Created last, it lies above the scroll area in Qt's stacking order.
    toast_ = new Toast(this, scheduler);
}

// Each call copies the address again; keepFirst concerns only the toast.
void PresetDetailEmptyState::copyContactAddress() {
    clipboard_.copyText(contactAddress_);
    toast_->showMessage(localized("Copied!"), copiedToastDuration, Toast::Repeat::keepFirst);
}

// Asks the toast itself, so no separate flag has to be kept in step with its disappearance.
bool PresetDetailEmptyState::showsCopiedToast() const { return toast_->isVisible(); }

} // namespace kelvora::ui
