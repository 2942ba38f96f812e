/*
 * Builds the column once, top to bottom, in the constructor, and afterwards changes only what
 * depends on the model: three of its signals lead to render(), which reads the whole state again
 * instead of patching one part. Clicks call into the model. addRow fills two containers together,
 * order_ for the keyboard's neighbours and rows_ for lookup by item, and eventFilter relies on the
 * two agreeing. Theme colours and tinted icons are set in Theme::follow callbacks, apart from
 * render().
 */
#include "ui/main/SidebarView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/main/ContentViewModel.h"
#include "ui/base/UiContext.h"
#include "ui/connector/ConnectorStatusDot.h"
#include "ui/team/SyncStatusModel.h"
#include "ui/team/SyncStatusView.h"

namespace kelvora::ui {

namespace {

// Returned without a parent: the caller must put it in a layout, which gives it to the column and
// so settles who deletes it.
QLabel* styledLabel(const QString& text, TextStyle style, Hierarchy hierarchy, const char* objectName) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setFont(Theme::font(style));
    label->setAlignment(Qt::AlignCenter);
    Theme::follow(label, [label, hierarchy] { Theme::setForeground(label, Theme::style(hierarchy)); });
    return label;
}

} // namespace

SidebarView::SidebarView(ContentViewModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName("sidebar");
    setFixedWidth(columnWidth);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 20, 0, 0);
    layout->setSpacing(12);

    auto* product = styledLabel(localized("Kelvora"), TextStyle::headline, Hierarchy::primary, "sidebar.productName");
    layout->addWidget(product);
    modeLabel_ = styledLabel(model_.modeLabel(), TextStyle::caption, Hierarchy::secondary, "app.mode.label");
    layout->addWidget(modeLabel_);
    configurationLabel_ = styledLabel(model_.configurationLabel(), TextStyle::caption2, Hierarchy::tertiary,
                                      "app.configuration.label");
    layout->addWidget(configurationLabel_);

    feedback_ = new QPushButton;
    feedback_->setObjectName("sidebar.feedback.button");
    feedback_->setFlat(true);
    feedback_->setToolTip(localized("Send Feedback"));
    feedback_->setAccessibleName(localized("Send Feedback"));
    Theme::follow(feedback_, [this] { feedback_->setIcon(Icons::icon("envelope", Theme::style(Hierarchy::primary), 16)); });
    connect(feedback_, &QPushButton::clicked, this, [this] { model_.openFeedbackSheet(); });
    layout->addWidget(feedback_, 0, Qt::AlignHCenter);

    // The view is built on a reference to this model. As a member, the model is destroyed before
    // the QWidget base deletes the child widgets, so the destructor has to delete the view itself;
    // that also takes it off the child list, and Qt does not delete it a second time.
    syncStatusModel_ = std::make_unique<SyncStatusModel>(model_.context().services().teamSyncService,
                                                         model_.context().scheduler());
    syncStatus_ = new SyncStatusView(*syncStatusModel_);
    layout->addWidget(syncStatus_);

    offline_ = new QWidget;
    offline_->setObjectName("sidebar.offline");
    auto* offlineRow = new QHBoxLayout(offline_);
    offlineRow->setContentsMargins(16, 0, 16, 0);
    offlineRow->setSpacing(4);
    auto* offlineIcon = new QLabel;
    auto* offlineText = new QLabel(localized("Offline"));
    offlineText->setFont(Theme::font(TextStyle::caption));
    Theme::follow(offline_, [offlineIcon, offlineText] {
        const auto orange = Theme::color(NamedColor::orange);
        // A pixmap has a fixed resolution, unlike the icons of the buttons, so it is made for the
        // label's own pixel ratio.
        offlineIcon->setPixmap(Icons::pixmap("wifi.slash", orange, 12, offlineIcon->devicePixelRatioF()));
        Theme::setForeground(offlineText, orange);
    });
    offlineRow->addStretch();
    offlineRow->addWidget(offlineIcon);
    offlineRow->addWidget(offlineText);
    offlineRow->addStretch();
    layout->addWidget(offline_);

    runTest_ = new QPushButton(localized("sidebar.runTest"));
    runTest_->setObjectName("sidebar.runTest.button");
    runTest_->setFont(Theme::font(TextStyle::body, QFont::DemiBold));
    runTest_->setMinimumHeight(36);
    Theme::follow(runTest_, [this] {
        runTest_->setIcon(Icons::icon("play.fill", Qt::white, 14));
        runTest_->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 10px; "
                                               "padding: 10px 8px; }")
                                    .arg(Theme::color(NamedColor::green).name()));
    });
    connect(runTest_, &QPushButton::clicked, this, [this] {
        AppLogger("ContentView").info("Sidebar: 'Run Test' tapped — opening add-session sheet");
        model_.openAddSessionSheet();
    });
    auto* runRow = new QHBoxLayout;
    runRow->setContentsMargins(12, 0, 12, 4);
    runRow->addWidget(runTest_);
    layout->addLayout(runRow);

    // The list and its layout must exist before the calls below, which append to list_->layout().
    // Their order is both the order on screen and the order the arrow keys follow.
    list_ = new QWidget;
    list_->setObjectName("sidebar.list");
    auto* listLayout = new QVBoxLayout(list_);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    addSection("sidebar.section.testing", true);
    addRow(SidebarItem::testSessions, "sidebar.testSessions", "play.rectangle.on.rectangle");
    addRow(SidebarItem::testCases, "sidebar.testCases", "testtube.2");
    addRow(SidebarItem::testSuites, "sidebar.testSuites", "folder.fill");
    addRow(SidebarItem::testPlans, "sidebar.testPlans", "list.bullet.rectangle");
    addSection("sidebar.section.resources", false);
    addRow(SidebarItem::applications, "sidebar.applications", "app.badge.checkmark");
    addRow(SidebarItem::testFileInfos, "sidebar.testFiles", "doc.on.doc");
    addRow(SidebarItem::presets, "sidebar.presets", "tray.2");
    addRow(SidebarItem::bricks, "sidebar.bricks", "square.stack.3d.up");
    addSection("sidebar.section.settings", false);
    addRow(SidebarItem::organizationSettings, "sidebar.organizationSettings", "building.2");
    // The null symbol picks addRow's other form, with the connector's status dot in place of an
    // icon.
    addRow(SidebarItem::claudeConnector, "Connect AI Assistant", nullptr);
    // Takes up spare height, so the rows stay together at the top of a tall window.
    listLayout->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setObjectName("sidebar.scroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list_);
    // The one widget here with a stretch factor: it gets the height left over, which keeps the
    // update card at the bottom and makes a low window scroll the rows instead of squeezing them.
    layout->addWidget(scroll, 1);

    updateCard_ = new QPushButton;
    updateCard_->setObjectName("sidebar.updateCard");
    updateCard_->setFlat(true);
    Theme::follow(updateCard_, [this] {
        const auto accent = Theme::color(NamedColor::accent);
        updateCard_->setIcon(Icons::icon("arrow.down.circle.fill", accent, 20));
        // The fill is accent at 0.12 opacity, so it needs the form with alpha; plain name() would
        // drop the alpha and paint the card solid, in the same colour as its text.
        updateCard_->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 8px; "
                                                  "padding: 10px 16px; text-align: left; }")
                                       .arg(accent.name(), Theme::color(NamedColor::accent, 0.12).name(QColor::HexArgb)));
    });
    connect(updateCard_, &QPushButton::clicked, this, [this] {
        // A check hook from the model takes precedence and is given the top-level window, not this
        // column; without one the model checks by itself.
        if (const auto& check = model_.updateCheck()) check(window());
        else model_.checkForUpdates();
    });
    auto* updateRow = new QHBoxLayout;
    updateRow->setContentsMargins(12, 0, 12, 12);
    updateRow->addWidget(updateCard_);
    layout->addLayout(updateRow);

    connect(&model_, &ContentViewModel::sidebarChanged, this, [this] { render(); });
    connect(&model_, &ContentViewModel::selectedItemChanged, this, [this] { render(); });
    connect(&model_, &ContentViewModel::workspaceStateChanged, this, [this] { render(); });
    // Comes last because it uses the widgets made above, and is needed because the signals only
    // report later changes.
    render();
}

// The status line observes its model: it goes first.
SidebarView::~SidebarView() { delete syncStatus_; }

// The object name keeps only the last part of the key: "sidebar.section.testing" gives
// "sidebar.header.testing". The first header has 6 above it instead of 18, as the column's spacing
// already separates it from Run Test.
void SidebarView::addSection(const char* headerKey, bool first) {
    auto* header = new QLabel(localized(headerKey).toUpper());
    header->setObjectName(QStringLiteral("sidebar.header.%1").arg(QString::fromUtf8(headerKey).section('.', -1)));
    auto font = Theme::font(TextStyle::caption2, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    header->setFont(font);
    header->setContentsMargins(20, first ? 6 : 18, 20, 6);
    Theme::follow(header, [header] { Theme::setForeground(header, Theme::style(Hierarchy::secondary)); });
    list_->layout()->addWidget(header);
}

void SidebarView::addRow(SidebarItem item, const char* titleKey, const char* symbol) {
    auto* button = new QPushButton(localized(titleKey));
    // Reading through data() needs a terminating zero, which a string_view does not promise; it
    // holds here because each raw value spans a whole string literal.
    button->setObjectName(QStringLiteral("sidebar.row.") + QString::fromUtf8(toRaw(item).data()));
    button->setCheckable(true);
    button->setFocusPolicy(Qt::StrongFocus);
    // Key presses go to the button that has the focus, not to this widget, so each row has to be
    // watched.
    button->installEventFilter(this);
    if (symbol) {
        const std::string name = symbol;
        Theme::follow(button, [button, name] { button->setIcon(Icons::icon(name, Theme::style(Hierarchy::primary), 16)); });
    } else {
        auto* rowLayout = new QHBoxLayout(button);
        rowLayout->setContentsMargins(16, 0, 0, 0);
        connectorDot_ = new ConnectorStatusDot(model_.context().scheduler(), Qt::white, true, button);
        connectorDot_->setObjectName("sidebar.connectorDot");
        connectorDot_->setOn(model_.connectorListening());
        connectorDot_->follow(model_.connectorFeed());
        rowLayout->addWidget(connectorDot_);
        rowLayout->addStretch();
        // The dot lies in a layout on top of the button, which knows nothing of it when drawing
        // its text; the leading spaces keep the title clear of it.
        button->setText(QStringLiteral("      ") + button->text());
    }
    connect(button, &QPushButton::clicked, this, [this, item] { model_.selectFromSidebar(item); });
    // The list's layout has no side margins, so the holder insets the button by 12 on each side:
    // 196 of the column's 220 while no scroll bar takes room.
    auto* holder = new QWidget;
    auto* holderLayout = new QHBoxLayout(holder);
    holderLayout->setContentsMargins(12, 0, 12, 0);
    holderLayout->addWidget(button);
    list_->layout()->addWidget(holder);
    // Both are needed: the map sorts by enum value, while this keeps the order in which the rows
    // were added.
    order_.push_back(item);
    rows_[item] = button;
}

// Uses find because rows_[item] would insert a null button for an item without a row, and render()
// calls through every entry.
QPushButton* SidebarView::row(SidebarItem item) const {
    const auto it = rows_.find(item);
    return it == rows_.end() ? nullptr : it->second;
}

// Handles keys for the rows only. Returning true keeps the key from the button; everything else
// goes on to the base class.
bool SidebarView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        for (std::size_t i = 0; i < order_.size(); ++i) {
            QPushButton* button = rows_[order_[i]];
            if (button != watched) continue;
            // There is no wrapping: with ten rows, Up at index 0 and Down at index 9 fail their
            // bounds and are passed on. Moving the focus does not change the selected screen.
            if (key == Qt::Key_Up && i > 0) {
                rows_[order_[i - 1]]->setFocus(Qt::OtherFocusReason);
                return true;
            }
            if (key == Qt::Key_Down && i + 1 < order_.size()) {
                rows_[order_[i + 1]]->setFocus(Qt::OtherFocusReason);
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Goes through the clicked signal, so the keyboard selects a screen by the same
                // path as the mouse.
                button->click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SidebarView::render() {
    modeLabel_->setText(model_.modeLabel());
    configurationLabel_->setText(model_.configurationLabel());
    feedback_->setEnabled(model_.screens().hasSheet(SheetSlot::feedback));
    offline_->setVisible(!model_.isConnected());
    // Nothing new starts in a store that still holds another organization's data.
    runTest_->setEnabled(model_.workspaceState() != WorkspaceState::wipeFailed);
    if (connectorDot_) connectorDot_->setOn(model_.connectorListening());
    // The rows are checkable but not in an exclusive group, so this loop is what clears the mark
    // of the row selected before.
    for (const auto& [item, button] : rows_) button->setChecked(item == model_.selectedItem());
    const auto update = model_.availableUpdate();
    // An update alone is not enough to show the card; the model must also have a coordinator for
    // it. The text is set only when there is a version to read, so a hidden card may keep an old
    // one.
    updateCard_->setVisible(update.has_value() && model_.hasUpdateCoordinator());
    if (update) {
        updateCard_->setText(localized("Update available") + QStringLiteral("\n") + QString::fromStdString(update->version));
        updateCard_->setToolTip(localized("A new version (%@) is available — click to update", std::vector<RunTextArg>{update->version}));
    }
}

} // namespace kelvora::ui
