#include "ui/suites/TeamListScreen.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QCollator>
#include <QDialog>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLocale>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "support/UserDefaults.h"
#include "ui/base/Formatting.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/shared/ApplicationFilterChips.h"
#include "ui/shared/ErrorBannerView.h"
#include "ui/shared/InfoSheet.h"
#include "ui/shared/ListFilterEmptyHint.h"
#include "ui/shared/PageHeaderButton.h"

namespace kelvora::ui {

namespace {

enum Column { nameColumn, descriptionColumn, suiteCountColumn, statusColumn, ownerColumn, createdColumn, actionsColumn };

QString keyText(const std::string& prefix, const char* suffix) {
    return QString::fromStdString(Texts::shared().lookup(prefix + suffix));
}

QToolButton* headerButton(const QString& text, const char* symbol, const char* name) {
    return pageHeaderButton(text, symbol, name, [] { return Theme::style(Hierarchy::primary); });
}

// Names in their natural order (2 before 10), ignoring case. The C locale has no collation
// rules, so it compares as English does.
bool nameBefore(const std::string& a, const std::string& b) {
    QLocale locale;
    if (locale.language() == QLocale::C) locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator.compare(QString::fromStdString(a), QString::fromStdString(b)) < 0;
}

QString statusTitle(TestEntityStatus status) {
    return status == TestEntityStatus::ready ? localized("status.ready") : localized("status.draft");
}

} // namespace

void sortNewestFirst(std::vector<TeamListRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const TeamListRow& a, const TeamListRow& b) {
        return a.createdAt.value_or(TimePoint::min()) > b.createdAt.value_or(TimePoint::min());
    });
}

TeamListScreen::TeamListScreen(TeamListScreenSpec spec, TeamListSource source, TeamListScreenHooks hooks,
                               UserDefaults& defaults, QWidget* parent)
    : QWidget(parent), spec_(std::move(spec)), source_(std::move(source)), hooks_(std::move(hooks)),
      defaults_(defaults) {
    setObjectName(QString::fromStdString(spec_.keyPrefix + ".screen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 10, 16, 10);
    header->setSpacing(12);
    auto* title = new QLabel(spec_.title);
    title->setObjectName(QString::fromStdString(spec_.keyPrefix + ".title"));
    title->setFont(Theme::font(TextStyle::title2, QFont::DemiBold));
    header->addWidget(title);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    filterGroup_ = new QButtonGroup(this);
    for (const auto filter : {TeamListFilter::all, TeamListFilter::drafts, TeamListFilter::ready}) {
        auto* segment = new QToolButton;
        segment->setObjectName(QString::fromStdString(spec_.keyPrefix + ".filter." + std::string(toRaw(filter))));
        segment->setText(teamListFilterTitle(filter));
        segment->setCheckable(true);
        filterGroup_->addButton(segment, static_cast<int>(filter));
        segments->addWidget(segment);
    }
    connect(filterGroup_, &QButtonGroup::idClicked, this, [this](int id) { writeFilter(static_cast<TeamListFilter>(id)); });
    header->addLayout(segments);
    header->addStretch(1);
    auto* info = headerButton(localized("info"), "info.circle", "teamList.info");
    info->setToolTip(keyText(spec_.keyPrefix, ".info.help"));
    connect(info, &QToolButton::clicked, this, [this] { showInfo(); });
    header->addWidget(info);
    auto* refresh = headerButton(localized("Refresh"), "arrow.clockwise", "teamList.refresh");
    connect(refresh, &QToolButton::clicked, this, [this] { source_.loadItems(); });
    header->addWidget(refresh);
    showArchived_ = new QCheckBox(localized("Show Archived"));
    showArchived_->setObjectName("teamList.showArchived");
    connect(showArchived_, &QCheckBox::clicked, this, [this](bool on) { source_.setShowArchived(on); });
    header->addWidget(showArchived_);
    addButton_ = new QPushButton(spec_.addLabel);
    addButton_->setObjectName("teamList.add");
    addButton_->setFlat(true);
    Theme::follow(addButton_, [this] { addButton_->setIcon(Icons::icon("plus", Theme::style(Hierarchy::primary), TextStyle::body)); });
    connect(addButton_, &QPushButton::clicked, this, [this] { presentAddSheet(); });
    header->addWidget(addButton_);
    column->addLayout(header);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    if (source_.applications) {
        chipsRow_ = new QWidget;
        auto* chipsLayout = new QVBoxLayout(chipsRow_);
        chipsLayout->setContentsMargins(16, 8, 16, 8);
        chips_ = new ApplicationFilterChips(5, [this](std::set<Uuid> ids) { source_.setSelectedApplicationIds(std::move(ids)); });
        chips_->setObjectName("teamList.applications");
        chipsLayout->addWidget(chips_);
        column->addWidget(chipsRow_);
    }
    banner_ = new ErrorBannerView({}, [this] { source_.clearError(); });
    banner_->setObjectName("teamList.error");
    column->addWidget(banner_);

    content_ = new QStackedWidget;
    table_ = new QTableView;
    table_->setObjectName("teamList.table");
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->setWordWrap(true);
    std::vector<KeyedListModel<TeamListRow>::Column> columns;
    const auto secondaryDash = [](const QString& text, int role) -> QVariant {
        if (role == Qt::DisplayRole) return text.isEmpty() ? QStringLiteral("—") : text;
        if (role == Qt::ForegroundRole && text.isEmpty()) return Theme::style(Hierarchy::secondary);
        return {};
    };
    columns.push_back({keyText(spec_.keyPrefix, ".column.name"),
                       [](const TeamListRow& row, int role) -> QVariant {
                           if (role == Qt::DisplayRole) {
                               auto text = QString::fromStdString(row.name);
                               if (row.archived) text += QStringLiteral("  ") + localized("Archived");
                               return text;
                           }
                           if (role == Qt::ForegroundRole) {
                               auto blue = Theme::color(NamedColor::blue);
                               if (row.archived) blue.setAlphaF(0.6);
                               return blue;
                           }
                           if (role == Qt::DecorationRole && row.sync != EntitySyncState::synced)
                               return Icons::icon(row.sync == EntitySyncState::pending ? "arrow.triangle.2.circlepath"
                                                                                       : "exclamationmark.triangle.fill",
                                                  row.sync == EntitySyncState::pending
                                                      ? Theme::style(Hierarchy::secondary)
                                                      : Theme::color(NamedColor::orange),
                                                  TextStyle::caption);
                           if (role == Qt::ToolTipRole && row.sync != EntitySyncState::synced)
                               return row.sync == EntitySyncState::pending ? localized("sync.pending.help")
                                                                           : localized("sync.failed.help");
                           return {};
                       },
                       [](const TeamListRow& a, const TeamListRow& b) { return nameBefore(a.name, b.name); }});
    columns.push_back({keyText(spec_.keyPrefix, ".column.description"),
                       [secondaryDash](const TeamListRow& row, int role) {
                           return secondaryDash(QString::fromStdString(row.description), role);
                       },
                       {}});
    if (spec_.suiteCountColumn)
        columns.push_back({keyText(spec_.keyPrefix, ".column.suiteCount"),
                           [](const TeamListRow& row, int role) -> QVariant {
                               if (role == Qt::DisplayRole) return localized("%lld", {row.suiteCount});
                               if (role == Qt::ForegroundRole && row.suiteCount == 0)
                                   return Theme::style(Hierarchy::secondary);
                               return {};
                           },
                           {}});
    columns.push_back({keyText(spec_.keyPrefix, ".column.status"),
                       [](const TeamListRow& row, int role) -> QVariant {
                           if (role == Qt::DisplayRole) return statusTitle(row.status);
                           if (role == Qt::ForegroundRole)
                               return row.status == TestEntityStatus::ready ? Theme::color(NamedColor::green)
                                                                            : Theme::style(Hierarchy::secondary);
                           return {};
                       },
                       {}});
    const int ownerColumn = static_cast<int>(columns.size());
    columns.push_back({keyText(spec_.keyPrefix, ".column.owner"),
                       [](const TeamListRow& row, int role) -> QVariant {
                           if (role == Qt::DisplayRole) return QString::fromStdString(row.owner);
                           if (role == Qt::FontRole) {
                               QFont font = Theme::font(TextStyle::body);
                               if (row.own) font.setWeight(QFont::DemiBold);
                               return font;
                           }
                           return {};
                       },
                       {}});
    columns.push_back({keyText(spec_.keyPrefix, ".column.created"),
                       [secondaryDash](const TeamListRow& row, int role) {
                           return secondaryDash(row.createdAt ? formatDate(*row.createdAt, DateStyle::medium, false)
                                                              : QString(),
                                                role);
                       },
                       {}});
    columns.push_back({keyText(spec_.keyPrefix, ".column.actions"), {}, {}});
    rows_ = new KeyedListModel<TeamListRow>([](const TeamListRow& row) { return row.id; }, std::move(columns), this);
    table_->setModel(rows_);
    auto* head = table_->horizontalHeader();
    head->setSectionsClickable(true);
    head->setStretchLastSection(true);
    head->resizeSection(0, 220);
    head->resizeSection(1, spec_.suiteCountColumn ? 260 : 280);
    // Room for a full name in bold, the owner's own rows.
    head->resizeSection(ownerColumn, 170);
    connect(head, &QHeaderView::sectionClicked, this, [this](int section) { sortByName(section); });
    connect(table_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() != nameColumn || !hooks_.openDetail) return;
        if (const auto id = rows_->keyAt(index.row())) hooks_.openDetail(*id);
    });
    content_->addWidget(table_);
    hint_ = new ListFilterEmptyHint(keyText(spec_.keyPrefix, ".filtered.empty.title"), localized("listEmpty.filtered.body"),
                                    "line.3.horizontal.decrease.circle", localized("filters.reset"),
                                    [this] { resetFilters(); });
    hint_->setObjectName("teamList.filteredEmpty");
    content_->addWidget(hint_);
    if (hooks_.makeGuide) {
        guide_ = hooks_.makeGuide([this] { presentAddSheet(); });
        guide_->setObjectName("teamList.guide");
        content_->addWidget(guide_);
    }
    column->addWidget(content_, 1);

    alert_ = std::make_unique<ItemConfirmationAlert<TeamListRow>>(
        this, keyText(spec_.keyPrefix, ".archive.confirm.title"), keyText(spec_.keyPrefix, ".archive.confirm.confirm"),
        // The format itself: its placeholder is filled once, literally, by the alert.
        QString::fromStdString(
            Texts::shared().lookup(spec_.keyPrefix + ".archive.confirm.message", Texts::localizable, {"%@"})),
        [](const TeamListRow& row) { return QString::fromStdString(row.name); },
        [this](const TeamListRow& row) { source_.archive(row.id); });

    if (source_.changed) connection_ = source_.changed->connect([this] { render(); });
    render();
}

TeamListScreen::~TeamListScreen() { connection_.disconnect(); }

TeamListFilter TeamListScreen::storedFilter() const {
    return teamListFilterFromRaw(defaults_.string(spec_.filterDefaultsKey).value_or("all")).value_or(TeamListFilter::all);
}

void TeamListScreen::writeFilter(TeamListFilter filter) {
    defaults_.setString(spec_.filterDefaultsKey, toRaw(filter));
    if (source_.filter() != filter) source_.setFilter(filter);
    render();
}

void TeamListScreen::appear() {
    hiddenSinceAppear_ = false;
    const auto stored = storedFilter();
    if (source_.filter() != stored) source_.setFilter(stored);
    source_.loadItems();
    if (source_.loadMembers) source_.loadMembers();
}

void TeamListScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous() && hiddenSinceAppear_) appear();
}

void TeamListScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A minimised window hides it spontaneously: that is no other screen taking its place.
    if (!event->spontaneous()) hiddenSinceAppear_ = true;
}

void TeamListScreen::resetFilters() {
    writeFilter(TeamListFilter::all);
    if (source_.setSelectedApplicationIds) source_.setSelectedApplicationIds({});
}

void TeamListScreen::showInfo() {
    if (!hooks_.makeGuide) return;
    auto* sheet = new InfoSheet(keyText(spec_.keyPrefix, ".info.title"), hooks_.makeGuide({}), this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
}

void TeamListScreen::presentAddSheet() {
    if (!hooks_.makeAddSheet || source_.showAddSheet() || addSheet_) return;
    source_.setShowAddSheet(true);
    auto* sheet = hooks_.makeAddSheet(this, [this] {
        source_.setShowAddSheet(false);
        source_.loadItems();
    });
    if (!sheet) {
        source_.setShowAddSheet(false);
        return;
    }
    addSheet_ = sheet;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    connect(sheet, &QDialog::finished, this, [this] { source_.setShowAddSheet(false); });
    sheet->open();
}

void TeamListScreen::requestArchive(const TeamListRow& row) { alert_->setCandidate(row); }

void TeamListScreen::sortByName(int section) {
    if (section != nameColumn) return;
    ++nameSortClicks_;
    const auto order = nameSortClicks_ % 2 == 1 ? Qt::AscendingOrder : Qt::DescendingOrder;
    rows_->sort(nameColumn, order);
    table_->horizontalHeader()->setSortIndicatorShown(true);
    table_->horizontalHeader()->setSortIndicator(nameColumn, order);
    render();
}

void TeamListScreen::render() {
    if (auto* button = filterGroup_->button(static_cast<int>(source_.filter()))) button->setChecked(true);
    showArchived_->setChecked(source_.showArchived());
    addButton_->setEnabled(hooks_.makeAddSheet && !source_.showAddSheet());
    if (chips_) {
        const auto applications = source_.applications();
        chipsRow_->setVisible(!applications.empty());
        chips_->setApplications(applications);
        chips_->setSelectedIds(source_.selectedApplicationIds());
    }
    const auto error = source_.errorMessage();
    banner_->setVisible(error.has_value());
    if (error) banner_->setMessage(QString::fromStdString(*error));

    auto rows = source_.rows();
    sortNewestFirst(rows);
    rows_->reload(rows);
    const int actions = rows_->columnCount() - 1;
    for (int row = 0; row < rows_->rowCount(); ++row) {
        const TeamListRow item = *rows_->item(row);
        auto* cell = new QWidget;
        auto* layout = new QHBoxLayout(cell);
        layout->setContentsMargins(4, 2, 4, 2);
        auto* button = new QPushButton(item.archived ? localized("Restore") : localized("Archive"));
        button->setObjectName(item.archived ? "teamList.restore" : "teamList.archive");
        Theme::setForeground(button, Theme::color(item.archived ? NamedColor::green : NamedColor::orange));
        connect(button, &QPushButton::clicked, this, [this, item] {
            if (item.archived) source_.restore(item.id);
            else requestArchive(item);
        });
        layout->addWidget(button);
        layout->addStretch(1);
        table_->setIndexWidget(rows_->index(row, actions), cell);
    }

    QWidget* shown = table_;
    if (!source_.isLoading() && rows.empty()) shown = source_.hasActiveFilters() || !guide_ ? hint_ : guide_;
    content_->setCurrentWidget(shown);
}

} // namespace kelvora::ui
