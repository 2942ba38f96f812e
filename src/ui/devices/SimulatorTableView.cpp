/*
 * Shows simulators in a sortable table whose last column holds live widgets: a badge plus buttons
 * or a spinner. The texts, icons and sort values come from the table model through a sort proxy,
 * while the status cells are built by the view and laid over the proxy's rows. simulatorRowKind()
 * turns availability and state text into one kind, and badge text, badge colour and buttons all
 * follow from it. A new list must enter through the view's setSimulators(), because a model reset
 * alone would leave the status column without widgets.
 */
#include "ui/devices/SimulatorTableView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/devices/DeviceSetupWidgets.h"

namespace kelvora::ui {

namespace {

// There is no default case, so a compiler can warn when a new kind is added without a colour. The
// shutdown kind leaves the switch and takes the neutral colour at the end.
QColor simulatorBadgeColor(SimulatorRowKind kind) {
    switch (kind) {
    case SimulatorRowKind::unavailable:
        return Theme::color(NamedColor::red);
    case SimulatorRowKind::booted:
        return Theme::color(NamedColor::green);
    case SimulatorRowKind::booting:
    case SimulatorRowKind::shuttingDown:
    case SimulatorRowKind::creating:
        return Theme::color(NamedColor::orange);
    case SimulatorRowKind::shutdown:
        break;
    }
    return Theme::style(Hierarchy::secondary);
}

// Shows less detail than the badge: an available simulator that is booting has the same grey dot
// as one that is shut down.
QIcon simulatorDot(const SimulatorInfo& simulator) {
    QColor color = simulator.state == "Booted"
                       ? Theme::color(NamedColor::green)
                       : Theme::color(simulator.isAvailable ? NamedColor::gray : NamedColor::red, 0.4);
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, 8, 8));
    return QIcon(pixmap);
}

} // namespace

// Availability is tested first, so an unavailable simulator gets that kind whatever its state text
// says, and with it no buttons. The state texts must match exactly, including case. Any other
// text, not just that of a stopped simulator, ends as shutdown and so offers Launch and Wipe.
SimulatorRowKind simulatorRowKind(const SimulatorInfo& simulator) {
    if (!simulator.isAvailable) return SimulatorRowKind::unavailable;
    if (simulator.state == "Booted") return SimulatorRowKind::booted;
    if (simulator.state == "Booting") return SimulatorRowKind::booting;
    if (simulator.state == "Shutting Down") return SimulatorRowKind::shuttingDown;
    if (simulator.state == "Creating") return SimulatorRowKind::creating;
    return SimulatorRowKind::shutdown;
}

QString simulatorBadgeText(const SimulatorInfo& simulator) {
    switch (simulatorRowKind(simulator)) {
    case SimulatorRowKind::unavailable:
        return localized("sim.state.unavailable", Texts::setupStrings);
    case SimulatorRowKind::booted:
        return localized("sim.state.booted", Texts::setupStrings);
    case SimulatorRowKind::booting:
        return localized("sim.state.booting", Texts::setupStrings);
    case SimulatorRowKind::shuttingDown:
        return localized("sim.state.shuttingDown", Texts::setupStrings);
    case SimulatorRowKind::creating:
        return QString::fromStdString(simulator.state);
    case SimulatorRowKind::shutdown:
        break;
    }
    return localized("sim.state.shutdown", Texts::setupStrings);
}

// The reset tells proxy and view to forget their indexes, and the view drops its cell widgets with
// them. SimulatorTableView::setSimulators() therefore rebuilds the cells right after this call.
void SimulatorTableModel::setSimulators(std::vector<SimulatorInfo> simulators) {
    beginResetModel();
    simulators_ = std::move(simulators);
    endResetModel();
}

int SimulatorTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(simulators_.size());
}

int SimulatorTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columnCount_; }

// Serves both the painted cells and the sorting. The status column gives no display text, since a
// widget covers it, but has a sort value.
QVariant SimulatorTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& s = simulators_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case name:
            return QString::fromStdString(s.name);
        case ios:
            return QStringLiteral("iOS ") + QString::fromStdString(s.runtimeVersion);
        case deviceType:
            return QString::fromStdString(s.deviceTypeName());
        case udid:
            return QString::fromStdString(s.udid);
        default:
            return {};
        }
    case sortRole:
        switch (index.column()) {
        case name:
            return QString::fromStdString(s.name);
        case ios:
            // The version without the "iOS " prefix shown to the user. As a text it sorts
            // character by character, so "9.3" comes after "17.0" in ascending order.
            return QString::fromStdString(s.runtimeVersion);
        case deviceType:
            return QString::fromStdString(s.deviceTypeName());
        case udid:
            return QString::fromStdString(s.udid);
        default:
            // Reached by the status column: its rows sort by this state order, not by the
            // translated badge text.
            return s.stateOrder();
        }
    case Qt::DecorationRole:
        if (index.column() == name) return simulatorDot(s);
        return {};
    case Qt::ToolTipRole:
        if (index.column() == udid) return QString::fromStdString(s.udid);
        return {};
    case Qt::FontRole:
        if (index.column() == udid) {
            return Theme::monospaceFont(TextStyle::callout);
        }
        return Theme::font(TextStyle::callout);
    default:
        return {};
    }
}

QVariant SimulatorTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case name:
        return localized("sim.table.name", Texts::setupStrings);
    case ios:
        return QStringLiteral("iOS");
    case deviceType:
        return localized("sim.table.deviceType", Texts::setupStrings);
    case udid:
        return QStringLiteral("UDID");
    case status:
        return localized("sim.table.status", Texts::setupStrings);
    default:
        return {};
    }
}

// makeDeviceTable() receives proxy_ as a variable to fill in, so proxy_ has no value before that
// call, and the model must exist by then.
SimulatorTableView::SimulatorTableView(Actions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    model_ = new SimulatorTableModel(this);
    table_ = makeDeviceTable(model_, SimulatorTableModel::sortRole, QStringLiteral("setup.simTable"), proxy_, this);
    // One width per column in enum order, from 170 for name to 210 for status. The loop runs to
    // columnCount_, so a new column needs a width here too, or the loop would read past the array.
    const int widths[] = {170, 100, 150, 200, 210};
    for (int c = 0; c < SimulatorTableModel::columnCount_; ++c) table_->setColumnWidth(c, widths[c]);
    table_->horizontalHeader()->setMinimumSectionSize(60);
    layout->addWidget(table_);
}

// Model first, cells second: the reset discards the old indexes. The loop walks the rows as
// sorted, while simulators() is in source order, hence the mapping. Example: with source rows B, A
// sorted by name, proxy row 0 maps to source row 1, so the first cell is built for A; using r
// directly would put B's badge and buttons on A's row.
void SimulatorTableView::setSimulators(std::vector<SimulatorInfo> simulators) {
    model_->setSimulators(std::move(simulators));
    for (int r = 0; r < proxy_->rowCount(); ++r) {
        const auto index = proxy_->index(r, SimulatorTableModel::status);
        const auto source = proxy_->mapToSource(index);
        // The view takes ownership of the cell widget.
        table_->setIndexWidget(index, statusCell(model_->simulators()[static_cast<std::size_t>(source.row())]));
    }
}

std::vector<std::string> SimulatorTableView::shownUdids() const {
    std::vector<std::string> out;
    for (int r = 0; r < proxy_->rowCount(); ++r)
        out.push_back(proxy_->index(r, SimulatorTableModel::udid).data().toString().toStdString());
    return out;
}

// Builds one row's widget from a snapshot of the simulator. It is not updated later: a state
// change reaches the user when setSimulators() builds a new cell. The widget has no parent yet and
// must be handed to the table.
QWidget* SimulatorTableView::statusCell(const SimulatorInfo& simulator) {
    auto* cell = new QWidget();
    cell->setObjectName(QStringLiteral("setup.simStatusCell"));
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(8);
    const auto kind = simulatorRowKind(simulator);
    auto* badge = new QLabel(simulatorBadgeText(simulator), cell);
    badge->setObjectName(QStringLiteral("setup.simStatusBadge"));
    badge->setFont(Theme::font(TextStyle::callout));
    Theme::setForeground(badge, simulatorBadgeColor(kind));
    // Without an availability error the tooltip is empty, and Qt then shows none.
    badge->setToolTip(QString::fromStdString(simulator.availabilityError.value_or(std::string())));
    row->addWidget(badge);

    // Captures by reference, which holds because the helper is called only while statusCell()
    // runs.
    const auto addAction = [&](const QString& text, std::string_view symbol, const QColor& color, const char* id,
                               const char* tapped, const std::function<void(const SimulatorInfo&)>& action) {
        if (!action) return;
        auto* button = makeRowActionButton(text, symbol, color, QString::fromLatin1(id), cell);
        // This inner lambda runs long after statusCell() has returned, so it copies the simulator
        // and the action. tapped is a bare pointer and must point to a string literal. The copy
        // also keeps the click tied to this simulator when the list is replaced or sorted.
        QObject::connect(button, &QToolButton::clicked, button, [this, simulator, tapped, action] {
            logger_.info(std::string(tapped) + simulator.name);
            action(simulator);
        });
        row->addWidget(button);
    };
    switch (kind) {
    case SimulatorRowKind::booted:
        addAction(localized("sim.action.stop", Texts::setupStrings), "stop.circle.fill", Theme::color(NamedColor::red),
                  "setup.simStopButton", "🖱️ User tapped 'Stop' for simulator ", actions_.onShutdown);
        break;
    case SimulatorRowKind::booting:
    case SimulatorRowKind::shuttingDown:
    case SimulatorRowKind::creating:
        // A state in transition offers no action; the spinner stands in place of the buttons.
        row->addWidget(makeSmallSpinner(cell));
        break;
    // Wipe is offered here and not for a booted simulator, which has to be stopped first.
    case SimulatorRowKind::shutdown:
        addAction(localized("sim.action.launch", Texts::setupStrings), "play.circle.fill",
                  Theme::color(NamedColor::accent), "setup.simLaunchButton", "🖱️ User tapped 'Launch' for simulator ",
                  actions_.onBoot);
        addAction(localized("sim.action.wipe", Texts::setupStrings), "trash.circle.fill",
                  Theme::color(NamedColor::orange), "setup.simWipeButton", "🖱️ User tapped 'Wipe' for simulator ",
                  actions_.onErase);
        break;
    case SimulatorRowKind::unavailable:
        break;
    }
    // Takes up the spare width, so badge and buttons stay together at the left.
    row->addStretch(1);
    return cell;
}

} // namespace kelvora::ui
