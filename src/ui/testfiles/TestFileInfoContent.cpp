/*
 * Builds a scrolling help page once, in its constructor: a column of sections split by dividers,
 * then an add button or a hint, then the contact row. Local helpers make the labels, symbols and
 * rows, and hand theme-dependent colours and pixmaps to Theme::follow so they can be made again
 * when the theme changes. Afterwards the page only reacts to clicks: the button runs the owner's
 * callback, and the contact row copies the address and shows a toast. The clipboard is held by
 * reference, so it must outlive the page.
 */
#include "ui/testfiles/TestFileInfoContent.h"

#include <algorithm>
#include <utility>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/BundleInfo.h"
#include "ui/base/DesktopServices.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/Toast.h"
#include "ui/shared/DeveloperContactRow.h"
#include "ui/testfiles/TestFileWidgets.h"

namespace kelvora::ui {

namespace {

// Leaves the text format at QLabel's automatic detection, so pass only the page's own texts here;
// text typed by users belongs in testfiles::textLabel, which forces plain text. The label has no
// parent until a layout adopts it.
QLabel* infoLabel(const QString& text, TextStyle style, bool secondary, QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(Theme::font(style, weight));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Only secondary text gets a colour of its own; the rest keeps the widget palette's text
    // colour.
    if (secondary) Theme::follow(label, [label] { Theme::setForeground(label, Theme::style(Hierarchy::secondary)); });
    return label;
}

// The column is never narrower than 24, so small symbols in different rows take the same width and
// their texts line up: a size of 18 gets a width of 24, a size of 40 gets 40. Top alignment keeps
// the symbol beside the first line when the text wraps. `symbol` is kept as a bare pointer for
// later redraws, so it must stay valid as long as the label; the callers pass string literals.
QLabel* infoSymbol(const char* symbol, NamedColor tint, int size) {
    auto* label = new QLabel;
    label->setFixedWidth(std::max(24, size));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Theme::follow(label, [label, symbol, tint, size] {
        // The tint and the pixel ratio are both read on each run, so a redraw picks up the current
        // values instead of those from construction.
        label->setPixmap(Icons::pixmap(symbol, Theme::color(tint), size, label->devicePixelRatioF()));
    });
    return label;
}

// A heading over its body text, 8 points apart.
QWidget* infoSection(const QString& heading, const QString& body) {
    // Returned without a parent: the caller's layout takes ownership when the section is added.
    // The zero margins leave the outer spacing to the page's column.
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(infoLabel(heading, TextStyle::headline, false, QFont::DemiBold));
    column->addWidget(infoLabel(body, TextStyle::body, false));
    return section;
}

// One supported file type: the symbol at the left, the extension in bold over its description. The
// texts get all the stretch, so long descriptions wrap in the remaining width while the symbol
// keeps its own.
QWidget* fileTypeRow(const char* symbol, NamedColor tint, const char* extension, const QString& description) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(infoSymbol(symbol, tint, Icons::pixelSize(TextStyle::title3)), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(infoLabel(QString::fromUtf8(extension), TextStyle::callout, false, QFont::DemiBold));
    texts->addWidget(infoLabel(description, TextStyle::callout, true));
    layout->addLayout(texts, 1);
    return row;
}

} // namespace

// The fallback applies only when the bundle gives no value for the key. Both the contact row and
// copyEmail() call this, so the address shown and the address copied come from the same lookup.
std::string TestFileInfoContent::developerEmail() {
    return BundleInfo::main().string("DEVELOPER_CONTACT_EMAIL").value_or("developer@kelvora.app");
}

// An empty `onAddTapped` is valid input and selects the toolbar hint instead of the button. The
// scheduler is not stored here, only passed on to the toast.
TestFileInfoContent::TestFileInfoContent(std::function<void()> onAddTapped, ClipboardService& clipboard,
                                         Scheduler& scheduler, QWidget* parent)
    : QScrollArea(parent), clipboard_(clipboard) {
    setObjectName("testFileInfo");
    // Makes the body follow the viewport's width, which is what lets the word-wrapped labels wrap
    // to the page instead of keeping a fixed width.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Has no parent yet; every widget added to the column becomes its child, and setWidget() below
    // gives the whole tree to the scroll area.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);

    auto* title = new QWidget;
    auto* titleColumn = new QVBoxLayout(title);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(8);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(infoSymbol("doc.badge.plus", NamedColor::accent, 40));
    titleRow->addWidget(infoLabel(localized("What is a Test File?"), TextStyle::largeTitle, false, QFont::Bold), 1);
    titleColumn->addLayout(titleRow);
    titleColumn->addWidget(infoLabel(
        localized("A test file is the application build that gets installed on the emulator, simulator, or real "
                  "device before a test session runs. Supported binaries are APK (Android), IPA (iOS device), and "
                  ".app bundles (iOS Simulator)."),
        TextStyle::body, true));
    column->addWidget(title);
    column->addWidget(testfiles::divider());

    column->addWidget(infoSection(
        localized("How It Works"),
        localized("When a teammate adds a build via «+ New Test File», a metadata record (name, size, version, "
                  "SHA-256) is created on THIS device. It reaches the team — and the server — only after «Promote "
                  "to team». Until then the record is local only, and signing out deletes it for good: there is "
                  "nothing on the server to restore it from. For a file that has been promoted you still attach "
                  "the actual binary on this device before running a session against it — the system re-hashes "
                  "the local file and verifies it matches what the server recorded.")));
    column->addWidget(testfiles::divider());

    // Laid out by hand because infoSection() takes a single body text, while here three rows share
    // one heading. The rows sit 12 apart, closer than the 24 between sections, so they read as one
    // group.
    auto* types = new QWidget;
    auto* typesColumn = new QVBoxLayout(types);
    typesColumn->setContentsMargins(0, 0, 0, 0);
    typesColumn->setSpacing(12);
    typesColumn->addWidget(infoLabel(localized("Supported File Types"), TextStyle::headline, false, QFont::DemiBold));
    typesColumn->addWidget(fileTypeRow(
        "candybarphone", NamedColor::green, ".apk",
        localized("Android application package. Debug or release builds work equally well. The engine installs it "
                  "via ADB on emulators and physical devices.")));
    typesColumn->addWidget(fileTypeRow(
        "iphone", NamedColor::blue, ".ipa",
        localized("iOS device archive. Must be signed for the target device's provisioning profile, otherwise "
                  "installation fails. Used for runs on real iPhones and iPads.")));
    typesColumn->addWidget(fileTypeRow(
        "apple.logo", NamedColor::blue, ".app",
        localized("iOS Simulator bundle. Must be built for the Simulator slice (x86_64 / arm64-sim). A device build "
                  "(ARM64) will not run on the Simulator and the session will fail immediately.")));
    column->addWidget(types);
    column->addWidget(testfiles::divider());

    column->addWidget(infoSection(
        localized("Integrity Verification"),
        localized("The SHA-256 hash is fixed at upload time and travels with the metadata. When you attach a local "
                  "binary, the hash is recomputed on this machine and compared against the server's record — a "
                  "mismatch blocks the attach so a corrupted or wrong-version build can't slip into a session. A "
                  "quick file-stat check is repeated right before each run.")));
    column->addWidget(testfiles::divider());

    column->addWidget(infoSection(
        localized("File Lifecycle"),
        localized("Add a new entry for each build — the previous ones stay searchable for traceability. Files can be "
                  "archived when no longer needed and restored later. Toggle \"Show Archived\" in the toolbar to see "
                  "archived entries.")));
    column->addWidget(testfiles::divider());

    // Tested before the callback is moved into the click handler below; after that move the
    // parameter must not be used again.
    if (onAddTapped) {
        auto* row = new QHBoxLayout;
        auto* add = new QPushButton(localized("New Test File"));
        add->setObjectName("testFileInfo.add");
        add->setDefault(true);
        add->setMinimumHeight(32);
        Theme::follow(add, [add] { add->setIcon(Icons::icon("plus", Theme::style(Hierarchy::primary), TextStyle::body)); });
        // The handler owns the callback from here on. Using the page as context ends the
        // connection when the page is destroyed.
        connect(add, &QPushButton::clicked, this, [onAddTapped = std::move(onAddTapped)] { onAddTapped(); });
        // Equal stretches on both sides keep the button centred at its natural width.
        row->addStretch(1);
        row->addWidget(add);
        row->addStretch(1);
        column->addLayout(row);
    } else {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(infoSymbol("plus.circle", NamedColor::accent, Icons::pixelSize(TextStyle::callout)));
        auto* hint = infoLabel(localized("Click \"+ New Test File\" in the toolbar to register your first test file."),
                               TextStyle::callout, true);
        hint->setObjectName("testFileInfo.toolbarHint");
        row->addWidget(hint, 1);
        column->addLayout(row);
    }

    // The row ends up inside the page's body and is destroyed with it, so capturing `this` in its
    // callback is tied to the page's own lifetime.
    column->addWidget(new DeveloperContactRow(developerEmail(), "testFileInfo.email", [this] { copyEmail(); }));
    // Takes up spare height, so the sections stay together at the top when the viewport is taller
    // than the text.
    column->addStretch(1);
    // Done after the layout is set and filled: QScrollArea expects the widget's layout to be in
    // place before setWidget(), which also takes ownership of the body.
    setWidget(body);

    // A child of the page, not of the scrolled body. `toast_` has no value before this line, so
    // nothing earlier in the constructor may call copyEmail().
    toast_ = new Toast(this, scheduler);
    toast_->setObjectName("testFileInfo.copiedToast");
}

// Copies first, then confirms. With the 1500 ms duration, copies at 0 ms and 1000 ms still let the
// toast hide at 1500 ms, not at 2500 ms.
void TestFileInfoContent::copyEmail() {
    clipboard_.copyText(developerEmail());
    // A second copy soon after keeps the first one's hide time.
    toast_->showMessage(localized("Copied!"), copiedToastDuration, Toast::Repeat::keepFirst);
}

} // namespace kelvora::ui
