#include "store/StoreStatus.h"

#include "store/engine/EngineError.h"
#include "store/internal/StoreTables.h"

#include <algorithm>
#include <utility>

StoreStatus::StoreStatus() : tables(std::make_unique<StoreTables>()) {}

StoreStatus::~StoreStatus() = default;

// A moved-from status keeps a StoreTables of its own, with no table open, so no caller ever
// meets a status without one.
StoreStatus::StoreStatus(StoreStatus&& other) : StoreStatus() {
    *this = std::move(other);
}

// The tables this status had open close here, as member-wise assignment would close them.
StoreStatus& StoreStatus::operator=(StoreStatus&& other) noexcept {
    if (this != &other) {
        tables.swap(other.tables);
        *other.tables = StoreTables{};
        result = other.result;
        messageText = std::move(other.messageText);
        TablePath = other.TablePath;
    }
    return *this;
}

std::string_view TableNameOf(int32_t table) {
    switch (table) {
    case EVENT_TABLE:
        return EVENT_TABLE_NAME;
    case LIMITS_TABLE:
        return LIMITS_TABLE_NAME;
    default:
        return {};
    }
}

bool SetTablePath(StoreStatus& status, std::string_view path) {
    if (path.size() >= status.TablePath.size()) {
        return false;
    }
    status.TablePath.fill('\0');
    std::copy(path.begin(), path.end(), status.TablePath.begin());
    return true;
}

StoreOutcome NotOpen(int32_t table) {
    return engine::Failure(engine::ErrorCode::TableNotOpen, std::string(TableNameOf(table)));
}
