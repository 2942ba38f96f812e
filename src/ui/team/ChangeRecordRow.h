#pragma once

#include <functional>
#include <string_view>

#include <QFrame>

#include "domain/ChangeRecord.h"
#include "ui/base/Theme.h"

class QLabel;

namespace kelvora::ui {

// The symbol and colour of a change type in the history.
struct ChangeTypeAppearance {
    std::string_view symbol;
    NamedColor color;
};
ChangeTypeAppearance changeTypeAppearance(ChangeType type);

// One record of a change history: the change type's symbol, "<author> <change> this entity",
// the moment with seconds, and a magnifier when the record has a snapshot. A click anywhere
// on the row runs `onClick`. Authors are data: shown as plain text.
class ChangeRecordRow : public QFrame {
public:
    ChangeRecordRow(const ChangeRecord& record, std::function<void()> onClick, QWidget* parent = nullptr);

    // `authorName`, else `authorId`, else "Unknown"; an empty name is shown as it is.
    static QString authorLabel(const ChangeRecord& record);
    // The change type's display name in lower case.
    // "this application", "this test file", …: what the record is a change of.
    static QString entityLabel(const ChangeRecord& record);
    static QString changeLabel(const ChangeRecord& record);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onClick_;
};

} // namespace kelvora::ui
