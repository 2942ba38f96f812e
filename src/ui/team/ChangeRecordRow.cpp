#include "ui/team/ChangeRecordRow.h"

#include <map>
#include <string_view>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/team/TeamFormatting.h"

namespace kelvora::ui {

ChangeTypeAppearance changeTypeAppearance(ChangeType type) {
    switch (type) {
    case ChangeType::created: return {"plus.circle.fill", NamedColor::green};
    case ChangeType::updated: return {"pencil.circle.fill", NamedColor::blue};
    case ChangeType::archived: return {"archivebox.circle.fill", NamedColor::orange};
    case ChangeType::restored: return {"arrow.uturn.backward.circle.fill", NamedColor::purple};
    }
    return {"plus.circle.fill", NamedColor::green};
}

QString ChangeRecordRow::authorLabel(const ChangeRecord& record) {
    if (record.authorName) return QString::fromStdString(*record.authorName);
    if (record.authorId) return QString::fromStdString(*record.authorId);
    return localized("Unknown");
}

QString ChangeRecordRow::entityLabel(const ChangeRecord& record) {
    static const std::map<std::string, std::string_view, std::less<>> phrases = {
        {"TESTED_APPLICATION", "this application"}, {"TEST_FILE_INFO", "this test file"},
        {"SCRIPT_PRESET", "this preset"},           {"TEST_CASE", "this test case"},
        {"TEST_SUITE", "this test suite"},          {"TEST_PLAN", "this test plan"},
    };
    const auto it = phrases.find(record.entityType);
    return localized(it != phrases.end() ? it->second : std::string_view("this record"));
}

QString ChangeRecordRow::changeLabel(const ChangeRecord& record) {
    return localized(displayName(record.changeType())).toLower();
}

namespace {

QLabel* plainLabel(const QString& text, const char* objectName, TextStyle style) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::font(style));
    return label;
}

} // namespace

ChangeRecordRow::ChangeRecordRow(const ChangeRecord& record, std::function<void()> onClick, QWidget* parent)
    : QFrame(parent), onClick_(std::move(onClick)) {
    setObjectName("changeRecordRow");
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);

    const auto look = changeTypeAppearance(record.changeType());
    auto* symbol = new QLabel;
    symbol->setObjectName("changeRecordRow.symbol");
    symbol->setProperty("symbol", QString::fromUtf8(look.symbol.data(), static_cast<int>(look.symbol.size())));
    symbol->setFixedWidth(24);
    symbol->setAlignment(Qt::AlignCenter);
    row->addWidget(symbol);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    auto* author = plainLabel(authorLabel(record), "changeRecordRow.author", TextStyle::callout);
    author->setFont(Theme::font(TextStyle::callout, QFont::Medium));
    auto* change = plainLabel(changeLabel(record), "changeRecordRow.change", TextStyle::callout);
    auto* entity = plainLabel(entityLabel(record), "changeRecordRow.entity", TextStyle::callout);
    line->addWidget(author);
    line->addWidget(change);
    line->addWidget(entity);
    line->addStretch();
    texts->addLayout(line);
    auto* date = plainLabel(formatDateWithSeconds(record.createdAt), "changeRecordRow.date", TextStyle::caption);
    texts->addWidget(date);
    row->addLayout(texts, 1);

    QLabel* magnifier = nullptr;
    if (record.snapshot) {
        magnifier = new QLabel;
        magnifier->setObjectName("changeRecordRow.snapshot");
        magnifier->setToolTip(localized("View snapshot"));
        row->addWidget(magnifier);
    }

    Theme::follow(this, [symbol, look, change, entity, date, magnifier] {
        symbol->setPixmap(Icons::pixmap(look.symbol, Theme::color(look.color), 20, symbol->devicePixelRatioF()));
        const auto secondary = Theme::style(Hierarchy::secondary);
        Theme::setForeground(change, secondary);
        Theme::setForeground(entity, secondary);
        Theme::setForeground(date, Theme::style(Hierarchy::tertiary));
        if (magnifier)
            magnifier->setPixmap(Icons::pixmap("doc.text.magnifyingglass", secondary, 16, magnifier->devicePixelRatioF()));
    });
}

void ChangeRecordRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick_) {
        onClick_();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

} // namespace kelvora::ui
