#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "preflight/ToolchainAvailability.h"
#include "preflight/ToolchainSnapshot.h"
#include "support/Signal.h"
#include "ui/base/FilePanels.h"
#include "ui/base/UiPoster.h"

class QWidget;

namespace kelvora {
enum class Platform;
}

namespace kelvora::ui {

class AppLauncher;
class UiContext;

// The Environment window's model: the toolchain rows by platform, re-checks, path overrides
// and remedies, over the shared toolchain availability. Re-checks, path choices and going
// back to auto-detection run on the executor and are not tied to the window: their results
// show in whichever window is open then. UI thread only.
class PreflightChecklistModel : public QObject {
    Q_OBJECT

public:
    struct Section {
        Platform platform;
        QString name;    // "Android", "iOS"
        bool ready;      // every row ok
        QString status;  // "Ready" or "Not ready · 3 of 4"
        bool expanded;
        std::vector<ToolchainRow> rows;
    };

    enum class ActionKind { change, useAutoDetection, remedy };
    struct RowAction {
        ActionKind kind;
        QString title;
    };

    PreflightChecklistModel(ToolchainAvailability& availability, UiContext& context, AppLauncher& apps,
                            QObject* parent = nullptr);
    ~PreflightChecklistModel() override;

    // When the window shows: re-checks when the stored report is a day old.
    void start();

    const std::optional<ToolchainSnapshot>& snapshot() const { return snapshot_; }
    bool isRefreshing() const { return refreshing_; }
    // "Not checked yet" or "Last checked: <date and time>".
    QString headerText() const;
    void rerunChecks();

    // Android first, then iOS.
    std::vector<Section> sections() const;
    void toggle(Platform platform);

    // What a row shows besides its kind's name and explanation.
    static bool monospacedTitle(ToolchainCheckKind kind);
    static bool showsDetail(ToolchainCheckKind kind);
    static QString sourceLabel(const ToolchainPathSource& source);
    static std::optional<QString> hintLine(const ToolchainRow& row);
    std::optional<QString> warningLine(const ToolchainRow& row) const;
    static std::vector<RowAction> actions(const ToolchainRow& row);
    static QString remedyTitle(const PreflightRemediation& remedy);
    static QString rejectionText(ToolchainOverrideRejection rejection);
    // The panel of a path choice; none for a kind without an override.
    static std::optional<FilePanelRequest> panelRequest(ToolchainCheckKind kind);

    // "Change…": a panel over `parent`, then the override applied on the executor.
    void pickPath(ToolchainCheckKind kind, QWidget* parent);
    void applyPath(ToolchainCheckKind kind, const std::string& path);
    void useAutoDetection(ToolchainCheckKind kind);
    void perform(const PreflightRemediation& remedy, QWidget* parent);
    void runAction(const ToolchainRow& row, ActionKind action, QWidget* parent);
    void openDocumentation(ToolchainCheckKind kind);

    const std::optional<QString>& pickerError() const { return pickerError_; }

Q_SIGNALS:
    void changed();

private:
    void setPickerError(std::optional<QString> error);

    ToolchainAvailability& availability_;
    UiContext& context_;
    AppLauncher& apps_;
    UiPoster poster_{this};
    std::vector<Connection> connections_;
    std::optional<ToolchainSnapshot> snapshot_;
    bool refreshing_ = false;
    std::optional<QString> pickerError_;
    std::map<Platform, bool> expansionOverride_;
};

} // namespace kelvora::ui
