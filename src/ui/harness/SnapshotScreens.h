#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

class QWidget;

namespace kelvora::ui {

// The screens the snapshot harness shows, each in a fixed state with fixture data. Screens
// whose own windows are not part of the application yet show a placeholder that names the
// screen and lists its fixture inputs, so a test still finds the window and its facts.
struct SnapshotScreens {
    // The snapshot switches in the order that decides between several.
    static const std::vector<std::string>& snapshotArguments();
    // The first entry of snapshotArguments() among `arguments`, whatever their order.
    static std::optional<std::string> requestedArgument(const std::vector<std::string>& arguments);

    // The fixture About facts (field, value), in the order of the About window.
    static const std::vector<std::pair<QString, QString>>& aboutFacts();
    // The five fixture lines of the execution log: timestamp, level, origin, message.
    struct LogEntry {
        QString timestamp;
        QString level;
        QString origin;
        QString message;
    };
    static const std::vector<LogEntry>& executionLogEntries();

    // The view of a snapshot switch; another value gives "Unknown snapshot arg: <value>".
    static QWidget* rootView(const std::string& argument);
    // A titled panel listing `lines`: the stand-in of a screen built elsewhere.
    static QWidget* placeholder(const QString& objectName, const QString& screen, const QStringList& lines);
};

} // namespace kelvora::ui
