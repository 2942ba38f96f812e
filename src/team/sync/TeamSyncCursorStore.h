#pragma once

#include <optional>
#include <string>

namespace SQLite {
class Database;
}

namespace kelvora {

class ModelStore;

// The server cursor of the team pull, kept in the model store next to the rows it describes.
// The connection forms run inside the caller's transaction; the store forms in their own.
class TeamSyncCursorStore {
public:
    static std::optional<std::string> read(SQLite::Database& db);
    static void write(SQLite::Database& db, const std::string& cursor);
    static void clear(SQLite::Database& db);

    static std::optional<std::string> load(const ModelStore& store);
    static void save(ModelStore& store, const std::string& cursor);
    static void clear(ModelStore& store);
};

} // namespace kelvora
