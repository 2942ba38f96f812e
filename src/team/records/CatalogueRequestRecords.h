/*
 * Value types that each describe one change to the catalogue. Three shapes recur: create bodies
 * have an optional id, update bodies lack the id of the entity they change, and set-links bodies
 * hold a single list. A caller fills a struct and calls encode, and decode can later rebuild an
 * equal struct from that text. Since the text may be stored in between, renaming a key or making
 * an optional field mandatory also affects payloads written before the change.
 */
#pragma once

// The create, update and set-links bodies of the catalogue. Each is both a request body and
// the stored payload of a queued outbox mutation: encode writes required fields always and
// optional ones only with a value (never null), in field order, ids in upper case; decode
// reads that payload back (required keys present and not null, unknown keys ignored) and
// throws DecodingError. encode throws RecordEncodingError for a text that is not UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "support/Uuid.h"

namespace kelvora {

// Members stand in the order in which they are encoded. The order also matters to callers, because
// the struct is an aggregate and designated initialisers must follow it.
struct CreateApplicationRequestDTO {
    std::string appName;
    std::optional<std::string> tag;
    std::optional<std::string> appDescription;
    // Lets the sender name the new entity itself. With none, the body has no id key at all.
    std::optional<Uuid> id;

    std::string encode() const;
    static CreateApplicationRequestDTO decode(std::string_view json);
    friend bool operator==(const CreateApplicationRequestDTO&, const CreateApplicationRequestDTO&) = default;
};

// Holds no id of the application, so a queued payload has to be stored together with it.
struct UpdateApplicationRequestDTO {
    std::string appName;
    std::optional<std::string> tag;
    std::optional<std::string> appDescription;
    // Has to come from the caller: the default 0 is encoded like any other number.
    std::int64_t version = 0;

    std::string encode() const;
    static UpdateApplicationRequestDTO decode(std::string_view json);
    friend bool operator==(const UpdateApplicationRequestDTO&, const UpdateApplicationRequestDTO&) = default;
};

struct CreateTestCaseRequestDTO {
    std::string title;
    std::optional<std::string> testDescription;
    // Plain text to this struct. Only its UTF-8 form matters to encode, so a script that is not
    // valid JSON is encoded without complaint.
    std::optional<std::string> testScript;
    // Optional for a test case, whereas files and suites must name an application when they are
    // created.
    std::optional<Uuid> applicationId;
    std::optional<std::string> applicationName;
    std::optional<Uuid> id;
    std::optional<std::string> createdVia;

    std::string encode() const;
    static CreateTestCaseRequestDTO decode(std::string_view json);
    friend bool operator==(const CreateTestCaseRequestDTO&, const CreateTestCaseRequestDTO&) = default;
};

// Carries no createdVia, so that value can be given only when the case is created.
struct UpdateTestCaseRequestDTO {
    std::string title;
    std::optional<std::string> testDescription;
    std::optional<std::string> testScript;
    std::optional<Uuid> applicationId;
    std::optional<std::string> applicationName;
    std::int64_t version = 0;

    std::string encode() const;
    static UpdateTestCaseRequestDTO decode(std::string_view json);
    friend bool operator==(const UpdateTestCaseRequestDTO&, const UpdateTestCaseRequestDTO&) = default;
};

struct CreateTestFileInfoRequestDTO {
    std::optional<Uuid> id;
    // A plain Uuid has no state for "not set", so encode cannot notice that a caller left it out.
    // The same holds for the applicationId of a new suite.
    Uuid applicationId;
    std::string fileName;
    std::string downloadUrl;
    std::optional<std::string> checksum;
    // None omits the key, while 0 is sent as a size of 0. Leave it empty when the size is not
    // known.
    std::optional<std::int64_t> fileSizeBytes;
    std::optional<std::string> platform;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> shortVersion;
    std::optional<std::string> buildNumber;
    std::optional<std::string> minimumOSVersion;
    std::optional<std::string> architectures;
    std::optional<bool> isSimulatorCompatible;
    std::string branchKind;
    std::optional<std::string> fileDescription;

    std::string encode() const;
    static CreateTestFileInfoRequestDTO decode(std::string_view json);
    friend bool operator==(const CreateTestFileInfoRequestDTO&, const CreateTestFileInfoRequestDTO&) = default;
};

// Has no isBuiltIn and no status, although the preset record that comes back may contain both.
struct CreatePresetRequestDTO {
    std::optional<Uuid> id;
    std::string name;
    std::optional<std::string> presetDescription;
    std::optional<std::string> steps;
    std::string sharingScope;

    std::string encode() const;
    static CreatePresetRequestDTO decode(std::string_view json);
    friend bool operator==(const CreatePresetRequestDTO&, const CreatePresetRequestDTO&) = default;
};

// Lacks sharingScope, which only the create body carries.
struct UpdatePresetRequestDTO {
    std::string name;
    std::optional<std::string> presetDescription;
    std::optional<std::string> steps;
    std::int64_t version = 0;

    std::string encode() const;
    static UpdatePresetRequestDTO decode(std::string_view json);
    friend bool operator==(const UpdatePresetRequestDTO&, const UpdatePresetRequestDTO&) = default;
};

// Creates the suite without cases. Supplying the id here lets a following SetSuiteCasesRequestDTO
// be sent for a suite whose id the sender already knows.
struct CreateTestSuiteRequestDTO {
    std::optional<Uuid> id;
    Uuid applicationId;
    std::string name;
    std::optional<std::string> suiteDescription;

    std::string encode() const;
    static CreateTestSuiteRequestDTO decode(std::string_view json);
    friend bool operator==(const CreateTestSuiteRequestDTO&, const CreateTestSuiteRequestDTO&) = default;
};

// Without a version member, unlike the application, test case and preset updates, so this body
// does not say which state of the suite it was based on.
struct UpdateTestSuiteRequestDTO {
    std::string name;
    std::optional<std::string> suiteDescription;

    std::string encode() const;
    static UpdateTestSuiteRequestDTO decode(std::string_view json);
    friend bool operator==(const UpdateTestSuiteRequestDTO&, const UpdateTestSuiteRequestDTO&) = default;
};

// Replaces a list as a whole and does not describe a difference. To add one case to a suite of
// three, send all four ids; sending just the new one describes a suite with a single case.
struct SetSuiteCasesRequestDTO {
    std::vector<Uuid> caseIds; // the complete ordered list

    std::string encode() const;
    static SetSuiteCasesRequestDTO decode(std::string_view json);
    friend bool operator==(const SetSuiteCasesRequestDTO&, const SetSuiteCasesRequestDTO&) = default;
};

// The suites of a plan are not part of creation and go through SetPlanSuitesRequestDTO.
struct CreateTestPlanRequestDTO {
    std::optional<Uuid> id;
    std::string name;
    std::optional<std::string> planDescription;

    std::string encode() const;
    static CreateTestPlanRequestDTO decode(std::string_view json);
    friend bool operator==(const CreateTestPlanRequestDTO&, const CreateTestPlanRequestDTO&) = default;
};

struct UpdateTestPlanRequestDTO {
    std::string name;
    std::optional<std::string> planDescription;

    std::string encode() const;
    static UpdateTestPlanRequestDTO decode(std::string_view json);
    friend bool operator==(const UpdateTestPlanRequestDTO&, const UpdateTestPlanRequestDTO&) = default;
};

// The struct neither removes duplicates nor sorts, so an id listed twice is encoded twice and the
// order given is the order sent.
struct SetPlanSuitesRequestDTO {
    std::vector<Uuid> suiteIds; // the complete ordered list

    std::string encode() const;
    static SetPlanSuitesRequestDTO decode(std::string_view json);
    friend bool operator==(const SetPlanSuitesRequestDTO&, const SetPlanSuitesRequestDTO&) = default;
};

// Declared only for reading. There is no to_json counterpart, so writing goes through encode and
// not through the JSON library's own conversion.
void from_json(const nlohmann::json& j, CreateApplicationRequestDTO& d);
void from_json(const nlohmann::json& j, UpdateApplicationRequestDTO& d);
void from_json(const nlohmann::json& j, CreateTestCaseRequestDTO& d);
void from_json(const nlohmann::json& j, UpdateTestCaseRequestDTO& d);
void from_json(const nlohmann::json& j, CreateTestFileInfoRequestDTO& d);
void from_json(const nlohmann::json& j, CreatePresetRequestDTO& d);
void from_json(const nlohmann::json& j, UpdatePresetRequestDTO& d);
void from_json(const nlohmann::json& j, CreateTestSuiteRequestDTO& d);
void from_json(const nlohmann::json& j, UpdateTestSuiteRequestDTO& d);
void from_json(const nlohmann::json& j, SetSuiteCasesRequestDTO& d);
void from_json(const nlohmann::json& j, CreateTestPlanRequestDTO& d);
void from_json(const nlohmann::json& j, UpdateTestPlanRequestDTO& d);
void from_json(const nlohmann::json& j, SetPlanSuitesRequestDTO& d);

} // namespace kelvora
