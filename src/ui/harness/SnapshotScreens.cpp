#include "ui/harness/SnapshotScreens.h"

#include <algorithm>

#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace kelvora::ui {

namespace {

constexpr const char* kSnapshotUserEmail = "snapshot.user@example.com";

QLabel* headline(const QString& text) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    label->setFont(font);
    return label;
}

QWidget* aboutView() {
    auto* view = new QWidget;
    view->setObjectName("snapshot.about");
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->addWidget(headline("Kelvora Staging"));
    auto* form = new QFormLayout;
    for (const auto& [field, value] : SnapshotScreens::aboutFacts()) {
        auto* label = new QLabel(value);
        label->setObjectName("about." + field);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(field + ":", label);
    }
    layout->addLayout(form);
    layout->addStretch();
    return view;
}

QWidget* executionLogView(bool running, bool asWritten) {
    auto* view = new QWidget;
    view->setObjectName("snapshot.executionLog");
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(16, 16, 16, 16);
    auto* state = new QLabel(running ? "Running" : "Not running");
    state->setObjectName("executionLog.state");
    layout->addWidget(state);
    auto* list = new QListWidget;
    list->setObjectName("executionLog.rows");
    for (const auto& entry : SnapshotScreens::executionLogEntries()) {
        const QString text = asWritten ? entry.timestamp + " " + entry.message
                                       : entry.timestamp + "  [" + entry.level + "] [" + entry.origin + "] " + entry.message;
        list->addItem(text);
    }
    layout->addWidget(list);
    return view;
}

} // namespace

const std::vector<std::string>& SnapshotScreens::snapshotArguments() {
    static const std::vector<std::string> arguments = {
        "UITEST_SNAPSHOT_CREATETEAM",         "UITEST_SNAPSHOT_CREATETEAM_LOSTTEAM",   "UITEST_SNAPSHOT_FEEDBACKSHEET",
        "UITEST_SNAPSHOT_UPDATEREQUIRED",     "UITEST_SNAPSHOT_PREFLIGHTVIEW",         "UITEST_SNAPSHOT_EXECUTIONLOG",
        "UITEST_SNAPSHOT_EXECUTIONLOG_ASWRITTEN", "UITEST_SNAPSHOT_ABOUT",              "UITEST_ABOUT_WINDOW"};
    return arguments;
}

std::optional<std::string> SnapshotScreens::requestedArgument(const std::vector<std::string>& arguments) {
    for (const auto& candidate : snapshotArguments())
        if (std::find(arguments.begin(), arguments.end(), candidate) != arguments.end()) return candidate;
    return std::nullopt;
}

const std::vector<std::pair<QString, QString>>& SnapshotScreens::aboutFacts() {
    static const std::vector<std::pair<QString, QString>> facts = {
        {"appName", "Kelvora Staging"},
        {"version", "1.4.0-beta.16"},
        {"build", "1790213566"},
        {"variant", "staging"},
        {"channel", "beta"},
        {"bundleID", "com.kelvora.mac.staging"},
        {"apiBaseURL", "https://api.staging.kelvora.example"},
        {"webBaseURL", "https://staging.kelvora.example"},
        {"osVersion", "Version 26.2 (Build 25C56)"},
        {"machineModel", "Mac15,6"},
        {"architecture", "arm64"},
        {"localeIdentifier", "en_US"},
        {"timeZoneIdentifier", "America/Mexico_City"},
        {"accountEmail", kSnapshotUserEmail},
    };
    return facts;
}

const std::vector<SnapshotScreens::LogEntry>& SnapshotScreens::executionLogEntries() {
    static const std::vector<LogEntry> entries = {
        {"2026-09-20 14:02:11.004", "info", "script", "PREFLIGHT OK — adb=/usr/local/bin/adb, avd=Pixel_8_API_35"},
        {"2026-09-20 14:02:19.771", "ok", "script", "[1] OK — App launched"},
        {"2026-09-20 14:02:24.310", "warn", "script", "[2] step hung for 30 s — device unreachable?"},
        {"2026-09-20 14:02:31.902", "info", "mcp", "brick.execute — tap(320, 640)"},
        {"2026-09-20 14:02:38.145", "error", "script", "[3] ERROR — Label 'CHECKOUT' not found"},
    };
    return entries;
}

QWidget* SnapshotScreens::placeholder(const QString& objectName, const QString& screen, const QStringList& lines) {
    auto* view = new QWidget;
    view->setObjectName(objectName);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(48, 48, 48, 48);
    layout->addWidget(headline(screen));
    for (const auto& line : lines) {
        auto* label = new QLabel(line);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    layout->addStretch();
    return view;
}

QWidget* SnapshotScreens::rootView(const std::string& argument) {
    const QString user = QString("Signed in as %1 (Google), user id snapshot-user-id").arg(kSnapshotUserEmail);
    if (argument == "UITEST_SNAPSHOT_CREATETEAM")
        return placeholder("snapshot.createTeam", "Create your team", {user});
    if (argument == "UITEST_SNAPSHOT_CREATETEAM_LOSTTEAM")
        return placeholder("snapshot.createTeam", "Create your team",
                           {user, "Your access to the team “Snapshot Testers” was revoked."});
    if (argument == "UITEST_SNAPSHOT_FEEDBACKSHEET")
        return placeholder("snapshot.feedback", "Send Feedback", {"Submitting succeeds at once, without network."});
    if (argument == "UITEST_SNAPSHOT_UPDATEREQUIRED")
        return placeholder("snapshot.updateRequired", "Update required",
                           {"Minimum version: 150", "Latest version: 155", "Channel: beta"});
    if (argument == "UITEST_SNAPSHOT_PREFLIGHTVIEW")
        return placeholder("snapshot.preflight", "Toolchain checklist", {"The toolchain availability of this machine."});
    if (argument == "UITEST_SNAPSHOT_EXECUTIONLOG") return executionLogView(true, false);
    if (argument == "UITEST_SNAPSHOT_EXECUTIONLOG_ASWRITTEN") return executionLogView(false, true);
    if (argument == "UITEST_SNAPSHOT_ABOUT") return aboutView();
    auto* unknown = new QLabel("Unknown snapshot arg: " + QString::fromStdString(argument));
    unknown->setObjectName("snapshot.unknown");
    unknown->setContentsMargins(48, 48, 48, 48);
    return unknown;
}

} // namespace kelvora::ui
