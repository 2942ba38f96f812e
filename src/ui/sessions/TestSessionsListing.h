#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "domain/SessionListFilters.h"
#include "domain/TestSession.h"
#include "support/Clock.h"
#include "support/Uuid.h"
#include "ui/sessions/TestSessionsViewModel.h"

namespace kelvora::ui {

// Why nothing is listed, over the model's sessions: none passes the ownership filter, all of
// those are archived for the viewer (or none is, in the archive view), or the list filters and
// the search removed the rest.
enum class TestSessionsEmptyKind { filterEmpty, allArchived, archivedEmpty, filtersEmpty };

// What fills the screen's content region.
enum class TestSessionsContent { explanatoryPage, searching, emptyHint, table };

std::string_view sessionsFilterRaw(SessionsFilter filter);
// The stored choice; anything but the three raw values reads as `all`.
SessionsFilter sessionsFilterFromRaw(std::string_view raw);

// `all` passes everything; `mine` and `sharedWithMe` need the viewer's id.
bool matchesOwnership(SessionsFilter filter, const TestSession& session, const std::optional<Uuid>& viewer);
// Archived by the viewer for themselves, else the session's own hidden flag.
bool isHiddenForViewer(const TestSession& session, const std::optional<Uuid>& viewer);

// What the list shows, given everything it depends on.
struct SessionsListingInput {
    SessionsFilter filter = SessionsFilter::all;
    std::optional<Uuid> viewer;
    bool showHidden = false;
    SessionListFilters listFilters;
    TimePoint now{};
    // The normalized search text of a session (the model's cache, else built).
    std::function<std::string(const TestSession&)> searchText;
    // The server search's matches while it is active; none otherwise.
    std::optional<std::set<Uuid>> matchedIds;
};

// The sessions that pass ownership, visibility, the list filters, the search text and the
// active search's matches, newest first; equal times keep the given order.
std::vector<TestSession> visibleSessions(const std::vector<TestSession>& sessions, const SessionsListingInput& input);
TestSessionsEmptyKind emptyKind(const std::vector<TestSession>& sessions, const SessionsListingInput& input);

// The content region's choice: the explanatory page when there is no session at all, the
// searching indicator while an active search loads, an empty hint, else the table (also while
// a load runs with nothing listed yet).
TestSessionsContent contentFor(bool hasSessions, bool isLoading, bool hasVisible, bool searchLoading);

// The visible list of the model, computed again only when an input changed: the view marks
// it stale on each change it observes, and reading it recomputes once.
class VisibleSessionsProxy {
public:
    void invalidate() { stale_ = true; }
    const std::vector<TestSession>& sessions(const std::vector<TestSession>& all, const SessionsListingInput& input) {
        if (stale_) {
            visible_ = visibleSessions(all, input);
            stale_ = false;
        }
        return visible_;
    }
    bool isStale() const { return stale_; }

private:
    bool stale_ = true;
    std::vector<TestSession> visible_;
};

} // namespace kelvora::ui
