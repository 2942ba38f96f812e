#pragma once

#include <string>

#include <QDialog>

#include "domain/ChangeRecord.h"

class QPlainTextEdit;

namespace kelvora::ui {

// The sheet of one change record's snapshot: "Snapshot — <change type>", then the snapshot
// pretty-printed in a monospaced, selectable text, or "No snapshot data available".
class SnapshotDetailView : public QDialog {
public:
    static constexpr int minimumWidth = 500;
    static constexpr int minimumHeight = 400;

    explicit SnapshotDetailView(const ChangeRecord& record, QWidget* parent = nullptr);

    // A JSON object or array at the top, written pretty with sorted keys; anything else (a
    // bare value, text that is no JSON or no UTF-8) unchanged.
    static std::string prettyPrintedSnapshot(const std::string& snapshot);
};

} // namespace kelvora::ui
