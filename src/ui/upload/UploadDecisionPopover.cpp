#include "ui/upload/UploadDecisionPopover.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/base/Formatting.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/upload/PopoverKeys.h"

namespace kelvora::ui {

namespace {

std::string artifactKindLabel(ArtifactKind kind) {
    switch (kind) {
    case ArtifactKind::screenshot: return "Screenshot";
    case ArtifactKind::log: return "Execution Log";
    case ArtifactKind::logcat: return "Logcat";
    case ArtifactKind::metadata: return "Execution Metadata";
    }
    return {};
}

QRadioButton* decisionRadio(const QString& text, const char* name, QButtonGroup* group, int id, QLayout* into) {
    auto* radio = new QRadioButton(text);
    radio->setObjectName(name);
    group->addButton(radio, id);
    into->addWidget(radio);
    return radio;
}

} // namespace

QString UploadDecisionPopover::artifactLine(const OversizedArtifactInfo& artifact) {
    return localized("%@ (%@) exceeds the 50 MB limit",
                     {artifactKindLabel(artifact.kind), formatByteCount(artifact.sizeBytes).toStdString()});
}

UploadDecisionPopover::UploadDecisionPopover(Uuid sessionId, std::vector<OversizedArtifactInfo> oversizedArtifacts,
                                             Run onSkip, RunTrim onTrim, Run onExport, std::function<void()> onCancel,
                                             QWidget* parent)
    : QWidget(parent), sessionId_(sessionId), onSkip_(std::move(onSkip)), onTrim_(std::move(onTrim)),
      onExport_(std::move(onExport)), onCancel_(std::move(onCancel)) {
    setObjectName("uploadDecision");
    setFixedWidth(380);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    auto* title = new QLabel(localized("Session can't be uploaded automatically"));
    title->setObjectName("uploadDecision.title");
    title->setFont(Theme::font(TextStyle::headline));
    title->setWordWrap(true);
    column->addWidget(title);
    for (const auto& artifact : oversizedArtifacts) {
        auto* line = new QLabel(artifactLine(artifact));
        line->setObjectName("uploadDecision.artifact");
        line->setFont(Theme::font(TextStyle::caption));
        line->setWordWrap(true);
        Theme::setForeground(line, Theme::style(Hierarchy::secondary));
        column->addWidget(line);
    }
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    column->addWidget(new QLabel(localized("Choose an action:")));
    actions_ = new QButtonGroup(this);
    decisionRadio(localized("Skip logcat — upload other artifacts only"), "uploadDecision.skip", actions_,
                  static_cast<int>(Action::skip), column);
    decisionRadio(localized("Trim and upload"), "uploadDecision.trim", actions_, static_cast<int>(Action::trim), column);
    strategyGroup_ = new QWidget;
    strategyGroup_->setObjectName("uploadDecision.strategies");
    auto* strategies = new QVBoxLayout(strategyGroup_);
    strategies->setContentsMargins(16, 0, 0, 0);
    strategies->addWidget(new QLabel(localized("Strategy:")));
    strategies_ = new QButtonGroup(this);
    decisionRadio(localized("Keep first 25 MB (startup issues)"), "uploadDecision.keepFirst", strategies_, 0, strategies);
    decisionRadio(localized("Keep last 25 MB (crash before shutdown)"), "uploadDecision.keepLast", strategies_, 1,
                  strategies);
    column->addWidget(strategyGroup_);
    decisionRadio(localized("Export full archive"), "uploadDecision.export", actions_,
                  static_cast<int>(Action::exportArchive), column);
    decisionRadio(localized("Cancel"), "uploadDecision.cancelChoice", actions_, static_cast<int>(Action::cancel), column);
    connect(actions_, &QButtonGroup::idClicked, this, [this](int id) { setSelectedAction(static_cast<Action>(id)); });
    connect(strategies_, &QButtonGroup::idClicked, this, [this](int id) {
        setSelectedTrimStrategy(id == 0 ? TrimLogcatUseCase::Strategy::keepFirst(trimBytes)
                                        : TrimLogcatUseCase::Strategy::keepLast(trimBytes));
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancelButton = new QPushButton(localized("Cancel"));
    cancelButton->setObjectName("uploadDecision.cancel");
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    applyButton_ = new QPushButton(localized("Apply"));
    applyButton_->setObjectName("uploadDecision.apply");
    applyButton_->setDefault(true);
    connect(applyButton_, &QPushButton::clicked, this, [this] { apply(); });
    buttons->addWidget(cancelButton);
    buttons->addWidget(applyButton_);
    column->addLayout(buttons);
    bindPopoverKeys(this, [this] { apply(); }, [this] { cancel(); });

    setSelectedAction(Action::skip);
    setSelectedTrimStrategy(strategy_);
}

void UploadDecisionPopover::setSelectedAction(Action action) {
    action_ = action;
    if (auto* button = actions_->button(static_cast<int>(action))) button->setChecked(true);
    strategyGroup_->setVisible(action == Action::trim);
}

void UploadDecisionPopover::setSelectedTrimStrategy(const TrimLogcatUseCase::Strategy& strategy) {
    strategy_ = strategy;
    const int id = strategy.kind == TrimLogcatUseCase::Strategy::Kind::keepFirst ? 0 : 1;
    if (auto* button = strategies_->button(id)) button->setChecked(true);
}

void UploadDecisionPopover::apply() {
    if (inProgress_) return;
    const auto done = [self = QPointer<UploadDecisionPopover>(this)] {
        if (self) self->setInProgress(false);
    };
    switch (action_) {
    case Action::skip:
        if (!onSkip_) return;
        setInProgress(true);
        onSkip_(done);
        break;
    case Action::trim:
        if (!onTrim_) return;
        setInProgress(true);
        onTrim_(strategy_, done);
        break;
    case Action::exportArchive:
        if (!onExport_) return;
        setInProgress(true);
        onExport_(done);
        break;
    case Action::cancel: cancel(); break;
    }
}

void UploadDecisionPopover::cancel() {
    if (onCancel_) onCancel_();
}

void UploadDecisionPopover::setInProgress(bool value) {
    inProgress_ = value;
    applyButton_->setEnabled(!value);
}

} // namespace kelvora::ui
