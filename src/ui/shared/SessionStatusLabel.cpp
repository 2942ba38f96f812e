/*
 * Shows a session's status as an icon, a title and an optional elapsed time in one row. setSession
 * takes the look from sessionStatusAppearance, keeps its symbol and tone, sets the texts and calls
 * restyle. A theme change runs restyle again from the kept values, without the session.
 */
#include "ui/shared/SessionStatusLabel.h"

#include <QHBoxLayout>
#include <QLabel>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/shared/SessionStatusAppearance.h"

namespace kelvora::ui {

namespace {

QColor toneColor(SessionStatusAppearance::Tone tone) {
    switch (tone) {
    case SessionStatusAppearance::Tone::orange: return Theme::color(NamedColor::orange);
    case SessionStatusAppearance::Tone::blue: return Theme::color(NamedColor::blue);
    case SessionStatusAppearance::Tone::green: return Theme::color(NamedColor::green);
    case SessionStatusAppearance::Tone::red: return Theme::color(NamedColor::red);
    // The secondary tone comes from the text hierarchy instead of the named colours, so it leaves
    // the switch for the return below.
    case SessionStatusAppearance::Tone::secondary: break;
    }
    return Theme::style(Hierarchy::secondary);
}

} // namespace

SessionStatusLabel::SessionStatusLabel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sessionStatusLabel"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    icon_ = new QLabel(this);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("sessionStatusLabel.title"));
    title_->setFont(Theme::font(TextStyle::callout));
    elapsed_ = new QLabel(this);
    elapsed_->setObjectName(QStringLiteral("sessionStatusLabel.elapsed"));
    // The common interface fonts draw tabular digits already, so the time does not jitter.
    elapsed_->setFont(Theme::font(TextStyle::caption));
    row->addWidget(icon_);
    row->addWidget(title_);
    row->addWidget(elapsed_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Registered last because restyle uses the three label pointers, which have no value until
    // they are assigned above.
    Theme::follow(this, [this] { restyle(); });
}

void SessionStatusLabel::setSession(const TestSession& session, const QString& elapsedTime, TimePoint now) {
    const auto look = sessionStatusAppearance(session, now);
    symbol_ = look.symbol;
    tone_ = look.tone;
    title_->setText(localized(look.title));
    // Set even when the label is hidden, so elapsedText() can return a time that is not on screen;
    // showsElapsedTime() tells the two apart.
    elapsed_->setText(elapsedTime);
    // A running session that started 25 hours before `now` arrives here as interrupted, and its
    // time is hidden.
    elapsed_->setVisible(look.showsElapsedTime);
    restyle();
}

void SessionStatusLabel::restyle() {
    // No symbol means no session was set yet, so there is nothing to colour.
    if (symbol_.empty()) return;
    const QColor color = toneColor(tone_);
    icon_->setPixmap(Icons::pixmap(symbol_, color, Icons::pixelSize(TextStyle::callout), devicePixelRatioF()));
    Theme::setForeground(title_, color);
    Theme::setForeground(elapsed_, color);
}

QString SessionStatusLabel::title() const { return title_->text(); }
QString SessionStatusLabel::elapsedText() const { return elapsed_->text(); }
// isHidden() reports the label's own state; isVisible() would also be false while the parent
// window is not shown.
bool SessionStatusLabel::showsElapsedTime() const { return !elapsed_->isHidden(); }

} // namespace kelvora::ui
