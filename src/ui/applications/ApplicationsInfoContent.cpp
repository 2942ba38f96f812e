/*
 * Builds the whole page once, in the constructor, from top to bottom: header, text sections, add
 * button or toolbar hint, contact row. Nothing is redrawn later; the one action handled here is
 * copying the address, which goes from the contact row through copyContact() to the clipboard and
 * the toast. The page frame is finished only after its column is filled.
 */
#include "ui/applications/ApplicationsInfoContent.h"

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
#include "ui/shared/DeveloperContactRow.h"
#include "ui/shared/HelpPageParts.h"

namespace kelvora::ui {

// A build without this entry gives an empty string, not an error.
std::string ApplicationsInfoContent::developerContactEmail() {
    return BundleInfo::main().string("DEVELOPER_CONTACT_EMAIL").value_or("");
}

ApplicationsInfoContent::ApplicationsInfoContent(std::string contactEmail, ClipboardService& clipboard,
                                                 Scheduler& scheduler, std::function<void()> onAddTapped,
                                                 QWidget* parent)
    : QWidget(parent), contactEmail_(std::move(contactEmail)), clipboard_(clipboard) {
    setObjectName("applications.info");
    const auto page = help_page::frame(*this, "applications.info.scroll");
    auto* column = page.column;
    const auto [title, intro] = help_page::addHeader(*column, "app.badge.checkmark",
                                                     localized("What is a Tested Application?"),
                                                     localized("applications.info.intro"));
    title->setObjectName("applications.info.heading");
    intro->setObjectName("applications.info.intro");

    // Headings are looked up by their English text, bodies by a key. The body's key also becomes
    // the object name of the widget addSection() returns, so changing a key changes that name too.
    const std::pair<std::string_view, std::string_view> sections[] = {
        {"Why Register an Application", textKey("applications.info.why")},
        {"What an Application Record Contains", textKey("applications.info.record")},
        {"Application Lifecycle", textKey("applications.info.lifecycle")},
    };
    for (const auto& [heading, body] : sections) {
        column->addWidget(help_page::divider());
        // A string_view need not end in a null character, so its size is passed along.
        help_page::addSection(*column, localized(heading), localized(body))
            ->setObjectName(QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size())));
    }
    column->addWidget(help_page::divider());

    // An empty std::function tests false here, and calling one would throw, so the button exists
    // only when there is something to call.
    if (onAddTapped) {
        auto* addRow = new QHBoxLayout;
        addRow->setContentsMargins(0, 8, 0, 0);
        auto* add = new QPushButton(localized("New Application"));
        add->setObjectName("applications.info.add");
        add->setDefault(true);
        add->setMinimumHeight(32);
        Theme::follow(add, [add] { add->setIcon(Icons::icon("plus", Theme::style(Hierarchy::primary), TextStyle::body)); });
        // The callback is copied into the connection, because the constructor's parameter is gone
        // by the time of a click.
        connect(add, &QPushButton::clicked, this, [onAddTapped] { onAddTapped(); });
        addRow->addStretch(1);
        addRow->addWidget(add);
        addRow->addStretch(1);
        column->addLayout(addRow);
    } else {
        auto* hintRow = new QHBoxLayout;
        hintRow->setSpacing(8);
        hintRow->addWidget(help_page::symbol("plus.circle", [] { return Theme::color(NamedColor::accent); },
                                             Icons::pixelSize(TextStyle::callout)));
        auto* hint = help_page::text(localized("Click \"+ New Application\" in the toolbar to register your first application."),
                              TextStyle::callout, true);
        hint->setObjectName("applications.info.toolbarHint");
        hintRow->addWidget(hint, 1);
        column->addLayout(hintRow);
    }

    // copyContact() uses toast_, which is set only below. That order works because a click can't
    // arrive before the constructor has returned to the event loop.
    column->addWidget(new DeveloperContactRow(contactEmail_, "applications.info.contact", [this] { copyContact(); }));
    page.finish();
    // Created after the page content, as Qt stacks later children above earlier ones and the toast
    // has to cover the page.
    toast_ = new Toast(this, scheduler);
    toast_->setObjectName("applications.info.toast");
}

void ApplicationsInfoContent::copyContact() {
    clipboard_.copyText(contactEmail_);
    // A second copy while it shows keeps the first one's hide time.
    toast_->showMessage(QStringLiteral("✓ ") + localized("Copied!"), copiedToastDuration, Toast::Repeat::keepFirst);
}

} // namespace kelvora::ui
