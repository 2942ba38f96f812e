/*
 * Picks the texts, icon and button label for the reason why a session list is empty, and builds
 * one hint widget from them. The caller's `action` is passed on unchanged, so it has to do what
 * the button label of that kind says.
 */
#include "ui/sessions/TestSessionsHints.h"

#include <QWidget>

#include "ui/base/Texts.h"
#include "ui/shared/ListFilterEmptyHint.h"

namespace kelvora::ui {

// The hint is returned without a parent, so the caller must place or delete it. `filter` matters
// for `filterEmpty` alone.
QWidget* makeTestSessionsHint(TestSessionsEmptyKind kind, SessionsFilter filter, std::function<void()> action) {
    QWidget* hint = nullptr;
    // There is no default: a new kind needs a case of its own, because `hint` is dereferenced
    // after the switch.
    switch (kind) {
    case TestSessionsEmptyKind::filterEmpty: {
        // Any filter other than `sharedWithMe` gets the "mine" texts.
        const bool shared = filter == SessionsFilter::sharedWithMe;
        hint = new ListFilterEmptyHint(
            localized(shared ? "sessionsFilterEmpty.sharedWithMe.title" : "sessionsFilterEmpty.mine.title", "SessionStrings"),
            localized(shared ? "sessionsFilterEmpty.sharedWithMe.body" : "sessionsFilterEmpty.mine.body", "SessionStrings"),
            "line.3.horizontal.decrease.circle", localized("sessionsFilterEmpty.showAll", "SessionStrings"), std::move(action));
        hint->setProperty("hint", "TestSessionsFilterEmptyHint");
        break;
    }
    case TestSessionsEmptyKind::filtersEmpty:
        hint = new ListFilterEmptyHint(localized("sessionsFilterEmpty.filters.title", "SessionStrings"), std::nullopt,
                                       "line.3.horizontal.decrease.circle", localized("filters.reset"),
                                       std::move(action));
        hint->setProperty("hint", "TestSessionsFiltersEmptyHint");
        break;
    case TestSessionsEmptyKind::archivedEmpty:
        hint = new ListFilterEmptyHint(localized("sessionsEmpty.archived.title", "SessionStrings"), std::nullopt, "archivebox",
                                       localized("sessionsEmpty.archived.showActive", "SessionStrings"), std::move(action));
        hint->setProperty("hint", "TestSessionsArchivedEmptyHint");
        break;
    case TestSessionsEmptyKind::allArchived:
        hint = new ListFilterEmptyHint(localized("sessionsEmpty.allArchived.title", "SessionStrings"), std::nullopt, "archivebox",
                                       localized("Show Archived"), std::move(action));
        hint->setProperty("hint", "TestSessionsAllArchivedHint");
        break;
    }
    // The object name is the same for all kinds; the "hint" property tells them apart.
    hint->setObjectName("testSessions.hint");
    return hint;
}

} // namespace kelvora::ui
