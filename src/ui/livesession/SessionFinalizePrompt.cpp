/*
 * Presents the finalization handler's alert for a single session and sends the user's answers
 * back. Changes of the handler's four fields arrive through the poster as one changed() signal,
 * after which the getters read the current values. Answers go the other way through the dispatch
 * function.
 */
#include "ui/livesession/SessionFinalizePrompt.h"

#include <utility>

#include "sessions/SessionFinalizationHandler.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {
namespace {

// The key's "**n**" as bold rich text, the rest escaped.
QString withBold(const QString& text) {
    // Escaping comes first, or the inserted tags would be escaped too; asterisks pass through it
    // untouched. Markers then alternate between opening and closing, so "in **12** s" becomes "in
    // <b>12</b> s".
    QString html = text.toHtmlEscaped();
    bool open = true;
    for (qsizetype at = html.indexOf(QStringLiteral("**")); at >= 0; at = html.indexOf(QStringLiteral("**"), at)) {
        html.replace(at, 2, open ? QStringLiteral("<b>") : QStringLiteral("</b>"));
        open = !open;
    }
    return html;
}

} // namespace

SessionFinalizePrompt::SessionFinalizePrompt(SessionFinalizationHandler* handler, Uuid sessionId, Dispatch dispatch,
                                             QObject* parent)
    : QObject(parent), handler_(handler), sessionId_(sessionId), dispatch_(std::move(dispatch)) {
    if (!handler_) return;
    // The signalled values are ignored, since listeners ask the getters anew.
    const auto tell = [this](auto&&...) { Q_EMIT changed(); };
    connections_.push_back(poster_.relay(handler_->showFinalizationAlert.changed, tell));
    connections_.push_back(poster_.relay(handler_->finalizationSessionId.changed, tell));
    connections_.push_back(poster_.relay(handler_->finalizationCountdown.changed, tell));
    connections_.push_back(poster_.relay(handler_->extraTimeSeconds.changed, tell));
}

SessionFinalizePrompt::~SessionFinalizePrompt() = default;

bool SessionFinalizePrompt::isShown() const {
    // The handler's alert may concern another session, so the id has to match as well.
    return handler_ && handler_->showFinalizationAlert.get() && handler_->finalizationSessionId.get() == sessionId_;
}

int SessionFinalizePrompt::countdown() const { return handler_ ? handler_->finalizationCountdown.get() : 0; }

int SessionFinalizePrompt::extraTimeSeconds() const { return handler_ ? handler_->extraTimeSeconds.get() : 0; }

QString SessionFinalizePrompt::countdownText(const QString& seconds) {
    // Filled as text so that the sizing copy can show "000".
    QString format = localized("Auto-terminating in **%lld** s");
    return withBold(format.replace(QStringLiteral("%lld"), seconds));
}

QString SessionFinalizePrompt::extraTimeText(const QString& seconds) {
    QString format = localized("Take extra %llds");
    return format.replace(QStringLiteral("%lld"), seconds);
}

void SessionFinalizePrompt::confirm() {
    if (!handler_ || !dispatch_) return;
    // Captures the handler and not this, so a queued answer can still run after the prompt is
    // gone; the handler itself must still exist by then.
    dispatch_([handler = handler_] { handler->finalizationConfirm(); });
}

void SessionFinalizePrompt::takeExtraTime() {
    if (!handler_ || !dispatch_) return;
    dispatch_([handler = handler_] { handler->finalizationTakeExtraTime(); });
}

} // namespace kelvora::ui
