#pragma once

#include <string>

#include "support/KelvoraError.h"

namespace kelvora {

// A failure of the model store: opening, migrating, reading or writing. what() is the
// description; the SQLite result code is kept where there is one.
class ModelStoreError : public KelvoraError {
public:
    enum class Kind {
        sqlite,          // SQLite refused a statement (constraint, I/O, corrupt file, …)
        newerSchema,     // the file was written by a newer version of the application
        unknownFile,     // the file holds tables but no schema version of ours
        missingMigration,
        corruptValue,    // a stored value that cannot be read as its field's type
    };

    ModelStoreError(Kind kind, std::string message, int sqliteCode = 0)
        : KelvoraError(std::move(message)), kind_(kind), sqliteCode_(sqliteCode) {}

    Kind kind() const { return kind_; }
    // The extended SQLite result code of a sqlite failure, else 0.
    int sqliteCode() const { return sqliteCode_; }

private:
    Kind kind_;
    int sqliteCode_;
};

} // namespace kelvora
