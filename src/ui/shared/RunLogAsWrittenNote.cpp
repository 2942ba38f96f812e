/*
 * Fills a caption label once, in the constructor; no later call changes its text or tooltip.
 */
#include "ui/shared/RunLogAsWrittenNote.h"

#include "ui/base/Texts.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

RunLogAsWrittenNote::RunLogAsWrittenNote(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("runLog.asWrittenNote"));
    // The placeholder takes recordedBeforeVersion, so the English caption reads "Recorded before
    // 1.4.0-beta.13 — shown as written".
    setText(localized("Recorded before %@ — shown as written", std::vector<RunTextArg>{RunTextArg(recordedBeforeVersion)}));
    setToolTip(localized("This session's log was recorded as finished text, in the language the app was set to at the "
                         "time, so it cannot be shown in another language."));
    setFont(Theme::font(TextStyle::caption));
    Theme::setForeground(this, Theme::style(Hierarchy::secondary));
}

} // namespace kelvora::ui
