#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "domain/EntitySyncState.h"
#include "domain/TestEntityStatus.h"
#include "domain/TestedApplication.h"
#include "support/Clock.h"
#include "support/Signal.h"
#include "support/Uuid.h"
#include "ui/base/KeyedListModel.h"
#include "ui/shared/ItemConfirmationAlert.h"
#include "ui/suites/TeamListModel.h"

class QButtonGroup;
class QCheckBox;
class QDialog;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace kelvora {
class UserDefaults;
}

namespace kelvora::ui {

class ApplicationFilterChips;
class ErrorBannerView;

// One row of the suite or plan table, as shown.
struct TeamListRow {
    Uuid id{};
    std::string name;
    std::string description;
    TestEntityStatus status = TestEntityStatus::draft;
    std::string owner;
    bool own = false;
    std::optional<TimePoint> createdAt;
    bool archived = false;
    EntitySyncState sync = EntitySyncState::synced;
    int suiteCount = 0;

    friend bool operator==(const TeamListRow&, const TeamListRow&) = default;
};

// Rows newest first by creation; rows without a date last; equal dates keep their order.
void sortNewestFirst(std::vector<TeamListRow>& rows);

// What differs between the suites screen and the plans screen.
struct TeamListScreenSpec {
    std::string keyPrefix;          // "testSuites" or "testPlans": the keys of the texts
    QString title;
    QString addLabel;
    std::string filterDefaultsKey;  // "testSuites.filter" or "testPlans.filter"
    bool suiteCountColumn = false;
};

// The list model as the screen reads and drives it.
struct TeamListSource {
    std::function<std::vector<TeamListRow>()> rows; // the filtered rows
    std::function<bool()> isLoading;
    std::function<bool()> hasActiveFilters;
    std::function<std::optional<std::string>()> errorMessage;
    std::function<void()> clearError;
    std::function<bool()> showArchived;
    std::function<void(bool)> setShowArchived;
    std::function<TeamListFilter()> filter;
    std::function<void(TeamListFilter)> setFilter;
    std::function<bool()> showAddSheet;
    std::function<void(bool)> setShowAddSheet;
    std::function<void()> loadItems;
    std::function<void()> loadMembers;
    std::function<void(const Uuid&)> archive;
    std::function<void(const Uuid&)> restore;
    Signal<>* changed = nullptr;
    // Suites only: the application chips.
    std::function<std::vector<TestedApplication>()> applications{};
    std::function<std::set<Uuid>()> selectedApplicationIds{};
    std::function<void(std::set<Uuid>)> setSelectedApplicationIds{};
};

// What the screen opens.
struct TeamListScreenHooks {
    // The guide, with its add button when `onAdd` is given (the empty state) or without (info).
    std::function<QWidget*(std::function<void()> onAdd)> makeGuide;
    // The add sheet; `completed` runs once it saved. None disables the add buttons.
    std::function<QDialog*(QWidget* parent, std::function<void()> completed)> makeAddSheet{};
    std::function<void(const Uuid&)> openDetail{};
};

// The list screen of the organization's suites or plans: a header with the status filter,
// info, Refresh, Show Archived and the add button; the application chips (suites); the error
// banner; then the table, the filtered-empty hint or the guide. The table lists the rows
// newest first; a click on the Name header sorts by name (natural, case-insensitive), a second
// click reverses. A click on a name opens the detail; Archive asks first, Restore does not.
class TeamListScreen : public QWidget {
public:
    TeamListScreen(TeamListScreenSpec spec, TeamListSource source, TeamListScreenHooks hooks, UserDefaults& defaults,
                   QWidget* parent = nullptr);
    ~TeamListScreen() override;

    // The stored filter, loads and the member names: what the screen does on appearance (its
    // maker calls it once; showing the screen again calls it again).
    void appear();
    void resetFilters();
    void presentAddSheet();
    void showInfo();
    void requestArchive(const TeamListRow& row);

    QTableView* table() const { return table_; }
    const KeyedListModel<TeamListRow>& rows() const { return *rows_; }
    ItemConfirmationAlert<TeamListRow>& archiveAlert() { return *alert_; }
    QDialog* addSheet() const { return addSheet_.data(); }

protected:
    // Shown again after another screen was shown (pages are kept): appears again, so that
    // what changed meanwhile (a suite renamed in its window) is listed.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    void writeFilter(TeamListFilter filter);
    TeamListFilter storedFilter() const;
    void sortByName(int section);

    TeamListScreenSpec spec_;
    TeamListSource source_;
    TeamListScreenHooks hooks_;
    UserDefaults& defaults_;
    QButtonGroup* filterGroup_;
    QCheckBox* showArchived_;
    QPushButton* addButton_;
    ApplicationFilterChips* chips_ = nullptr;
    QWidget* chipsRow_ = nullptr;
    ErrorBannerView* banner_;
    QStackedWidget* content_;
    QTableView* table_;
    KeyedListModel<TeamListRow>* rows_;
    QWidget* hint_;
    QWidget* guide_ = nullptr;
    std::unique_ptr<ItemConfirmationAlert<TeamListRow>> alert_;
    QPointer<QDialog> addSheet_;
    int nameSortClicks_ = 0;
    bool hiddenSinceAppear_ = false;
    Connection connection_;
};

} // namespace kelvora::ui
