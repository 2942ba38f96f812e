#include "ui/team/SnapshotDetailView.h"

#include <cctype>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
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

namespace {

// "appName" → "App name", "created_at" → "Created at".
QString fieldName(const std::string& key) {
    QString words;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        if (c == '_' || c == '-') {
            words += QLatin1Char(' ');
        } else if (std::isupper(static_cast<unsigned char>(c)) && i > 0 &&
                   std::islower(static_cast<unsigned char>(key[i - 1]))) {
            words += QLatin1Char(' ');
            words += QChar::fromLatin1(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        } else {
            words += QChar::fromLatin1(c);
        }
    }
    words = words.simplified();
    if (!words.isEmpty()) words[0] = words[0].toUpper();
    return words;
}

QString fieldValue(const nlohmann::json& value) {
    if (value.is_null()) return QStringLiteral("—");
    if (value.is_boolean()) return value.get<bool>() ? localized("Yes") : localized("No");
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

} // namespace

std::vector<std::pair<QString, QString>> SnapshotDetailView::snapshotFields(const std::string& snapshot) {
    std::vector<std::pair<QString, QString>> fields;
    try {
        const auto value = nlohmann::json::parse(snapshot);
        if (!value.is_object()) return fields;
        for (const auto& [key, member] : value.items()) fields.emplace_back(fieldName(key), fieldValue(member));
    } catch (const std::exception&) {
        fields.clear();
    }
    return fields;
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

    const auto fields = record.snapshot ? snapshotFields(*record.snapshot) : std::vector<std::pair<QString, QString>>{};
    if (!fields.empty()) {
        auto* list = new QTreeWidget;
        list->setObjectName("snapshotDetail.fields");
        list->setColumnCount(2);
        list->setHeaderLabels({localized("Field"), localized("Value")});
        list->setRootIsDecorated(false);
        list->setWordWrap(true);
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setFrameShape(QFrame::NoFrame);
        for (const auto& [name, value] : fields) list->addTopLevelItem(new QTreeWidgetItem({name, value}));
        list->resizeColumnToContents(0);
        column->addWidget(list, 1);
    } else if (record.snapshot) {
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
