/*
 * Six flat value types, each built by its static decode and compared member by member. They share
 * the members id to ownerId at the front and isArchived to updatedAt at the back by repetition,
 * not through a base class; templates in the source file fill these by name, so renaming one in a
 * single struct breaks the build. Links to other entities are held as Uuid values, not pointers,
 * so the caller has to look the target up and cope with its absence.
 */
#pragma once

// The backend's records of the catalogue entities, as the sync page and the catalogue
// endpoints return them. Decoded only: required keys must be present and not null, optional
// ones read absent or null as none, unknown keys are ignored. Timestamps and enumerated
// values stay text. decode throws DecodingError.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "support/Uuid.h"

namespace kelvora {

// The struct is an aggregate, so a member inserted in the middle shifts the meaning of any
// positional initialiser that follows it.
struct ApplicationDTO {
    Uuid id;
    Uuid orgId;
    std::string ownerId;
    std::string appName;
    std::optional<std::string> tag;
    std::optional<std::string> appDescription;
    std::string sharingScope;
    // The 0 only serves a record built by hand. A decoded one takes its version from the reply,
    // where the key is mandatory.
    std::int64_t version = 0;
    bool isArchived = false;
    // Can be none even when isArchived is true, since decoding does not tie the two together.
    std::optional<std::string> archivedAt;
    std::optional<std::string> archivedBy;
    std::string createdAt;
    std::string updatedAt;

    static ApplicationDTO decode(std::string_view json);
    // Timestamps take part in the comparison, so two fetches of one application differ once
    // updatedAt has moved. To ask whether two records are the same entity, compare id.
    friend bool operator==(const ApplicationDTO&, const ApplicationDTO&) = default;
};

struct TestCaseDTO {
    Uuid id;
    Uuid orgId;
    std::string ownerId;
    std::string title;
    std::optional<std::string> testDescription;
    std::optional<std::string> testScript; // the JSON text of the script steps
    std::optional<Uuid> applicationId;
    // Decoded separately from applicationId, so either can be present without the other.
    std::optional<std::string> applicationName;
    std::optional<std::string> createdVia;
    std::string sharingScope;
    std::optional<std::string> status;
    std::optional<Uuid> testSuiteId;
    // None means the reply gave no number, while 0 is a number it did give. Do not merge the two
    // with a default when the difference matters.
    std::optional<std::int64_t> suiteOrd;
    std::int64_t version = 0;
    bool isArchived = false;
    std::optional<std::string> archivedAt;
    std::optional<std::string> archivedBy;
    std::string createdAt;
    std::string updatedAt;

    static TestCaseDTO decode(std::string_view json);
    friend bool operator==(const TestCaseDTO&, const TestCaseDTO&) = default;
};

// Holds attributes of a file and not its contents. It has no version member, unlike the
// application, test case and preset records.
struct TestFileInfoDTO {
    Uuid id;
    Uuid orgId;
    std::string ownerId;
    std::optional<std::string> ownerDisplayName;
    std::optional<Uuid> applicationId;
    std::string fileName;
    std::optional<std::string> downloadUrl;
    std::optional<std::string> checksum;
    // The 64-bit type holds sizes above 2,147,483,647 bytes, such as a file of 3,000,000,000
    // bytes, which a 32-bit int could not.
    std::optional<std::int64_t> fileSizeBytes;
    std::optional<std::string> buildVersion;
    std::optional<std::string> metadataJson;
    std::optional<std::string> platform;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> shortVersion;
    std::optional<std::string> buildNumber;
    std::optional<std::string> minimumOSVersion;
    std::optional<std::string> architectures;
    // Testing the optional itself asks whether a value came, not whether it is true: a present
    // false still passes a plain if. Dereference it, or use value_or.
    std::optional<bool> isSimulatorCompatible;
    std::optional<std::string> branchKind;
    std::optional<std::string> fileDescription;
    std::string sharingScope;
    bool isArchived = false;
    std::optional<std::string> archivedAt;
    std::optional<std::string> archivedBy;
    std::string createdAt;
    std::string updatedAt;

    static TestFileInfoDTO decode(std::string_view json);
    friend bool operator==(const TestFileInfoDTO&, const TestFileInfoDTO&) = default;
};

struct PresetDTO {
    Uuid id;
    Uuid orgId;
    std::string ownerId;
    std::string name;
    std::optional<std::string> presetDescription;
    std::optional<std::string> steps; // the JSON text of the preset's steps
    // Three states are possible here, none, false and true, so the same care applies as with
    // isSimulatorCompatible.
    std::optional<bool> isBuiltIn;
    std::string sharingScope;
    std::optional<std::string> status;
    std::int64_t version = 0;
    bool isArchived = false;
    std::optional<std::string> archivedAt;
    std::optional<std::string> archivedBy;
    std::string createdAt;
    std::string updatedAt;

    static PresetDTO decode(std::string_view json);
    friend bool operator==(const PresetDTO&, const PresetDTO&) = default;
};

// Has neither version nor sharingScope, so code written generically over the catalogue records
// cannot rely on those members.
struct TestSuiteDTO {
    Uuid id;
    Uuid orgId;
    std::string ownerId;
    std::optional<Uuid> applicationId;
    std::string name;
    std::optional<std::string> suiteDescription;
    std::string status;
    // Equality follows the order as well: a suite listing cases A, B is unequal to one listing B,
    // A.
    std::optional<std::vector<Uuid>> caseIds; // in order; absent is none, not empty
    bool isArchived = false;
    std::optional<std::string> archivedAt;
    std::optional<std::string> archivedBy;
    std::string createdAt;
    std::string updatedAt;

    static TestSuiteDTO decode(std::string_view json);
    friend bool operator==(const TestSuiteDTO&, const TestSuiteDTO&) = default;
};

struct TestPlanDTO {
    Uuid id;
    Uuid orgId;
    std::string ownerId;
    std::string name;
    std::optional<std::string> planDescription;
    std::string status;
    // Replacing none by an empty vector loses the difference between a list that was not sent and
    // a plan without suites.
    std::optional<std::vector<Uuid>> suiteIds; // in order; absent is none, not empty
    bool isArchived = false;
    std::optional<std::string> archivedAt;
    std::optional<std::string> archivedBy;
    std::string createdAt;
    std::string updatedAt;

    static TestPlanDTO decode(std::string_view json);
    friend bool operator==(const TestPlanDTO&, const TestPlanDTO&) = default;
};

// With these overloads visible, nlohmann::json can also convert a record nested in a larger value,
// such as an element of an array, without going through decode.
void from_json(const nlohmann::json& j, ApplicationDTO& d);
void from_json(const nlohmann::json& j, TestCaseDTO& d);
void from_json(const nlohmann::json& j, TestFileInfoDTO& d);
void from_json(const nlohmann::json& j, PresetDTO& d);
void from_json(const nlohmann::json& j, TestSuiteDTO& d);
void from_json(const nlohmann::json& j, TestPlanDTO& d);

} // namespace kelvora
