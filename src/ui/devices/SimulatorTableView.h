#pragma once

#include <functional>
#include <vector>

#include <QAbstractTableModel>
#include <QWidget>

#include "devices/ios/SimulatorInfo.h"
#include "support/AppLogger.h"

class QSortFilterProxyModel;
class QTableView;

namespace kelvora::ui {

// How a simulator row shows, in the order the rows are classified.
enum class SimulatorRowKind { unavailable, booted, booting, shuttingDown, creating, shutdown };
SimulatorRowKind simulatorRowKind(const SimulatorInfo& simulator);
// The badge's text: the catalogue's for the known states, the state itself for "Creating".
QString simulatorBadgeText(const SimulatorInfo& simulator);

// The simulator rows: name, iOS version, device type, UDID, status. The sort role holds each
// column's sort value: texts (compared as plain text) and the state order.
class SimulatorTableModel : public QAbstractTableModel {
public:
    enum Column { name, ios, deviceType, udid, status, columnCount_ };
    static constexpr int sortRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;
    void setSimulators(std::vector<SimulatorInfo> simulators);
    const std::vector<SimulatorInfo>& simulators() const { return simulators_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<SimulatorInfo> simulators_;
};

// The sortable simulator table with each row's status badge and actions; an action whose
// function is absent shows no button.
class SimulatorTableView : public QWidget {
public:
    struct Actions {
        std::function<void(const SimulatorInfo&)> onBoot;
        std::function<void(const SimulatorInfo&)> onShutdown;
        std::function<void(const SimulatorInfo&)> onErase;
    };

    explicit SimulatorTableView(Actions actions, QWidget* parent = nullptr);
    void setSimulators(std::vector<SimulatorInfo> simulators);

    QTableView* table() const { return table_; }
    // The UDIDs in the order shown.
    std::vector<std::string> shownUdids() const;

private:
    QWidget* statusCell(const SimulatorInfo& simulator);

    Actions actions_;
    AppLogger logger_{"SimulatorTableView"};
    SimulatorTableModel* model_;
    QSortFilterProxyModel* proxy_;
    QTableView* table_;
};

} // namespace kelvora::ui
