/*
 * Keeps the filter controls and the view model's filter value in step through a loop. A control's
 * handler copies the model's current filters, changes one field and passes the copy to write();
 * the model's listFiltersChanged signal then runs render(), which puts the value back into the
 * controls. The search field and the pickers listen to signals that setText() and setChecked() do
 * not raise, so render() starts no new write through them. The custom range takes a detour through
 * a popup, whose two days reach selectDate() only when applied.
 */
#include "ui/sessions/SessionFiltersBar.h"

#include <chrono>
#include <functional>
#include <initializer_list>
#include <utility>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/base/Formatting.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/sessions/TestSessionsViewModel.h"
#include "ui/shared/ApplicationFilterChips.h"

namespace kelvora::ui {

namespace {

// Gives the day in the system's local zone, which fromMSecsSinceEpoch uses by default. In a zone
// two hours ahead of UTC, 23:30 UTC on 3 May gives 4 May.
QDate localDateOf(TimePoint t) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms).date();
}

// Noon of the local day, safely inside it whatever the zone's transitions.
TimePoint middayOf(const QDate& date) {
    // Picking the same day for both ends of a range gives two equal points, so the value stands
    // for a day and not for an exact bound. localDateOf() turns it back into that day while the
    // zone stays the same.
    return TimePoint(std::chrono::milliseconds(QDateTime(date, QTime(12, 0)).toMSecsSinceEpoch()));
}

// A segmented picker: one checkable segment per choice, in order; a click picks that choice.
template <class Choice>
QButtonGroup* segmentedPicker(std::initializer_list<std::pair<Choice, const char*>> choices,
                              QString (*label)(Choice), std::function<void(Choice)> pick, QHBoxLayout* into) {
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    // The group belongs to the layout `into` and is deleted with it.
    auto* group = new QButtonGroup(into);
    group->setExclusive(true);
    for (const auto& [choice, name] : choices) {
        auto* button = new QToolButton;
        button->setObjectName(QString::fromLatin1(name));
        button->setText(label(choice));
        button->setCheckable(true);
        // The enum value is the button id, so render() finds the segment with the same cast.
        // Values must differ from each other and from -1, which QButtonGroup reads as a request to
        // choose an id itself.
        group->addButton(button, static_cast<int>(choice));
        row->addWidget(button);
    }
    // idClicked comes from clicks and not from setChecked(), so render() may check a segment
    // without calling pick. Clicking the segment already checked calls it again with the same
    // choice.
    QObject::connect(group, &QButtonGroup::idClicked, group,
                     [pick = std::move(pick)](int id) { pick(static_cast<Choice>(id)); });
    into->addLayout(row);
    return group;
}

} // namespace

QString platformChoiceLabel(SessionListFilters::PlatformChoice choice) {
    switch (choice) {
    case SessionListFilters::PlatformChoice::all: return localized("filters.all", "SessionStrings");
    case SessionListFilters::PlatformChoice::iOS: return QStringLiteral("iOS");
    case SessionListFilters::PlatformChoice::android: return QStringLiteral("Android");
    }
    return {};
}

QString outcomeChoiceLabel(SessionListFilters::OutcomeChoice choice) {
    switch (choice) {
    case SessionListFilters::OutcomeChoice::all: return localized("filters.all", "SessionStrings");
    case SessionListFilters::OutcomeChoice::succeeded: return localized("filters.outcome.succeeded", "SessionStrings");
    case SessionListFilters::OutcomeChoice::failed: return localized("filters.outcome.failed", "SessionStrings");
    }
    return {};
}

QString dateChoiceLabel(const SessionListFilters::DateChoice& choice) {
    using Kind = SessionListFilters::DateChoice::Kind;
    // Only a custom choice reads from and to, so the date menu can build the other kinds without
    // dates.
    switch (choice.kind) {
    case Kind::custom:
        return formatDate(choice.from, DateStyle::medium, false) + QStringLiteral(" – ") +
               formatDate(choice.to, DateStyle::medium, false);
    case Kind::allTime: return localized("filters.date.allTime", "SessionStrings");
    case Kind::lastHour: return localized("filters.date.lastHour", "SessionStrings");
    case Kind::today: return localized("filters.date.today", "SessionStrings");
    case Kind::lastWeek: return localized("filters.date.week", "SessionStrings");
    }
    return {};
}

SessionCustomRangePopup::SessionCustomRangePopup(TimePoint from, TimePoint to,
                                                 std::function<void(TimePoint, TimePoint)> apply, QWidget* parent)
    : QFrame(parent, Qt::Popup), apply_(std::move(apply)) {
    setObjectName("sessionFilters.customRange");
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(260);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    const auto dateRow = [&](std::string_view key, const char* name, TimePoint value) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(localized(key, "SessionStrings")));
        auto* edit = new QDateEdit(localDateOf(value));
        edit->setObjectName(name);
        edit->setCalendarPopup(true);
        row->addWidget(edit, 1);
        column->addLayout(row);
        return edit;
    };
    from_ = dateRow("filters.date.from", "sessionFilters.customRange.from", from);
    to_ = dateRow("filters.date.to", "sessionFilters.customRange.to", to);
    // The end day can't lie before the start day: a minimum above the current end moves the end
    // along. With 1 to 5 May shown, setting the start to 8 May gives 8 to 8 May; moving the start
    // back leaves the end at 8 May.
    to_->setMinimumDate(from_->date());
    connect(from_, &QDateEdit::dateChanged, this, [this](const QDate& date) { to_->setMinimumDate(date); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* applyButton = new QPushButton(localized("filters.date.apply", "SessionStrings"));
    applyButton->setObjectName("sessionFilters.customRange.apply");
    applyButton->setDefault(true);
    connect(applyButton, &QPushButton::clicked, this, [this] { applyRange(); });
    buttons->addWidget(applyButton);
    column->addLayout(buttons);
}

void SessionCustomRangePopup::applyRange() {
    // The callback runs while the popup is still open. A popup made without one just closes.
    if (apply_) apply_(middayOf(from_->date()), middayOf(to_->date()));
    close();
}

void SessionCustomRangePopup::keyPressEvent(QKeyEvent* event) {
    // A date editor takes over its typed text on Return and then ignores the key, so the event
    // climbs to this frame with the dates current. The button's default role does not cover this,
    // as Qt sends Return to a default button only inside a QDialog. Among the keys left to the
    // base class, Escape closes the popup.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        applyRange();
        return;
    }
    QFrame::keyPressEvent(event);
}

// The popup's first proposal is the past seven days: with the clock at 10 May it opens on 3 May to
// 10 May. These values filter nothing until applied.
SessionFiltersBar::SessionFiltersBar(TestSessionsViewModel& model, Clock& clock, QWidget* parent)
    : QWidget(parent), model_(model), clock_(clock), customFrom_(clock.now() - std::chrono::hours(24 * 7)),
      customTo_(clock.now()) {
    setObjectName("sessionFilters");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    chips_ = new ApplicationFilterChips(5, [this](std::set<Uuid> ids) {
        // This is a copy, so the other fields keep their current values when the chips' ids
        // replace the old set. The search and picker handlers below work the same way.
        auto filters = model_.listFilters();
        filters.applicationIds = std::move(ids);
        write(filters);
    });
    chips_->setObjectName("sessionFilters.applications");
    column->addWidget(chips_);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);

    auto* capsule = new QFrame;
    capsule->setObjectName("sessionFilters.searchCapsule");
    const auto gray = Theme::color(NamedColor::gray);
    // The doubled backslash leaves one in the style sheet, where a bare dot in the object name
    // would start a class selector. Each of %1 to %3 occurs twice, and one arg() call fills both
    // places. The alphas 31 and 64 count out of 255, about 12 and 25 percent.
    capsule->setStyleSheet(QStringLiteral("#sessionFilters\\.searchCapsule { background: rgba(%1,%2,%3,31); "
                                          "border: 1px solid rgba(%1,%2,%3,64); border-radius: 11px; }")
                               .arg(gray.red())
                               .arg(gray.green())
                               .arg(gray.blue()));
    auto* capsuleRow = new QHBoxLayout(capsule);
    capsuleRow->setContentsMargins(8, 4, 8, 4);
    capsuleRow->setSpacing(6);
    auto* glass = new QLabel;
    const int iconSize = Icons::pixelSize(TextStyle::caption);
    Theme::follow(glass, [glass, iconSize] {
        glass->setPixmap(Icons::pixmap("magnifyingglass", Theme::style(Hierarchy::secondary), iconSize,
                                       glass->devicePixelRatioF()));
    });
    capsuleRow->addWidget(glass);
    search_ = new QLineEdit;
    search_->setObjectName("sessionFilters.search");
    search_->setFrame(false);
    search_->setPlaceholderText(localized("filters.search.placeholder", "SessionStrings"));
    search_->setMinimumWidth(120);
    search_->setMaximumWidth(260);
    search_->setStyleSheet(QStringLiteral("background: transparent;"));
    // textEdited reports typing but not setText(); with textChanged, the setText() in render()
    // would write the filters again.
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
        auto filters = model_.listFilters();
        filters.searchText = text.toStdString();
        write(filters);
    });
    capsuleRow->addWidget(search_, 1);
    clear_ = new QToolButton;
    clear_->setObjectName("sessionFilters.clearSearch");
    clear_->setAutoRaise(true);
    clear_->setToolTip(localized("filters.search.clear", "SessionStrings"));
    Theme::follow(clear_, [this, iconSize] {
        clear_->setIcon(Icons::icon("xmark.circle.fill", Theme::style(Hierarchy::secondary), iconSize));
    });
    connect(clear_, &QToolButton::clicked, this, [this] { clearSearch(); });
    capsuleRow->addWidget(clear_);
    row->addWidget(capsule);
    row->addSpacing(8);
    row->addStretch(1);

    using Platform = SessionListFilters::PlatformChoice;
    platform_ = segmentedPicker<Platform>(
        {{Platform::all, "sessionFilters.platform.all"},
         {Platform::iOS, "sessionFilters.platform.iOS"},
         {Platform::android, "sessionFilters.platform.android"}},
        platformChoiceLabel, [this](Platform choice) {
            auto filters = model_.listFilters();
            filters.platform = choice;
            write(filters);
        },
        row);

    date_ = new QToolButton;
    date_->setObjectName("sessionFilters.date");
    date_->setPopupMode(QToolButton::InstantPopup);
    date_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Theme::follow(date_, [this, iconSize] {
        date_->setIcon(Icons::icon("calendar", Theme::style(Hierarchy::primary), iconSize));
    });
    auto* menu = new QMenu(date_);
    menu->setObjectName("sessionFilters.dateMenu");
    using Kind = SessionListFilters::DateChoice::Kind;
    for (const auto kind : {Kind::allTime, Kind::lastHour, Kind::today, Kind::lastWeek}) {
        const SessionListFilters::DateChoice choice{kind};
        auto* action = menu->addAction(dateChoiceLabel(choice));
        connect(action, &QAction::triggered, this, [this, choice] { selectDate(choice); });
    }
    menu->addSeparator();
    auto* custom = menu->addAction(localized("filters.date.custom", "SessionStrings"));
    // Opening the popup leaves the filter as it is; a new date choice is written only from its
    // apply callback.
    connect(custom, &QAction::triggered, this, [this] { showCustomRange(); });
    date_->setMenu(menu);
    row->addWidget(date_);

    using Outcome = SessionListFilters::OutcomeChoice;
    outcome_ = segmentedPicker<Outcome>(
        {{Outcome::all, "sessionFilters.outcome.all"},
         {Outcome::succeeded, "sessionFilters.outcome.succeeded"},
         {Outcome::failed, "sessionFilters.outcome.failed"}},
        outcomeChoiceLabel, [this](Outcome choice) {
            auto filters = model_.listFilters();
            filters.outcome = choice;
            write(filters);
        },
        row);
    column->addLayout(row);

    // This comes last because render() touches the controls made above. The direct call shows the
    // filters the model already holds.
    connect(&model_, &TestSessionsViewModel::listFiltersChanged, this, [this] { render(); });
    render();
}

void SessionFiltersBar::setApplications(std::vector<TestedApplication> applications) {
    chips_->setApplications(std::move(applications));
}

// Nothing is redrawn here: the controls change when the model's signal calls render().
void SessionFiltersBar::write(const SessionListFilters& filters) { model_.setListFilters(filters); }

void SessionFiltersBar::clearSearch() {
    // The field itself is emptied by render(), once the model reports the new filters.
    auto filters = model_.listFilters();
    filters.searchText.clear();
    write(filters);
}

void SessionFiltersBar::selectDate(const SessionListFilters::DateChoice& choice) {
    auto filters = model_.listFilters();
    filters.date = choice;
    write(filters);
}

void SessionFiltersBar::showCustomRange() {
    if (popup_) popup_->close();
    popup_ = new SessionCustomRangePopup(customFrom_, customTo_, [this](TimePoint from, TimePoint to) {
        customFrom_ = from;
        customTo_ = to;
        selectDate(SessionListFilters::DateChoice::custom(from, to));
    }, this);
    popup_->setAttribute(Qt::WA_DeleteOnClose);
    // The edited days stay for the next opening, applied or not.
    connect(popup_->fromEdit(), &QDateEdit::dateChanged, this,
            [this](const QDate& date) { customFrom_ = middayOf(date); });
    // This also fires when a later start day pushes the end day forward, so the stored pair stays
    // in order.
    connect(popup_->toEdit(), &QDateEdit::dateChanged, this, [this](const QDate& date) { customTo_ = middayOf(date); });
    connect(popup_, &QObject::destroyed, this, [this] { popup_ = nullptr; });
    // A popup is a window of its own even with a parent, so move() takes screen coordinates; the
    // point is the lower left corner of the date button.
    popup_->move(date_->mapToGlobal(QPoint(0, date_->height())));
    popup_->show();
    popup_->fromEdit()->setFocus();
}

void SessionFiltersBar::render() {
    const auto& filters = model_.listFilters();
    chips_->setSelectedIds(filters.applicationIds);
    const auto text = QString::fromStdString(filters.searchText);
    // While the user types, the field already holds the model's text. Setting it again would throw
    // the cursor to the end and drop the undo history.
    if (search_->text() != text) search_->setText(text);
    clear_->setVisible(!filters.searchText.empty());
    // button() gives null for a value without a segment, and the previous segment then stays
    // checked. The groups are exclusive, so checking one segment clears the other.
    if (auto* button = platform_->button(static_cast<int>(filters.platform))) button->setChecked(true);
    if (auto* button = outcome_->button(static_cast<int>(filters.outcome))) button->setChecked(true);
    date_->setText(dateChoiceLabel(filters.date));
}

} // namespace kelvora::ui
