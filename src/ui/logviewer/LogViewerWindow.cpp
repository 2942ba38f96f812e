/*
 * Builds a log viewer window as a column of bands, two filter bars, a toolbar and the table, and
 * ties them to a view model that holds the state. User input goes from the widgets to the model
 * through the connections made in bind(). The model answers with signals, on which refresh() and
 * refreshFields() copy its state back and animateSecondBar() opens or closes the second bar. The
 * build functions fill the member pointers that bind() and refresh() dereference, so they have to
 * run first.
 */
#include "ui/logviewer/LogViewerWindow.h"

#include <functional>

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "ui/base/Icons.h"
#include "ui/base/Theme.h"
#include "ui/logviewer/LogLineTableModel.h"
#include "ui/logviewer/LogViewerCellProvider.h"
#include "ui/logviewer/LogViewerTableView.h"
#include "ui/logviewer/LogViewerViewModel.h"

namespace kelvora::ui {

namespace {

constexpr int animationMs = 150;

// The colours below are read again at each light/dark switch while the window is open.
QWidget* tintedBar(QWidget* parent, double greenOpacity, const char* name) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QString::fromLatin1(name));
    // Without auto-fill a plain child widget does not paint its Window colour, and the tint set
    // below would not be seen.
    bar->setAutoFillBackground(true);
    Theme::follow(bar, [bar, greenOpacity] {
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, Theme::color(NamedColor::green, greenOpacity));
        bar->setPalette(palette);
    });
    return bar;
}

// The style is looked up inside the callback instead of being captured, so that a theme switch
// picks up the new colour.
void followForeground(QWidget* widget, Hierarchy hierarchy) {
    Theme::follow(widget, [widget, hierarchy] { Theme::setForeground(widget, Theme::style(hierarchy)); });
}

// `tint`, or the primary text colour when none is given.
void followIcon(QAbstractButton* button, const char* symbol, int size, std::function<QColor()> tint) {
    // The tint is a function, not a colour, so it can give a different answer at each theme
    // switch. Just the pointer of `symbol` is captured: callers must pass text that outlives the
    // button, such as a string literal.
    Theme::follow(button, [button, symbol, size, tint = std::move(tint)] {
        button->setIcon(Icons::icon(symbol, tint ? tint() : Theme::style(Hierarchy::primary), size));
    });
}

QFont monospaced(int points) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The size is applied in pixels, not typographic points, so 13 gives 13-pixel text whatever
    // the screen's logical DPI.
    font.setPixelSize(points);
    return font;
}

// `enabled` is just the starting state. For the export and line-step buttons refresh() sets it
// again from the model; the others keep the value given here.
QPushButton* smallButton(QWidget* parent, const char* name, const QString& title, const char* symbol, bool enabled,
                         std::function<QColor()> tint = {}) {
    auto* button = new QPushButton(title, parent);
    button->setObjectName(QString::fromLatin1(name));
    QFont font = button->font();
    font.setPixelSize(12);
    button->setFont(font);
    followIcon(button, symbol, 14, std::move(tint));
    button->setAccessibleName(title);
    button->setEnabled(enabled);
    // Hidden buttons keep their place in the row.
    QSizePolicy policy = button->sizePolicy();
    // This matters for Previous Line and Next Line, which come and go with the model's state:
    // without it First Line and Last Line would slide sideways under the pointer.
    policy.setRetainSizeWhenHidden(true);
    button->setSizePolicy(policy);
    return button;
}

// Icon-only button, so the description serves as both tooltip and accessible name. Unlike
// smallButton() it does not retain its size when hidden, so its neighbours take up the room.
QToolButton* barButton(QWidget* parent, const char* name, const QString& description) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    followIcon(button, "xmark.circle.fill", 16, [] { return Theme::style(Hierarchy::secondary); });
    button->setFixedSize(24, 24);
    button->setAccessibleName(description);
    button->setToolTip(description);
    return button;
}

} // namespace

// The model is created in the initialiser list because the cell provider, the table and bind()
// below all use it.
LogViewerWindow::LogViewerWindow(const Uuid& viewerSessionId, const QString& title,
                                 const LogLineRepositoryProtocol& repository, UiContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(new LogViewerViewModel(viewerSessionId, repository, context, this)) {
    setObjectName(QStringLiteral("logViewer.window"));
    setWindowTitle(title);
    setMinimumSize(500, 300);
    resize(900, 600);

    auto* root = new QWidget(this);
    root->setObjectName(QStringLiteral("logViewer.rootView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(root);
    auto* bands = new QVBoxLayout(root);
    bands->setContentsMargins(0, 0, 0, 0);
    bands->setSpacing(0);
    // The order of these calls is the order of the bands on screen. They also create the widgets
    // behind the member pointers, which have no null checks later on.
    bands->addWidget(buildFilterBar());
    bands->addWidget(buildSecondFilterBar());
    bands->addWidget(buildToolbar());

    cells_ = new LogViewerCellProvider(model_->appliedFilters(), this);
    table_ = new LogViewerTableView(root);
    table_->setLines(model_->lines(), cells_);
    // The stretch of 1 gives the table the height the fixed bands leave. At the initial 600 that
    // is 600 - 41 - 33 = 526 with the second bar closed, and 526 - 37 = 489 with it open.
    bands->addWidget(table_, 1);

    // A QShortcut on the window works wherever the focus is inside it. Selecting the text lets the
    // next keystroke replace the old filter instead of adding to it.
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        filterField_->setFocus(Qt::ShortcutFocusReason);
        filterField_->selectAll();
    });
    // The signals report later changes only, so one refresh() by hand copies the model's starting
    // state into the widgets.
    bind();
    refresh();
}

// The raw pointers need no deletes: the widgets and the animation have Qt parents within this
// window and go with it.
LogViewerWindow::~LogViewerWindow() = default;

QWidget* LogViewerWindow::buildFilterBar() {
    auto* bar = tintedBar(this, 0.15, "logViewer.filterBar");
    bar->setFixedHeight(filterBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 0, 8, 0);
    row->setSpacing(0);
    auto* icon = new QLabel(bar);
    // A pixmap has its colour baked in, so it is drawn anew at each theme switch instead of being
    // set once.
    Theme::follow(icon, [icon] {
        icon->setPixmap(Icons::pixmap("line.3.horizontal.decrease.circle", Theme::style(Hierarchy::secondary), 18));
    });
    icon->setFixedSize(18, 18);
    filterField_ = new QLineEdit(bar);
    filterField_->setObjectName(QStringLiteral("logViewer.filterField"));
    filterField_->setPlaceholderText(QStringLiteral("Filter lines…"));
    filterField_->setFont(monospaced(13));
    filterField_->setFixedHeight(24);
    countLabel_ = new QLabel(QStringLiteral("0 / 0 lines"), bar);
    countLabel_->setObjectName(QStringLiteral("logViewer.countLabel"));
    countLabel_->setFont(Theme::font(TextStyle::caption));
    // The minimum width keeps the filter field from resizing as the count gains or loses digits,
    // as long as the text fits in 100 pixels.
    countLabel_->setMinimumWidth(100);
    followForeground(countLabel_, Hierarchy::secondary);
    clearButton_ = barButton(bar, "logViewer.clearButton", QStringLiteral("Clear"));
    // Hidden until refresh() finds that the model wants it. While hidden it takes no width, and
    // the field, having the row's stretch, grows by its 24 pixels.
    clearButton_->hide();
    row->addWidget(icon);
    row->addSpacing(8);
    row->addWidget(filterField_, 1);
    row->addSpacing(12);
    row->addWidget(countLabel_);
    row->addSpacing(4);
    row->addWidget(clearButton_);
    return bar;
}

QWidget* LogViewerWindow::buildSecondFilterBar() {
    filterBar2_ = tintedBar(this, 0.1, "logViewer.filterBar2");
    // Starts closed, in step with the initial secondBarTarget_ of 0. Hiding it as well as giving
    // it no height keeps its field and button out of the tab order.
    filterBar2_->setFixedHeight(0);
    filterBar2_->hide();
    auto* row = new QHBoxLayout(filterBar2_);
    row->setContentsMargins(14, 0, 8, 0);
    row->setSpacing(8);
    auto* label = new QLabel(QStringLiteral("AND"), filterBar2_);
    QFont bold = Theme::font(TextStyle::caption, QFont::Bold);
    label->setFont(bold);
    followForeground(label, Hierarchy::secondary);
    filterField2_ = new QLineEdit(filterBar2_);
    filterField2_->setObjectName(QStringLiteral("logViewer.filterField2"));
    filterField2_->setPlaceholderText(QStringLiteral("Second filter…"));
    filterField2_->setFont(monospaced(13));
    filterField2_->setFixedHeight(24);
    dismissFilter2Button_ = barButton(filterBar2_, "logViewer.dismissFilter2Button", QStringLiteral("Remove filter"));
    row->addWidget(label);
    row->addWidget(filterField2_, 1);
    row->addWidget(dismissFilter2Button_);
    return filterBar2_;
}

// Rows and separator share the fixed height of the bar: the separator takes its own line at the
// bottom and the row of controls gets the rest.
QWidget* LogViewerWindow::buildToolbar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("logViewer.toolbar"));
    bar->setFixedHeight(toolbarHeight);
    bar->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(0);
    exportButton_ = smallButton(bar, "logViewer.exportSelectionButton", QStringLiteral("Export Selection"),
                                "square.and.arrow.up", false);
    // Stays enabled: refresh() does not touch this button, so a click can reach the model at any
    // time.
    exceptionButton_ = smallButton(bar, "logViewer.exceptionFilterButton", QStringLiteral("Exception"),
                                   "exclamationmark.triangle", true,
                                   [] { return Theme::color(NamedColor::orange); });
    auto* goLineLabel = new QLabel(QStringLiteral("Go line"), bar);
    goLineLabel->setFont(Theme::font(TextStyle::caption));
    followForeground(goLineLabel, Hierarchy::secondary);
    goLineField_ = new QLineEdit(bar);
    goLineField_->setObjectName(QStringLiteral("logViewer.goLineInput"));
    goLineField_->setPlaceholderText(QStringLiteral("#"));
    goLineField_->setFont(monospaced(12));
    goLineField_->setAlignment(Qt::AlignCenter);
    goLineField_->setFixedSize(64, 22);
    previousLineButton_ =
        smallButton(bar, "logViewer.previousLineButton", QStringLiteral("Previous Line"), "chevron.up", false);
    nextLineButton_ = smallButton(bar, "logViewer.nextLineButton", QStringLiteral("Next Line"), "chevron.down", false);
    // Hidden from the start but still holding their places, as smallButton() sets the retain flag.
    // refresh() shows both together and enables them separately.
    previousLineButton_->hide();
    nextLineButton_->hide();
    goFirstButton_ = smallButton(bar, "logViewer.goFirstLineButton", QStringLiteral("First Line"), "arrow.up.to.line", true);
    goLastButton_ = smallButton(bar, "logViewer.goLastLineButton", QStringLiteral("Last Line"), "arrow.down.to.line", true);
    progress_ = new QProgressBar(bar);
    progress_->setObjectName(QStringLiteral("logViewer.navigationProgressIndicator"));
    // Equal minimum and maximum turn the bar into a busy indicator without a percentage, so
    // nothing has to feed it values.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedSize(90, 12);
    progress_->hide();

    row->addWidget(exportButton_);
    row->addSpacing(12);
    row->addWidget(exceptionButton_);
    row->addSpacing(20);
    row->addWidget(goLineLabel);
    row->addSpacing(4);
    row->addWidget(goLineField_);
    row->addSpacing(12);
    row->addWidget(previousLineButton_);
    row->addSpacing(8);
    row->addWidget(nextLineButton_);
    row->addSpacing(12);
    row->addWidget(goFirstButton_);
    row->addSpacing(8);
    row->addWidget(goLastButton_);
    row->addSpacing(10);
    row->addWidget(progress_);
    // The closing stretch takes the spare width and keeps the controls packed to the left when the
    // window is widened.
    row->addStretch(1);
    column->addLayout(row, 1);
    auto* separator = new QFrame(bar);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    column->addWidget(separator);
    return bar;
}

// Called once, from the constructor. A second call would connect everything twice, and one click
// would then act twice. The lambdas hold a reference to the model itself, not to the local name,
// so they stay valid after this returns.
void LogViewerWindow::bind() {
    auto& m = *model_;
    // textEdited fires for the user's typing but not for setText(). That keeps refreshFields()
    // from sending the model's own text back to it as if it had been typed.
    connect(filterField_, &QLineEdit::textEdited, this, [&m](const QString& text) { m.setFilterText(text); });
    connect(filterField2_, &QLineEdit::textEdited, this, [&m](const QString& text) { m.setFilter2Text(text); });
    connect(goLineField_, &QLineEdit::textEdited, this, [&m](const QString& text) { m.setGoLineText(text); });
    connect(clearButton_, &QToolButton::clicked, this, [&m] { m.clearFilter(); });
    connect(dismissFilter2Button_, &QToolButton::clicked, this, [&m] { m.dismissSecondFilter(); });
    connect(exceptionButton_, &QPushButton::clicked, this, [&m] { m.triggerExceptionFilter(); });
    connect(goFirstButton_, &QPushButton::clicked, this, [&m] { m.goFirstLine(); });
    connect(goLastButton_, &QPushButton::clicked, this, [&m] { m.goLastLine(); });
    connect(previousLineButton_, &QPushButton::clicked, this, [&m] { m.goToPreviousLine(); });
    connect(nextLineButton_, &QPushButton::clicked, this, [&m] { m.goToNextLine(); });
    // The title is read at the click, so an export uses the one the window has at that moment.
    connect(exportButton_, &QPushButton::clicked, this, [this] { model_->exportSelection(this, windowTitle()); });

    connect(table_, &LogViewerTableView::selectedRowsChanged, this,
            [&m](const std::vector<std::int64_t>& rows) { m.setSelectedRows(rows); });
    connect(table_, &LogViewerTableView::nearBottom, this, [&m] { m.scrolledNearBottom(); });

    // Field texts have a signal of their own, so an ordinary state change, such as a new count,
    // leaves the fields alone while the user types.
    connect(&m, &LogViewerViewModel::stateChanged, this, [this] { refresh(); });
    connect(&m, &LogViewerViewModel::fieldsChanged, this, [this] { refreshFields(); });
    connect(&m, &LogViewerViewModel::secondBarShownChanged, this, [this](bool shown) { animateSecondBar(shown); });
    connect(&m, &LogViewerViewModel::scrollToRowRequested, this,
            [this](int row, bool alignBottom) { table_->scrollToRowAligned(row, alignBottom); });
    connect(&m, &LogViewerViewModel::exportFailed, this, [this](const QString& description) {
        auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Export Failed"), QStringLiteral("Export Failed"),
                                    QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("logViewer.exportFailedAlert"));
        box->setInformativeText(description);
        // open() returns at once and the box lives on after this lambda, so it has to delete
        // itself when closed. Window modality blocks this viewer while other viewer windows stay
        // usable.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        box->open();
    });
}

// setText() moves the cursor to the end and drops the selection, hence the comparisons. If the
// user inserts a letter in the middle of a word and the model holds that same text, the field is
// left as it is and the cursor stays in place.
void LogViewerWindow::refreshFields() {
    const auto& m = *model_;
    if (filterField_->text() != m.filterText()) filterField_->setText(m.filterText());
    if (filterField2_->text() != m.filter2Text()) filterField2_->setText(m.filter2Text());
    if (goLineField_->text() != m.goLineText()) goLineField_->setText(m.goLineText());
}

void LogViewerWindow::refresh() {
    const auto& m = *model_;
    countLabel_->setText(m.countLabel());
    clearButton_->setVisible(m.clearButtonVisible());
    exportButton_->setEnabled(m.exportEnabled());
    previousLineButton_->setVisible(m.lineButtonsVisible());
    nextLineButton_->setVisible(m.lineButtonsVisible());
    previousLineButton_->setEnabled(m.previousLineEnabled());
    nextLineButton_->setEnabled(m.nextLineEnabled());
    progress_->setVisible(m.progressVisible());
    table_->setAccessibleDescription(m.selectionAccessibilityValue());
    // Asks for a repaint of the visible rows. Qt merges several such requests into one paint, so
    // frequent refreshes stay cheap.
    table_->viewport()->update();
}

// Can be called again while the bar is still moving. The target is stored first, because the
// finished handler and secondBarTargetHeight() read it from the member.
void LogViewerWindow::animateSecondBar(bool shown) {
    secondBarTarget_ = shown ? secondFilterBarHeight : 0;
    // Shown before it grows, since a hidden widget gets no space in the layout. Closing works the
    // other way round: the bar is hidden at the end, once it has shrunk.
    if (shown) filterBar2_->show();
    // Created on first use and then reused, so the two handlers are connected once however often
    // the bar opens and closes.
    if (!secondBarAnimation_) {
        secondBarAnimation_ = new QVariantAnimation(this);
        secondBarAnimation_->setDuration(animationMs);
        connect(secondBarAnimation_, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { filterBar2_->setFixedHeight(value.toInt()); });
        connect(secondBarAnimation_, &QVariantAnimation::finished, this, [this] {
            // The handler reads the target of the latest call, not the one that created the
            // animation. It ends exactly on 37, or on 0 and then hidden.
            filterBar2_->setFixedHeight(secondBarTarget_);
            if (secondBarTarget_ == 0) filterBar2_->hide();
        });
    }
    // Stopping midway does not emit finished, so an interrupted closing cannot hide a bar that is
    // opening again.
    secondBarAnimation_->stop();
    // Starting from the present height avoids a jump on reversal. A bar caught at 20 while closing
    // runs from 20 to 37, not from 0, over the full 150 ms.
    secondBarAnimation_->setStartValue(filterBar2_->height());
    secondBarAnimation_->setEndValue(secondBarTarget_);
    secondBarAnimation_->start();
}

} // namespace kelvora::ui
