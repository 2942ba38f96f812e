/*
 * Checks the message texts of AppError and StorageError, and that an error caught through the
 * common base KelvoraError still gives access to its kind and its nested storage error.
 */
#include <gtest/gtest.h>

#include "support/AppError.h"

namespace kelvora {
namespace {

TEST(AppErrorTest, Descriptions) {
    // The pairs hold KelvoraError by value, which cuts a derived error down to its base. The text
    // must therefore be stored in the base to survive. A StorageError has no prefix of its own;
    // wrapping it in AppError adds "Storage Error: ".
    const std::pair<KelvoraError, std::string> rows[] = {
        {AppError::validation("name is empty"), "Validation Error: name is empty"},
        {AppError::database("Test suite not found for id: X"), "Database Error: Test suite not found for id: X"},
        {AppError::hashing(""), "Hashing Error: "},
        {AppError::verification("checksum"), "Verification Error: checksum"},
        {AppError::storage(StorageError::sourceFileNotFound("/a b")), "Storage Error: Source file not found: /a b"},
        {AppError::storage(StorageError::destinationFolderUnavailable()),
         "Storage Error: Internal storage folder is unavailable"},
        {StorageError::noReadPermission("/x"), "No read permission for file: /x"},
        {StorageError::copyFailed("disk full"), "File copy failed: disk full"},
    };
    for (const auto& [error, text] : rows) EXPECT_EQ(std::string(error.what()), text);
}

TEST(AppErrorTest, CarriesItsCaseAndIsCaughtAsKelvoraError) {
    try {
        throw AppError::storage(StorageError::copyFailed("x"));
    } catch (const KelvoraError& e) {
        const auto* app = dynamic_cast<const AppError*>(&e);
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(app->kind(), AppError::Kind::storage);
        EXPECT_EQ(app->storageError(), StorageError::copyFailed("x"));
        EXPECT_EQ(*app, AppError::storage(StorageError::copyFailed("x")));
        // Equality looks into the nested error: same kind, different detail, not equal.
        EXPECT_FALSE(*app == AppError::storage(StorageError::copyFailed("y")));
    }
}

} // namespace
} // namespace kelvora
