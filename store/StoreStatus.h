#pragma once

// The store's control block, StoreStatus, that every store command acts on (store/StoreCommand.h),
// and the identifiers and names of its two tables.

#include "store/StoreError.h"

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

inline constexpr int32_t EVENT_TABLE = 630;
inline constexpr int32_t LIMITS_TABLE = 631;

// The tables' names; a table's file is its path in the tables' folder with
// TABLE_FILE_SUFFIX.
inline constexpr std::string_view EVENT_TABLE_NAME = "JOGTABLE";
inline constexpr std::string_view LIMITS_TABLE_NAME = "JOGUSER";
inline constexpr std::string_view TABLE_FILE_SUFFIX = ".db";
// EVENT_TABLE_NAME or LIMITS_TABLE_NAME; empty for any other table number.
std::string_view TableNameOf(int32_t table);

// What the store keeps of the engine: the open tables with their record buffers, the event row
// last read and the open groups. Only the store's own files see inside it.
struct StoreTables;

// The store's control block: the open tables, the last result and message, and the path the next
// STORE_OPEN acts on. Moving one moves its open tables; a reset (`Store = StoreStatus{}`) closes
// them.
struct StoreStatus {
    StoreStatus();
    ~StoreStatus();
    StoreStatus(StoreStatus&& other);
    StoreStatus& operator=(StoreStatus&& other) noexcept;

    std::unique_ptr<StoreTables> tables; // never null, also after a move
    int32_t result = 0;
    std::string messageText;
    // The executable's directory followed by JOGTABLE or JOGUSER, zero-terminated; the engine
    // adds TABLE_FILE_SUFFIX.
    std::array<char, PATH_MAX> TablePath{};
};

// Fills TablePath; fails, changing nothing, when the path does not fit.
bool SetTablePath(StoreStatus& status, std::string_view path);

// The store's own files reach inside a status with these (store/internal/StoreTables.h).
inline StoreTables& TablesOf(StoreStatus& status) {
    return *status.tables;
}
inline const StoreTables& TablesOf(const StoreStatus& status) {
    return *status.tables;
}

// The outcome of a command on a table that is not open: TableNotOpen, naming the table.
StoreOutcome NotOpen(int32_t table);
