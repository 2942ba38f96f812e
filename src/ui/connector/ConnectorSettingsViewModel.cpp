/*
 * Holds the connector state that the settings page shows, and carries out its commands. Signals
 * from the feed are relayed through poster_ to reload, which reads a full snapshot from the
 * controller and emits changed; the text getters then derive their answers from that snapshot when
 * asked. Connecting runs on the executor and comes back through callbacks that also end in reload,
 * while disconnecting calls the controller directly. Without a controller the commands do nothing.
 */
#include "ui/connector/ConnectorSettingsViewModel.h"

#include <chrono>
#include <memory>

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <nlohmann/json.hpp>

#include "connector/protocol/ConnectorAppInfo.h"
#include "connector/protocol/RPCErrorBody.h"
#include "ui/base/DesktopServices.h"
#include "ui/base/Texts.h"
#include "ui/base/UiContext.h"

namespace kelvora::ui {

namespace {

// A missing or empty version, "unknown" and "0" all count as no version, which makes statusText
// say it is waiting even while listening.
bool reportsVersion(const std::optional<std::string>& version) {
    return version && !version->empty() && *version != "unknown" && *version != "0";
}

} // namespace

// Picks the largest unit that fits and drops the remainder: 7199 seconds is below 86400 but at
// least 3600, and 7199 / 3600 gives 1 hour. A negative time, as after a clock change, counts as 0
// seconds.
QString relativeElapsedText(Duration elapsed, std::string_view locale) {
    using namespace std::chrono;
    const auto seconds = std::max<std::int64_t>(0, duration_cast<std::chrono::seconds>(elapsed).count());
    double amount = static_cast<double>(seconds);
    UDateRelativeUnit unit = UDAT_RELATIVE_SECONDS;
    if (seconds >= 86400) {
        // The division is done on integers before the cast, so the formatter gets whole units and
        // no fractions.
        amount = static_cast<double>(seconds / 86400);
        unit = UDAT_RELATIVE_DAYS;
    } else if (seconds >= 3600) {
        amount = static_cast<double>(seconds / 3600);
        unit = UDAT_RELATIVE_HOURS;
    } else if (seconds >= 60) {
        amount = static_cast<double>(seconds / 60);
        unit = UDAT_RELATIVE_MINUTES;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where = locale.empty() ? icu::Locale::getDefault() : icu::Locale(std::string(locale).c_str());
    icu::RelativeDateTimeFormatter formatter(where, status);
    icu::UnicodeString out;
    if (U_SUCCESS(status)) formatter.format(amount, UDAT_DIRECTION_LAST, unit, out, status);
    // If ICU can't build the formatter or the text, the plain count is shown instead, such as "90
    // s" for a minute and a half.
    if (U_FAILURE(status)) return QString::number(seconds) + QStringLiteral(" s");
    std::string utf8;
    out.toUTF8String(utf8);
    return QString::fromStdString(utf8);
}

ConnectorSettingsViewModel::ConnectorSettingsViewModel(ConnectorFeed feed, UiContext& context, QObject* parent)
    : QObject(parent), feed_(std::move(feed)), context_(context), timer_(this, context.scheduler()) {
    // Ignores the values the signals carry and reads all of them again, so one handler fits
    // signals of different types.
    const auto told = [this](auto&&...) {
        reload();
    };
    if (feed_.statusChanged) connections_.push_back(poster_.relay(*feed_.statusChanged, told));
    if (feed_.connectedBridgeVersionChanged)
        connections_.push_back(poster_.relay(*feed_.connectedBridgeVersionChanged, told));
    if (feed_.activityTokenChanged) connections_.push_back(poster_.relay(*feed_.activityTokenChanged, told));
    if (feed_.handshakeTokenChanged) connections_.push_back(poster_.relay(*feed_.handshakeTokenChanged, told));
    if (feed_.lastActivityAtChanged) connections_.push_back(poster_.relay(*feed_.lastActivityAtChanged, told));
    // Read after subscribing, so a change that comes in between still leads to a reload. No signal
    // is emitted, as nobody can be connected to an object under construction.
    if (feed_.controller) {
        status_ = feed_.controller->status();
        bridgeVersion_ = feed_.controller->connectedBridgeVersion();
        activityToken_ = feed_.controller->activityToken();
        handshakeToken_ = feed_.controller->handshakeToken();
        lastActivityAt_ = feed_.controller->lastActivityAt();
    }
}

ConnectorSettingsViewModel::~ConnectorSettingsViewModel() = default;

void ConnectorSettingsViewModel::reload() {
    if (!feed_.controller) return;
    status_ = feed_.controller->status();
    bridgeVersion_ = feed_.controller->connectedBridgeVersion();
    activityToken_ = feed_.controller->activityToken();
    handshakeToken_ = feed_.controller->handshakeToken();
    lastActivityAt_ = feed_.controller->lastActivityAt();
    Q_EMIT changed();
}

void ConnectorSettingsViewModel::connect() {
    // connecting_ admits one start at a time; a second call before the first has ended is dropped.
    if (!feed_.controller || connecting_) return;
    errorMessage_.reset();
    connecting_ = true;
    Q_EMIT changed();
    // The background work captures only this pointer and not the model. The controller itself must
    // live until start has returned.
    auto* controller = feed_.controller;
    backgroundCall(
        context_.executor(), poster_, generations_, "connect", [controller] { controller->start(); },
        [this] {
            // Cleared before reload, which emits changed: in the other order the view would still
            // read a running connect and leave its button disabled.
            connecting_ = false;
            reload();
        },
        [this](const WorkError& error) {
            // A ConnectorError supplies its own message for the page; other errors show their
            // general text. The log line uses the general text in both cases.
            if (const auto* connector = error.as<ConnectorError>())
                errorMessage_ = QString::fromStdString(connector->message());
            else
                errorMessage_ = QString::fromStdString(error.text());
            logger_.error("connect failed: " + error.text());
            connecting_ = false;
            reload();
        });
}

void ConnectorSettingsViewModel::disconnect() {
    if (!feed_.controller) return;
    feed_.controller->stop();
    reload();
}

void ConnectorSettingsViewModel::revealBridgePackage() {
    if (feed_.controller) feed_.controller->revealBridgePackage();
}

void ConnectorSettingsViewModel::revealBridgeLog() {
    if (feed_.controller) feed_.controller->revealBridgeLog();
}

void ConnectorSettingsViewModel::setShown(bool shown) {
    // Cancelling first means that repeated calls with true leave a single ticker running. Each
    // tick only emits changed, so the elapsed time is worked out anew without asking the
    // controller for a new snapshot.
    ticker_.cancel();
    if (shown) ticker_ = timer_.every(std::chrono::seconds(1), [this] { Q_EMIT changed(); });
}

QString ConnectorSettingsViewModel::statusText() const {
    if (!isListening()) return localized("connector.status.off", "ConnectorStrings");
    if (reportsVersion(bridgeVersion_))
        return localized("connector.status.connectedVersion", "ConnectorStrings",
                         std::vector<RunTextArg>{*bridgeVersion_});
    return localized("connector.status.waiting", "ConnectorStrings");
}

bool ConnectorSettingsViewModel::hasBridgePackage() const {
    return feed_.controller && feed_.controller->hasBridgePackage();
}

std::optional<QString> ConnectorSettingsViewModel::lastRequestText() const {
    if (!isListening() || !lastActivityAt_) return std::nullopt;
    return relativeElapsedText(context_.clock().now() - *lastActivityAt_);
}

// Asks for the list on every call, so the link can appear once a log file exists.
bool ConnectorSettingsViewModel::showsBridgeLog() const { return feed_.bridgeLogFiles && !feed_.bridgeLogFiles().empty(); }

std::optional<QString> ConnectorSettingsViewModel::updateHint() const {
    if (!feed_.controller || !feed_.controller->bridgeNeedsUpdate()) return std::nullopt;
    // The hint can be due before a bridge version is known, and then shows "?" in its place.
    const std::string bridge = bridgeVersion_.value_or("?");
    const std::string app = feed_.appVersion ? feed_.appVersion() : ConnectorAppInfo::current().version;
    return localized("connector.updateHint", "ConnectorStrings", std::vector<RunTextArg>{bridge, app});
}

std::optional<QString> ConnectorSettingsViewModel::bridgeEntry() const {
    const auto bridge = feed_.bridgeExecutable ? feed_.bridgeExecutable() : std::nullopt;
    if (!bridge) return std::nullopt;
    // Indexing a missing key creates it, so the nested objects need no setup. dump escapes the
    // path for JSON, doubling backslashes, and indents by two spaces.
    auto entry = nlohmann::ordered_json::object();
    entry["mcpServers"]["kelvora"]["command"] = bridge->string();
    return QString::fromStdString(entry.dump(2));
}

void ConnectorSettingsViewModel::copyBridgeEntry() {
    // Built again rather than taken from the label, so the copy holds the bridge's path at the
    // time of the click.
    const auto entry = bridgeEntry();
    if (!entry) return;
    context_.clipboard().copyText(entry->toStdString());
    entryCopied_ = true;
    Q_EMIT changed();
}

std::optional<QString> ConnectorSettingsViewModel::nextStepsText() const {
    if (!isListening()) return std::nullopt;
    // Falls back to the bare file name when the feed gives no path, so the sentence still names a
    // file.
    const auto file = feed_.discoveryFile.empty() ? std::string("connector.json") : feed_.discoveryFile.string();
    return localized("connector.next.steps", "ConnectorStrings", std::vector<RunTextArg>{file});
}

Scheduler& ConnectorSettingsViewModel::scheduler() const { return context_.scheduler(); }

} // namespace kelvora::ui
