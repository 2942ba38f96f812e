#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "config/UpgradeRequired.h"
#include "ui/about/AboutInfo.h"
#include "ui/livesession/LiveLogTail.h"

class QWidget;

namespace kelvora {
class CreateOrganizationUseCase;
class ToolchainAvailability;
} // namespace kelvora

namespace kelvora::ui {

class UiContext;

// The screens the snapshot harness shows: the application's own screens, each in a fixed
// state with fixture data, without sign-in, backend or device.
struct SnapshotScreens {
    // What the screens are built over: the container's services where a screen works as it
    // does elsewhere (the team creation, the toolchain checklist).
    struct Services {
        UiContext* context = nullptr;
        CreateOrganizationUseCase* createOrganization = nullptr; // the create-team screens' use case
        ToolchainAvailability* toolchainAvailability = nullptr;  // none: the checklist says so
    };

    // The snapshot switches in the order that decides between several.
    static const std::vector<std::string>& snapshotArguments();
    // The first entry of snapshotArguments() among `arguments`, whatever their order.
    static std::optional<std::string> requestedArgument(const std::vector<std::string>& arguments);

    static const AboutInfo& aboutInfo();
    static const std::vector<LogEntry>& executionLogEntries();
    static const UpgradeRequired& upgradeNotice();
    static constexpr const char* lostTeamName = "Snapshot Testers";

    // The view of a snapshot switch; another value gives "Unknown snapshot arg: <value>".
    static QWidget* rootView(const std::string& argument, const Services& services);
    // A titled panel listing `lines`: the stand-in of a screen built elsewhere.
    static QWidget* placeholder(const QString& objectName, const QString& screen, const QStringList& lines);
};

} // namespace kelvora::ui
