/*
 * Builds single app screens filled with fixed data, so that snapshots of them are repeatable.
 * requestedArgument() picks one known argument from the command line, and rootView() turns such an
 * argument into a widget. Most screens are put into a SnapshotHost, which gives the window a named
 * root and controls the order of destruction. The real views and models are used, with made-up
 * users, log entries and answers in place of live ones.
 */
#include "ui/harness/SnapshotScreens.h"

#include <algorithm>
#include <memory>

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "auth/AuthModel.h"
#include "config/BundleInfo.h"
#include "support/Uuid.h"
#include "ui/about/AboutWindow.h"
#include "ui/base/UiContext.h"
#include "ui/feedback/FeedbackSheet.h"
#include "ui/feedback/FeedbackSheetViewModel.h"
#include "ui/livesession/LiveLogEntryListModel.h"
#include "ui/livesession/SessionLogColumn.h"
#include "ui/login/CreateTeamModel.h"
#include "ui/login/CreateTeamView.h"
#include "ui/preflight/DesktopAppLauncher.h"
#include "ui/preflight/PreflightChecklistModel.h"
#include "ui/preflight/PreflightChecklistView.h"
#include "ui/update/NoticeScreens.h"

namespace kelvora::ui {

namespace {

// Shared by the signed-in user and the About data, so both screens show the same account.
constexpr const char* kSnapshotUserEmail = "snapshot.user@example.com";

// The snapshot window's content: one screen, and the model it reads when that is no QObject.
class SnapshotHost final : public QWidget {
public:
    // The layout has no margins, so the screen fills the host to its edges.
    explicit SnapshotHost(const char* name) {
        setObjectName(QString::fromLatin1(name));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // Members are destroyed before QWidget deletes its children, so createTeam would be gone while
    // its view still pointed to it. Only direct children are listed: each deletes its own
    // descendants, and a recursive list would delete those twice.
    ~SnapshotHost() override {
        // The screen goes before the model it reads.
        qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    }
    // Adding the screen to the layout makes it a child of the host, which then owns it. This hides
    // QWidget::show(), so a SnapshotHost pointer cannot call that one without naming the base
    // class.
    void show(QWidget* screen) { layout()->addWidget(screen); }
    // Set by createTeamView() and null for the other screens.
    std::unique_ptr<CreateTeamModel> createTeam;
};

AuthUser snapshotUser() { return {"snapshot-user-id", kSnapshotUserEmail, "Snapshot User"}; }

// Builds the team creation screen, in its normal form or as a user sees it who has lost access to
// a team.
QWidget* createTeamView(const SnapshotScreens::Services& services, bool lostTeam) {
    auto* host = new SnapshotHost("snapshot.createTeam");
    auto teamServices = CreateTeamModel::Services::of(services.createOrganization);
    // The overrides have to come before the services are moved into the model below.
    if (lostTeam) {
        teamServices.accessRevoked = [] { return true; };
        teamServices.lastKnownTeamName = [] { return std::optional<std::string>(SnapshotScreens::lostTeamName); };
    }
    host->createTeam = std::make_unique<CreateTeamModel>(std::move(teamServices), services.context->executor());
    CreateTeamView::Options options;
    options.settings = services.context->services().settings;
    auto* view = new CreateTeamView(std::move(options));
    // The view gets a plain pointer; the host keeps the model alive for as long as the view
    // exists.
    view->setModel(host->createTeam.get());
    view->setUser(snapshotUser(), AuthProviderKind::google);
    host->show(view);
    return host;
}

QWidget* feedbackSheet(const SnapshotScreens::Services& services) {
    // Submitting succeeds at once, without network.
    FeedbackSheetViewModel::Dependencies deps{services.context->executor(),
                                              [](const FeedbackSubmitRequest&) {
                                                  // The send still takes the usual way over the
                                                  // executor, so the busy state and the thanks page
                                                  // work as in the app. The empty function further
                                                  // down means that no usage event is tracked.
                                                  return FeedbackSubmitResponse{Uuid::generate()};
                                              },
                                              [] { return std::optional<AnyCodableValue::Object>(); },
                                              {},
                                              BundleInfo::main().string("CFBundleShortVersionString"),
                                              {}};
    auto* sheet = new FeedbackSheet(std::make_unique<FeedbackSheetViewModel>(std::move(deps)));
    sheet->setWindowFlags(Qt::Widget); // shown in the snapshot window, not over it
    auto* host = new SnapshotHost("snapshot.feedback");
    host->show(sheet);
    return host;
}

QWidget* checklist(const SnapshotScreens::Services& services) {
    // The checks are optional in Services; without them a text page stands in, so the snapshot
    // still has something to show.
    if (!services.toolchainAvailability)
        return SnapshotScreens::placeholder("snapshot.preflight", "Toolchain checklist",
                                            {"This build has no toolchain checks."});
    // Static, so it outlives the view and the model that is given a reference to it.
    static DesktopAppLauncher apps;
    auto* host = new SnapshotHost("snapshot.preflight");
    host->show(new PreflightChecklistView(
        std::make_unique<PreflightChecklistModel>(*services.toolchainAvailability, *services.context, apps)));
    return host;
}

QWidget* executionLog(const SnapshotScreens::Services& services, bool running) {
    auto* host = new SnapshotHost("snapshot.executionLog");
    // A child of the host but not a widget, so the host's destructor leaves it out when it deletes
    // the screen. The column therefore goes first and the entries it refers to after it.
    auto* entries = new LiveLogEntryListModel(host);
    entries->apply(LiveLogRead{{}, false, SnapshotScreens::executionLogEntries()});
    auto* column = new SessionLogColumn(*entries, services.context->clipboard());
    // Running, rendered; or finished and shown as written.
    column->setSessionState(running, false, running);
    host->show(column);
    return host;
}

} // namespace

const std::vector<std::string>& SnapshotScreens::snapshotArguments() {
    static const std::vector<std::string> arguments = {
        "UITEST_SNAPSHOT_CREATETEAM",         "UITEST_SNAPSHOT_CREATETEAM_LOSTTEAM",   "UITEST_SNAPSHOT_FEEDBACKSHEET",
        "UITEST_SNAPSHOT_UPDATEREQUIRED",     "UITEST_SNAPSHOT_PREFLIGHTVIEW",         "UITEST_SNAPSHOT_EXECUTIONLOG",
        "UITEST_SNAPSHOT_EXECUTIONLOG_ASWRITTEN", "UITEST_SNAPSHOT_ABOUT",              "UITEST_ABOUT_WINDOW"};
    return arguments;
}

// The order of the list above decides, not that of the command line: given ABOUT and then
// CREATETEAM, the result is CREATETEAM. Whole strings are compared, so CREATETEAM_LOSTTEAM does
// not match CREATETEAM.
std::optional<std::string> SnapshotScreens::requestedArgument(const std::vector<std::string>& arguments) {
    for (const auto& candidate : snapshotArguments())
        if (std::find(arguments.begin(), arguments.end(), candidate) != arguments.end()) return candidate;
    return std::nullopt;
}

const AboutInfo& SnapshotScreens::aboutInfo() {
    // Filled by a lambda that runs once, which lets the object be const. Constants instead of the
    // machine's own values keep the picture the same on different hosts.
    static const AboutInfo info = [] {
        AboutInfo a;
        a.appName = "Kelvora Staging";
        a.version = "1.4.0-beta.16";
        a.build = "1790213566";
        a.variant = AppMode::staging;
        a.channel = "beta";
        a.bundleID = "com.kelvora.mac.staging";
        a.apiBaseURL = "https://api.staging.kelvora.example";
        a.webBaseURL = "https://staging.kelvora.example";
        a.osVersion = "Version 26.2 (Build 25C56)";
        a.machineModel = "Mac15,6";
        a.architecture = "arm64";
        a.localeIdentifier = "en_US";
        a.timeZoneIdentifier = "America/Mexico_City";
        a.accountEmail = kSnapshotUserEmail;
        return a;
    }();
    return info;
}

const std::vector<LogEntry>& SnapshotScreens::executionLogEntries() {
    using Origin = SessionLogService::LogOrigin;
    // The times are fixed text, and the entries cover the info, ok, warn and error levels and both
    // the script and mcp origins, so one picture shows how each is drawn.
    static const std::vector<LogEntry> entries = {
        {0, "2026-09-20 14:02:11.004", "PREFLIGHT OK — adb=/usr/local/bin/adb, avd=Pixel_8_API_35", LogEntryLevel::info,
         Origin::script},
        {1, "2026-09-20 14:02:19.771", "[1] OK — App launched", LogEntryLevel::ok, Origin::script},
        {2, "2026-09-20 14:02:24.310", "[2] step hung for 30 s — device unreachable?", LogEntryLevel::warn, Origin::script},
        {3, "2026-09-20 14:02:31.902", "brick.execute — tap(320, 640)", LogEntryLevel::info, Origin::mcp},
        {4, "2026-09-20 14:02:38.145", "[3] ERROR — Label 'CHECKOUT' not found", LogEntryLevel::error, Origin::script},
    };
    return entries;
}

const UpgradeRequired& SnapshotScreens::upgradeNotice() {
    static const UpgradeRequired notice{150, 155, "beta", "https://updates.kelvora.example/linux/builds/Kelvora-1.0.0.tar.gz",
                                        "https://updates.kelvora.example/linux/release-notes/1.0.0.html"};
    return notice;
}

// Returns a widget without a parent, so the caller has to put it into a window or layout that owns
// it.
QWidget* SnapshotScreens::placeholder(const QString& objectName, const QString& screen, const QStringList& lines) {
    auto* view = new QWidget;
    view->setObjectName(objectName);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(48, 48, 48, 48);
    auto* title = new QLabel(screen);
    QFont font = title->font();
    // Scaled from the default font rather than set outright: a 10-point default gives a 14-point
    // title.
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    for (const auto& line : lines) {
        auto* label = new QLabel(line);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    // Takes up the spare height, so the labels stay together at the top.
    layout->addStretch();
    return view;
}

// Compares the argument with the known screens and returns a new widget without a parent, never
// null. The screens need the UI context, so without one each argument ends at the label below.
QWidget* SnapshotScreens::rootView(const std::string& argument, const Services& services) {
    if (services.context) {
        if (argument == "UITEST_SNAPSHOT_CREATETEAM") return createTeamView(services, false);
        if (argument == "UITEST_SNAPSHOT_CREATETEAM_LOSTTEAM") return createTeamView(services, true);
        if (argument == "UITEST_SNAPSHOT_FEEDBACKSHEET") return feedbackSheet(services);
        if (argument == "UITEST_SNAPSHOT_UPDATEREQUIRED") {
            // The update button starts nothing: no updater runs in a snapshot.
            auto* host = new SnapshotHost("snapshot.updateRequired");
            host->show(makeUpdateRequiredView(upgradeNotice(), BundleInfo::main(), *services.context, {}, host));
            return host;
        }
        if (argument == "UITEST_SNAPSHOT_PREFLIGHTVIEW") return checklist(services);
        // The two log variants share their entries and differ in the running flag, which also
        // selects rendered or as-written text.
        if (argument == "UITEST_SNAPSHOT_EXECUTIONLOG") return executionLog(services, true);
        if (argument == "UITEST_SNAPSHOT_EXECUTIONLOG_ASWRITTEN") return executionLog(services, false);
        if (argument == "UITEST_SNAPSHOT_ABOUT") {
            auto* host = new SnapshotHost("snapshot.about");
            host->show(new AboutView(aboutInfo(), *services.context, false, host));
            return host;
        }
    }
    // Shows the argument itself, so a misspelt one can be read straight from the snapshot.
    auto* unknown = new QLabel("Unknown snapshot arg: " + QString::fromStdString(argument));
    unknown->setObjectName("snapshot.unknown");
    unknown->setContentsMargins(48, 48, 48, 48);
    return unknown;
}

} // namespace kelvora::ui
