#pragma once

#include <functional>
#include <vector>

#include <QAbstractTableModel>
#include <QWidget>

#include "devices/android/avd/AvdInfo.h"
#include "support/AppLogger.h"

class QSortFilterProxyModel;
class QTableView;

namespace kelvora::ui {

// The five states of an AVD row, from its flags in this order.
enum class AvdRowState { stopping, booting, running, cached, clean };
AvdRowState avdRowState(const AvdInfo& avd);
// Only an AVD that is neither running nor stopping, has cached data and a folder.
bool avdOffersWipe(const AvdInfo& avd);

// The AVD rows: name, Android version, resolution, density, ABI, status. The sort role holds
// each column's sort value: texts (compared as plain text) and the status rank.
class AvdTableModel : public QAbstractTableModel {
public:
    enum Column { name, android, resolution, density, abi, status, columnCount_ };
    static constexpr int sortRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;
    void setAvds(std::vector<AvdInfo> avds);
    const std::vector<AvdInfo>& avds() const { return avds_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<AvdInfo> avds_;
};

// The sortable table of AVDs with the status and action cell of each row. Knows nothing of
// the check model: it gets the rows and the four actions.
class AvdTableView : public QWidget {
public:
    struct Actions {
        std::function<void(const AvdInfo&)> onStop;
        std::function<void(const AvdInfo&)> onLaunch;
        std::function<void(const AvdInfo&)> onCancelLaunch;
        std::function<void(const AvdInfo&)> onWipe;
    };

    explicit AvdTableView(Actions actions, QWidget* parent = nullptr);
    // Replaces the rows; the sort order stays.
    void setAvds(std::vector<AvdInfo> avds);

    QTableView* table() const { return table_; }
    QSortFilterProxyModel* proxy() const { return proxy_; }
    // The AVD names in the order shown.
    std::vector<std::string> shownNames() const;

private:
    void buildStatusCells();
    QWidget* statusCell(const AvdInfo& avd);

    Actions actions_;
    AppLogger logger_{"AvdTableView"};
    AvdTableModel* model_;
    QSortFilterProxyModel* proxy_;
    QTableView* table_;
    int statusSlotWidth_ = 0;
    int actionSlotWidth_ = 0;
    int wipeSlotWidth_ = 0;
};

} // namespace kelvora::ui
