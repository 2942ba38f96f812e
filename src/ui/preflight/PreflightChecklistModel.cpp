/*
 * Turns the toolchain snapshot into checklist sections, texts and row actions, and carries out the
 * action the user picks. Checks and override changes run on the executor; their results come back
 * through the poster, and `changed()` tells the view to read everything again. `snapshot_` and
 * `refreshing_` are copies that belong to the model's own thread, so the text functions never wait
 * for a check. Picking a path, clearing an override and opening an application all report through
 * the one `pickerError_`.
 */
#include "ui/preflight/PreflightChecklistModel.h"

#include <algorithm>

#include "domain/Platform.h"
#include "ui/base/DesktopServices.h"
#include "ui/base/Formatting.h"
#include "ui/base/Texts.h"
#include "ui/base/UiContext.h"
#include "ui/base/WorkExecutor.h"
#include "ui/preflight/DesktopAppLauncher.h"

namespace kelvora::ui {

namespace {

constexpr std::string_view androidStudioDownload = "https://developer.android.com/studio";

} // namespace

PreflightChecklistModel::PreflightChecklistModel(ToolchainAvailability& availability, UiContext& context,
                                                 AppLauncher& apps, QObject* parent)
    : QObject(parent), availability_(availability), context_(context), apps_(apps),
      snapshot_(availability.snapshot()), refreshing_(availability.isRefreshing()) {
    // The availability tells from its worker; the model reads on its own thread.
    connections_.push_back(availability_.observeSnapshot([handle = poster_.handle(), this] {
        // The snapshot is read when the posted closure runs, not when the notice arrives, so it is
        // the newest one at that moment. Touching `snapshot_` directly here would race with the
        // thread that draws.
        handle.post([this] {
            snapshot_ = availability_.snapshot();
            Q_EMIT changed();
        });
    }));
    connections_.push_back(availability_.observeRefreshing([handle = poster_.handle(), this](bool refreshing) {
        // The flag travels inside the closure, unlike the snapshot, so each notice applies the
        // value it was sent with.
        handle.post([this, refreshing] {
            refreshing_ = refreshing;
            Q_EMIT changed();
        });
    }));
}

PreflightChecklistModel::~PreflightChecklistModel() = default;

void PreflightChecklistModel::start() {
    // Captures the availability and not the model, so the job may outlast a closed window; the
    // availability itself has to outlive the job.
    context_.executor().submit("environment.refreshIfStale", [&availability = availability_] { availability.refreshIfStale(); });
}

QString PreflightChecklistModel::headerText() const {
    if (!snapshot_) return localized("Not checked yet");
    return localized("Last checked: %@", std::vector<RunTextArg>{formatDate(snapshot_->generatedAt, DateStyle::medium).toStdString()});
}

void PreflightChecklistModel::rerunChecks() {
    // A check that is already running absorbs the click, so repeated clicks do not queue more
    // work.
    if (refreshing_) return;
    refreshing_ = true;  // until the availability says otherwise: no second start meanwhile
    Q_EMIT changed();
    context_.executor().submit("environment.refresh", [&availability = availability_] { availability.refresh(); });
}

// Built afresh on each call, with nothing cached, so the result matches the current snapshot and
// expansion choices. Before the first snapshot there are no sections at all, not empty ones.
std::vector<PreflightChecklistModel::Section> PreflightChecklistModel::sections() const {
    std::vector<Section> result;
    if (!snapshot_) return result;
    for (const auto platform : {Platform::android, Platform::iOS}) {
        // Readiness, status and expansion get placeholder values here and are filled in below,
        // once the rows have been counted.
        Section section{platform, platform == Platform::android ? "Android" : "iOS", true, {}, false,
                        snapshot_->rowsFor(platform)};
        const auto ok = std::count_if(section.rows.begin(), section.rows.end(), [](const ToolchainRow& r) { return r.isOk; });
        // Ready means that no row fails, so a platform without rows also counts as ready (0 of 0).
        section.ready = ok == static_cast<std::ptrdiff_t>(section.rows.size());
        // With five rows of which two pass, the text reads "Not ready · 2 of 5".
        section.status = section.ready ? localized("Ready")
                                       : localized("Not ready · %lld of %lld", {static_cast<std::int64_t>(ok),
                                                                               static_cast<std::int64_t>(section.rows.size())});
        // The user's choice wins over the default. Without one, a section with problems opens and
        // a ready one stays closed, so the default follows the results of later checks.
        const auto it = expansionOverride_.find(platform);
        section.expanded = it != expansionOverride_.end() ? it->second : !section.ready;
        result.push_back(std::move(section));
    }
    return result;
}

// Flips what is shown now, including a default state: a failing section that opened by itself is
// stored as closed and stays closed after later checks. `sections()` returns a copy, so writing
// the override inside the loop does not disturb the iteration. Before the first snapshot nothing
// is stored.
void PreflightChecklistModel::toggle(Platform platform) {
    for (const auto& section : sections())
        if (section.platform == platform) expansionOverride_[platform] = !section.expanded;
    Q_EMIT changed();
}

bool PreflightChecklistModel::monospacedTitle(ToolchainCheckKind kind) {
    return kind == ToolchainCheckKind::commandLineTools || kind == ToolchainCheckKind::adb ||
           kind == ToolchainCheckKind::emulator;
}

bool PreflightChecklistModel::showsDetail(ToolchainCheckKind kind) {
    return kind != ToolchainCheckKind::xcode && kind != ToolchainCheckKind::androidSdk;
}

QString PreflightChecklistModel::sourceLabel(const ToolchainPathSource& source) {
    // Without a default label the compiler can warn when a new kind is not handled; the return
    // after the switch covers a value outside the enumeration.
    switch (source.kind()) {
    case ToolchainPathSource::Kind::manualOverride: return localized("Set manually");
    case ToolchainPathSource::Kind::defaultLocation: return localized("default location");
    case ToolchainPathSource::Kind::derivedFromRoot: return localized("from the SDK folder");
    case ToolchainPathSource::Kind::systemProvided: return localized("system");
    case ToolchainPathSource::Kind::environmentVariable: return localized("from %@", std::vector<RunTextArg>{source.variableName()});
    }
    return {};
}

std::optional<QString> PreflightChecklistModel::hintLine(const ToolchainRow& row) {
    // A passing row needs no advice, so the hint disappears as soon as the check succeeds.
    if (row.isOk) return std::nullopt;
    // What to install on Linux (Debian) for the row to pass.
    switch (row.kind) {
    case ToolchainCheckKind::androidSdk: return localized("On Debian: apt install android-sdk sdkmanager");
    case ToolchainCheckKind::adb: return localized("On Debian: apt install adb");
    case ToolchainCheckKind::emulator: return localized("sdkmanager \"emulator\" (Debian packages sdkmanager, not the emulator)");
    case ToolchainCheckKind::buildTools: return localized("On Debian: apt install aapt");
    // Both kinds share one hint, since creating a virtual device also creates the folder entry
    // that holds it.
    case ToolchainCheckKind::avdFolder:
    case ToolchainCheckKind::avds:
        return localized("avdmanager create avd (from sdkmanager \"cmdline-tools;latest\")");
    case ToolchainCheckKind::xcode:
    case ToolchainCheckKind::commandLineTools:
    case ToolchainCheckKind::simulatorRuntimes:
    case ToolchainCheckKind::simulators:
        return localized("Xcode and its simulators exist only on macOS: there is nothing to install on Linux.");
    }
    return std::nullopt;
}

// Speaks up just for an override that is recorded as invalid. It does not look at `isOk`, so a row
// that passes through another path still says that the chosen one was dropped.
std::optional<QString> PreflightChecklistModel::warningLine(const ToolchainRow& row) const {
    if (!snapshot_) return std::nullopt;
    const auto it = snapshot_->overrides.find(row.kind);
    if (it == snapshot_->overrides.end() || it->second.kind() != ToolchainOverrideState::Kind::invalid) return std::nullopt;
    // If the chosen path was /opt/adb and the row resolved to /usr/bin/adb, the text names both;
    // with nothing resolved, "auto-detection" stands in the second place.
    const std::string instead = row.resolvedPath ? *row.resolvedPath : localized("auto-detection").toStdString();
    return localized("You chose %@, which is no longer there. Using %@ instead.", {it->second.path(), instead});
}

std::vector<PreflightChecklistModel::RowAction> PreflightChecklistModel::actions(const ToolchainRow& row) {
    std::vector<RowAction> result;
    // Rows whose path can be overridden offer "Change…" even when they pass, and never a remedy
    // button. The other rows get a remedy when they fail and one exists, so a passing row of that
    // sort has no buttons.
    if (overrideKey(row.kind)) {
        result.push_back({ActionKind::change, localized("Change…")});
        // Offered while the manual path is the one in use; a row found in another way has nothing
        // to go back from.
        if (row.pathSource && row.pathSource->kind() == ToolchainPathSource::Kind::manualOverride)
            result.push_back({ActionKind::useAutoDetection, localized("Use auto-detection")});
    } else if (!row.isOk && row.remediation.kind() != PreflightRemediation::Kind::none) {
        result.push_back({ActionKind::remedy, remedyTitle(row.remediation)});
    }
    return result;
}

QString PreflightChecklistModel::remedyTitle(const PreflightRemediation& remedy) {
    switch (remedy.kind()) {
    case PreflightRemediation::Kind::openApp:
        // The identifiers are compared in full, so another application gets the general "Open app"
        // title.
        if (remedy.text() == "com.apple.dt.Xcode") return localized("Open Xcode");
        if (remedy.text() == "com.google.android.studio") return localized("Open Android Studio");
        return localized("Open app");
    case PreflightRemediation::Kind::openURL: return localized("Download…");
    case PreflightRemediation::Kind::copyCommand: return localized("Copy command");
    case PreflightRemediation::Kind::pickAndroidSdk: return localized("Choose SDK folder…");
    case PreflightRemediation::Kind::pickXcode: return localized("Choose Xcode…");
    case PreflightRemediation::Kind::none: return {};
    }
    return {};
}

QString PreflightChecklistModel::rejectionText(ToolchainOverrideRejection rejection) {
    // Each text names what the check looked for, so the user can pick better the next time;
    // `applyPath()` shows it as the picker error.
    switch (rejection) {
    case ToolchainOverrideRejection::notRunnable:
        return localized("That file isn't runnable. Pick the program itself, not a folder or a document.");
    case ToolchainOverrideRejection::notAFolder:
        return localized("That isn't a folder. Pick the directory itself, not a file inside it.");
    case ToolchainOverrideRejection::notAnSdkRoot:
        return localized("That folder doesn't look like an Android SDK (no platform-tools/adb or emulator/emulator inside).");
    case ToolchainOverrideRejection::notAnXcode:
        return localized("That doesn't look like a valid Xcode (no Contents/Developer/usr/bin/simctl).");
    }
    return {};
}

// A kind without an entry in the table yields nothing, and `pickPath()` then opens no panel. To
// make another kind pickable, add a row here; `actions()` decides separately, through
// `overrideKey`, whether the button appears.
std::optional<FilePanelRequest> PreflightChecklistModel::panelRequest(ToolchainCheckKind kind) {
    struct Panel {
        ToolchainCheckKind kind;
        FilePanelKind panel;
        std::string_view prompt;
        std::string_view message;
    };
    // No application bundles here: Xcode's panel offers a folder, and the check judges it.
    static constexpr Panel panels[] = {
        {ToolchainCheckKind::xcode, FilePanelKind::folder, "Use this app", "Select your Xcode app."},
        {ToolchainCheckKind::androidSdk, FilePanelKind::folder, "Use this folder",
         "Select your Android SDK folder (the one containing platform-tools and emulator)."},
        {ToolchainCheckKind::adb, FilePanelKind::openFile, "Use this program",
         "Select the adb program — usually platform-tools/adb inside an SDK, or the one your package manager installed."},
        {ToolchainCheckKind::emulator, FilePanelKind::openFile, "Use this program",
         "Select the emulator program — usually emulator/emulator inside an SDK."},
        {ToolchainCheckKind::buildTools, FilePanelKind::folder, "Use this folder",
         "Select a build-tools folder — either the build-tools directory itself, or one version inside it."},
        {ToolchainCheckKind::avdFolder, FilePanelKind::folder, "Use this folder",
         "Select the folder holding your AVD configurations (the one with the .avd directories in it)."},
    };
    for (const auto& p : panels) {
        if (p.kind != kind) continue;
        FilePanelRequest request;
        request.kind = p.panel;
        // Hidden entries are shown when a program file is picked, not when a folder is.
        request.showHidden = p.panel == FilePanelKind::openFile;
        request.acceptLabel = localized(p.prompt);
        request.title = localized(p.message);
        return request;
    }
    return std::nullopt;
}

void PreflightChecklistModel::pickPath(ToolchainCheckKind kind, QWidget* parent) {
    const auto request = panelRequest(kind);
    if (!request) return;
    context_.filePanels().present(parent, *request, [handle = poster_.handle(), this, kind](std::optional<std::filesystem::path> chosen) {
        // No path means that nothing was chosen: the override and any error on display stay as
        // they are.
        if (!chosen) return;
        handle.run([this, kind, path = chosen->string()] { applyPath(kind, path); });
    });
}

void PreflightChecklistModel::applyPath(ToolchainCheckKind kind, const std::string& path) {
    // The worker uses just the captured availability, kind and path; `this` is touched only inside
    // the posted closure, back on the model's thread.
    context_.executor().submit("environment.applyOverride", [handle = poster_.handle(), this, &availability = availability_, kind, path] {
        const auto rejection = availability.applyOverride(kind, path);
        handle.post([this, rejection] {
            // An accepted path gives no rejection, which also clears the message left by an
            // earlier attempt.
            setPickerError(rejection ? std::optional<QString>(rejectionText(*rejection)) : std::nullopt);
        });
    });
}

void PreflightChecklistModel::useAutoDetection(ToolchainCheckKind kind) {
    context_.executor().submit("environment.clearOverride", [handle = poster_.handle(), this, &availability = availability_, kind] {
        availability.clearOverride(kind);
        // Posted after the override is cleared, so an old rejection does not linger beside a path
        // that is no longer set.
        handle.post([this] { setPickerError(std::nullopt); });
    });
}

void PreflightChecklistModel::perform(const PreflightRemediation& remedy, QWidget* parent) {
    switch (remedy.kind()) {
    case PreflightRemediation::Kind::openApp:
        // A launch that works clears the earlier message. A failed one explains itself according
        // to the identifier, since the button alone would seem to do nothing.
        if (apps_.open(remedy.text())) {
            setPickerError(std::nullopt);
        } else if (remedy.text() == "com.google.android.studio") {
            setPickerError(localized("Android Studio is not installed. Download it from %@, then create a device in Device Manager.",
                                     std::vector<RunTextArg>{androidStudioDownload}));
        } else if (remedy.text() == "com.apple.dt.Xcode") {
            setPickerError(localized("Xcode is not installed. It runs only on macOS, so the iOS simulators cannot be used on this computer."));
        } else {
            setPickerError(localized("That application is not installed on this computer."));
        }
        break;
    case PreflightRemediation::Kind::openURL:
        // Text without "://" is ignored, so a bare word such as adb never reaches the URL opener.
        if (remedy.text().find("://") != std::string::npos) context_.urlOpener().openUrl(remedy.text());
        break;
    case PreflightRemediation::Kind::copyCommand: context_.clipboard().copyText(remedy.text()); break;
    // Takes the same route as the "Change…" button, so the chosen folder goes through the same
    // check and the same error text.
    case PreflightRemediation::Kind::pickAndroidSdk: pickPath(ToolchainCheckKind::androidSdk, parent); break;
    case PreflightRemediation::Kind::pickXcode: pickPath(ToolchainCheckKind::xcode, parent); break;
    case PreflightRemediation::Kind::none: break;
    }
}

void PreflightChecklistModel::runAction(const ToolchainRow& row, ActionKind action, QWidget* parent) {
    switch (action) {
    // The row supplies the kind here, and its remediation for `remedy`, so the view has to pass
    // the row the button was drawn for.
    case ActionKind::change: pickPath(row.kind, parent); break;
    case ActionKind::useAutoDetection: useAutoDetection(row.kind); break;
    case ActionKind::remedy: perform(row.remediation, parent); break;
    }
}

void PreflightChecklistModel::openDocumentation(ToolchainCheckKind kind) {
    // Kinds without a documentation address do nothing.
    if (const auto url = documentationURL(kind)) context_.urlOpener().openUrl(std::string(*url));
}

// The last result replaces whatever stood before, and std::nullopt removes it. `changed()` is
// emitted even when the value is the same, so callers need no signal of their own.
void PreflightChecklistModel::setPickerError(std::optional<QString> error) {
    pickerError_ = std::move(error);
    Q_EMIT changed();
}

} // namespace kelvora::ui
