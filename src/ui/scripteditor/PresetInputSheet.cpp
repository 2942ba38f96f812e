#include "ui/scripteditor/PresetInputSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/WindowRegistry.h"
#include "ui/scripteditor/BrickCategoryStyle.h"
#include "ui/scripteditor/EditorLook.h"
#include "ui/scripteditor/TestScriptEditorModel.h"

namespace kelvora::ui {

PresetInputSheet::PresetInputSheet(ScriptPreset preset, std::function<void(const ScriptPreset&)> onConfirm,
                                   std::function<void()> onCancel, QWidget* parent)
    : QDialog(parent), model_(std::move(preset)), onConfirm_(std::move(onConfirm)), onCancel_(std::move(onCancel)) {
    setObjectName(QStringLiteral("presetInputSheet"));
    setWindowTitle(localized("Insert Preset"));
    setFixedSize(480, 420);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 14, 20, 14);
    headerRow->setSpacing(10);
    auto* tray = new QLabel(header);
    tray->setPixmap(Icons::pixmap("tray.2", Theme::color(NamedColor::accent), Icons::pixelSize(TextStyle::title3),
                                  devicePixelRatioF()));
    headerRow->addWidget(tray);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(EditorLook::label(localized("Insert Preset"), TextStyle::headline, header));
    auto* name = EditorLook::label(QString::fromStdString(model_.preset().name), TextStyle::subheadline, header, QFont::Normal, Theme::style(Hierarchy::secondary));
    name->setObjectName(QStringLiteral("presetInput.name"));
    titles->addWidget(name);
    headerRow->addLayout(titles);
    headerRow->addStretch(1);
    const auto indices = model_.editableIndices();
    auto* badge = EditorLook::label(localized("%lld field(s) to fill", {static_cast<std::int64_t>(indices.size())}),
                                    TextStyle::caption, header, QFont::Normal, Theme::style(Hierarchy::secondary));
    badge->setObjectName(QStringLiteral("presetInput.badge"));
    badge->setContentsMargins(8, 4, 8, 4);
    badge->setStyleSheet(QStringLiteral("#presetInput\\.badge { background: %1; border-radius: 4px; }")
                             .arg(EditorLook::role(QPalette::Base).name()));
    headerRow->addWidget(badge);
    box->addWidget(header);
    box->addWidget(EditorLook::divider(this));

    auto* cards = new QWidget;
    auto* cardBox = new QVBoxLayout(cards);
    cardBox->setContentsMargins(20, 20, 20, 20);
    cardBox->setSpacing(16);
    for (int i : indices) cardBox->addWidget(card(i));
    cardBox->addStretch(1);
    auto* scroll = EditorLook::scrollArea(cards, this);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->addWidget(scroll, 1);
    box->addWidget(EditorLook::divider(this));

    auto* footer = new QWidget(this);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(20, 12, 20, 12);
    footerRow->addStretch(1);
    auto* cancel = new QPushButton(localized("Cancel"), footer);
    cancel->setObjectName(QStringLiteral("presetInput.cancel"));
    cancel->setAutoDefault(false);
    insert_ = new QPushButton(localized("Insert"), footer);
    insert_->setObjectName(QStringLiteral("presetInput.insert"));
    insert_->setDefault(true);
    footerRow->addWidget(cancel);
    footerRow->addWidget(insert_);
    box->addWidget(footer);
    connect(cancel, &QPushButton::clicked, this, &PresetInputSheet::reject);
    connect(insert_, &QPushButton::clicked, this, &PresetInputSheet::accept);
    refresh();
}

QWidget* PresetInputSheet::card(int index) {
    const PresetStep& step = model_.editableSteps()[static_cast<std::size_t>(index)];
    const QColor color = BrickCategoryStyle::of(descriptor(step.brickType).category).qcolor();
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("presetInput.card"));
    frame->setStyleSheet(QStringLiteral("#presetInput\\.card { background: %1; border: 1px solid %2; border-radius: 8px; }")
                             .arg(EditorLook::role(QPalette::Base).name(), EditorLook::role(QPalette::Mid).name()));
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(12, 12, 12, 12);
    box->setSpacing(10);

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    auto* number = new QLabel(localized("#%lld", {static_cast<std::int64_t>(index + 1)}), frame);
    number->setObjectName(QStringLiteral("presetInput.number"));
    number->setFixedSize(22, 22);
    number->setAlignment(Qt::AlignCenter);
    number->setFont(Theme::font(TextStyle::caption2, QFont::Bold));
    number->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 11px; }").arg(color.name()));
    top->addWidget(number);
    auto* icon = new QLabel(frame);
    icon->setFixedWidth(16);
    icon->setPixmap(Icons::pixmap(descriptor(step.brickType).icon, color, 16, devicePixelRatioF()));
    top->addWidget(icon);
    top->addWidget(EditorLook::label(QString::fromStdString(displayName(step.brickType)), TextStyle::callout, frame, QFont::Medium));
    top->addStretch(1);
    box->addLayout(top);

    for (const auto& field : PresetInputModel::fields(step.brickType)) {
        auto* labelRow = new QHBoxLayout;
        labelRow->setSpacing(4);
        auto* symbol = new QLabel(frame);
        symbol->setPixmap(Icons::pixmap(field.symbol, Theme::style(Hierarchy::secondary),
                                        Icons::pixelSize(TextStyle::caption2), devicePixelRatioF()));
        labelRow->addWidget(symbol);
        labelRow->addWidget(EditorLook::label(QString::fromStdString(field.label), TextStyle::caption, frame, QFont::Medium,
                                                Theme::style(Hierarchy::secondary)));
        labelRow->addStretch(1);
        auto* group = new QVBoxLayout;
        group->setSpacing(4);
        group->addLayout(labelRow);
        auto* edit = new QLineEdit(QString::fromStdString(model_.text(index, field.second)), frame);
        edit->setObjectName(QStringLiteral("presetInput.field.%1.%2").arg(index).arg(field.second ? 1 : 0));
        edit->setPlaceholderText(QString::fromStdString(field.placeholder));
        const bool second = field.second;
        connect(edit, &QLineEdit::textEdited, this, [this, index, second](const QString& text) {
            model_.setText(index, second, text.toStdString());
            refresh();
        });
        group->addWidget(edit);
        box->addLayout(group);
        fields_.push_back(edit);
    }
    return frame;
}

void PresetInputSheet::refresh() { insert_->setEnabled(model_.allFieldsFilled()); }

void PresetInputSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    for (QLineEdit* field : fields_)
        if (field->text().isEmpty()) {
            field->setFocus();
            return;
        }
    if (!fields_.empty()) fields_.front()->setFocus();
}

void PresetInputSheet::accept() {
    if (answered_ || !model_.allFieldsFilled()) return;
    answered_ = true;
    if (onConfirm_) onConfirm_(model_.filledIn());
    QDialog::accept();
}

void PresetInputSheet::reject() {
    if (!answered_) {
        answered_ = true;
        if (onCancel_) onCancel_();
    }
    QDialog::reject();
}

void PresetInputSheet::follow(TestScriptEditorModel& editor, QWidget* host) {
    QObject::connect(&editor, &TestScriptEditorModel::presetInputRequested, host,
                     [editor = QPointer<TestScriptEditorModel>(&editor), host](const ScriptPreset& preset) {
                         auto* sheet = new PresetInputSheet(
                             preset,
                             [editor](const ScriptPreset& filled) {
                                 if (editor) editor->confirmPresetInput(filled);
                             },
                             [editor] {
                                 if (editor) editor->cancelPresetInput();
                             },
                             host);
                         presentSheet(sheet, host);
                     });
}

} // namespace kelvora::ui
