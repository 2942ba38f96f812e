#pragma once

#include "domain/TestCase.h"
#include "domain/TestFileInfo.h"
#include "team/records/CatalogueRecords.h"

// The catalog's own reading of the backend records it stores after a server write. The team
// sync keeps the general mappings; these stay small and private to the use cases.
namespace kelvora::catalogrecords {

// A new, synced test case with the record's id, owner, scope, status, version and dates.
TestCase makeTestCase(const TestCaseDTO& record);
// Copies the record onto a stored test case; the sync state, the hidden fields and the suite
// fields stay as they were.
void applyTestCase(TestCase& testCase, const TestCaseDTO& record);
// A new, synced cloud record from the backend's test file record.
TestFileInfo makeTestFileInfo(const TestFileInfoDTO& record);

} // namespace kelvora::catalogrecords
