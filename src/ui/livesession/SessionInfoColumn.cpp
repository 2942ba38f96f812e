#include "ui/livesession/SessionInfoColumn.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/base/Texts.h"
#include "ui/livesession/SessionRunControls.h"

namespace kelvora::ui {
namespace {

QPushButton* controlButton(const QString& title, const char* name, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

SessionInfoColumn::SessionInfoColumn(SessionRunControls& controls, QWidget* parent)
    : QWidget(parent), controls_(controls) {
    setObjectName(QStringLiteral("sessionInfoColumn"));
    auto* layout = new QVBoxLayout(this);

    group_ = new QWidget(this);
    group_->setObjectName(QStringLiteral("controlsGroup"));
    auto* groupLayout = new QVBoxLayout(group_);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(8);
    auto* title = new QLabel(localized("Controls"), group_);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    groupLayout->addWidget(title);

    pauseRow_ = new QWidget(group_);
    auto* pauseLayout = new QHBoxLayout(pauseRow_);
    pauseLayout->setContentsMargins(0, 0, 0, 0);
    pauseLayout->setSpacing(8);
    auto* pause = controlButton(localized("Pause"), "pauseButton", pauseRow_);
    auto* resume = controlButton(localized("Resume"), "resumeButton", pauseRow_);
    pauseLayout->addWidget(pause);
    pauseLayout->addWidget(resume);
    groupLayout->addWidget(pauseRow_);
    skip_ = controlButton(localized("Skip to next script"), "skipButton", group_);
    stop_ = controlButton(localized("Stop"), "stopButton", group_);
    stopEmulator_ = controlButton(localized("Stop Emulator"), "stopEmulatorButton", group_);
    groupLayout->addWidget(skip_);
    groupLayout->addWidget(stop_);
    groupLayout->addWidget(stopEmulator_);
    layout->addWidget(group_);
    layout->addStretch(1);

    runSession_ = new QPushButton(localized("Run Session"), this);
    runSession_->setObjectName(QStringLiteral("runSessionButton"));
    layout->addWidget(runSession_, 0, Qt::AlignHCenter);

    toast_ = new QLabel(this);
    toast_->setObjectName(QStringLiteral("toast"));
    toast_->setWordWrap(true);
    toast_->setAlignment(Qt::AlignCenter);
    toast_->setStyleSheet(QStringLiteral("color: white; background: rgba(64, 64, 64, 235); border-radius: 8px;"
                                         " padding: 8px 14px;"));
    toast_->hide();

    connect(pause, &QPushButton::clicked, this, [this] { controls_.pause(); });
    connect(resume, &QPushButton::clicked, this, [this] { controls_.resume(); });
    connect(skip_, &QPushButton::clicked, this, [this] { controls_.skip(); });
    connect(stop_, &QPushButton::clicked, this, [this] { controls_.stop(); });
    connect(stopEmulator_, &QPushButton::clicked, this, [this] { controls_.stopEmulator(); });
    connect(runSession_, &QPushButton::clicked, this, [this] { controls_.run(); });
    connect(&controls_, &SessionRunControls::toastChanged, this, [this] {
        const auto& message = controls_.toastMessage();
        toast_->setText(message.value_or(QString()));
        toast_->setVisible(message.has_value());
        placeToast();
    });
    refresh();
}

void SessionInfoColumn::refresh() {
    group_->setVisible(controls_.showsControls());
    pauseRow_->setVisible(controls_.showsPauseResume());
    skip_->setVisible(controls_.showsSkip());
    stop_->setVisible(controls_.showsStop());
    stopEmulator_->setVisible(controls_.showsStopEmulator());
    runSession_->setVisible(controls_.showsRunSession());
}

void SessionInfoColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeToast();
}

void SessionInfoColumn::placeToast() {
    if (!toast_->isVisible()) return;
    const int width = std::max(1, this->width() - 24);
    toast_->setFixedWidth(width);
    toast_->adjustSize();
    toast_->move(12, height() - 12 - toast_->height());
    toast_->raise();
}

} // namespace kelvora::ui
