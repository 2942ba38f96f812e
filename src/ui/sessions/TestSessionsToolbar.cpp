/*
 * Lays out the header row of the sessions screen and turns clicks on its three buttons into
 * callbacks. A click on the archive toggle changes nothing here by itself: it calls back, and the
 * look follows once the owner hands the new value to setShowHidden. The toggle's text, icon and
 * "symbol" property all derive from showHidden_ in restyleToggle.
 */
#include "ui/sessions/TestSessionsToolbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/shared/PageHeaderButton.h"

namespace kelvora::ui {

TestSessionsToolbar::TestSessionsToolbar(bool showHidden, Actions actions, QWidget* parent)
    : QWidget(parent), showHidden_(showHidden), actions_(std::move(actions)) {
    setObjectName("testSessions.toolbar");
    auto* row = pageHeaderRow(localized("Test Sessions"), "testSessions.title");
    row->setAlignment(Qt::AlignTop);
    setLayout(row);
    const auto primary = [] { return Theme::style(Hierarchy::primary); };
    info_ = pageHeaderButton(localized("Info"), "info.circle", "testSessions.info", primary);
    info_->setToolTip(localized("What is a Test Session?"));
    refresh_ = pageHeaderButton(localized("Refresh"), "arrow.clockwise", "testSessions.refresh", primary);
    toggle_ = new QToolButton;
    toggle_->setObjectName("testSessions.archiveToggle");
    toggle_->setAutoRaise(true);
    toggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (auto* button : {info_, refresh_, toggle_}) {
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(button, 0, Qt::AlignTop);
    }
    // The toggle's icon is drawn in a theme colour, so a theme change has to draw it again.
    Theme::follow(toggle_, [this] { restyleToggle(); });
    connect(info_, &QToolButton::clicked, this, [this] {
        logger_.info("🖱️ User tapped 'Info'");
        if (actions_.onInfo) actions_.onInfo();
    });
    connect(refresh_, &QToolButton::clicked, this, [this] {
        logger_.info("🖱️ User tapped 'Refresh'");
        if (actions_.onRefresh) actions_.onRefresh();
    });
    connect(toggle_, &QToolButton::clicked, this, [this] {
        // Logs the state before the tap, since showHidden_ moves only in setShowHidden:
        // "current=false" means the tap asks for the archived sessions.
        logger_.info(std::string("🖱️ User tapped 'Toggle Show Hidden' — current=") + (showHidden_ ? "true" : "false"));
        if (actions_.onToggleShowHidden) actions_.onToggleShowHidden();
    });
    restyleToggle();
}

void TestSessionsToolbar::setShowHidden(bool showHidden) {
    // The sessions view calls this on every render, so an unchanged value returns before the icon
    // is built again.
    if (showHidden == showHidden_) return;
    showHidden_ = showHidden;
    restyleToggle();
}

void TestSessionsToolbar::restyleToggle() {
    toggle_->setText(showHidden_ ? localized("Hide Archived") : localized("Show Archived"));
    toggle_->setIcon(
        Icons::icon(showHidden_ ? "archivebox.fill" : "archivebox", Theme::style(Hierarchy::primary), TextStyle::body));
    toggle_->setProperty("symbol", showHidden_ ? "archivebox.fill" : "archivebox");
}

} // namespace kelvora::ui
