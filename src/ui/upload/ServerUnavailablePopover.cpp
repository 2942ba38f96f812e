/*
 * Shows how the lost server connection stands and lets the user check it at once.
 * ServerStatusSource wraps the monitor in callbacks, and refresh() polls them and rewrites two
 * labels: at construction, each second from the timer, and when a check ends. checkNow() runs the
 * blocking check on the executor, and both its result and its error callback return the button to
 * its idle state. The constructor must create the labels and the button before its closing calls
 * to setChecking and refresh, which use them.
 */
#include "ui/upload/ServerUnavailablePopover.h"

#include <chrono>
#include <cmath>
#include <memory>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "backend/BackendAvailabilityMonitor.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/upload/PopoverKeys.h"

namespace kelvora::ui {

namespace {

// The time alone, in the locale's short style.
std::string shortTimeOfDay(TimePoint t) {
    // The factory gives the caller ownership and returns null if it fails; the time is then an
    // empty string.
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, icu::Locale::getDefault()));
    if (!format) return {};
    // ICU's UDate counts milliseconds from the Unix epoch, so a TimePoint has to count from that
    // same epoch.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    icu::UnicodeString out;
    format->format(static_cast<UDate>(millis), out);
    std::string utf8;
    out.toUTF8String(utf8);
    return utf8;
}

QLabel* popoverText(const QString& text, const char* name, bool secondary) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setFont(Theme::font(TextStyle::caption));
    label->setWordWrap(true);
    if (secondary) Theme::setForeground(label, Theme::style(Hierarchy::secondary));
    return label;
}

} // namespace

ServerStatusSource ServerStatusSource::of(BackendAvailabilityMonitor& monitor) {
    // The callbacks hold the monitor by reference, so it must outlive each copy of the source,
    // including the copy of `check` that a worker may still be running.
    return {[&monitor] { return monitor.availability().isUsable(); }, [&monitor] { return monitor.unavailableSince(); },
            [&monitor] { return monitor.nextProbeAt(); },
            [&monitor](std::stop_token stop) {
                monitor.fetchMaintenanceSchedule(stop);
                monitor.probeHealth(stop);
            }};
}

QString ServerUnavailablePopover::connectionText(const std::optional<TimePoint>& unavailableSince) {
    if (!unavailableSince) return localized("No connection to the server right now.");
    return localized("No connection to the server since %@.", std::vector<RunTextArg>{shortTimeOfDay(*unavailableSince)});
}

QString ServerUnavailablePopover::nextCheckText(bool hasSource, bool online, const std::optional<TimePoint>& nextProbeAt,
                                                TimePoint now) {
    if (!hasSource) return localized("Checking the server periodically…");
    // Tested before the probe time, so a server that is back wins over a countdown that is still
    // pending.
    if (online) return localized("Server is back — uploading shortly.");
    if (!nextProbeAt) return localized("Checking the server periodically…");
    // The fraction is kept for the rounding: 4.6 seconds left shows "~5s" and 0.5 shows "~1s",
    // while 0.4 rounds to 0 and an overdue probe is negative, so both say the check is happening
    // now.
    const double seconds = std::chrono::duration<double>(*nextProbeAt - now).count();
    const long long s = std::llround(seconds);
    if (s <= 0) return localized("Checking the server now…");
    return localized("Next check in ~%llds.", {s});
}

ServerUnavailablePopover::ServerUnavailablePopover(std::optional<ServerStatusSource> source,
                                                   std::function<void()> onClose, WorkExecutor& executor,
                                                   Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), source_(std::move(source)), onClose_(std::move(onClose)), executor_(executor),
      clock_(scheduler.clock()), timer_(this, scheduler) {
    setObjectName("serverUnavailable");
    setFixedWidth(340);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);

    auto* titleRow = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setObjectName("serverUnavailable.icon");
    const int size = Icons::pixelSize(TextStyle::headline);
    Theme::follow(icon, [icon, size] {
        icon->setPixmap(Icons::pixmap("arrow.clockwise.icloud", Theme::color(NamedColor::orange), size,
                                      icon->devicePixelRatioF()));
    });
    auto* title = new QLabel(localized("Server unavailable"));
    title->setObjectName("serverUnavailable.title");
    title->setFont(Theme::font(TextStyle::headline));
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);

    connection_ = popoverText({}, "serverUnavailable.connection", true);
    column->addWidget(connection_);
    column->addWidget(popoverText(localized("Your artifacts are saved locally and queued — nothing is lost."),
                                  "serverUnavailable.saved", false));
    column->addWidget(popoverText(
        localized("Upload will start automatically as soon as the server is back. No action needed."),
        "serverUnavailable.automatic", false));
    nextCheck_ = popoverText({}, "serverUnavailable.nextCheck", true);
    column->addWidget(nextCheck_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    checkButton_ = new QPushButton;
    checkButton_->setObjectName("serverUnavailable.checkNow");
    // The button has no text of its own. This stack holds the label at index 0 and the spinner at
    // index 1, in the order they are added below, and setChecking switches by those indexes.
    checkLabel_ = new QStackedWidget(checkButton_);
    auto* text = new QLabel(localized("Check now"));
    text->setAlignment(Qt::AlignCenter);
    auto* spinner = new QProgressBar;
    spinner->setObjectName("serverUnavailable.checking");
    // An empty range turns the bar into a busy indicator without a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(size, size);
    checkLabel_->addWidget(text);
    checkLabel_->addWidget(spinner);
    auto* inButton = new QHBoxLayout(checkButton_);
    inButton->setContentsMargins(8, 2, 8, 2);
    inButton->addWidget(checkLabel_);
    // A push button does not count the widgets laid inside it in its own size hint, so the width
    // comes from the label: 16 pixels for the side margins and 8 more. A label 70 pixels wide
    // gives at least 94.
    checkButton_->setMinimumWidth(text->sizeHint().width() + 24);
    connect(checkButton_, &QPushButton::clicked, this, [this] { checkNow(); });
    auto* close = new QPushButton(localized("Close"));
    close->setObjectName("serverUnavailable.close");
    connect(close, &QPushButton::clicked, this, [this] {
        if (onClose_) onClose_();
    });
    // The empty first action leaves Return unbound; Escape does the same as Close.
    bindPopoverKeys(this, {}, [this] {
        if (onClose_) onClose_();
    });
    buttons->addWidget(checkButton_);
    buttons->addWidget(close);
    column->addLayout(buttons);

    // Puts the label in front and, where there is no source, leaves the button disabled for the
    // popover's whole life.
    setChecking(false);
    refresh();
    timer_.every(std::chrono::seconds(1), [this] { refresh(); });
}

void ServerUnavailablePopover::refresh() {
    const bool has = source_.has_value();
    // The source or a single callback may be missing; each then counts as no time or as offline,
    // and the texts fall back to their general wording.
    connection_->setText(connectionText(has && source_->unavailableSince ? source_->unavailableSince() : std::nullopt));
    const bool online = has && source_->isOnline && source_->isOnline();
    const auto next = has && source_->nextProbeAt ? source_->nextProbeAt() : std::nullopt;
    nextCheck_->setText(nextCheckText(has, online, next, clock_.now()));
}

void ServerUnavailablePopover::checkNow() {
    // The guard matters beyond the disabled button, because checkNow() is public and can be called
    // directly.
    if (checking_ || !source_ || !source_->check) return;
    setChecking(true);
    backgroundCall(
        executor_, poster_, generations_, "serverUnavailable.check",
        [check = source_->check](std::stop_token stop) { check(stop); },
        [this] {
            setChecking(false);
            refresh();
        },
        [this](const WorkError&) {
            // A failed check has to reset the state as well; otherwise the button would stay
            // disabled and the guard would refuse later checks.
            setChecking(false);
            refresh();
        });
}

void ServerUnavailablePopover::setChecking(bool value) {
    checking_ = value;
    checkLabel_->setCurrentIndex(value ? 1 : 0);
    checkButton_->setEnabled(source_.has_value() && !value);
}

} // namespace kelvora::ui
