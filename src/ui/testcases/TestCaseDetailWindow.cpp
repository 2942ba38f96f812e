/*
 * Builds and runs the detail window of one test case: a header, a read-only step list painted by a
 * delegate, metadata and an action bar. build creates the widgets once; render copies the model's
 * state into them and ends in arrange, which lays out the bar for the current width. A change in
 * the list goes to the model's refresh, whose changed signal calls render again. Promote and the
 * lifecycle actions ask through confirm before they call the opener's callbacks.
 * TestCaseDetailWindow finds its windows by test case id, so opening and closing use the same key.
 */
#include "ui/testcases/TestCaseDetailWindow.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "domain/script/BrickCategory.h"
#include "domain/script/ModeSpan.h"
#include "domain/script/StepParameterEnums.h"
#include "support/FileUtil.h"
#include "ui/app/WindowLaunchers.h"
#include "ui/base/DesktopServices.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/Toast.h"
#include "ui/base/UiContext.h"
#include "ui/scripteditor/BrickCategoryStyle.h"
#include "ui/shared/CatalogDetailSupport.h"
#include "ui/shared/ModeSpanGutter.h"
#include "ui/shared/TestEntityStatusBadge.h"
#include "ui/testcases/AddTestCaseViewModel.h"
#include "ui/testcases/AddTestCaseWindow.h"
#include "ui/testcases/TestingViewModel.h"

namespace kelvora::ui {

namespace {

// Leaves 28 pixels after the 6 pixel margins at top and bottom, which paint splits into 14 for the
// name and 14 for the summary.
constexpr int previewRowHeight = 40;

// One read-only step row: lanes, number circle, icon, name and summary, policy pill, retries.
class StepPreviewDelegate : public QStyledItemDelegate {
public:
    // Keeps a reference, not a copy, so the model has to outlive the delegate; the destructor of
    // TestCaseDetailContent sees to that order.
    StepPreviewDelegate(const TestCaseDetailModel& model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), previewRowHeight};
    }

    // Reads the step from the model by row number; the view's items carry just a tooltip and an
    // accessible text. The row is filled from both ends: lanes, circle and icon move the left
    // edge, retries and the policy pill move the right edge, and the name and summary get what
    // remains between them.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto& steps = model_.previewSteps();
        const auto row = static_cast<std::size_t>(index.row());
        // A row beyond the model's steps paints nothing instead of reading past the end of the
        // vector.
        if (row >= steps.size()) return;
        const auto& step = steps[row];
        const auto& style = BrickCategoryStyle::of(descriptor(step.brickType).category);
        // Spans depend on the whole step list, not on this step alone, so they are computed from
        // all steps for every painted row. Any change to the steps can therefore change the lanes
        // of other rows too.
        const auto spans = ModeSpan::spans(steps);
        const auto lanes = ModeSpan::laneCount(spans);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->fillRect(option.rect, style.qcolor(0.04));
        QRect r = option.rect.adjusted(12, 6, -12, -6);
        if (lanes > 0) {
            const auto cells = ModeSpan::laneCells(static_cast<std::int64_t>(row), spans, lanes);
            // The gutter gets the full height of the row rather than the inset one, so that lanes
            // running through neighbouring rows meet without a gap. The content then starts 8
            // pixels right of the gutter.
            ModeSpanGutter::paint(*p, QRectF(r.left(), option.rect.top(), r.width(), option.rect.height()), cells);
            r.setLeft(r.left() + static_cast<int>(ModeSpanGutter::width(static_cast<std::size_t>(lanes))) + 8);
        }
        // QRect::right() is left + width - 1, which the offsets below build on. In a row starting
        // at 0 without lanes the circle covers 12 to 33, the icon starts at 41 and the text at 33
        // + 8 + 16 + 8 = 65.
        const QRect circle(r.left(), r.center().y() - 11, 22, 22);
        p->setPen(Qt::NoPen);
        p->setBrush(style.qcolor());
        p->drawEllipse(circle);
        QFont number = Theme::font(TextStyle::caption2, QFont::Bold);
        number.setStyleHint(QFont::Monospace);
        p->setFont(number);
        p->setPen(Qt::white);
        p->drawText(circle, Qt::AlignCenter, QString::number(row + 1));
        const int iconSize = 16;
        p->drawPixmap(circle.right() + 8, r.center().y() - iconSize / 2,
                      Icons::pixmap(descriptor(step.brickType).icon, style.qcolor(), iconSize));
        // The free right edge. Each optional mark is drawn against it and then moves it left by
        // its own width plus 8, so a missing mark leaves no hole: with the edge at 500, a 20 pixel
        // retry mark moves it to 472 and the pill ends there.
        int right = r.right();
        const QFont tiny = Theme::font(TextStyle::caption2);
        if (step.retryCount >= 1) {
            const QString retries = QStringLiteral("↺ %1").arg(step.retryCount);
            p->setFont(tiny);
            p->setPen(Theme::style(Hierarchy::secondary));
            // The arrow may come from a fallback font whose ink reaches past its advance.
            const QFontMetrics metrics(tiny);
            const int width = std::max(metrics.horizontalAdvance(retries), metrics.boundingRect(retries).width()) + 1;
            p->drawText(QRect(right - width, r.top(), width, r.height()),
                        Qt::AlignVCenter | Qt::AlignRight | Qt::TextDontClip, retries);
            right -= width + 8;
        }
        // finishSession is the one policy drawn without a pill; ignore gets a yellow one and any
        // other policy an orange one. The 10 pixels added to the text width are its side padding,
        // 5 on each side.
        if (step.failurePolicy != FailurePolicy::finishSession) {
            const QColor color = Theme::color(step.failurePolicy == FailurePolicy::ignore ? NamedColor::yellow
                                                                                          : NamedColor::orange);
            const QString text = QString::fromStdString(displayName(step.failurePolicy));
            const int width = QFontMetrics(tiny).horizontalAdvance(text) + 10;
            const QRectF pill(right - width, r.center().y() - 8, width, 16);
            QPainterPath path;
            path.addRoundedRect(pill, 3, 3);
            QColor fill = color;
            fill.setAlphaF(0.2);
            p->fillPath(path, fill);
            p->setFont(tiny);
            p->setPen(color);
            p->drawText(pill, Qt::AlignCenter, text);
            right -= width + 8;
        }
        const int textLeft = circle.right() + 8 + iconSize + 8;
        // In a narrow row the marks can reach past the start of the text; the width is then held
        // at 0 instead of turning negative.
        const QRect text(textLeft, r.top(), std::max(0, right - textLeft), r.height());
        const auto subtitle = step.stepSubtitle();
        p->setFont(Theme::font(TextStyle::callout));
        p->setPen(Theme::style(Hierarchy::primary));
        const QString name = QString::fromStdString(displayName(step.brickType));
        // Without a summary the name is centred in the full height. With one, the name sits at the
        // bottom of the upper half and the summary at the top of the lower half, so the two lines
        // meet in the middle. Just the summary is elided.
        if (!subtitle) {
            p->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, name);
        } else {
            p->drawText(text.adjusted(0, 0, 0, -text.height() / 2), Qt::AlignBottom | Qt::AlignLeft, name);
            p->setFont(tiny);
            p->setPen(Theme::style(Hierarchy::secondary));
            p->drawText(text.adjusted(0, text.height() / 2, 0, 0), Qt::AlignTop | Qt::AlignLeft,
                        QFontMetrics(tiny).elidedText(QString::fromStdString(*subtitle), Qt::ElideRight, text.width()));
        }
        p->restore();
    }

private:
    const TestCaseDetailModel& model_;
};

// Returns a button without a parent; the caller has to put it in a layout or give it one. The
// colour is looked up inside the callback, not captured, so every run of it draws the icon in the
// theme's current tint.
QToolButton* detailButton(const QString& text, const char* symbol, const char* name, NamedColor tint) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Theme::follow(button, [button, symbol, tint] {
        button->setIcon(Icons::icon(symbol, Theme::color(tint), TextStyle::body));
    });
    return button;
}

QLabel* metadataLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(Theme::font(TextStyle::callout, QFont::Medium));
    Theme::follow(label, [label] { Theme::setForeground(label, Theme::style(Hierarchy::secondary)); });
    return label;
}

QFrame* detailDivider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

} // namespace

// A press on the title or the description that may become a long press.
struct TestCaseDetailContent::Press {
    // A QPointer, so a label deleted while the timer runs reads as null in the timeout handler.
    QPointer<QLabel> label;
    QPoint origin;
    QTimer timer;
};

// The order matters: the press timer is set up before build installs the event filter that starts
// it, and render comes after build because it writes to the widgets created there. The first
// render is called directly, since the model emits changed on a later refresh and not from its
// constructor.
TestCaseDetailContent::TestCaseDetailContent(std::unique_ptr<TestCaseDetailModel> model, TestCaseDetailOptions options,
                                             UiContext& context, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), options_(std::move(options)), context_(context),
      press_(std::make_unique<Press>()) {
    setObjectName("testCaseDetail");
    setMinimumSize(TestCaseDetailWindow::size);
    // One press copies once: without single shot the timer would fire again and again while the
    // button is held down.
    press_->timer.setSingleShot(true);
    press_->timer.setInterval(longPress);
    connect(&press_->timer, &QTimer::timeout, this, [this] {
        if (press_->label) copyToPasteboard(press_->label->text().toStdString());
    });
    build();
    connect(model_.get(), &TestCaseDetailModel::changed, this, [this] { render(); });
    if (options_.list) {
        // The id is captured by value and looked up on each change of the list, so no reference
        // into the list is kept. A lookup without a result leaves the shown record as it is,
        // because refresh ignores an empty one.
        const auto id = model_->testCase().id;
        connect(options_.list, &TestingViewModel::changed, this,
                [this, id] { model_->refresh(options_.list->testCase(id)); });
    }
    render();
}

// Members are destroyed before the QWidget base class deletes the child widgets. Left to that
// order, the view and its delegate would still exist after model_ is gone, with a dangling
// reference to it. The delegate is a child of the view and goes with it.
TestCaseDetailContent::~TestCaseDetailContent() {
    // The preview's delegate reads the model: the widgets go first.
    delete preview_;
    preview_ = nullptr;
}

QSize TestCaseDetailContent::sizeHint() const { return TestCaseDetailWindow::size; }

// Runs once, from the constructor, and sets up what does not depend on the record: widgets,
// layouts, object names and connections. Texts, visibility and enabled states that follow the
// record are set in render, so a new field needs its widget here and its value there.
void TestCaseDetailContent::build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QVBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->setSpacing(6);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    title_ = new QLabel;
    title_->setObjectName("testCaseDetail.title");
    // Titles and descriptions are entered text: with plain text format a title such as "<b>x</b>"
    // shows its characters instead of being read as markup, and the copied text matches what is on
    // screen.
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    title_->setFont(Theme::font(TextStyle::title2, QFont::DemiBold));
    titleRow->addWidget(title_, 1);
    badge_ = new TestEntityStatusBadge(model_->testCase().status());
    titleRow->addWidget(badge_, 0, Qt::AlignTop);
    header->addLayout(titleRow);
    description_ = new QLabel;
    description_->setObjectName("testCaseDetail.description");
    description_->setTextFormat(Qt::PlainText);
    description_->setWordWrap(true);
    Theme::follow(description_, [this] { Theme::setForeground(description_, Theme::style(Hierarchy::secondary)); });
    header->addWidget(description_);
    for (auto* label : {title_, description_}) {
        // QLabel has no signal for a press, so the filter watches the mouse events of both labels
        // and eventFilter turns a long hold into a copy. The context menu offers the same copy.
        label->installEventFilter(this);
        label->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(label, &QLabel::customContextMenuRequested, this, [this, label](const QPoint& at) {
            auto* menu = new QMenu(this);
            // The menu is made anew for each request and popup returns at once, so it has to
            // delete itself when it closes. Otherwise the menus would pile up as children until
            // the window goes.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->setObjectName("testCaseDetail.copyMenu");
            connect(menu->addAction(localized("Copy")), &QAction::triggered, this,
                    [this, label] { copyToPasteboard(label->text().toStdString()); });
            menu->popup(label->mapToGlobal(at));
        });
    }
    column->addLayout(header);
    column->addWidget(detailDivider());

    unreadable_ = new QLabel;
    unreadable_->setObjectName("testCaseDetail.unreadable");
    unreadable_->setTextFormat(Qt::PlainText);
    unreadable_->setWordWrap(true);
    unreadable_->setContentsMargins(12, 8, 12, 0);
    Theme::follow(unreadable_, [label = unreadable_] { Theme::setForeground(label, Theme::color(NamedColor::orange)); });
    column->addWidget(unreadable_);
    auto* items = new QStandardItemModel(this);
    preview_ = new QListView;
    preview_->setObjectName("testCaseDetail.preview");
    preview_->setModel(items);
    preview_->setItemDelegate(new StepPreviewDelegate(*model_, preview_));
    preview_->setSelectionMode(QAbstractItemView::NoSelection);
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view measure one row and reuse the size for the rest. This holds because the
    // delegate gives every row the same height; a row height that depends on the step would need
    // this switched off.
    preview_->setUniformItemSizes(true);
    preview_->setFrameShape(QFrame::NoFrame);
    // No space between rows, so the tinted backgrounds and the mode lanes run on from one step to
    // the next.
    preview_->setSpacing(0);
    column->addWidget(preview_, 1);
    auto* exportRow = new QHBoxLayout;
    exportRow->setContentsMargins(12, 10, 12, 4);
    export_ = detailButton(localized("testCase.export.button"), "square.and.arrow.up", "testCaseDetail.export",
                           NamedColor::accent);
    export_->setToolTip(localized("testCase.export.button.help"));
    connect(export_, &QToolButton::clicked, this, [this] { exportTestCase(); });
    exportRow->addWidget(export_);
    exportRow->addStretch(1);
    column->addLayout(exportRow);
    column->addWidget(detailDivider());

    auto* metadata = new QGridLayout;
    metadata->setContentsMargins(16, 16, 16, 16);
    metadata->setVerticalSpacing(6);
    metadata->setHorizontalSpacing(12);
    metadata->addWidget(metadataLabel(localized("Application")), 0, 0);
    // The application name has two widgets in one cell: this button when it can be opened, and the
    // label below when it is text only. render shows at most one of them.
    application_ = new QToolButton;
    application_->setObjectName("testCaseDetail.application");
    application_->setAutoRaise(true);
    application_->setCursor(Qt::PointingHandCursor);
    application_->setToolTip(localized("Open application details"));
    connect(application_, &QToolButton::clicked, this, [this] {
        // The record is read at the click, not captured here, so after a refresh the button opens
        // the application of the current record.
        const auto& c = model_->testCase();
        if (c.applicationId && model_->actions().onOpenApplication) model_->actions().onOpenApplication(*c.applicationId);
    });
    applicationText_ = new QLabel;
    applicationText_->setObjectName("testCaseDetail.applicationName");
    auto* applicationCell = new QHBoxLayout;
    applicationCell->addWidget(application_);
    applicationCell->addWidget(applicationText_);
    applicationCell->addStretch(1);
    metadata->addLayout(applicationCell, 0, 1);
    metadata->addWidget(metadataLabel(localized("Created")), 1, 0);
    created_ = new QLabel;
    created_->setObjectName("testCaseDetail.created");
    metadata->addWidget(created_, 1, 1);
    metadata->addWidget(metadataLabel(localized("Steps")), 2, 0);
    steps_ = new QLabel;
    steps_->setObjectName("testCaseDetail.steps");
    metadata->addWidget(steps_, 2, 1);
    archivedRow_ = new QWidget;
    archivedRow_->setObjectName("testCaseDetail.archived");
    auto* archivedLayout = new QHBoxLayout(archivedRow_);
    archivedLayout->setContentsMargins(0, 0, 0, 0);
    archivedLayout->setSpacing(4);
    auto* archivedIcon = new QLabel;
    Theme::follow(archivedIcon, [archivedIcon] {
        archivedIcon->setPixmap(Icons::pixmap("archivebox.fill", Theme::color(NamedColor::orange),
                                              Icons::pixelSize(TextStyle::callout), archivedIcon->devicePixelRatioF()));
    });
    archivedLayout->addWidget(archivedIcon);
    auto* archivedText = new QLabel(localized("Archived"));
    archivedText->setFont(Theme::font(TextStyle::callout, QFont::Medium));
    Theme::follow(archivedText, [archivedText] { Theme::setForeground(archivedText, Theme::color(NamedColor::orange)); });
    archivedLayout->addWidget(archivedText);
    archivedOn_ = new QLabel;
    archivedOn_->setObjectName("testCaseDetail.archivedOn");
    archivedLayout->addWidget(archivedOn_);
    archivedLayout->addStretch(1);
    metadata->addWidget(archivedRow_, 3, 0, 1, 2);
    metadata->setColumnStretch(1, 1);
    column->addLayout(metadata);

    lifecycle_ = detailButton({}, "archivebox", "testCaseDetail.archive.button", NamedColor::red);
    connect(lifecycle_, &QToolButton::clicked, this, [this] { confirmLifecycle(); });
    promote_ = detailButton(localized("Promote to Ready"), "arrow.up.circle", "testCaseDetail.promote.button",
                            NamedColor::blue);
    promote_->setToolTip(localized("The test case becomes visible to the whole team. This can't be undone."));
    connect(promote_, &QToolButton::clicked, this, [this] { confirmPromote(); });
    dismiss_ = detailButton(localized("Dismiss"), "xmark.circle", "testCaseDetail.dismiss.button", NamedColor::gray);
    // Set after detailButton has set the text, because setText on a Qt button replaces its
    // shortcut. The same goes for Return on the edit button; setting either text again later would
    // clear its key.
    dismiss_->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(dismiss_, &QToolButton::clicked, this, [this] {
        if (auto* host = closeTarget()) host->close();
    });
    edit_ = detailButton(localized("Edit"), "pencil", "testCaseDetail.edit.button", NamedColor::accent);
    edit_->setShortcut(QKeySequence(Qt::Key_Return));
    connect(edit_, &QToolButton::clicked, this, [this] { openEditor(); });
    run_ = detailButton(localized("sidebar.runTest"), "play.fill", "testCaseDetail.runTest.button", NamedColor::green);
    run_->setToolTip(localized("sidebar.runTest"));
    connect(run_, &QToolButton::clicked, this, [this] { runTestCase(); });
    // The bar takes the width it is given; its arrangement, not its buttons, adapts.
    auto* barHost = new QWidget;
    barHost->setObjectName("testCaseDetail.actionBar");
    barHost->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar_ = new QGridLayout(barHost);
    bar_->setContentsMargins(16, 16, 16, 16);
    bar_->setHorizontalSpacing(8);
    bar_->setVerticalSpacing(8);
    column->addWidget(barHost);
    // A button the arrangement leaves out still belongs to the bar.
    for (auto* button : {lifecycle_, promote_, dismiss_, edit_, run_}) button->setParent(barHost);

    capsule_ = new Toast(this, context_.scheduler());
    capsule_->setObjectName("testCaseDetail.copied");
}

// Writes the model's whole state into the widgets, whatever was shown before, so it can run any
// number of times. It runs at the end of the constructor and on each changed signal.
void TestCaseDetailContent::render() {
    const auto& c = model_->testCase();
    title_->setText(QString::fromStdString(c.title));
    // The cast holds because build puts a TestEntityStatusBadge into badge_; the same is true of
    // the QStandardItemModel taken from preview_ below. Another type set in build would make these
    // casts invalid.
    static_cast<TestEntityStatusBadge*>(badge_)->setStatus(c.status());
    description_->setText(QString::fromStdString(c.testDescription));
    description_->setVisible(!c.testDescription.empty());

    auto* items = static_cast<QStandardItemModel*>(preview_->model());
    // The rows are rebuilt from scratch, one item per preview step, because the delegate pairs row
    // n with step n. Too few items would hide steps.
    items->clear();
    for (int i = 0; i < model_->stepCount(); ++i) {
        auto* item = new QStandardItem;
        const auto& step = model_->previewSteps()[static_cast<std::size_t>(i)];
        const auto category = QString::fromStdString(displayName(descriptor(step.brickType).category));
        item->setToolTip(category);
        item->setAccessibleText(QString::fromStdString(displayName(step.brickType)));
        items->appendRow(item);
    }
    const QString unreadable = model_->unreadableReason()
                                   ? localized("The stored script cannot be read: %@",
                                               std::vector<RunTextArg>{*model_->unreadableReason()})
                                   : QString();
    preview_->setToolTip(unreadable);
    unreadable_->setText(unreadable);
    unreadable_->setVisible(!unreadable.isEmpty());
    // Follows the stored steps, not the preview: a case with no stored steps may still show a lone
    // preflight row, yet there is nothing of its own to export.
    export_->setEnabled(model_->canExport());

    const bool link = c.applicationId && model_->actions().onOpenApplication;
    application_->setText(QString::fromStdString(c.applicationName));
    applicationText_->setText(QString::fromStdString(c.applicationName));
    // With a name and a way to open it the button shows; with a name alone the label does; an
    // empty name hides both. A case with an id but no onOpenApplication callback therefore shows
    // plain text.
    application_->setVisible(!c.applicationName.empty() && link);
    applicationText_->setVisible(!c.applicationName.empty() && !link);
    created_->setText(formattedDetailDate(c.createdAt));
    steps_->setText(QString::number(model_->stepCount()));
    archivedRow_->setVisible(c.isArchived);
    archivedOn_->setVisible(c.archivedAt.has_value());
    if (c.archivedAt) archivedOn_->setText(localized("Archived On") + QStringLiteral(" ") + formattedDetailDate(*c.archivedAt));

    using L = TestCaseDetailModel::Lifecycle;
    // One button serves three actions, and its object name changes with them, so a lookup by name
    // finds it only under the action it offers now. For none the old text stays, as arrange hides
    // the button.
    switch (model_->lifecycle()) {
    case L::unarchive:
        lifecycle_->setText(localized("testCases.unarchive.button"));
        lifecycle_->setObjectName("testCaseDetail.unarchive.button");
        lifecycle_->setToolTip(localized("testCases.unarchive.help"));
        lifecycle_->setIcon(Icons::icon("tray.and.arrow.up", Theme::color(NamedColor::green), TextStyle::body));
        break;
    case L::deleteBroken:
        lifecycle_->setText(localized("Delete"));
        lifecycle_->setObjectName("testCaseDetail.delete.button");
        lifecycle_->setToolTip(
            localized("Permanently delete this broken test case (no application — it can't be archived)"));
        lifecycle_->setIcon(Icons::icon("trash", Theme::color(NamedColor::red), TextStyle::body));
        break;
    case L::archive:
        lifecycle_->setText(localized("testCases.archive.button"));
        lifecycle_->setObjectName("testCaseDetail.archive.button");
        lifecycle_->setToolTip(localized("testCases.archive.help"));
        lifecycle_->setIcon(Icons::icon("archivebox", Theme::color(NamedColor::red), TextStyle::body));
        break;
    case L::none: break;
    }
    // Last, because arrange measures the buttons and needs the lifecycle text set above; earlier
    // it would compute the limits from the previous text.
    arrange();
}

// Measures the buttons, picks the arrangement and fills the bar's grid anew. The text style is
// restored first because a narrow bar has switched the buttons to icons only; measured like that,
// the limits would shrink and the bar would flip between forms.
void TestCaseDetailContent::arrange() {
    const bool hasLifecycle = model_->lifecycle() != TestCaseDetailModel::Lifecycle::none;
    const bool hasPromote = model_->canPromote();
    // Widths the texts need beside their icons.
    for (auto* b : {lifecycle_, promote_, dismiss_, edit_, run_}) b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const auto width = [](QToolButton* b) { return b->sizeHint().width(); };
    const int left = (hasLifecycle ? width(lifecycle_) + 12 + 8 : 0) + (hasPromote ? width(promote_) + 8 : 0);
    const int right = width(edit_) + 8 + width(run_);
    const int margins = 32;
    // With lifecycle 100, promote 150, dismiss 90, edit 70 and run 100 wide, left is 120 + 158 =
    // 278 and right is 178. Wide needs 32 + 278 + 90 + 8 + 178 = 586. Medium puts left on a row of
    // its own, so the longer row counts: 32 + max(278, 276) = 310. Below that the bar is narrow.
    wideWidth_ = margins + left + width(dismiss_) + 8 + right;
    mediumWidth_ = margins + std::max(left, width(dismiss_) + 8 + right);
    arrangement_ = TestCaseDetailModel::arrangementFor(this->width(), wideWidth_, mediumWidth_);

    while (bar_->count() > 0) delete bar_->takeAt(0);
    // The loop above deletes layout items, not buttons: those are children of the bar's host
    // widget and can be added again below. A button left out of the grid has to be hidden, or it
    // would stay visible at its old place.
    lifecycle_->setVisible(hasLifecycle);
    promote_->setVisible(hasPromote);
    for (auto* always : {dismiss_, edit_, run_}) always->setVisible(true);
    using A = TestCaseDetailModel::Arrangement;
    if (arrangement_ == A::narrow) {
        for (auto* b : {lifecycle_, promote_, dismiss_, edit_, run_}) b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Dismiss and Edit carry a tooltip only while their text is hidden; beside the text it
        // would just say the same again. Run keeps the tooltip it got in build.
        dismiss_->setToolTip(localized("Dismiss"));
        edit_->setToolTip(localized("Edit"));
    } else {
        dismiss_->setToolTip({});
        edit_->setToolTip({});
    }
    int column = 0;
    if (hasLifecycle) bar_->addWidget(lifecycle_, 0, column++);
    if (hasPromote) bar_->addWidget(promote_, 0, column++);
    const int row = arrangement_ == A::medium ? 1 : 0;
    if (row == 1) {
        bar_->setColumnStretch(column, 1);
        column = 0;
    }
    bar_->addWidget(dismiss_, row, column++);
    // The expanding spacer takes the free width, which keeps Dismiss at the left and pushes Edit
    // and Run to the right edge of the bar.
    bar_->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding), row, column++);
    bar_->addWidget(edit_, row, column++);
    bar_->addWidget(run_, row, column++);
}

void TestCaseDetailContent::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

// Recognises a long press on the title or description: a press starts the timer, moving too far or
// letting go stops it, and the timer running out copies the text. It only watches: the events are
// passed on to the base class and still reach the labels.
bool TestCaseDetailContent::eventFilter(QObject* watched, QEvent* event) {
    auto* label = qobject_cast<QLabel*>(watched);
    if (label && (label == title_ || label == description_)) {
        if (event->type() == QEvent::MouseButtonPress) {
            press_->label = label;
            press_->origin = static_cast<QMouseEvent*>(event)->position().toPoint();
            press_->timer.start();
        } else if (event->type() == QEvent::MouseMove) {
            const auto moved = static_cast<QMouseEvent*>(event)->position().toPoint() - press_->origin;
            // Small movements of a held pointer are allowed. The distance is |dx| + |dy| from the
            // press point, so 3 right and 4 down counts as 7, not 5.
            if (moved.manhattanLength() > longPressSlop) press_->timer.stop();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            press_->timer.stop();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TestCaseDetailContent::copyToPasteboard(const std::string& text) {
    context_.clipboard().copyText(text);
    // Each copy restarts the capsule's time.
    capsule_->showMessage(QStringLiteral("✓ ") + localized("Copied!"), copiedDuration, Toast::Repeat::restart);
}

// Asks for a file and writes the export in the panel's callback, which may run after this window
// is gone; the QPointer tells it so. A cancelled panel gives no file and ends there too.
void TestCaseDetailContent::exportTestCase() {
    if (!model_->canExport()) return;
    const auto& c = model_->testCase();
    FilePanelRequest request;
    request.kind = FilePanelKind::save;
    request.title = localized("testCase.export.panel.title");
    request.suggestedName = QString::fromStdString(TestCaseDetailModel::suggestedFileName(c.title));
    // The document is built when the panel is requested and moves into the callback as a string. A
    // refresh while the panel is open does not change what gets written.
    request.nameFilters = {QStringLiteral("JSON (*.json)")};
    QPointer<TestCaseDetailContent> self(this);
    // The panel records the chosen folder before anything is written.
    context_.presentFilePanel(this, PanelPurpose::scriptExport, c.applicationId, std::move(request),
                              [self, document = model_->exportDocument()](std::optional<std::filesystem::path> file) {
                                  if (!self || !file) return;
                                  try {
                                      writeFileAtomically(*file, document);
                                      // Reached only when the write did not throw, so a failed
                                      // export shows the alert and no file is revealed.
                                      self->context_.fileRevealer().reveal({*file});
                                  } catch (const std::exception& e) {
                                      presentAlert(self->window(), localized("testCase.export.error.title"),
                                                   QString::fromUtf8(e.what()));
                                  }
                              });
}

void TestCaseDetailContent::openEditor() {
    // Only when the add window opened for this request: with another editor open the user
    // keeps this window.
    if (AddTestCaseWindow::open(context_, options_.editViewModelFactory, [] {}, options_.presets))
        if (auto* host = closeTarget()) host->close();
}

void TestCaseDetailContent::runTestCase() {
    // The run target is made from the record before the window is closed, as closing may end the
    // life of the model it comes from.
    NewTestSessionLauncher::shared().open(RunTarget(model_->testCase()));
    if (auto* host = closeTarget()) host->close();
}

void TestCaseDetailContent::confirmPromote() {
    // canPromote also checks that onPromoteToReady is set, so the callback below can be called
    // without a test of its own. The record it gets is read when the user confirms, including any
    // refresh that came while the question was open.
    if (!model_->canPromote()) return;
    confirm(localized("Promote to Ready?"),
            localized("Promoting to Ready is irreversible. Once published, this test case becomes visible to everyone in "
                      "the organization and stays Ready forever (archive is the only way to retire it)."),
            localized("Promote"), true, [this] { model_->actions().onPromoteToReady(model_->testCase()); });
}

void TestCaseDetailContent::confirmLifecycle() {
    const auto& c = model_->testCase();
    const std::vector<RunTextArg> title{c.title};
    // lifecycle returns an action only when its callback is present, so each branch may call its
    // own directly. The message keeps the title from the moment of asking, while the callbacks
    // read the record at the moment of confirming. Unarchive is the one not styled as destructive.
    switch (model_->lifecycle()) {
    case TestCaseDetailModel::Lifecycle::archive:
        confirm(localized("testCases.archive.confirm.title"), localized("testCases.archive.confirm.message", title),
                localized("testCases.archive.confirm.confirm"), true,
                [this] { model_->actions().onArchive(model_->testCase()); });
        break;
    case TestCaseDetailModel::Lifecycle::unarchive:
        confirm(localized("testCases.unarchive.confirm.title"), localized("testCases.unarchive.confirm.message", title),
                localized("testCases.unarchive.confirm.confirm"), false,
                [this] { model_->actions().onUnarchive(model_->testCase()); });
        break;
    case TestCaseDetailModel::Lifecycle::deleteBroken:
        confirm(localized("Delete broken test case?"),
                localized("“%@” has no application and only exists on this device. Deleting it is permanent — it can't "
                          "be undone.",
                          title),
                localized("Delete"), true, [this] {
                    // A copy, so that the id is still at hand for closeWindow whatever the delete
                    // callback does to the list or the model. The window is closed by id through
                    // the registry, because its subject no longer exists.
                    const auto candidate = model_->testCase();
                    model_->actions().onDelete(candidate);
                    TestCaseDetailWindow::closeWindow(context_, candidate.id);
                });
        break;
    case TestCaseDetailModel::Lifecycle::none: break;
    }
}

// Shows a question without blocking: open returns at once and onConfirm runs later, from the click
// on the confirm button. Cancel does nothing but close the box.
void TestCaseDetailContent::confirm(const QString& title, const QString& message, const QString& confirmText,
                                    bool destructive, std::function<void()> onConfirm) {
    // One question at a time: a request that comes while another alert is set is dropped, not
    // queued.
    if (alert_) return;
    auto* box = new QMessageBox(this);
    box->setObjectName("testCaseDetail.alert");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(message);
    auto* yes = box->addButton(confirmText, destructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
    yes->setObjectName("testCaseDetail.alert.confirm");
    box->addButton(localized("Cancel"), QMessageBox::RejectRole);
    box->setWindowModality(Qt::WindowModal);
    // With this as the context object the connection ends with the window, so the callbacks, which
    // capture this, cannot run after it is destroyed.
    connect(box, &QMessageBox::buttonClicked, this, [yes, onConfirm = std::move(onConfirm)](QAbstractButton* clicked) {
        if (clicked == yes && onConfirm) onConfirm();
    });
    alert_ = box;
    box->open();
}

QWidget* TestCaseDetailContent::closeTarget() { return window(); }

// One window per test case: the id is the key under which the window registry looks for it. The
// lambda takes the arguments by reference and so is valid only during this call.
QWidget* TestCaseDetailWindow::open(UiContext& context, const TestCase& testCase, TestCaseDetailOptions options) {
    return context.windows().open(windowKind, testCase.id.toString(), [&]() -> QWidget* {
        // Has to come before the next line: the model copies the user id and the actions out of
        // options, which is then moved into the content widget.
        auto model = std::make_unique<TestCaseDetailModel>(testCase, options.currentUserID, options.actions);
        auto* window = new TestCaseDetailContent(std::move(model), std::move(options), context);
        // CustomizeWindowHint turns off the default title bar buttons, so only the ones named here
        // are requested: close and maximise, but not minimise.
        window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                               Qt::WindowMaximizeButtonHint);
        window->setWindowTitle(windowTitle(testCase.title));
        window->resize(size);
        centreOnScreen(window);
        return window;
    });
}

void TestCaseDetailWindow::closeWindow(UiContext& context, const Uuid& testCaseId) {
    // With no window open for this id there is nothing to close and the call has no effect.
    if (QWidget* window = context.windows().find(windowKind, testCaseId.toString())) window->close();
}

QString TestCaseDetailWindow::windowTitle(const std::string& title) {
    return localized("Test Case") + QStringLiteral(" — ") + QString::fromStdString(title);
}

} // namespace kelvora::ui
