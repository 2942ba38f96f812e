/*
 * Converts between C++ values and SQLite columns: the bind overloads write the stored form and the
 * column readers undo it. Damaged input is handled by type: times are clamped, a bad required
 * identifier throws, and a bad optional one reads as absent.
 */
#include "persistence/SqlValue.h"

#include <limits>

#include "persistence/ModelStoreError.h"
#include "support/AppLogger.h"
#include "support/DateTime.h"

namespace kelvora::sql {

void bindValue(SQLite::Statement& s, int index, const Uuid& value) { s.bind(index, value.toString()); }
void bindValue(SQLite::Statement& s, int index, std::string_view value) { s.bind(index, std::string(value)); }
void bindValue(SQLite::Statement& s, int index, const std::string& value) { s.bind(index, value); }
// Without this overload a string literal would pick the bool one, since pointer to bool is a
// built-in conversion and wins over building a string; "abc" would be stored as 1.
void bindValue(SQLite::Statement& s, int index, const char* value) { s.bind(index, std::string(value)); }
void bindValue(SQLite::Statement& s, int index, bool value) { s.bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
void bindValue(SQLite::Statement& s, int index, TimePoint value) { s.bind(index, toUnixMillis(value)); }
void bindValue(SQLite::Statement& s, int index, double value) { s.bind(index, value); }
// Binding an index without a value sets the parameter to NULL.
void bindValue(SQLite::Statement& s, int index, std::nullopt_t) { s.bind(index); }

std::string ColumnReader<std::string>::read(const SQLite::Statement& s, int index) {
    return s.getColumn(index).getString();
}

std::int64_t ColumnReader<std::int64_t>::read(const SQLite::Statement& s, int index) {
    return s.getColumn(index).getInt64();
}

double ColumnReader<double>::read(const SQLite::Statement& s, int index) { return s.getColumn(index).getDouble(); }

// Any stored number other than 0 reads as true, not just the 1 that is written.
bool ColumnReader<bool>::read(const SQLite::Statement& s, int index) { return s.getColumn(index).getInt64() != 0; }

TimePoint timeFromStoredMillis(std::int64_t ms) {
    static const std::int64_t maxMs = toUnixMillis(TimePoint::max());
    // The extra millisecond keeps the lower limit inside the range even where the conversion
    // rounds down past the earliest time point.
    static const std::int64_t minMs = toUnixMillis(TimePoint::min()) + 1;
    // Clamping comes before the conversion, which could otherwise overflow. If time points count
    // nanoseconds in 64 bits, the limit is 9223372036854 and a stored 9223372036855 reads as that.
    if (ms > maxMs) ms = maxMs;
    if (ms < minMs) ms = minMs;
    return fromUnixMillis(ms);
}

TimePoint ColumnReader<TimePoint>::read(const SQLite::Statement& s, int index) {
    return timeFromStoredMillis(s.getColumn(index).getInt64());
}

void logSkippedRow(std::string_view table, const std::string& reason) {
    static const AppLogger logger("ModelStore");
    logger.error("Skipped a damaged row of " + std::string(table) + ": " + reason);
}

Uuid ColumnReader<Uuid>::read(const SQLite::Statement& s, int index) {
    const auto column = s.getColumn(index);
    const std::string text = column.getString();
    if (const auto id = Uuid::parse(text)) return *id;
    throw ModelStoreError(ModelStoreError::Kind::corruptValue,
                          std::string("The stored value of ") + column.getName() + " is not an identifier.");
}

// This full specialisation is chosen over the general optional reader, which would call the
// required Uuid reader and throw on malformed text.
std::optional<Uuid> ColumnReader<std::optional<Uuid>>::read(const SQLite::Statement& s, int index) {
    if (s.isColumnNull(index)) return std::nullopt;
    return Uuid::parse(s.getColumn(index).getString());
}

} // namespace kelvora::sql
