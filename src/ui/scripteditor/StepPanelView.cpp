/*
 * Turns rows of panel data into widgets and keeps them in line with one script step. The
 * constructor builds everything once: each control connects a user signal to edit(), which reads
 * the step through the binding, changes that copy and hands it back, and appends a closure to
 * syncs_ that shows the stored value. The widgets show no stored values until sync() runs those
 * closures in the order they were added. Showing a value must not count as user input, so the code
 * either listens to signals that only a user triggers or blocks the widget's signals meanwhile.
 */
#include "ui/scripteditor/StepPanelView.h"

#include <memory>

#include <unicode/strenum.h>
#include <unicode/timezone.h>
#include <unicode/ucal.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDateTime>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "support/DateTime.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/scripteditor/StepFieldWidgets.h"

namespace kelvora::ui {

namespace step_panel {

QLabel* secondaryLabel(const QString& text, TextStyle style, QWidget* parent, bool wraps) {
    auto* label = new QLabel(text, parent);
    label->setFont(Theme::font(style));
    label->setWordWrap(wraps);
    Theme::follow(label, [label] { Theme::setForeground(label, Theme::style(Hierarchy::secondary)); });
    return label;
}

QWidget* warningRow(const QString& text, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* icon = new QLabel(box);
    auto* label = new QLabel(text, box);
    label->setWordWrap(true);
    label->setFont(Theme::font(TextStyle::caption2));
    // Aligned to the top, the icon stays beside the first line when a long text wraps over
    // several.
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(label, 1);
    // The icon's colour is painted into its pixmap, so a new colour needs a new pixmap. Both are
    // therefore set in one closure, from the same orange.
    Theme::follow(box, [icon, label] {
        const QColor orange = Theme::color(NamedColor::orange);
        icon->setPixmap(Icons::pixmap("exclamationmark.triangle", orange, Icons::pixelSize(TextStyle::caption2),
                                      icon->devicePixelRatioF()));
        Theme::setForeground(label, orange);
    });
    box->setObjectName(QStringLiteral("warning"));
    return box;
}

// The step's date or time for a picker; none when absent or not in the step's format.
std::optional<QDateTime> storedMoment(const std::optional<std::string>& text, std::string_view pattern) {
    // Absent text and text that parseDate rejects both end in none, and the picker's sync then
    // falls back to the current time.
    if (!text) return std::nullopt;
    const auto t = parseDate(*text, pattern);
    if (!t) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(toUnixMillis(*t));
}

// The way back from storedMoment, with the same pattern. Whatever the pattern leaves out is lost:
// 14:05:37 written with "HH:mm" becomes "14:05".
std::string formatMoment(const QDateTime& moment, std::string_view pattern) {
    return formatDate(fromUnixMillis(moment.toMSecsSinceEpoch()), pattern);
}

} // namespace step_panel

StepPanelView::StepPanelView(const std::vector<PanelRow>& rows, StepBinding binding, Qt::Orientation orientation,
                             QWidget* parent)
    : QWidget(parent), binding_(std::move(binding)) {
    const bool vertical = orientation == Qt::Vertical;
    QBoxLayout* box = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(this)) : new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(vertical ? 10 : 16);
    // In a vertical panel the empty alignment lets a row fill the width; in a horizontal one rows
    // of unequal height are centred on one line. The order of the rows is also the order in which
    // their syncs run.
    for (const PanelRow& row : rows) box->addWidget(buildRow(row), 0, vertical ? Qt::Alignment() : Qt::AlignVCenter);
    // The stretch takes up the spare width, so side by side rows stay packed at the leading edge.
    if (!vertical) box->addStretch(1);
}

// The list is built on the first call and kept for the life of the process. If ICU cannot open the
// enumeration it stays empty; if reading fails halfway, the identifiers read so far are kept.
const QStringList& StepPanelView::timeZoneIdentifiers() {
    static const QStringList ids = [] {
        QStringList out;
        UErrorCode status = U_ZERO_ERROR;
        // The caller owns the enumeration ICU returns, hence the unique_ptr. The two null
        // arguments mean no filter by region and none by offset.
        std::unique_ptr<icu::StringEnumeration> zones(
            icu::TimeZone::createTimeZoneIDEnumeration(UCAL_ZONE_TYPE_CANONICAL, nullptr, nullptr, status));
        if (U_FAILURE(status) || !zones) return out;
        int32_t length = 0;
        // next() returns null at the end of the list, which ends the loop; `id` belongs to the
        // enumeration, so it is copied into a QString before the next call.
        while (const char* id = zones->next(&length, status)) {
            if (U_FAILURE(status)) break;
            out << QString::fromUtf8(id, length);
        }
        return out;
    }();
    return ids;
}

// Each edit starts from the step as the host holds it now, not from a copy kept here, so two
// controls edited in turn do not undo each other's change. `change` runs before this returns,
// which is why callers may capture locals by reference.
void StepPanelView::edit(const std::function<void(ScriptStep&)>& change) {
    ScriptStep step = binding_.get();
    change(step);
    binding_.set(std::move(step));
}

void StepPanelView::sync(const ScriptStep& step, const std::map<std::string, std::string>& errors) {
    for (const auto& s : syncs_) s(step, errors);
}

// Looked up by the control's key, not by the row's errorKey. Captioned rows and bare controls are
// not entered in the map, so their keys give null.
StepFieldGroup* StepPanelView::group(const std::string& key) const {
    const auto it = groups_.find(key);
    return it != groups_.end() ? it->second : nullptr;
}

// Builds the widget for one row and, for a row with children, calls itself for each of them. A
// group, captioned or control row must carry a control, as it is dereferenced without a test.
QWidget* StepPanelView::buildRow(const PanelRow& row) {
    QWidget* widget = nullptr;
    switch (row.kind) {
    case PanelRow::Kind::group: {
        QWidget* control = buildControl(*row.control);
        auto* group = new StepFieldGroup(row.symbol, QString::fromStdString(row.title), control, this);
        group->setObjectName(QStringLiteral("group.") + QString::fromStdString(row.control->key));
        // With two groups on the same key the later one replaces the earlier in the map, though
        // both are still shown and synced.
        groups_[row.control->key] = group;
        if (!row.errorKey.empty())
            syncs_.push_back([group, key = row.errorKey](const ScriptStep&, const auto& errors) {
                group->setFlagged(errors.contains(key));
            });
        widget = group;
        break;
    }
    case PanelRow::Kind::captioned: {
        widget = new QWidget(this);
        auto* box = new QVBoxLayout(widget);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(4);
        box->addWidget(step_panel::secondaryLabel(localized(row.title), TextStyle::caption, widget, false));
        box->addWidget(buildControl(*row.control));
        widget->setObjectName(QStringLiteral("item.") + QString::fromStdString(row.control->key));
        break;
    }
    case PanelRow::Kind::control: widget = buildControl(*row.control); break;
    case PanelRow::Kind::help:
        widget = step_panel::secondaryLabel(localized(row.text), TextStyle::caption, this, true);
        widget->setObjectName(QStringLiteral("help"));
        break;
    case PanelRow::Kind::caption:
        widget = step_panel::secondaryLabel(localized(row.text), TextStyle::caption, this, false);
        widget->setObjectName(QStringLiteral("caption"));
        break;
    case PanelRow::Kind::warning: widget = step_panel::warningRow(localized(row.text), this); break;
    case PanelRow::Kind::row: {
        widget = new QWidget(this);
        auto* line = new QHBoxLayout(widget);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(row.spacing);
        // The children's own syncs, including their visibility, are added here, before the
        // visibility of the row that holds them.
        for (const PanelRow& child : row.children) line->addWidget(buildRow(child), 0, Qt::AlignVCenter);
        line->addStretch(1);
        break;
    }
    }
    // A hidden row is still built and its controls still synced, so it shows the current value as
    // soon as it becomes visible.
    if (row.visibleWhen)
        syncs_.push_back([widget, visible = row.visibleWhen](const ScriptStep& step, const auto&) {
            widget->setVisible(visible(step));
        });
    return widget;
}

// Creates the widget for a control, its write path and its sync. The table must set the member
// pointer or functions that belong to the kind, since they are used without a test. Placing the
// widget in a layout later hands it to the parent of that layout.
QWidget* StepPanelView::buildControl(const PanelControl& c) {
    QWidget* widget = nullptr;
    switch (c.kind) {
    case PanelControlKind::text:
    case PanelControlKind::overrideText: {
        auto* field = new QLineEdit(this);
        field->setPlaceholderText(localized(c.placeholder));
        if (c.monospaced) field->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        const auto member = c.text;
        const bool storesEmpty = c.kind == PanelControlKind::overrideText;
        // textEdited is emitted for typing but not for setText(), so the sync below needs no
        // signal blocker.
        connect(field, &QLineEdit::textEdited, field, [this, member, storesEmpty](const QString& text) {
            edit([&](ScriptStep& s) {
                if (text.isEmpty() && !storesEmpty) s.*member = std::nullopt;
                else s.*member = text.toStdString();
            });
        });
        syncs_.push_back([field, member](const ScriptStep& s, const auto&) {
            const QString shown = QString::fromStdString((s.*member).value_or(std::string()));
            // setText() moves the cursor to the end. Skipping it when the text already matches
            // lets the user type in the middle of a value while each keystroke comes back as a
            // sync.
            if (field->text() != shown) field->setText(shown);
        });
        widget = field;
        break;
    }
    case PanelControlKind::integer:
    case PanelControlKind::decimal:
    case PanelControlKind::count:
    case PanelControlKind::matchIndex: {
        const bool decimal = c.kind == PanelControlKind::decimal;
        auto* field = new StepNumberField(decimal ? StepNumberField::Format::decimal : StepNumberField::Format::integer, this);
        field->setPlaceholderText(localized(c.placeholder));
        // The number kinds share one field working in double; `read` and `write` convert to and
        // from the member. Integers convert exactly up to 2^53, and the cast back drops any
        // fraction.
        std::function<std::optional<double>(const ScriptStep&)> read;
        std::function<void(ScriptStep&, std::optional<double>)> write;
        if (c.kind == PanelControlKind::decimal) {
            read = [m = c.decimal](const ScriptStep& s) { return s.*m; };
            write = [m = c.decimal](ScriptStep& s, std::optional<double> v) { s.*m = v; };
        } else if (c.kind == PanelControlKind::integer) {
            read = [m = c.integer](const ScriptStep& s) -> std::optional<double> {
                if (!(s.*m)) return std::nullopt;
                return static_cast<double>(*(s.*m));
            };
            write = [m = c.integer](ScriptStep& s, std::optional<double> v) {
                s.*m = v ? std::optional<std::int64_t>(static_cast<std::int64_t>(*v)) : std::nullopt;
            };
        } else if (c.kind == PanelControlKind::count) {
            // A count has no absent state, so an emptied field must not store none. `write` also
            // ignores a missing value, which leaves the old count in place.
            field->setEmptyCommitsNone(false);
            read = [m = c.count](const ScriptStep& s) -> std::optional<double> { return static_cast<double>(s.*m); };
            write = [m = c.count](ScriptStep& s, std::optional<double> v) {
                if (v) s.*m = static_cast<std::int64_t>(*v);
            };
        } else {
            read = [](const ScriptStep& s) -> std::optional<double> {
                const auto index = s.effectiveMatchIndex();
                if (!index) return std::nullopt;
                return static_cast<double>(*index);
            };
            write = [](ScriptStep& s, std::optional<double> v) {
                s.matchIndexV2 = v ? std::optional<std::int64_t>(static_cast<std::int64_t>(*v)) : std::nullopt;
                // Clearing the legacy index means that an emptied field leaves neither index
                // stored, so the old one cannot reappear as the effective value.
                s.legacyMatchIndex = std::nullopt;
            };
        }
        field->setOnCommit([this, write](std::optional<double> v) { edit([&](ScriptStep& s) { write(s, v); }); });
        syncs_.push_back([field, read](const ScriptStep& s, const auto&) { field->showValue(read(s)); });
        widget = field;
        break;
    }
    case PanelControlKind::toggle:
    case PanelControlKind::optionalToggle: {
        auto* box = new QCheckBox(localized(c.title), this);
        box->setFont(Theme::font(TextStyle::callout));
        if (!c.help.empty()) box->setToolTip(localized(c.help));
        const auto flag = c.flag;
        const auto optionalFlag = c.optionalFlag;
        // `flag` wins when it is set, otherwise `optionalFlag` is used. An absent optional flag
        // shows as checked, so the first click arrives as false and stores an explicit false.
        connect(box, &QCheckBox::clicked, box, [this, flag, optionalFlag](bool on) {
            edit([&](ScriptStep& s) {
                if (flag) s.*flag = on;
                else s.*optionalFlag = on;
            });
        });
        syncs_.push_back([box, flag, optionalFlag](const ScriptStep& s, const auto&) {
            const QSignalBlocker quiet(box);
            box->setChecked(flag ? s.*flag : (s.*optionalFlag).value_or(true));
        });
        widget = box;
        break;
    }
    case PanelControlKind::picker: {
        auto* combo = new QComboBox(this);
        if (c.hasNoneOption) combo->addItem(localized("— Select —"));
        for (const auto& option : c.options) combo->addItem(QString::fromStdString(option));
        // The none entry shifts the options by one. With it, entry 0 writes none and entry 3
        // writes option 2; without it, entry 3 writes option 3. The sync adds the same offset
        // back.
        const int offset = c.hasNoneOption ? 1 : 0;
        connect(combo, &QComboBox::activated, combo, [this, offset, choose = c.choose](int index) {
            const std::optional<int> chosen = index < offset ? std::nullopt : std::optional<int>(index - offset);
            edit([&](ScriptStep& s) { choose(s, chosen); });
        });
        syncs_.push_back([combo, offset, choice = c.choice](const ScriptStep& s, const auto&) {
            const auto chosen = choice(s);
            // With nothing chosen the none entry is selected if there is one; otherwise -1 leaves
            // the combo box blank, so it does not pretend that the first option is stored.
            const int index = chosen ? *chosen + offset : (offset ? 0 : -1);
            const QSignalBlocker quiet(combo);
            combo->setCurrentIndex(index);
        });
        widget = combo;
        break;
    }
    case PanelControlKind::segmented: {
        auto* segments = new QWidget(this);
        auto* line = new QHBoxLayout(segments);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        auto* buttons = new QButtonGroup(segments);
        // Not exclusive: a stored value that is no option shows no segment.
        buttons->setExclusive(false);
        for (std::size_t i = 0; i < c.options.size(); ++i) {
            auto* button = new QPushButton(QString::fromStdString(c.options[i]), segments);
            button->setCheckable(true);
            button->setObjectName(QString::fromStdString(c.key) + QStringLiteral(".") + QString::number(static_cast<int>(i)));
            // The id of a button is its option's position, which is what `choice` returns and
            // `choose` takes.
            buttons->addButton(button, static_cast<int>(i));
            line->addWidget(button, 1);
        }
        // Lights the button whose id is the chosen position and clears the others. It is shared by
        // the click handler and the sync.
        auto syncButtons = [buttons, choice = c.choice](const ScriptStep& s) {
            const auto chosen = choice(s);
            for (QAbstractButton* b : buttons->buttons()) {
                const QSignalBlocker quiet(b);
                b->setChecked(chosen && buttons->id(b) == *chosen);
            }
        };
        connect(buttons, &QButtonGroup::idClicked, segments, [this, choose = c.choose, syncButtons](int id) {
            edit([&](ScriptStep& s) { choose(s, id); });
            // A click on the lit segment switches it off, as the group is not exclusive. Reading
            // the step back and lighting the stored choice repairs that, and also clears the
            // segment lit before.
            syncButtons(binding_.get());
        });
        syncs_.push_back([syncButtons](const ScriptStep& s, const auto&) { syncButtons(s); });
        widget = segments;
        break;
    }
    case PanelControlKind::timeZone: {
        auto* combo = new QComboBox(this);
        combo->setEditable(true);
        // Typed text may search the list but is not added to it. The completer matches anywhere
        // and ignores case, so "berlin" finds "Europe/Berlin".
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(timeZoneIdentifiers());
        auto* completer = new QCompleter(timeZoneIdentifiers(), combo);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setFilterMode(Qt::MatchContains);
        combo->setCompleter(completer);
        connect(combo, &QComboBox::activated, combo, [this, combo](int index) {
            // A negative index has no item text and would store an empty zone.
            if (index < 0) return;
            const std::string id = combo->itemText(index).toStdString();
            edit([&](ScriptStep& s) { s.timeZoneId = id; });
        });
        // Without a stored zone the machine's is shown, and nothing is written.
        syncs_.push_back([combo, shown = std::make_shared<QString>()](const ScriptStep& s, const auto&) {
            const QString zone = QString::fromStdString(s.timeZoneId.value_or(currentTimeZoneId()));
            // The last zone shown is remembered so that a sync caused by another control does not
            // overwrite a search being typed here. It is held by pointer because a captured
            // QString would be const inside this closure.
            if (zone == *shown) return;
            *shown = zone;
            const QSignalBlocker quiet(combo);
            const int index = combo->findText(zone);
            if (index >= 0) combo->setCurrentIndex(index);
            else combo->setEditText(zone);
        });
        widget = combo;
        break;
    }
    case PanelControlKind::date:
    case PanelControlKind::time: {
        const bool isDate = c.kind == PanelControlKind::date;
        // The view points to a string literal, so the closures below may keep it for as long as
        // they live.
        const std::string_view pattern = isDate ? "yyyy-MM-dd" : "HH:mm";
        auto* picker = isDate ? static_cast<QDateTimeEdit*>(new QDateEdit(this)) : new QTimeEdit(this);
        picker->setDisplayFormat(isDate ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("HH:mm"));
        if (isDate) picker->setCalendarPopup(true);
        const auto member = isDate ? &BrickParameters::dateString : &BrickParameters::timeString;
        connect(picker, &QDateTimeEdit::dateTimeChanged, picker, [this, member, pattern](const QDateTime& moment) {
            edit([&](ScriptStep& s) { s.*member = step_panel::formatMoment(moment, pattern); });
        });
        // An absent or unreadable value shows now, and nothing is written.
        syncs_.push_back([picker, member, pattern, isDate](const ScriptStep& s, const auto&) {
            const QDateTime moment = step_panel::storedMoment(s.*member, pattern).value_or(QDateTime::currentDateTime());
            // dateTimeChanged is emitted for changes made by code too. Without the blocker, merely
            // showing the current time for an absent value would store it in the step.
            const QSignalBlocker quiet(picker);
            if (isDate && picker->date() != moment.date()) picker->setDate(moment.date());
            // Seconds are cut off to match the display format. Otherwise an absent value shown at
            // 14:05:37 would differ from the picker's 14:05 on each sync.
            const QTime minute(moment.time().hour(), moment.time().minute());
            if (!isDate && picker->time() != minute) picker->setTime(minute);
        });
        widget = picker;
        break;
    }
    }
    widget->setObjectName(QString::fromStdString(c.key));
    // A width of 0 or less leaves the size to the layout.
    if (c.width > 0) {
        if (c.widthIsMaximum) widget->setMaximumWidth(c.width);
        else widget->setFixedWidth(c.width);
    }
    return widget;
}

} // namespace kelvora::ui
