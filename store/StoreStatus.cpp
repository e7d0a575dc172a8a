#include "store/StoreStatus.h"

#include "store/StoreTables.h"
#include "store/engine/EngineError.h"

#include <algorithm>
#include <utility>

StoreStatus::StoreStatus() : tables(std::make_unique<StoreTables>()) {}

StoreStatus::~StoreStatus() = default;

// A moved-from status keeps a StoreTables of its own (the other's, or a fresh one), so no caller
// ever meets a status without one.
StoreStatus::StoreStatus(StoreStatus&& other) noexcept : StoreStatus() {
    *this = std::move(other);
}

StoreStatus& StoreStatus::operator=(StoreStatus&& other) noexcept {
    std::swap(tables, other.tables);
    std::swap(result, other.result);
    std::swap(messageText, other.messageText);
    std::swap(TablePath, other.TablePath);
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
