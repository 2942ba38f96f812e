#include "ui/team/SnapshotDetailView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "support/JsonWriter.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/team/SheetTitleBar.h"

namespace kelvora::ui {

std::string SnapshotDetailView::prettyPrintedSnapshot(const std::string& snapshot) {
    try {
        const auto value = nlohmann::json::parse(snapshot);
        if (!value.is_object() && !value.is_array()) return snapshot;
        return JsonWriter::pretty(value);
    } catch (const std::exception&) {
        return snapshot;
    }
}

SnapshotDetailView::SnapshotDetailView(const ChangeRecord& record, QWidget* parent) : QDialog(parent) {
    setObjectName("snapshotDetail");
    setMinimumSize(minimumWidth, minimumHeight);
    const QString title =
        localized("Snapshot — %@", std::vector<RunTextArg>{localized(displayName(record.changeType())).toStdString()});
    setWindowTitle(title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    addSheetTitleBar(*this, *column, title);

    if (record.snapshot) {
        auto* text = new QPlainTextEdit(QString::fromStdString(prettyPrintedSnapshot(*record.snapshot)));
        text->setObjectName("snapshotDetail.text");
        text->setReadOnly(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        text->setFrameShape(QFrame::NoFrame);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text->setFont(Theme::monospaceFont(TextStyle::body));
        column->addWidget(text, 1);
    } else {
        auto* empty = new QLabel(localized("No snapshot data available"));
        empty->setObjectName("snapshotDetail.empty");
        empty->setAlignment(Qt::AlignCenter);
        Theme::follow(empty, [empty] { Theme::setForeground(empty, Theme::style(Hierarchy::secondary)); });
        column->addWidget(empty, 1);
    }
}

} // namespace kelvora::ui
