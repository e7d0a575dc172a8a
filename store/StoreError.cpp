#include "store/StoreError.h"

std::string_view StoreErrorText(int32_t number) {
    switch (static_cast<StoreErrorCode>(number)) {
    case StoreErrorCode::UnknownCommand:
        return "The store has no such command for this table";
    case StoreErrorCode::RecordDoesNotFitTable:
        return "The command needs a record of this table";
    case StoreErrorCode::NotTheEventRead:
        return "Only the event just read by a search, next or previous can be changed or deleted";
    case StoreErrorCode::BadTablePath:
        return "The table path is empty or too long";
    case StoreErrorCode::TableAlreadyOpen:
        return "The table is already open";
    }
    return engine::ErrorText(number);
}

StoreOutcome::StoreOutcome(const engine::Status& status)
    : StoreOutcome(status.IsOk() ? engine::EngineError{} : status.Error()) {}

StoreOutcome::StoreOutcome(const engine::EngineError& error)
    : number_(error.Number()), detail_(error.detail) {}

StoreOutcome::StoreOutcome(StoreErrorCode code, std::string detail)
    : number_(static_cast<int32_t>(code)), detail_(std::move(detail)) {}

std::string StoreOutcome::Message() const {
    std::string message(StoreErrorText(number_));
    if (!detail_.empty()) {
        message += ": ";
        message += detail_;
    }
    return message;
}
