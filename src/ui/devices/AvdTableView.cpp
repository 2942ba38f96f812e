/*
 * Shows AVDs in a table whose status column holds real widgets: a state label, an action button
 * and a wipe button. Rows come from a plain model through a proxy, so what is on screen may be
 * ordered differently from the stored vector. setAvds() replaces the rows first and then builds
 * the status widgets, since these belong to the rows then present. The constructor measures the
 * widest label and buttons once, and every cell uses those widths. A button hands a copy of its
 * row's AVD to the matching callback.
 */
#include "ui/devices/AvdTableView.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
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

struct AvdStateLook {
    std::string_view symbol;
    std::string_view key;
    NamedColor color;
    // When set, the secondary text style replaces the color field.
    bool secondary;
    bool spinner;
};

// There is no default label, so a compiler that checks switches over enums can point out a state
// added later. The clean look stands after the switch so that every path returns a value.
AvdStateLook avdStateLook(AvdRowState state) {
    switch (state) {
    case AvdRowState::stopping:
        return {"hourglass", textKey("avd.status.stopping", Texts::setupStrings), NamedColor::orange, false, true};
    case AvdRowState::booting:
        return {"bolt.circle", textKey("avd.status.booting", Texts::setupStrings), NamedColor::yellow, false, true};
    case AvdRowState::running:
        return {"play.circle.fill", textKey("avd.status.running", Texts::setupStrings), NamedColor::green, false, false};
    case AvdRowState::cached:
        return {"archivebox.fill", textKey("avd.status.cached", Texts::setupStrings), NamedColor::blue, false, false};
    case AvdRowState::clean:
        break;
    }
    return {"sparkles", textKey("avd.status.clean", Texts::setupStrings), NamedColor::gray, true, false};
}

// The clean state names gray but sets secondary, so it is drawn in the secondary style and its
// gray is not used.
QColor avdStateColor(const AvdStateLook& look) {
    return look.secondary ? Theme::style(Hierarchy::secondary) : Theme::color(look.color);
}

// The coloured status label of a row, with the spinner of the transient states.
QWidget* avdStatusLabel(AvdRowState state, QWidget* parent) {
    const auto look = avdStateLook(state);
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const QColor color = avdStateColor(look);
    auto* icon = new QLabel(box);
    // The pixmap is made for the widget's pixel ratio, which keeps the icon sharp on high-density
    // screens.
    icon->setPixmap(Icons::pixmap(look.symbol, color, Icons::pixelSize(TextStyle::caption), box->devicePixelRatioF()));
    row->addWidget(icon);
    auto* text = new QLabel(Texts::shared().text(look.key, Texts::setupStrings), box);
    text->setObjectName(QStringLiteral("setup.avdStatusLabel"));
    text->setFont(Theme::font(TextStyle::caption));
    Theme::setForeground(text, color);
    row->addWidget(text);
    if (look.spinner) row->addWidget(makeSmallSpinner(box));
    // Keeps icon and text at the left when the label is given a fixed width larger than it needs.
    row->addStretch(1);
    return box;
}

QString setupText(std::string_view key) { return Texts::shared().text(key, Texts::setupStrings); }

} // namespace

// The state is derived from the rank that also sorts the status column, so label and order cannot
// disagree. Rank 2 reads as running and sorts between booting, 1, and cached, 3. Any rank outside
// 0 to 3 counts as clean.
AvdRowState avdRowState(const AvdInfo& avd) {
    switch (avd.statusSortRank()) {
    case 0:
        return AvdRowState::stopping;
    case 1:
        return AvdRowState::booting;
    case 2:
        return AvdRowState::running;
    case 3:
        return AvdRowState::cached;
    default:
        return AvdRowState::clean;
    }
}

// All four conditions must hold. A stopped AVD with cached data but no known path offers no wipe,
// and neither does one that is running or still stopping.
bool avdOffersWipe(const AvdInfo& avd) {
    return !avd.isRunning && !avd.isStopping && avd.hasCachedData && avd.avdPath.has_value();
}

// The vector is swapped between the begin and end calls, as Qt requires, so views never read old
// row counts against new data. A reset also invalidates the indexes views hold, such as the
// selection.
void AvdTableModel::setAvds(std::vector<AvdInfo> avds) {
    beginResetModel();
    avds_ = std::move(avds);
    endResetModel();
}

int AvdTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(avds_.size());
}

int AvdTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columnCount_; }

QVariant AvdTableModel::data(const QModelIndex& index, int role) const {
    // The row is checked before it is used as a subscript, so an index past the current vector
    // yields an empty value.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& avd = avds_[static_cast<std::size_t>(index.row())];
    // Called only for the roles that need text. The status column falls to the default and stays
    // empty, because a widget is laid over that cell.
    const auto text = [&]() -> QString {
        switch (index.column()) {
        case name:
            return QString::fromStdString(avd.displayName);
        case android:
            return QString::fromStdString(avd.androidVersion);
        case resolution:
            return QString::fromStdString(avd.screenSizeText());
        case density:
            return QString::fromStdString(avd.densityText());
        case abi:
            return QString::fromStdString(avd.abi);
        default:
            return {};
        }
    };
    switch (role) {
    case Qt::DisplayRole:
        return text();
    case sortRole:
        // The status sorts by its number, so the order does not depend on the translated labels.
        // The other columns sort by their displayed text, as strings.
        if (index.column() == status) return avd.statusSortRank();
        return text();
    case Qt::DecorationRole:
        if (index.column() == name)
            return Icons::icon("checkmark.circle.fill", Theme::color(NamedColor::green), TextStyle::caption2);
        return {};
    case Qt::FontRole:
        return Theme::font(TextStyle::callout);
    case Qt::AccessibleTextRole:
        if (index.column() == name) return QStringLiteral("setup.avdNameCell");
        return {};
    default:
        return {};
    }
}

QVariant AvdTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case name:
        return localized("avd.column.name", Texts::setupStrings);
    case android:
        return localized("avd.column.android", Texts::setupStrings);
    case resolution:
        return localized("avd.column.resolution", Texts::setupStrings);
    case density:
        return localized("avd.column.density", Texts::setupStrings);
    case abi:
        return localized("avd.column.abi", Texts::setupStrings);
    case status:
        return localized("avd.column.status", Texts::setupStrings);
    default:
        return {};
    }
}

AvdTableView::AvdTableView(Actions actions, QWidget* parent) : QWidget(parent), actions_(std::move(actions)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    model_ = new AvdTableModel(this);
    table_ = makeDeviceTable(model_, AvdTableModel::sortRole, QStringLiteral("setup.avdTable"), proxy_, this);
    layout->addWidget(table_);

    // Each slot is as wide as the widest thing it can show, so the slots line up in every row.
    QWidget probe;
    // Deletes each widget once it is measured. Its destructor also takes it off the probe, so the
    // probe does not delete it a second time.
    const auto widthOf = [&probe](QWidget* w) {
        const int width = w->sizeHint().width();
        delete w;
        return width;
    };
    statusSlotWidth_ = 0;
    // A state added to the enum must be added here too, or its label could be wider than the slot
    // and be cut off.
    for (auto state : {AvdRowState::stopping, AvdRowState::booting, AvdRowState::running, AvdRowState::cached,
                       AvdRowState::clean})
        statusSlotWidth_ = std::max(statusSlotWidth_, widthOf(avdStatusLabel(state, &probe)));
    // Only widths are read from these buttons, so the colour does not matter and they need no
    // object name.
    const QColor any = Theme::color(NamedColor::red);
    // The maximum is enough because a row shows at most one of these three. Wipe has a slot of its
    // own, since it can appear beside Launch.
    actionSlotWidth_ = std::max({widthOf(makeRowActionButton(setupText("avd.action.launch"), "play.circle.fill", any, {}, &probe)),
                                 widthOf(makeRowActionButton(setupText("avd.action.stop"), "stop.circle.fill", any, {}, &probe)),
                                 widthOf(makeRowActionButton(setupText("avd.action.cancelLaunch"), "xmark.circle.fill", any, {}, &probe))});
    wipeSlotWidth_ = widthOf(makeRowActionButton(setupText("avd.action.wipe"), "trash.circle.fill", any, {}, &probe));

    auto* header = table_->horizontalHeader();
    const int widths[] = {180, 150, 120, 90, 110, 0};
    const int minimums[] = {120, 100, 90, 70, 80, 150};
    // The loop stops before the last column, status, whose width is worked out from the measured
    // slots below.
    for (int c = 0; c < AvdTableModel::columnCount_ - 1; ++c) table_->setColumnWidth(c, widths[c]);
    // The 24 matches what statusCell() puts around its slots: margins of 4 and 4 and two gaps of
    // 8. Slots of 90, 80 and 60 give 230 + 24 = 254, while slots that add up to less than 126 give
    // the minimum of 150. A change to those margins or gaps needs the same change here.
    const int statusWidth = std::max(minimums[AvdTableModel::status], statusSlotWidth_ + actionSlotWidth_ + wipeSlotWidth_ + 24);
    table_->setColumnWidth(AvdTableModel::status, statusWidth);
    // Sets one lower limit for every column, so none can be dragged narrower than 70.
    header->setMinimumSectionSize(70);
}

void AvdTableView::setAvds(std::vector<AvdInfo> avds) {
    model_->setAvds(std::move(avds));
    // The reset makes the view discard its index widgets, so the cells must be rebuilt after the
    // model has its new rows; built earlier, they would be lost.
    buildStatusCells();
}

std::vector<std::string> AvdTableView::shownNames() const {
    std::vector<std::string> out;
    for (int r = 0; r < proxy_->rowCount(); ++r) {
        // Proxy rows are mapped back to the vector. With B then A stored and a sort by name, proxy
        // row 0 maps to source row 1, so the result is A, B.
        const auto source = proxy_->mapToSource(proxy_->index(r, 0));
        out.push_back(model_->avds()[static_cast<std::size_t>(source.row())].name);
    }
    return out;
}

void AvdTableView::buildStatusCells() {
    for (int r = 0; r < proxy_->rowCount(); ++r) {
        const auto index = proxy_->index(r, AvdTableModel::status);
        const auto source = proxy_->mapToSource(index);
        // The widget is attached to the proxy index, because the table shows the proxy, while the
        // AVD is looked up by the source row. Mixing the two would put one AVD's buttons on
        // another's row as soon as the table is sorted.
        table_->setIndexWidget(index, statusCell(model_->avds()[static_cast<std::size_t>(source.row())]));
    }
}

// The cell is created without a parent; setIndexWidget() hands it to the view, which then owns it.
QWidget* AvdTableView::statusCell(const AvdInfo& avd) {
    auto* cell = new QWidget();
    cell->setObjectName(QStringLiteral("setup.avdStatusCell"));
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(8);
    const auto state = avdRowState(avd);

    auto* status = avdStatusLabel(state, cell);
    status->setFixedWidth(statusSlotWidth_);
    row->addWidget(status);

    // Makes a fixed-width holder that is added to the row even when it stays empty, so what
    // follows keeps its place in every row.
    const auto slot = [cell](int width) {
        auto* holder = new QWidget(cell);
        holder->setFixedWidth(width);
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setAlignment(Qt::AlignCenter);
        return std::pair{holder, layout};
    };
    // The AVD and the callback are captured by value: a later setAvds() replaces the model's
    // vector, and a reference into it would dangle. With the button as context, the connection
    // ends when the button does.
    const auto connectAction = [this, avd](QToolButton* button, const char* tapped,
                                           const std::function<void(const AvdInfo&)>& action) {
        QObject::connect(button, &QToolButton::clicked, button, [this, avd, tapped, action] {
            logger_.info(std::string(tapped) + avd.displayName);
            // A callback may be left empty; the tap is then logged and nothing else happens.
            if (action) action(avd);
        });
    };

    auto [actionSlot, actionLayout] = slot(actionSlotWidth_);
    switch (state) {
    case AvdRowState::running: {
        auto* stop = makeRowActionButton(localized("avd.action.stop", Texts::setupStrings), "stop.circle.fill",
                                         Theme::color(NamedColor::red), QStringLiteral("setup.avdStopButton"), actionSlot);
        connectAction(stop, "🖱️ User tapped 'Stop' for AVD ", actions_.onStop);
        actionLayout->addWidget(stop);
        break;
    }
    case AvdRowState::booting: {
        auto* cancel = makeRowActionButton(localized("avd.action.cancelLaunch", Texts::setupStrings),
                                           "xmark.circle.fill", Theme::color(NamedColor::orange),
                                           QStringLiteral("setup.avdCancelLaunchButton"), actionSlot);
        connectAction(cancel, "🖱️ User tapped 'Cancel Launch' for AVD ", actions_.onCancelLaunch);
        actionLayout->addWidget(cancel);
        break;
    }
    // Both states offer Launch. They differ in the wipe slot, which needs cached data.
    case AvdRowState::cached:
    case AvdRowState::clean: {
        auto* launch = makeRowActionButton(localized("avd.action.launch", Texts::setupStrings), "play.circle.fill",
                                           Theme::color(NamedColor::green), QStringLiteral("setup.avdLaunchButton"),
                                           actionSlot);
        connectAction(launch, "🖱️ User tapped 'Launch' for AVD ", actions_.onLaunch);
        actionLayout->addWidget(launch);
        break;
    }
    // An AVD that is already stopping gets no action, but its empty slot is still added.
    case AvdRowState::stopping:
        break;
    }
    row->addWidget(actionSlot);

    auto [wipeSlot, wipeLayout] = slot(wipeSlotWidth_);
    // Asks the AVD's own data and not the row state, since the state alone does not tell whether a
    // path is known.
    if (avdOffersWipe(avd)) {
        auto* wipe = makeRowActionButton(localized("avd.action.wipe", Texts::setupStrings), "trash.circle.fill",
                                         Theme::color(NamedColor::red), QStringLiteral("setup.avdWipeButton"), wipeSlot);
        connectAction(wipe, "🖱️ User tapped 'Wipe' for AVD ", actions_.onWipe);
        wipeLayout->addWidget(wipe);
    }
    row->addWidget(wipeSlot);
    // Extra width from a widened column goes to the right end, so the slots stay lined up at the
    // left.
    row->addStretch(1);
    return cell;
}

} // namespace kelvora::ui
