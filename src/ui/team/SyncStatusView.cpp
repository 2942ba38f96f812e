#include "ui/team/SyncStatusView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include "ui/base/Icons.h"
#include "ui/team/SyncStatusModel.h"

namespace kelvora::ui {

SyncStatusView::SyncStatusView(SyncStatusModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName("sidebar.syncStatus");
    setFixedHeight(rowHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 4, 16, 4);
    row->setSpacing(6);

    symbol_ = new QLabel;
    symbol_->setObjectName("syncStatus.symbol");
    const int size = Icons::pixelSize(TextStyle::caption);
    symbol_->setFixedSize(size, size);
    spinner_ = new QProgressBar;
    spinner_->setObjectName("syncStatus.progress");
    spinner_->setRange(0, 0);
    spinner_->setTextVisible(false);
    spinner_->setFixedSize(size, size);
    text_ = new QLabel;
    text_->setObjectName("syncStatus.text");
    text_->setFont(Theme::font(TextStyle::caption));
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setTextFormat(Qt::PlainText);

    row->addWidget(symbol_, 0, Qt::AlignTop);
    row->addWidget(spinner_, 0, Qt::AlignTop);
    row->addWidget(text_, 1, Qt::AlignTop);

    connection_ = model_.changed.connect([this] { render(); });
    Theme::follow(this, [this] { render(); });
}

void SyncStatusView::render() {
    const auto look = model_.appearance();
    const bool spinning = look.row == SyncStatusRow::syncing;
    spinner_->setVisible(spinning);
    symbol_->setVisible(!spinning);
    if (!spinning)
        symbol_->setPixmap(Icons::pixmap(look.symbol, look.symbolColor, symbol_->width(), symbol_->devicePixelRatioF()));
    text_->setText(look.text);
    text_->setToolTip(look.toolTip);
    text_->setWordWrap(look.twoLines);
    Theme::setForeground(text_, look.textColor);
}

} // namespace kelvora::ui
