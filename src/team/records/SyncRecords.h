#pragma once

// The page records of the team API: the sync page, the change-history page and the session
// search page. Decoded only; one bad element fails the whole page; decode throws
// DecodingError.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "domain/SessionSearchCursorDTO.h"
#include "support/Uuid.h"
#include "team/records/CatalogueRecords.h"
#include "team/records/ChangeRecordRecords.h"
#include "team/records/TestSessionRecords.h"

namespace kelvora {

// The current authoring-notes revision of one application.
struct NotesRevisionDTO {
    Uuid appId;
    std::int64_t notesRevision = 0;

    friend bool operator==(const NotesRevisionDTO&, const NotesRevisionDTO&) = default;
};

// One page of team changes. The six leading lists are required (possibly empty); the
// optional ones are none when absent or null, never an empty list in their place.
struct SyncResponseDTO {
    std::vector<ApplicationDTO> applications;
    std::vector<TestCaseDTO> testCases;
    std::vector<TestFileInfoDTO> testFileInfos;
    std::vector<PresetDTO> presets;
    std::vector<TestSessionDTO> testSessions;
    std::vector<ChangeRecordDTO> changeRecords;
    std::optional<std::vector<TestSuiteDTO>> testSuites;
    std::optional<std::vector<TestPlanDTO>> testPlans;
    std::optional<std::vector<SessionTagDTO>> sessionTags;
    std::optional<std::string> syncTimestamp;
    std::optional<std::string> cursor;
    std::optional<bool> hasMore; // absent counts as no further page
    std::optional<std::string> nextSince;
    std::optional<std::vector<NotesRevisionDTO>> notesRevisions;

    static SyncResponseDTO decode(std::string_view json);
    friend bool operator==(const SyncResponseDTO&, const SyncResponseDTO&) = default;
};

// One page of the change history of one entity.
struct ChangeRecordListResponseDTO {
    std::vector<ChangeRecordDTO> content;
    std::int64_t totalElements = 0; // over all pages

    static ChangeRecordListResponseDTO decode(std::string_view json);
    friend bool operator==(const ChangeRecordListResponseDTO&, const ChangeRecordListResponseDTO&) = default;
};

// One page of the server's session search. Unlike the sync page, hasMore is required.
struct SearchTestSessionResponseDTO {
    std::vector<TestSessionDTO> items;
    std::optional<SessionSearchCursorDTO> nextCursor;
    bool hasMore = false;
    std::optional<std::string> searchStartedAt;

    static SearchTestSessionResponseDTO decode(std::string_view json);
    friend bool operator==(const SearchTestSessionResponseDTO&, const SearchTestSessionResponseDTO&) = default;
};

void from_json(const nlohmann::json& j, NotesRevisionDTO& d);
void from_json(const nlohmann::json& j, SyncResponseDTO& d);
void from_json(const nlohmann::json& j, ChangeRecordListResponseDTO& d);
void from_json(const nlohmann::json& j, SearchTestSessionResponseDTO& d);
void from_json(const nlohmann::json& j, SessionSearchCursorDTO& d);

} // namespace kelvora
