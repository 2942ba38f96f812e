/*
 * Turns the checklist model into widgets and passes clicks back to it. The constructor lays out
 * the lasting parts, the header row, the body's slot and the error line, and rebuild() refreshes
 * them and replaces the whole body when the model emits changed(). Rows are not patched in place:
 * rowWidget() makes each one anew from its ToolchainRow, so state that must survive a change
 * belongs in the model. The coordinator at the end opens this view as a window through the window
 * registry, under one fixed kind.
 */
#include "ui/preflight/PreflightChecklistView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "domain/Platform.h"
#include "support/AppLogger.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/UiContext.h"
#include "ui/base/WindowRegistry.h"
#include "ui/login/LoginScreenParts.h"
#include "ui/settings/SettingsWidgets.h"

namespace kelvora::ui {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString fromText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QFont monospaced(TextStyle style) {
    QFont font = Theme::font(style);
    font.setFamily(QStringLiteral("monospace"));
    // The hint lets Qt fall back to another fixed-pitch font where no family of that name is
    // installed.
    font.setStyleHint(QFont::Monospace);
    return font;
}

// A link-styled button at its full size.
QPushButton* linkButton(const QString& title, const QString& objectName, bool secondary) {
    // Has no parent yet: the caller must add the button to a layout, which hands it to the widget
    // that layout belongs to.
    auto* button = new QPushButton(title);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(Theme::font(TextStyle::caption));
    // A fixed policy holds the button at its size hint, so a tight row takes the width from its
    // neighbours and not from the title.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The colour is looked up inside the callback, so each run reads the value current at that
    // moment.
    Theme::follow(button, [button, secondary] {
        Theme::setForeground(button, secondary ? Theme::style(Hierarchy::secondary) : Theme::color(NamedColor::accent));
    });
    return button;
}

// Stem of the object names in a row; the parts add suffixes such as ".detail", ".path" or ".hint"
// to it.
QString rowName(const ToolchainRow& row) { return QStringLiteral("environment.row.") + fromText(toRaw(row.kind)); }

} // namespace

// The widget pointers other than body_ have no initial value in the class, so all of them must be
// created before the first rebuild() uses them.
PreflightChecklistView::PreflightChecklistView(std::unique_ptr<PreflightChecklistModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    setObjectName("environment.checklist");
    auto* content = fillWithScrollingBody(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    auto* headerRow = new QHBoxLayout;
    header_ = styledLabel({}, TextStyle::caption, Hierarchy::secondary);
    header_->setObjectName("environment.header");
    header_->setWordWrap(false);
    headerRow->addWidget(header_);
    headerRow->addStretch(1);
    progress_ = new QProgressBar;
    progress_->setObjectName("environment.progress");
    // Equal bounds make Qt show a busy indicator without a percentage.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedWidth(60);
    headerRow->addWidget(progress_);
    rerun_ = new QPushButton(localized("Re-run checks"));
    rerun_->setObjectName("environment.rerun");
    connect(rerun_, &QPushButton::clicked, this, [this] { model_->rerunChecks(); });
    headerRow->addWidget(rerun_);
    column->addLayout(headerRow);

    // A layout of its own holds the body's place between the header and the error line, so a new
    // body added to it never lands below the error.
    bodyLayout_ = new QVBoxLayout;
    bodyLayout_->setSpacing(14);
    column->addLayout(bodyLayout_);
    error_ = colouredLabel({}, TextStyle::caption, NamedColor::red);
    error_->setObjectName("environment.pickerError");
    column->addWidget(error_);
    column->addStretch(1);

    // Connected before start(), so a change emitted while start() runs already redraws the view.
    // The rebuild() in between fills the window even if start() emits nothing.
    connect(model_.get(), &PreflightChecklistModel::changed, this, [this] { rebuild(); });
    rebuild();
    model_->start();
}

// model_ is a member and goes before the QWidget base deletes the child widgets, so nothing that
// runs during their deletion may reach for the model.
PreflightChecklistView::~PreflightChecklistView() = default;

void PreflightChecklistView::rebuild() {
    header_->setText(model_->headerText());
    progress_->setVisible(model_->isRefreshing());
    rerun_->setEnabled(!model_->isRefreshing());
    error_->setVisible(model_->pickerError().has_value());
    error_->setText(model_->pickerError().value_or(QString()));

    // Deletion is deferred because a rebuild can start from a click inside the old body, for
    // example toggle() on a section header; deleting at once would destroy the button while its
    // signal is still being delivered. body_ moves on to the new widget right away.
    if (body_) body_->deleteLater();
    body_ = new QWidget;
    bodyLayout_->addWidget(body_);
    auto* layout = new QVBoxLayout(body_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    // Without a snapshot the body is the loading line alone. The header, progress and error were
    // set above, so they stay current in this case too.
    if (!model_->snapshot()) {
        auto* loading = styledLabel(localized("Loading…"), TextStyle::body, Hierarchy::secondary);
        loading->setObjectName("environment.loading");
        layout->addWidget(loading);
        return;
    }
    for (const auto& section : model_->sections()) {
        const QString name = QStringLiteral("environment.section.") + fromText(toRaw(section.platform));
        auto* header = new QToolButton;
        header->setObjectName(name);
        header->setAutoRaise(true);
        header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        header->setIcon(Icons::icon(section.expanded ? "chevron.down" : "chevron.right", Theme::style(Hierarchy::secondary),
                                    TextStyle::caption));
        header->setText(section.name);
        header->setFont(Theme::font(TextStyle::headline));
        auto* headerRow = new QHBoxLayout;
        headerRow->setContentsMargins(0, 4, 0, 4);
        headerRow->addWidget(header);
        auto* status = colouredLabel(section.status, TextStyle::caption, section.ready ? NamedColor::green : NamedColor::red);
        status->setObjectName(name + QStringLiteral(".status"));
        status->setWordWrap(false);
        headerRow->addWidget(status);
        headerRow->addStretch(1);
        layout->addLayout(headerRow);
        // The platform is captured by value: section refers into a temporary vector that is gone
        // by the time of a click.
        connect(header, &QToolButton::clicked, this, [this, platform = section.platform] { model_->toggle(platform); });
        // A collapsed section keeps its header and coloured status, so a failure shows without
        // expanding it; its row widgets are not built at all.
        if (!section.expanded) continue;
        auto* rows = new QVBoxLayout;
        rows->setContentsMargins(0, 6, 0, 0);
        rows->setSpacing(12);
        for (const auto& row : section.rows) rows->addWidget(rowWidget(row));
        layout->addLayout(rows);
    }
}

// Puts the icon at the left and a column of lines beside it: title, failure reason, path,
// explanation, hint, warning. Lines that do not apply are left out. The result has no parent until
// the caller adds it to a layout.
QWidget* PreflightChecklistView::rowWidget(const ToolchainRow& row) {
    const QString name = rowName(row);
    auto* widget = new QWidget;
    widget->setObjectName(name);
    auto* line = new QHBoxLayout(widget);
    line->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel;
    icon->setFixedWidth(18);
    const auto colour = Theme::color(row.isOk ? NamedColor::green : NamedColor::red);
    icon->setPixmap(Icons::icon(row.isOk ? "checkmark.circle.fill" : "xmark.circle.fill", colour, 14).pixmap(14, 14));
    icon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    icon->setContentsMargins(0, 2, 0, 0);
    line->addWidget(icon, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    line->addLayout(lines, 1);

    auto* title = new QHBoxLayout;
    auto* kindName = styledLabel(localized(displayName(row.kind)), TextStyle::callout, Hierarchy::primary);
    kindName->setWordWrap(false);
    if (PreflightChecklistModel::monospacedTitle(row.kind)) kindName->setFont(monospaced(TextStyle::callout));
    title->addWidget(kindName);
    // A failure's reason says what to install or choose: it is read whole, wrapped under the
    // title; a passing row's detail (a version) fits the title line.
    QLabel* failure = nullptr;
    if (PreflightChecklistModel::showsDetail(row.kind) && row.isOk) {
        auto* detail = styledLabel({}, TextStyle::caption, Hierarchy::secondary);
        detail->setObjectName(name + QStringLiteral(".detail"));
        detail->setWordWrap(false);
        const QString text = QString::fromStdString(row.displayDetail());
        detail->setToolTip(text);
        // The text is cut to 260 pixels, measured in the label's own font; a shorter one comes
        // back unchanged. The tooltip holds the whole text either way.
        detail->setText(detail->fontMetrics().elidedText(text, Qt::ElideRight, 260));
        title->addWidget(detail, 1);
    } else {
        // A kind that shows no detail also lands in this branch, passing or not: failure stays
        // null and the title line gets only the stretch.
        if (PreflightChecklistModel::showsDetail(row.kind)) {
            failure = colouredLabel(QString::fromStdString(row.displayDetail()), TextStyle::caption, NamedColor::red);
            failure->setObjectName(name + QStringLiteral(".detail"));
            failure->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
        // Pushes the action buttons to the right edge; in the branch above, the detail's stretch
        // factor does the same.
        title->addStretch(1);
    }
    for (const auto& action : PreflightChecklistModel::actions(row)) {
        const bool secondary = action.kind == PreflightChecklistModel::ActionKind::useAutoDetection;
        // The suffix is the enum's number, so change gives ".action.0", useAutoDetection
        // ".action.1" and remedy ".action.2". Reordering ActionKind renames the buttons.
        auto* button = linkButton(action.title, name + QStringLiteral(".action.") + QString::number(static_cast<int>(action.kind)),
                                  secondary);
        // The row is captured by copy, since the reference does not outlive the rebuild. window()
        // is asked at the click, so a panel gets the top-level window as its parent.
        connect(button, &QPushButton::clicked, this,
                [this, row, kind = action.kind] { model_->runAction(row, kind, window()); });
        title->addWidget(button);
    }
    lines->addLayout(title);
    // Added only after the title layout, which puts the reason beneath the title although the
    // label was made earlier.
    if (failure) lines->addWidget(failure);

    if (row.resolvedPath) {
        auto* pathRow = new QHBoxLayout;
        // Read-only and frameless: selectable, and the end of a long path stays in view.
        auto* path = new QLineEdit(QString::fromStdString(*row.resolvedPath));
        path->setObjectName(name + QStringLiteral(".path"));
        path->setReadOnly(true);
        path->setFrame(false);
        path->setFont(monospaced(TextStyle::caption));
        path->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
        path->setCursorPosition(path->text().size());
        Theme::follow(path, [path] { Theme::setForeground(path, Theme::style(Hierarchy::secondary)); });
        pathRow->addWidget(path, 1);
        // The source is shown only next to a path: a row with a source but no resolved path shows
        // neither.
        if (row.pathSource) {
            auto* source = styledLabel(PreflightChecklistModel::sourceLabel(*row.pathSource), TextStyle::caption,
                                       Hierarchy::tertiary);
            source->setObjectName(name + QStringLiteral(".source"));
            source->setWordWrap(false);
            pathRow->addWidget(source);
        }
        lines->addLayout(pathRow);
    }

    auto* explanationRow = new QHBoxLayout;
    explanationRow->addWidget(styledLabel(localized(explanation(row.kind)), TextStyle::caption, Hierarchy::tertiary), 1);
    if (documentationURL(row.kind)) {
        auto* docs = linkButton(localized("Documentation"), name + QStringLiteral(".documentation"), false);
        connect(docs, &QPushButton::clicked, this, [this, kind = row.kind] { model_->openDocumentation(kind); });
        explanationRow->addWidget(docs, 0, Qt::AlignTop);
    }
    lines->addLayout(explanationRow);

    // The hint and the warning are tested separately, so a row may show both, one or neither.
    if (const auto hint = PreflightChecklistModel::hintLine(row)) {
        auto* label = colouredLabel(*hint, TextStyle::caption, NamedColor::red);
        label->setObjectName(name + QStringLiteral(".hint"));
        lines->addWidget(label);
    }
    if (const auto warning = model_->warningLine(row)) {
        auto* warningRow = new QHBoxLayout;
        auto* triangle = new QLabel;
        triangle->setPixmap(
            Icons::icon("exclamationmark.triangle.fill", Theme::color(NamedColor::orange), 12).pixmap(12, 12));
        warningRow->addWidget(triangle, 0, Qt::AlignTop);
        auto* label = styledLabel(*warning, TextStyle::caption, Hierarchy::secondary);
        label->setObjectName(name + QStringLiteral(".warning"));
        warningRow->addWidget(label, 1);
        lines->addLayout(warningRow);
    }
    return widget;
}

// Keeps references only, and hands them to the model of each window it opens, so all three objects
// must outlive the coordinator and those windows.
EnvironmentWindowCoordinator::EnvironmentWindowCoordinator(ToolchainAvailability& availability, UiContext& context,
                                                           AppLauncher& apps)
    : availability_(availability), context_(context), apps_(apps) {}

EnvironmentWindowCoordinator::~EnvironmentWindowCoordinator() = default;

// Gives what the registry holds, or null if it holds nothing. Visibility is not checked, so the
// result may be a closed window that still awaits deletion.
QWidget* EnvironmentWindowCoordinator::window() const { return context_.windows().find(windowKind, {}); }

void EnvironmentWindowCoordinator::showWindow() {
    const AppLogger logger("EnvironmentWindowCoordinator");
    auto& windows = context_.windows();
    if (QWidget* open = windows.find(windowKind, {})) {
        if (open->isVisible()) {
            // The window exists already, so the builder is left empty.
            windows.open(windowKind, {}, {});
            logger.debug("Environment window brought to front");
            return;
        }
        // Closed, its deletion still queued: never shown again.
        delete open;
    }
    // The view is made without a parent, which makes it a top-level window. It gets a model of its
    // own, so section expansion and the picker error start afresh with each new window.
    windows.open(windowKind, {}, [this]() -> QWidget* {
        auto* window = new PreflightChecklistView(std::make_unique<PreflightChecklistModel>(availability_, context_, apps_));
        window->setObjectName("environmentWindow");
        window->setWindowTitle(localized("Environment"));
        window->setMinimumSize(520, 400);
        window->resize(660, 520);
        // Comes after resize(), as the centred position depends on the final size.
        centreOnScreen(window);
        return window;
    });
    logger.info("Opened Environment window");
}

} // namespace kelvora::ui
