#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QDialog>

#include "domain/ChangeRecord.h"

class QPlainTextEdit;

namespace kelvora::ui {

// The sheet of one change record's snapshot: "Snapshot — <change type>", then the snapshot's
// fields as a list of names and values (a snapshot that is no JSON object: its text, pretty-printed
// where it is JSON), or "No snapshot data available".
class SnapshotDetailView : public QDialog {
public:
    static constexpr int minimumWidth = 500;
    static constexpr int minimumHeight = 400;

    explicit SnapshotDetailView(const ChangeRecord& record, QWidget* parent = nullptr);

    // A JSON object or array at the top, written pretty with sorted keys; anything else (a
    // bare value, text that is no JSON or no UTF-8) unchanged.
    static std::string prettyPrintedSnapshot(const std::string& snapshot);
    // The fields of a snapshot that is a JSON object, in key order: the key in words ("appName"
    // reads "App name") and the value as text (yes/no, "—" for null, nested values as compact
    // JSON). Empty for anything else.
    static std::vector<std::pair<QString, QString>> snapshotFields(const std::string& snapshot);
};

} // namespace kelvora::ui
