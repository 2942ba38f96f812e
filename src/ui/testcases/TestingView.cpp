/*
 * Builds the test case page and keeps it in step with its TestingViewModel. User input goes to the
 * model (filter, chips, search) or to a hook (publish, duplicate, archive, delete), and the
 * model's changed signal leads back to render, which redraws the page from the model's state. The
 * chosen segment is also stored in the user defaults, and render checks the segment button from
 * there, so the stored value and the model's filter have to be changed together. The table shows
 * its rows through a sort proxy, with a delegate that paints the title, author and actions cells;
 * row indexes must be mapped to the source before a case is read.
 */
#include "ui/testcases/TestingView.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "support/FileUtil.h"
#include "support/UserDefaults.h"
#include "ui/app/WindowLaunchers.h"
#include "ui/base/DesktopServices.h"
#include "ui/base/Formatting.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/UiContext.h"
#include "ui/shared/ApplicationFilterChips.h"
#include "ui/shared/ErrorBannerView.h"
#include "ui/shared/InfoSheet.h"
#include "ui/shared/ListFilterEmptyHint.h"
#include "ui/shared/PageHeaderButton.h"
#include "ui/testcases/TestCaseDetailWindow.h"
#include "ui/testcases/TestCaseInfoContent.h"
#include "ui/testcases/TestCaseTableModel.h"
#include "ui/testcases/TestingViewModel.h"

namespace kelvora::ui {

namespace {

// The position in this array is both the button id in segments_ and the index into
// TestCaseListCounts::segments, so the order has to stay that of the counts: drafts is id 1 and
// reads segments[1].
constexpr std::array testCaseFilters{TestCaseFilter::all, TestCaseFilter::drafts, TestCaseFilter::ready,
                                     TestCaseFilter::archived};

// Scales the alpha the colour already has: 0.35 on a colour of alpha 0.5 gives 0.175.
QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}

// A capsule of text, drawn when `p` is given (measured only otherwise): `fill` may be
// transparent, `stroke` too. Returns its box.
QRect paintCapsule(QPainter* p, int right, int centreY, const QString& text, const QFont& font, const QColor& textColor,
                   const QColor& fill, const QColor& stroke, double radius) {
    const QFontMetrics metrics(font);
    // The capsule is anchored at its right edge, because the title's badges are laid out from
    // right to left. A text 40 wide makes a box of 52, which with `right` at 300 starts at 248.
    const int width = metrics.horizontalAdvance(text) + 12;
    const int height = metrics.height() + 4;
    const QRectF box(right - width, centreY - height / 2.0, width, height);
    if (p) {
        QPainterPath path;
        // The inset of half a pixel puts the one-pixel stroke inside the box. A negative radius
        // asks for fully round ends, half the height.
        path.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius < 0 ? height / 2.0 : radius,
                            radius < 0 ? height / 2.0 : radius);
        p->fillPath(path, fill);
        if (stroke.alpha() > 0) {
            p->setPen(QPen(stroke, 1));
            p->drawPath(path);
        }
        p->setFont(font);
        p->setPen(textColor);
        p->drawText(box, Qt::AlignCenter, text);
    }
    // Rounds outward to whole pixels, so the returned box may be one pixel taller than the drawn
    // one: a height of 17 around centre 22 spans 13.5 to 30.5 and returns as 13 to 31.
    return box.toAlignedRect();
}

// A badge's place in its cell and its help text.
struct BadgeSpot {
    QRect box;
    QString help;
};

// Draws the title with its badge row, the author with the connector marker, and the
// actions column's symbol; the rest as the style draws it. The badges' help texts show as
// tooltips where they are drawn.
class TestCaseRowDelegate : public QStyledItemDelegate {
public:
    // Both references are kept for the delegate's lifetime, so the proxy and the model have to
    // outlive it; ~TestingView deletes the table, and this delegate with it, before the proxy
    // goes.
    TestCaseRowDelegate(const TestCaseSortProxy& proxy, const TestingViewModel& model, QObject* parent)
        : QStyledItemDelegate(parent), proxy_(proxy), model_(model) {}

    // The index belongs to the proxy, whose rows are in sorted order, so it is mapped to the
    // source before the case is looked up. Title and author are dimmed through the painter's
    // opacity; the columns left to the style get the same 60 % from the model's foreground colour.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto& source = static_cast<const TestCaseTableModel&>(*proxy_.sourceModel());
        const auto sourceIndex = proxy_.mapToSource(index);
        if (!sourceIndex.isValid()) return;
        const auto& c = source.caseAt(sourceIndex.row());
        const double opacity = c.isArchived ? TestCaseTableModel::archivedOpacity : 1.0;
        // helpEvent insets the cell by the same amounts. If the two differed, tooltips would
        // answer beside the badges instead of on them.
        const QRect r = option.rect.adjusted(6, 2, -6, -2);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        switch (sourceIndex.column()) {
        case TestCaseTableModel::titleColumn: paintTitle(p, r, c, opacity); break;
        case TestCaseTableModel::authorColumn: paintAuthor(p, r, c, opacity); break;
        case TestCaseTableModel::actionsColumn: {
            const int size = Icons::pixelSize(TextStyle::body);
            const auto pixmap = Icons::pixmap("ellipsis.circle", Theme::style(Hierarchy::secondary), size);
            p->drawPixmap(r.center() - QPoint(size / 2, size / 2), pixmap);
            break;
        }
        // The painter's state is restored before the base class paints, so the save above stays
        // balanced and the style starts from the state the view handed over.
        default: p->restore(); return QStyledItemDelegate::paint(p, option, index);
        }
        p->restore();
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        const auto sourceIndex = proxy_.mapToSource(index);
        if (event->type() == QEvent::ToolTip && sourceIndex.isValid()) {
            const auto& source = static_cast<const TestCaseTableModel&>(*proxy_.sourceModel());
            const auto& c = source.caseAt(sourceIndex.row());
            const QRect r = option.rect.adjusted(6, 2, -6, -2);
            std::vector<BadgeSpot> spots;
            // With a null painter the same functions only lay the cell out, so the boxes tested
            // here come from the code that draws them. Opacity has no effect on the layout, hence
            // the plain 1.0.
            if (sourceIndex.column() == TestCaseTableModel::titleColumn) spots = paintTitle(nullptr, r, c, 1.0);
            if (sourceIndex.column() == TestCaseTableModel::authorColumn) spots = paintAuthor(nullptr, r, c, 1.0);
            for (const auto& spot : spots)
                if (spot.box.contains(event->pos())) {
                    QToolTip::showText(event->globalPos(), spot.help, view->viewport(), spot.box);
                    return true;
                }
        }
        // Reached when no badge lies under the cursor; the base class then shows the model's
        // tooltip role, which is how the actions column gets its text.
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    // Draws (with `p`) or only lays out the title cell; returns its badges.
    std::vector<BadgeSpot> paintTitle(QPainter* p, const QRect& r, const TestCase& c, double opacity) const {
        std::vector<BadgeSpot> spots;
        const QFont small = Theme::font(TextStyle::caption2, QFont::Medium);
        // The free right edge of the cell. Each badge is drawn against it and moves it left by its
        // own width and a gap of 4, so a badge 52 wide at 500 leaves 444. Read from left to right,
        // the cell shows title, sync symbol, last run, status and archived mark; the title takes
        // what remains.
        int right = r.right();
        const int centre = r.center().y();
        if (p) p->setOpacity(opacity);
        // The archived and status badges move the edge but add no spot, so they have no tooltip of
        // their own.
        if (c.isArchived)
            right -= paintCapsule(p, right, centre, localized("Archived"), small, Theme::color(NamedColor::orange),
                                  Theme::color(NamedColor::orange, 0.2), Qt::transparent, 3).width() + 4;
        const bool ready = c.status() == TestEntityStatus::ready;
        right -= paintCapsule(p, right, centre, localized(ready ? "status.ready" : "status.draft"), small,
                              ready ? Theme::color(NamedColor::green) : Theme::style(Hierarchy::secondary),
                              Theme::color(ready ? NamedColor::green : NamedColor::gray, 0.18), Qt::transparent, 4)
                     .width() +
                 4;
        const auto& runs = model_.lastRuns();
        QRect pill;
        // The run is looked up by case id. Three outcomes follow when one is found, because
        // `passed` is optional: unset means it finished without a verdict, which is not the same
        // as failed. Test whether it is set before dereferencing it.
        if (const auto it = runs.find(c.id); it == runs.end()) {
            const auto secondary = Theme::style(Hierarchy::secondary);
            pill = paintCapsule(p, right, centre, localized("no runs"), small, secondary, Qt::transparent,
                                withAlpha(secondary, 0.35), -1);
            spots.push_back({pill, localized("This test case has never been run")});
        } else {
            const auto& run = it->second;
            const QColor color = !run.passed ? Theme::style(Hierarchy::secondary)
                                 : *run.passed ? Theme::color(NamedColor::green)
                                               : Theme::color(NamedColor::red);
            const QString mark = !run.passed ? QStringLiteral("◷") : *run.passed ? QStringLiteral("✓") : QStringLiteral("✕");
            pill = paintCapsule(p, right, centre, mark + QStringLiteral(" ") + formatDateWithSkeleton(run.date, "MMMd"),
                                small, color, withAlpha(color, 0.12), withAlpha(color, 0.45), -1);
            spots.push_back({pill, localized(!run.passed  ? "Last run finished without a verdict"
                                             : *run.passed ? "Last run passed"
                                                           : "Last run failed")});
        }
        right -= pill.width() + 4;
        // A synced case shows nothing here and leaves the width to the title. Of the other states,
        // failed gets the warning triangle, and whatever else is not synced gets the arrows of a
        // pending sync.
        if (c.syncState() != EntitySyncState::synced) {
            const bool failed = c.syncState() == EntitySyncState::failed;
            const int size = Icons::pixelSize(TextStyle::caption);
            right -= size;
            const QRect icon(right, centre - size / 2, size, size);
            if (p)
                p->drawPixmap(icon.topLeft(), Icons::pixmap(failed ? "exclamationmark.triangle.fill"
                                                                   : "arrow.triangle.2.circlepath",
                                                            failed ? Theme::color(NamedColor::orange)
                                                                   : Theme::style(Hierarchy::secondary),
                                                            size));
            spots.push_back({icon, localized(failed ? "sync.failed.help" : "sync.pending.help")});
            right -= 4;
        }
        // Layout ends here: the title itself has no tooltip spot, and the lines below need a
        // painter.
        if (!p) return spots;
        p->setFont(Theme::font(TextStyle::body));
        p->setPen(Theme::color(NamedColor::blue));
        // Many badges in a narrow column can use up the whole width, and the max keeps the text
        // box from going negative. A gap of 8 separates the title from the badge nearest to it.
        const QRect text(r.left(), r.top(), std::max(0, right - 8 - r.left()), r.height());
        // The title may wrap, so it is shortened to twice the box width, about two lines: in a box
        // 200 wide, the ellipsis comes once the text is longer than 400.
        p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                    p->fontMetrics().elidedText(QString::fromStdString(c.title), Qt::ElideRight, text.width() * 2));
        return spots;
    }

    std::vector<BadgeSpot> paintAuthor(QPainter* p, const QRect& r, const TestCase& c, double opacity) const {
        const bool marker = isConnectorAuthored(c);
        if (p) {
            p->setOpacity(opacity);
            p->setFont(Theme::font(TextStyle::body));
            p->setPen(Theme::style(Hierarchy::primary));
            // With the marker below it the name gets the upper half of the cell and 2 pixels more;
            // without it, the name is centred over the full height.
            const QRect nameBox = marker ? QRect(r.left(), r.top(), r.width(), r.height() / 2 + 2) : r;
            p->drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                        p->fontMetrics().elidedText(QString::fromStdString(model_.authorName(c)), Qt::ElideRight,
                                                    r.width()));
        }
        if (!marker) return {};
        const QFont small = Theme::font(TextStyle::caption2);
        const QFontMetrics metrics(small);
        // The marker has to start at the cell's left edge, but paintCapsule takes a right edge.
        // The width is therefore computed beforehand with the same text width plus 12; changing
        // that padding in one place only would shift the marker.
        const int width = metrics.horizontalAdvance(localized("Connector")) + 12;
        const QRect box = paintCapsule(p, r.left() + width, r.bottom() - metrics.height() / 2 - 2, localized("Connector"),
                                       small, Theme::style(Hierarchy::secondary), Theme::color(NamedColor::accent, 0.12),
                                       Qt::transparent, -1);
        return {{box, localized("Authored via the MCP / Claude connector — owner is the user shown.")}};
    }

    const TestCaseSortProxy& proxy_;
    const TestingViewModel& model_;
};

// The label is created without a parent and passes to the widget whose layout takes it. The object
// name tells the two count lines apart, since both pages show the same text.
QLabel* countLineLabel(const char* name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setFont(Theme::font(TextStyle::caption));
    label->setContentsMargins(16, 6, 16, 6);
    Theme::follow(label, [label] { Theme::setForeground(label, Theme::style(Hierarchy::secondary)); });
    return label;
}

QFrame* listDivider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

} // namespace

// Builds the page from top to bottom. The model, context and defaults are kept by reference and
// have to outlive the view. buildHeader needs the column layout in place, and render touches the
// widgets of every section, so it comes last.
TestingView::TestingView(TestingViewModel& model, Hooks hooks, UiContext& context, UserDefaults& defaults,
                         QWidget* parent)
    : QWidget(parent), model_(model), hooks_(std::move(hooks)), context_(context), defaults_(defaults),
      tableModel_(std::make_unique<TestCaseTableModel>(&model)), proxy_(std::make_unique<TestCaseSortProxy>()) {
    setObjectName("page.testCases");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildHeader();

    chips_ = new ApplicationFilterChips(5, [this](std::set<Uuid> ids) { model_.setSelectedApplicationIds(std::move(ids)); });
    chips_->setObjectName("testCases.chips");
    chips_->setContentsMargins(16, 0, 16, 8);
    column->addWidget(chips_);
    column->addWidget(listDivider());
    banner_ = new ErrorBannerView({}, [this] { model_.setErrorMessage(std::nullopt); });
    column->addWidget(banner_);

    content_ = new QStackedWidget;
    content_->setObjectName("testCases.content");
    column->addWidget(content_, 1);

    listPage_ = new QWidget;
    listPage_->setObjectName("testCases.listPage");
    auto* listColumn = new QVBoxLayout(listPage_);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    proxy_->setSourceModel(tableModel_.get());
    table_ = new QTableView;
    table_->setObjectName("testCases.table");
    table_->setModel(proxy_.get());
    // The table is the delegate's parent, so deleting the table also deletes the delegate. The
    // view only borrows an item delegate, which is why a parent is needed.
    table_->setItemDelegate(new TestCaseRowDelegate(*proxy_, model_, table_));
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setAlternatingRowColors(false);
    table_->setShowGrid(false);
    table_->verticalHeader()->setVisible(false);
    table_->verticalHeader()->setDefaultSectionSize(44);
    // Enabling sorting ties the header's sort indicator to the proxy, so setting the indicator on
    // the next line sorts the rows at once, newest change first.
    table_->setSortingEnabled(true);
    table_->horizontalHeader()->setSortIndicator(TestCaseTableModel::updatedColumn, Qt::DescendingOrder);
    table_->horizontalHeader()->setStretchLastSection(false);
    table_->horizontalHeader()->setSectionResizeMode(TestCaseTableModel::titleColumn, QHeaderView::Stretch);
    // In the order of TestCaseTableModel::Column, with one entry per column. The title's width
    // does not hold, as that section stretches to fill the table.
    const int widths[] = {520, 150, 180, 130, 36};
    for (int c = 0; c < TestCaseTableModel::columns; ++c) table_->setColumnWidth(c, widths[c]);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Setting the indicator in here emits the signal once more, now with the date column, which
    // fails the test; the nesting ends there.
    connect(table_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this](int section, Qt::SortOrder) {
        // The author and actions columns are not sortable: back to the date.
        if (section == TestCaseTableModel::authorColumn || section == TestCaseTableModel::actionsColumn)
            table_->horizontalHeader()->setSortIndicator(TestCaseTableModel::updatedColumn, Qt::DescendingOrder);
    });
    // A click on the title opens the case and one on the actions symbol drops the menu below its
    // cell; the other columns do nothing. The row number is the proxy's, and rowCase translates
    // it.
    connect(table_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        const auto& c = rowCase(index.row());
        if (index.column() == TestCaseTableModel::titleColumn) runRowAction(TestCaseRowAction::Kind::open, c);
        if (index.column() == TestCaseTableModel::actionsColumn) {
            auto* menu = rowMenu(c, this);
            menu->popup(table_->viewport()->mapToGlobal(table_->visualRect(index).bottomLeft()));
        }
    });
    connect(table_, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
        const auto index = table_->indexAt(at);
        // Empty space below the rows gives an invalid index and has no case to offer a menu for.
        if (!index.isValid() || index.column() != TestCaseTableModel::titleColumn) return;
        rowMenu(rowCase(index.row()), this)->popup(table_->viewport()->mapToGlobal(at));
    });
    listColumn->addWidget(table_, 1);
    listColumn->addWidget(listDivider());
    listCount_ = countLineLabel("testCases.count");
    listColumn->addWidget(listCount_);

    // Shown in place of the table when the filters leave no row. It carries its own count line,
    // since a widget can sit in one layout only, and render writes the same text to both.
    hintPage_ = new QWidget;
    hintPage_->setObjectName("testCases.filteredEmpty");
    auto* hintColumn = new QVBoxLayout(hintPage_);
    hintColumn->setContentsMargins(0, 0, 0, 0);
    hintColumn->setSpacing(0);
    auto* hint = new ListFilterEmptyHint(localized("testCases.filtered.empty.title"), localized("listEmpty.filtered.body"),
                                         "line.3.horizontal.decrease.circle", localized("filters.reset"),
                                         [this] { resetFilters(); });
    hint->setObjectName("testCases.filteredHint");
    hintColumn->addWidget(hint, 1);
    hintColumn->addWidget(listDivider());
    hintCount_ = countLineLabel("testCases.filteredCount");
    hintColumn->addWidget(hintCount_);

    helpPage_ = new TestCaseInfoContent(hooks_.contactEmail, context_.clipboard(), context_.scheduler());
    helpPage_->setObjectName("testCases.help");
    // The stack takes ownership of the pages, and render picks the current one by pointer, so
    // their order here does not matter.
    for (auto* page : {listPage_, hintPage_, helpPage_}) content_->addWidget(page);

    connect(&model_, &TestingViewModel::changed, this, [this] { render(); });
    render();
}

// The proxy and the table model are held by smart pointers without a Qt parent. Members are
// destroyed before the QWidget base deletes its children, so left to itself the table would
// outlive the models it shows.
TestingView::~TestingView() {
    // The table's delegate reads the proxy: the widgets go first.
    delete table_;
    table_ = nullptr;
}

void TestingView::buildHeader() {
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 10, 16, 10);
    header->setSpacing(12);
    auto* title = new QLabel(localized("Test Cases"));
    title->setObjectName("testCases.title");
    title->setFont(Theme::font(TextStyle::title2, QFont::DemiBold));
    title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    header->addWidget(title, 0, Qt::AlignTop);

    auto* segmentBox = new QWidget;
    segmentBox->setObjectName("testCases.segments");
    segmentBox->setAccessibleName(localized("filter.label"));
    segmentBox->setMaximumWidth(420);
    auto* segmentRow = new QHBoxLayout(segmentBox);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    segments_ = new QButtonGroup(this);
    segments_->setExclusive(true);
    // The id given to each button is its index in testCaseFilters; the click handler and render
    // both turn it back into a filter that way.
    for (std::size_t i = 0; i < testCaseFilters.size(); ++i) {
        auto* segment = new QToolButton;
        segment->setObjectName(QStringLiteral("testCases.segment.%1").arg(QString::fromUtf8(toRaw(testCaseFilters[i]).data())));
        segment->setCheckable(true);
        segments_->addButton(segment, static_cast<int>(i));
        segmentRow->addWidget(segment);
    }
    // idClicked comes from clicks only, not from setChecked, so render can move the check mark
    // without choosing a filter again.
    connect(segments_, &QButtonGroup::idClicked, this,
            [this](int id) { chooseFilter(testCaseFilters[static_cast<std::size_t>(id)]); });
    header->addWidget(segmentBox, 0, Qt::AlignTop);
    header->addStretch(1);

    search_ = new QLineEdit;
    search_->setObjectName("testCases.search");
    search_->setPlaceholderText(localized("Search…"));
    search_->setClearButtonEnabled(true);
    search_->setMinimumWidth(120);
    search_->setMaximumWidth(240);
    search_->setFixedWidth(200);
    // textChanged also fires when render writes the field. The comparison stops that echo, so the
    // model hears only of texts it does not hold yet.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.toStdString() != model_.searchText()) model_.setSearchText(text.toStdString());
    });
    header->addWidget(search_, 0, Qt::AlignTop);
    // The platform's find shortcut moves to the search field and selects its text, so that typing
    // replaces the previous search.
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        search_->setFocus(Qt::ShortcutFocusReason);
        search_->selectAll();
    });

    const auto tint = [] { return Theme::style(Hierarchy::primary); };
    auto* info = pageHeaderButton(localized("info"), "info.circle", "testCases.info", tint);
    info->setToolTip(localized("testCases.info.help"));
    connect(info, &QToolButton::clicked, this, [this] {
        // While a sheet is recorded here, further clicks do nothing. The sheet gets its own
        // TestCaseInfoContent, because helpPage_ already belongs to the stack.
        if (infoSheet_) return;
        auto* sheet = new InfoSheet(localized("testCases.info.title"),
                                    new TestCaseInfoContent(hooks_.contactEmail, context_.clipboard(), context_.scheduler()),
                                    this);
        sheet->setObjectName("testCases.infoSheet");
        infoSheet_ = sheet;
        presentSheet(sheet, window());
    });
    auto* refresh = pageHeaderButton(localized("Refresh"), "arrow.clockwise", "testCases.refresh", tint);
    connect(refresh, &QToolButton::clicked, this, [this] { model_.loadTestCases(); });
    auto* add = pageHeaderButton(localized("New Test Case"), "plus", "testCases.new", tint);
    connect(add, &QToolButton::clicked, this, [this] { model_.presentAddSheet(); });
    auto* protocol = pageHeaderButton(localized("testCase.spec.button"), "doc.text", "testCases.protocolExport", tint);
    protocol->setToolTip(localized("testCase.spec.button.help"));
    connect(protocol, &QToolButton::clicked, this, [this] { exportProtocol(); });
    for (auto* button : {info, refresh, add, protocol}) {
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        header->addWidget(button, 0, Qt::AlignTop);
    }
    // The cast relies on the constructor having installed a QVBoxLayout before calling
    // buildHeader. The header ends up on top because nothing else has been added by then.
    static_cast<QVBoxLayout*>(layout())->addLayout(header);
}

// Runs on every show, so returning to the page loads the cases again. The stored filter goes to
// the model before the load; otherwise the checked segment, read from the defaults, could differ
// from the filter the rows are built with.
void TestingView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (const auto stored = persistedFilter(); stored != model_.filter()) model_.setFilter(stored);
    model_.loadTestCases();
    model_.loadMembersIfPossible();
}

TestCaseFilter TestingView::persistedFilter() const {
    // An unknown stored value reads as all and stays stored until a segment is chosen.
    return fromRaw(defaults_.string(filterKey).value_or("all"), TestCaseFilter::all);
}

// The choice is stored first, because render checks the segment from the stored value. When the
// model already has this filter there is no change to react to, so the page is rendered directly;
// that also corrects the check marks if the stored value was a different one.
void TestingView::chooseFilter(TestCaseFilter filter) {
    defaults_.setString(filterKey, toRaw(filter));
    if (model_.filter() != filter) model_.setFilter(filter);
    else render();
}

// Goes through chooseFilter so that the reset is stored as well and the old segment does not come
// back at the next show.
void TestingView::resetFilters() {
    chooseFilter(TestCaseFilter::all);
    model_.setSearchText("");
    model_.setSelectedApplicationIds({});
}

// Turns a table row into its case: if sorting shows source row 7 first, row 0 gives caseAt(7). The
// row has to exist, since an invalid index maps to -1 and caseAt does not check its range. The
// reference points into the table model's rows and holds until the next setCases; copy the case to
// keep it longer.
const TestCase& TestingView::rowCase(int row) const {
    return tableModel_->caseAt(proxy_->mapToSource(proxy_->index(row, 0)).row());
}

// Redraws the page from the model and may run at any time, so its steps are written to be
// repeatable: the search text and the rows are replaced only when they differ, and the ranks only
// when the model's revision has moved on.
void TestingView::render() {
    const auto counts = countTestCases(model_.testCases(), model_.filter(), model_.selectedApplicationIds(),
                                       model_.searchText(), model_.applications());
    const auto selected = persistedFilter();
    for (std::size_t i = 0; i < testCaseFilters.size(); ++i) {
        auto* segment = segments_->button(static_cast<int>(i));
        segment->setText(segmentTitle(testCaseFilters[i], counts.segments[i]));
        segment->setChecked(testCaseFilters[i] == selected);
    }
    // Writing the same text again would put the cursor at the end, which would disturb someone
    // typing in the middle of a search.
    if (search_->text().toStdString() != model_.searchText()) search_->setText(QString::fromStdString(model_.searchText()));
    chips_->setVisible(!model_.applications().empty());
    chips_->setApplications(model_.applications());
    chips_->setCounts(counts.chips);
    chips_->setSelectedIds(model_.selectedApplicationIds());
    banner_->setVisible(model_.errorMessage().has_value());
    if (model_.errorMessage()) banner_->setMessage(QString::fromStdString(*model_.errorMessage()));

    // Ranking sorts all cases twice, so it is done once per revision and not for each keystroke.
    // It has to come before setCases, which copies the ranks to its rows.
    if (model_.revision() != rankedRevision_) {
        rankedRevision_ = model_.revision();
        tableModel_->setCatalogue(model_.testCases());
    }
    const auto visible = model_.visibleTestCases();
    // Resetting the model makes the table discard its state and sort again, so an unchanged set of
    // rows is left alone.
    if (visible != tableModel_->cases()) tableModel_->setCases(visible);
    const auto line = testCaseCountLine(counts.visible, counts.segmentSize);
    listCount_->setText(line);
    hintCount_->setText(line);
    switch (model_.contentState()) {
    case TestCaseContentState::list: content_->setCurrentWidget(listPage_); break;
    case TestCaseContentState::filteredEmpty: content_->setCurrentWidget(hintPage_); break;
    case TestCaseContentState::empty: content_->setCurrentWidget(helpPage_); break;
    }
    // Comes last, when the page is already up to date, because openAddWindow changes the model
    // itself.
    if (model_.showAddSheet()) openAddWindow();
}

void TestingView::openAddWindow() {
    // Cleared at once, so a later click works again even when the window was only raised.
    model_.setShowAddSheet(false);
    // The completion callback holds a guarded pointer to the model and not the view, so finishing
    // the window after the model is gone does nothing.
    AddTestCaseWindow::open(context_, hooks_.addViewModelFactory,
                            [model = QPointer<TestingViewModel>(&model_)] {
                                if (model) model->onAddCompleted();
                            },
                            hooks_.presets);
}

// Builds a new menu for each request; the caller only pops it up, and it deletes itself when
// closed. popup returns at once, so the entries must not rely on the caller's reference to the
// case.
QMenu* TestingView::rowMenu(const TestCase& testCase, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName("testCases.rowMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    using Kind = TestCaseRowAction::Kind;
    // An unset hook converts to false. This tells testCaseRowActions which operations the page can
    // carry out, without handing it the hooks.
    const TestCaseRowCallbacks callbacks{static_cast<bool>(hooks_.onPromoteToReady),
                                         static_cast<bool>(hooks_.onDuplicate), static_cast<bool>(hooks_.onArchive),
                                         static_cast<bool>(hooks_.onUnarchive)};
    for (const auto& entry : testCaseRowActions(testCase, hooks_.currentUserID, callbacks)) {
        if (entry.kind == Kind::separator) {
            menu->addSeparator();
            continue;
        }
        struct Look {
            const char* label;
            const char* symbol;
            QKeySequence shortcut;
        };
        // Maps each kind to its label, symbol and shortcut. Separators have left the loop body
        // above, so the empty look at the end serves only to give every path a result. A new kind
        // needs a case here and in runRowAction.
        const Look look = [&]() -> Look {
            switch (entry.kind) {
            case Kind::run: return {"Run…", "play.fill", QKeySequence(Qt::CTRL | Qt::Key_R)};
            case Kind::open: return {"Open", "arrow.up.forward.square", {}};
            case Kind::publish: return {"Publish", "paperplane", {}};
            case Kind::duplicate: return {"Duplicate", "plus.square.on.square", QKeySequence(Qt::CTRL | Qt::Key_D)};
            case Kind::copyJSON: return {"Copy as JSON", "curlybraces", {}};
            case Kind::unarchive: return {"Unarchive", "tray.and.arrow.up", {}};
            case Kind::archive: return {"Archive", "archivebox", {}};
            case Kind::separator: break;
            }
            return {"", "", {}};
        }();
        auto* action = menu->addAction(Icons::icon(look.symbol, Theme::style(Hierarchy::primary), TextStyle::body),
                                       localized(look.label));
        action->setShortcut(look.shortcut);
        action->setEnabled(entry.enabled);
        // The untranslated label serves as the name, so the action can be found by it in any
        // language.
        action->setObjectName(QString::fromUtf8(look.label));
        // The case is captured by copy: a reload while the menu is open may replace the table's
        // rows, and the action still applies to the case the menu was opened for.
        connect(action, &QAction::triggered, this, [this, kind = entry.kind, testCase] { runRowAction(kind, testCase); });
    }
    return menu;
}

// The common route for title clicks, menu entries and the detail window's publish, archive and
// unarchive callbacks. Run, open and copy act directly; the operations with a hook go through
// runCaseAction, with one prefix for the page's message and one for the log.
void TestingView::runRowAction(TestCaseRowAction::Kind kind, const TestCase& testCase) {
    using Kind = TestCaseRowAction::Kind;
    switch (kind) {
    case Kind::run: NewTestSessionLauncher::shared().open(RunTarget(testCase)); break;
    case Kind::open: openDetailWindow(testCase); break;
    case Kind::publish:
        runCaseAction(hooks_.onPromoteToReady, testCase, "Failed to publish the test case: ",
                      "promote to READY failed: ");
        break;
    case Kind::duplicate:
        runCaseAction(hooks_.onDuplicate, testCase, "Failed to duplicate the test case: ", "duplicate failed: ");
        break;
    case Kind::archive:
        runCaseAction(hooks_.onArchive, testCase, "Failed to archive the test case: ", "archive failed: ");
        break;
    case Kind::unarchive:
        runCaseAction(hooks_.onUnarchive, testCase, "Failed to restore the test case: ", "unarchive failed: ");
        break;
    case Kind::copyJSON: {
        std::string reason;
        // Without a text, `reason` says why the script could not be read; the clipboard is left
        // untouched and the reason goes to the error banner.
        if (const auto text = testCaseJSONForCopy(testCase, &reason)) {
            context_.clipboard().copyText(*text);
        } else {
            // A stepless copy would pass for an empty test case.
            model_.setErrorMessage(
                localized("The script of \"%@\" cannot be read, so nothing was copied: %@", {testCase.title, reason})
                    .toStdString());
        }
        break;
    }
    case Kind::separator: break;
    }
}

void TestingView::openDetailWindow(const TestCase& testCase) {
    TestCaseDetailOptions options;
    // The factory is captured with its own copies of the hook and the case, so it can be called
    // after this function has returned. Without the hook the option stays empty.
    if (hooks_.editViewModelFactory)
        options.editViewModelFactory = [make = hooks_.editViewModelFactory, testCase] { return make(testCase); };
    options.currentUserID = hooks_.currentUserID;
    // Wraps a hook for the detail window and leaves the callback empty when the hook is unset, so
    // the window can tell which actions exist. The wrapper passes on the case the window hands it,
    // not the one it was opened with, and shares failure messages with the row menu.
    const auto through = [this](const CaseAction& action, TestCaseRowAction::Kind kind) {
        std::function<void(const TestCase&)> call;
        if (action) call = [this, kind](const TestCase& c) { runRowAction(kind, c); };
        return call;
    };
    options.actions.onPromoteToReady = through(hooks_.onPromoteToReady, TestCaseRowAction::Kind::publish);
    options.actions.onArchive = through(hooks_.onArchive, TestCaseRowAction::Kind::archive);
    options.actions.onUnarchive = through(hooks_.onUnarchive, TestCaseRowAction::Kind::unarchive);
    // Deleting is not among the row actions and has no Kind, so this callback calls runCaseAction
    // itself.
    if (hooks_.onDelete)
        options.actions.onDelete = [this](const TestCase& c) {
            runCaseAction(hooks_.onDelete, c, "Failed to delete the test case: ", "delete failed: ");
        };
    options.actions.onOpenApplication = hooks_.onOpenApplication;
    options.presets = hooks_.presets;
    options.list = &model_;
    TestCaseDetailWindow::open(context_, testCase, std::move(options));
}

// Hands a hook to the executor, then reloads the list on success, or logs the error and shows it
// in the banner. The hook and the case are copied into the work, which may outlast the caller's
// references. The two prefixes are kept as bare pointers until a failure is reported, so pass
// string literals. An unset hook does nothing.
void TestingView::runCaseAction(const CaseAction& action, const TestCase& testCase, const char* failurePrefix,
                                const char* logPrefix) {
    if (!action) return;
    backgroundCall(
        context_.executor(), poster_, generations_, std::string("case:") + testCase.id.toString(),
        [action, testCase] { action(testCase); }, [this] { model_.loadTestCases(); },
        [this, failurePrefix, logPrefix](const WorkError& error) {
            logger_.error(logPrefix + error.text());
            model_.setErrorMessage(localized(failurePrefix).toStdString() + error.text());
        });
}

void TestingView::exportProtocol() {
    // An unset hook and a hook that yields nothing end in the same alert, before any folder is
    // asked for.
    const auto document = hooks_.protocolDocument ? hooks_.protocolDocument() : std::nullopt;
    if (!document) {
        presentAlert(window(), localized("testCase.spec.error.title"), localized("testCase.spec.error.missing"));
        return;
    }
    FilePanelRequest request;
    request.kind = FilePanelKind::folder;
    request.title = localized("testCase.spec.panel.title");
    request.acceptLabel = localized("testCase.spec.panel.prompt");
    // The panel answers through a callback, by which time the page may have been destroyed; the
    // guarded pointer then reads null. The document's text is copied into the callback for the
    // same reason.
    QPointer<TestingView> self(this);
    context_.presentFilePanel(
        this, PanelPurpose::specExport, std::nullopt, std::move(request),
        [self, text = *document](std::optional<std::filesystem::path> folder) {
            // No folder means the panel was dismissed, which ends the export without a message.
            if (!self || !folder) return;
            const auto destination = *folder / protocolFileName;
            std::error_code error;
            // symlink_status looks at the link itself, so a link to a regular file is still
            // recognised as a link and refused. A missing file does not count as existing and is
            // written. Nor does a status that cannot be read; the write is then tried, and its
            // exception supplies the message.
            const auto status = std::filesystem::symlink_status(destination, error);
            QString failure;
            if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
                // Only a file of ours is replaced; a folder or a link in the way stays.
                failure = localized("\"%@\" exists and is not a regular file, so it was left as it is.",
                                    std::vector<RunTextArg>{destination.string()});
            } else {
                try {
                    writeFileAtomically(destination, text);
                    // Still inside the try, so an exception thrown while revealing the file is
                    // reported as well. The return skips the alert below, which every failure path
                    // reaches with `failure` filled in.
                    self->context_.fileRevealer().reveal({destination});
                    return;
                } catch (const std::exception& e) {
                    failure = QString::fromUtf8(e.what());
                }
            }
            presentAlert(self->window(), localized("testCase.spec.error.title"), failure);
        });
}

} // namespace kelvora::ui
