#pragma once

// Binding values to statements and reading columns in the store's conventions; include only
// from .cpp files (SQLiteCpp is heavy). UUID as upper-case TEXT, dates as INTEGER milliseconds
// since 1970 UTC, booleans as INTEGER 0/1, absent optionals as NULL.
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora::sql {

void bindValue(SQLite::Statement& s, int index, const Uuid& value);
void bindValue(SQLite::Statement& s, int index, std::string_view value);
void bindValue(SQLite::Statement& s, int index, const std::string& value);
void bindValue(SQLite::Statement& s, int index, const char* value);
void bindValue(SQLite::Statement& s, int index, bool value);
void bindValue(SQLite::Statement& s, int index, TimePoint value);
void bindValue(SQLite::Statement& s, int index, double value);
void bindValue(SQLite::Statement& s, int index, std::nullopt_t);

template <std::integral I>
    requires(!std::same_as<I, bool>)
void bindValue(SQLite::Statement& s, int index, I value) {
    s.bind(index, static_cast<std::int64_t>(value));
}

template <class T>
void bindValue(SQLite::Statement& s, int index, const std::optional<T>& value) {
    if (value) bindValue(s, index, *value);
    else s.bind(index);
}

// Logs a row of `table` that a list read leaves out because a value cannot be read.
void logSkippedRow(std::string_view table, const std::string& reason);

// Binds the arguments to the parameters 1, 2, … in order.
template <class... Args>
void bindAll(SQLite::Statement& s, const Args&... args) {
    int index = 1;
    (bindValue(s, index++, args), ...);
}

// Reads column `index` of the current row as T (Uuid, std::string, std::int64_t, bool,
// TimePoint, double, or std::optional of one of them for a column that may be NULL).
// A stored text that is not a UUID throws ModelStoreError (corruptValue) for a required
// field and reads as absent for an optional one.
template <class T>
struct ColumnReader;

template <class T>
T column(const SQLite::Statement& s, int index) {
    return ColumnReader<T>::read(s, index);
}

template <>
struct ColumnReader<std::string> {
    static std::string read(const SQLite::Statement& s, int index);
};
template <>
struct ColumnReader<std::int64_t> {
    static std::int64_t read(const SQLite::Statement& s, int index);
};
template <>
struct ColumnReader<double> {
    static double read(const SQLite::Statement& s, int index);
};
template <>
struct ColumnReader<bool> {
    static bool read(const SQLite::Statement& s, int index);
};
template <>
struct ColumnReader<TimePoint> {
    static TimePoint read(const SQLite::Statement& s, int index);
};
template <>
struct ColumnReader<Uuid> {
    static Uuid read(const SQLite::Statement& s, int index);
};
template <>
struct ColumnReader<std::optional<Uuid>> {
    static std::optional<Uuid> read(const SQLite::Statement& s, int index);
};
template <class T>
struct ColumnReader<std::optional<T>> {
    static std::optional<T> read(const SQLite::Statement& s, int index) {
        if (s.isColumnNull(index)) return std::nullopt;
        return ColumnReader<T>::read(s, index);
    }
};

// Milliseconds as a time point, clamped to the range a time point holds.
TimePoint timeFromStoredMillis(std::int64_t ms);

} // namespace kelvora::sql
