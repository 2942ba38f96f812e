/*
 * Turns catalogue request bodies into JSON text and back from a single description of their
 * fields. Each record has one visitFields overload, which names its keys and says which are
 * required; encode runs it with a FieldWriter over a const record, and from_json runs it with a
 * FieldReader over a record to be filled. Both directions therefore use the same key names and the
 * same required or optional choice. A new member needs a line in its visitFields, as without one
 * it is neither sent nor read back, with no compile error.
 */
#include "team/records/CatalogueRequestRecords.h"

#include "team/records/RecordJson.h"

namespace kelvora {

using namespace teamrecords;

namespace {

// The constraint on R is what tells the overloads apart, since all of them share the same
// parameter list. It has to admit both the const and the non-const record, because R is deduced as
// const when encoding and as non-const when decoding.
template <class V, RecordOf<CreateApplicationRequestDTO> R>
void visitFields(V& v, R& d) {
    // The order of these calls is the order of the keys in the text. With appName "Demo", no tag,
    // appDescription "x" and no id, the body has just two keys, appName and then appDescription.
    v.required("appName", d.appName);
    v.optional("tag", d.tag);
    v.optional("appDescription", d.appDescription);
    v.optional("id", d.id);
}

// Unlike the create body, this one visits no id, so the text alone does not say which application
// is meant. Whoever sends or queues it must keep that id beside it.
template <class V, RecordOf<UpdateApplicationRequestDTO> R>
void visitFields(V& v, R& d) {
    v.required("appName", d.appName);
    // A tag of none leaves the key out, while an empty string is a value and is written. The two
    // bodies differ, so do not turn one into the other before encoding.
    v.optional("tag", d.tag);
    v.optional("appDescription", d.appDescription);
    // Written even when it still has the default 0, so a caller who forgets to set it sends 0 and
    // gets no error from encode.
    v.required("version", d.version);
}

template <class V, RecordOf<CreateTestCaseRequestDTO> R>
void visitFields(V& v, R& d) {
    v.required("title", d.title);
    v.optional("testDescription", d.testDescription);
    // Passed on as a string value, so the script's JSON ends up escaped inside the body's JSON and
    // is not nested as an object or array.
    v.optional("testScript", d.testScript);
    v.optional("applicationId", d.applicationId);
    v.optional("applicationName", d.applicationName);
    v.optional("id", d.id);
    v.optional("createdVia", d.createdVia);
}

// Differs from the create body in its last fields: no id and no createdVia, but a mandatory
// version. Decoding a create payload as this type therefore fails for want of version.
template <class V, RecordOf<UpdateTestCaseRequestDTO> R>
void visitFields(V& v, R& d) {
    v.required("title", d.title);
    v.optional("testDescription", d.testDescription);
    v.optional("testScript", d.testScript);
    v.optional("applicationId", d.applicationId);
    v.optional("applicationName", d.applicationName);
    v.required("version", d.version);
}

// Four fields are mandatory here: applicationId, fileName, downloadUrl and branchKind. The
// matching catalogue record in CatalogueRecords.h treats three of them as optional, so values
// copied from such a record must be checked for presence first.
template <class V, RecordOf<CreateTestFileInfoRequestDTO> R>
void visitFields(V& v, R& d) {
    v.optional("id", d.id);
    v.required("applicationId", d.applicationId);
    v.required("fileName", d.fileName);
    v.required("downloadUrl", d.downloadUrl);
    v.optional("checksum", d.checksum);
    v.optional("fileSizeBytes", d.fileSizeBytes);
    v.optional("platform", d.platform);
    v.optional("bundleIdentifier", d.bundleIdentifier);
    v.optional("shortVersion", d.shortVersion);
    v.optional("buildNumber", d.buildNumber);
    v.optional("minimumOSVersion", d.minimumOSVersion);
    v.optional("architectures", d.architectures);
    // A present false is written as a value. Only none omits the key, so false and unknown remain
    // distinguishable after decoding.
    v.optional("isSimulatorCompatible", d.isSimulatorCompatible);
    v.required("branchKind", d.branchKind);
    v.optional("fileDescription", d.fileDescription);
}

template <class V, RecordOf<CreatePresetRequestDTO> R>
void visitFields(V& v, R& d) {
    v.optional("id", d.id);
    v.required("name", d.name);
    v.optional("presetDescription", d.presetDescription);
    v.optional("steps", d.steps);
    // Mandatory on creation but not part of the update body below, so an update cannot carry a
    // changed scope.
    v.required("sharingScope", d.sharingScope);
}

template <class V, RecordOf<UpdatePresetRequestDTO> R>
void visitFields(V& v, R& d) {
    v.required("name", d.name);
    v.optional("presetDescription", d.presetDescription);
    v.optional("steps", d.steps);
    // Needed for presets as for applications and test cases; the suite and plan updates carry no
    // version.
    v.required("version", d.version);
}

// The case list is not part of this body. A new suite gets its cases through a separate
// SetSuiteCasesRequestDTO.
template <class V, RecordOf<CreateTestSuiteRequestDTO> R>
void visitFields(V& v, R& d) {
    v.optional("id", d.id);
    v.required("applicationId", d.applicationId);
    v.required("name", d.name);
    v.optional("suiteDescription", d.suiteDescription);
}

// Carries only the name and the description. Neither the owning application nor the cases can be
// changed through it.
template <class V, RecordOf<UpdateTestSuiteRequestDTO> R>
void visitFields(V& v, R& d) {
    v.required("name", d.name);
    v.optional("suiteDescription", d.suiteDescription);
}

template <class V, RecordOf<SetSuiteCasesRequestDTO> R>
void visitFields(V& v, R& d) {
    // Required, so an empty vector still produces the key with an empty array. Were it visited as
    // optional, a missing list could no longer be told from a deliberately empty one.
    v.required("caseIds", d.caseIds);
}

// Follows the suite's create body but has no applicationId, so a plan is not bound to one
// application here.
template <class V, RecordOf<CreateTestPlanRequestDTO> R>
void visitFields(V& v, R& d) {
    v.optional("id", d.id);
    v.required("name", d.name);
    v.optional("planDescription", d.planDescription);
}

template <class V, RecordOf<UpdateTestPlanRequestDTO> R>
void visitFields(V& v, R& d) {
    v.required("name", d.name);
    v.optional("planDescription", d.planDescription);
}

template <class V, RecordOf<SetPlanSuitesRequestDTO> R>
void visitFields(V& v, R& d) {
    // As with caseIds, the vector is written in its own order, and decoding a payload without the
    // key fails instead of giving an empty list.
    v.required("suiteIds", d.suiteIds);
}

// Every visitFields overload has to stand above this template. The overloads live in an unnamed
// namespace, which argument-dependent lookup does not search at instantiation, so one declared
// further down would not be found.
template <class R>
std::string encodeRecord(const R& record) {
    FieldWriter writer;
    // The record is const here, so the visit can only read it. The writer gathers the fields in
    // its object member, which the next line turns into text.
    visitFields(writer, record);
    return encodeObject(writer.object);
}

} // namespace

// Stays outside the unnamed namespace so that it matches the header's declaration and can be found
// by argument-dependent lookup from the JSON library.
void from_json(const Json& j, CreateApplicationRequestDTO& d) {
    // The reader needs a name because visitFields takes it by non-const reference, which does not
    // bind to a temporary.
    FieldReader reader{j};
    visitFields(reader, d);
}
std::string CreateApplicationRequestDTO::encode() const { return encodeRecord(*this); }
// Names the record type explicitly, as nothing in the argument could tell decodeBody which record
// to build.
CreateApplicationRequestDTO CreateApplicationRequestDTO::decode(std::string_view json) { return decodeBody<CreateApplicationRequestDTO>(json); }

void from_json(const Json& j, UpdateApplicationRequestDTO& d) {
    FieldReader reader{j};
    visitFields(reader, d);
}
std::string UpdateApplicationRequestDTO::encode() const { return encodeRecord(*this); }
UpdateApplicationRequestDTO UpdateApplicationRequestDTO::decode(std::string_view json) { return decodeBody<UpdateApplicationRequestDTO>(json); }

void from_json(const Json& j, CreateTestCaseRequestDTO& d) {
    FieldReader reader{j};
    visitFields(reader, d);
}
std::string CreateTestCaseRequestDTO::encode() const { return encodeRecord(*this); }
CreateTestCaseRequestDTO CreateTestCaseRequestDTO::decode(std::string_view json) { return decodeBody<CreateTestCaseRequestDTO>(json); }

void from_json(const Json& j, UpdateTestCaseRequestDTO& d) {
    FieldReader reader{j};
    visitFields(reader, d);
}
std::string UpdateTestCaseRequestDTO::encode() const { return encodeRecord(*this); }
UpdateTestCaseRequestDTO UpdateTestCaseRequestDTO::decode(std::string_view json) { return decodeBody<UpdateTestCaseRequestDTO>(json); }

// Visits id first, so a failure on a later mandatory key such as fileName comes after d.id and
// d.applicationId have been written. The partly filled d should then be discarded.
void from_json(const Json& j, CreateTestFileInfoRequestDTO& d) {
    FieldReader reader{j};
    visitFields(reader, d);
}
std::string CreateTestFileInfoRequestDTO::encode() const { return encodeRecord(*this); }
CreateTestFileInfoRequestDTO CreateTestFileInfoRequestDTO::decode(std::string_view json) { return decodeBody<CreateTestFileInfoRequestDTO>(json); }

void from_json(const Json& j, CreatePresetRequestDTO& d) {
    FieldReader reader{j};
    visitFields(reader, d);
}
std::string CreatePresetRequestDTO::encode() const { return encodeRecord(*this); }
CreatePresetRequestDTO CreatePresetRequestDTO::decode(std::string_view json) { return decodeBody<CreatePresetRequestDTO>(json); }

void from_json(const Json& j, UpdatePresetRequestDTO& d) {
    FieldReader reader{j};
    visitFields(reader, d);
}
std::string UpdatePresetRequestDTO::encode() const { return encodeRecord(*this); }
UpdatePresetRequestDTO UpdatePresetRequestDTO::decode(std::string_view json) { return decodeBody<UpdatePresetRequestDTO>(json); }

void from_json(const Json& j, CreateTestSuiteRequestDTO& d) {
    FieldReader reader{j};
    visitFields(reader, d);
}
std::string CreateTestSuiteRequestDTO::encode() const { return encodeRecord(*this); }
CreateTestSuiteRequestDTO CreateTestSuiteRequestDTO::decode(std::string_view json) { return decodeBody<CreateTestSuiteRequestDTO>(json); }

void from_json(const Json& j, UpdateTestSuiteRequestDTO& d) {
    FieldReader reader{j};
    visitFields(reader, d);
}
std::string UpdateTestSuiteRequestDTO::encode() const { return encodeRecord(*this); }
UpdateTestSuiteRequestDTO UpdateTestSuiteRequestDTO::decode(std::string_view json) { return decodeBody<UpdateTestSuiteRequestDTO>(json); }

// Reads one key only, so a payload that holds other keys but no caseIds is rejected.
void from_json(const Json& j, SetSuiteCasesRequestDTO& d) {
    FieldReader reader{j};
    visitFields(reader, d);
}
std::string SetSuiteCasesRequestDTO::encode() const { return encodeRecord(*this); }
SetSuiteCasesRequestDTO SetSuiteCasesRequestDTO::decode(std::string_view json) { return decodeBody<SetSuiteCasesRequestDTO>(json); }

void from_json(const Json& j, CreateTestPlanRequestDTO& d) {
    FieldReader reader{j};
    visitFields(reader, d);
}
std::string CreateTestPlanRequestDTO::encode() const { return encodeRecord(*this); }
CreateTestPlanRequestDTO CreateTestPlanRequestDTO::decode(std::string_view json) { return decodeBody<CreateTestPlanRequestDTO>(json); }

void from_json(const Json& j, UpdateTestPlanRequestDTO& d) {
    FieldReader reader{j};
    visitFields(reader, d);
}
std::string UpdateTestPlanRequestDTO::encode() const { return encodeRecord(*this); }
UpdateTestPlanRequestDTO UpdateTestPlanRequestDTO::decode(std::string_view json) { return decodeBody<UpdateTestPlanRequestDTO>(json); }

void from_json(const Json& j, SetPlanSuitesRequestDTO& d) {
    FieldReader reader{j};
    visitFields(reader, d);
}
std::string SetPlanSuitesRequestDTO::encode() const { return encodeRecord(*this); }
SetPlanSuitesRequestDTO SetPlanSuitesRequestDTO::decode(std::string_view json) { return decodeBody<SetPlanSuitesRequestDTO>(json); }

} // namespace kelvora
