/*
 * Decides which sessions the list shows and, when none is shown, which screen content and hint
 * take its place. A session goes through the tests in visibleSessions from ownership to server
 * matches, and the survivors are sorted. emptyKind repeats the first two tests with the same
 * helpers, so its reason agrees with the list. Nothing here keeps state; the viewer, the time and
 * the filters come in as arguments.
 */
#include "ui/sessions/TestSessionsListing.h"

#include <algorithm>

#include "domain/SessionTag.h"

namespace kelvora::ui {

std::string_view sessionsFilterRaw(SessionsFilter filter) {
    switch (filter) {
    case SessionsFilter::all: return "all";
    case SessionsFilter::mine: return "mine";
    case SessionsFilter::sharedWithMe: return "sharedWithMe";
    }
    return "all";
}

SessionsFilter sessionsFilterFromRaw(std::string_view raw) {
    // Compares against sessionsFilterRaw itself, so both directions share one set of strings. The
    // match is exact, case included.
    for (const auto filter : {SessionsFilter::all, SessionsFilter::mine, SessionsFilter::sharedWithMe})
        if (sessionsFilterRaw(filter) == raw) return filter;
    return SessionsFilter::all;
}

bool matchesOwnership(SessionsFilter filter, const TestSession& session, const std::optional<Uuid>& viewer) {
    switch (filter) {
    case SessionsFilter::all: return true;
    case SessionsFilter::mine: {
        if (!viewer || !session.ownerID) return false;
        // The owner is stored as text; text that does not parse matches no viewer.
        const auto owner = Uuid::parse(*session.ownerID);
        return owner && *owner == *viewer;
    }
    case SessionsFilter::sharedWithMe: {
        if (!viewer) return false;
        const auto recipients = session.sharedRecipientIds();
        return std::find(recipients.begin(), recipients.end(), *viewer) != recipients.end();
    }
    }
    return false;
}

bool isHiddenForViewer(const TestSession& session, const std::optional<Uuid>& viewer) {
    if (viewer) {
        const auto archivedBy = session.archivedByUserIds();
        if (std::find(archivedBy.begin(), archivedBy.end(), *viewer) != archivedBy.end()) return true;
    }
    return session.isHidden;
}

std::vector<TestSession> visibleSessions(const std::vector<TestSession>& sessions, const SessionsListingInput& input) {
    // Normalized once for the whole pass. The substring search below works only if
    // input.searchText returns text normalized the same way.
    const std::string query = SessionTag::normalize(std::string_view(input.listFilters.searchText));
    std::vector<TestSession> visible;
    for (const auto& session : sessions) {
        if (!matchesOwnership(input.filter, session, input.viewer)) continue;
        if (isHiddenForViewer(session, input.viewer) != input.showHidden) continue;
        if (!input.listFilters.matches(session, input.now)) continue;
        if (!query.empty()) {
            const std::string text = input.searchText ? input.searchText(session) : std::string();
            if (text.find(query) == std::string::npos) continue;
        }
        // No set means no server search is active; an empty set means it matched nothing and drops
        // every session.
        if (input.matchedIds && !input.matchedIds->contains(session.id)) continue;
        visible.push_back(session);
    }
    std::stable_sort(visible.begin(), visible.end(),
                     [](const TestSession& a, const TestSession& b) { return a.createdAt > b.createdAt; });
    return visible;
}

// Meant for an empty visible list, since the list filters are not tested here. Three owned
// sessions, all archived, with showHidden false give allArchived.
TestSessionsEmptyKind emptyKind(const std::vector<TestSession>& sessions, const SessionsListingInput& input) {
    bool anyOwned = false;
    for (const auto& session : sessions) {
        if (!matchesOwnership(input.filter, session, input.viewer)) continue;
        anyOwned = true;
        if (isHiddenForViewer(session, input.viewer) == input.showHidden) return TestSessionsEmptyKind::filtersEmpty;
    }
    if (!anyOwned) return TestSessionsEmptyKind::filterEmpty;
    return input.showHidden ? TestSessionsEmptyKind::archivedEmpty : TestSessionsEmptyKind::allArchived;
}

TestSessionsContent contentFor(bool hasSessions, bool isLoading, bool hasVisible, bool searchLoading) {
    if (!hasSessions && !isLoading) return TestSessionsContent::explanatoryPage;
    if (!hasVisible && !isLoading) return searchLoading ? TestSessionsContent::searching : TestSessionsContent::emptyHint;
    return TestSessionsContent::table;
}

} // namespace kelvora::ui
