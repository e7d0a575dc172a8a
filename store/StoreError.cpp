#include "store/StoreError.h"

#include "store/engine/EngineError.h"

namespace {

bool IsEngineError(int32_t result, engine::ErrorCode code) {
    return result == static_cast<int32_t>(code);
}

} // namespace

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
    case StoreErrorCode::GroupNotOpen:
        return "No group of changes is open on the table";
    case StoreErrorCode::GroupAlreadyOpen:
        return "A group of changes is already open on the table";
    case StoreErrorCode::GroupRolledBack:
        return "A change of the group failed, so none of the group's changes were kept";
    case StoreErrorCode::RestoreNotRecorded:
        return "The record of the restore cannot be written, so nothing was put in place";
    case StoreErrorCode::RestoreNotFinished:
        return "The restore of a backup cannot be finished";
    }
    return engine::ErrorText(number);
}

StoreFailureKind StoreFailureKindOf(int32_t result) {
    if (result == 0) {
        return StoreFailureKind::None;
    }
    if (IsDiskFull(result)) {
        return StoreFailureKind::DiskFull;
    }
    if (IsReadOnly(result)) {
        return StoreFailureKind::ReadOnly;
    }
    if (IsLocked(result)) {
        return StoreFailureKind::InUse;
    }
    return IsDamage(result) ? StoreFailureKind::Damaged : StoreFailureKind::Other;
}

bool IsDamage(int32_t result) {
    return IsEngineError(result, engine::ErrorCode::TableDamaged);
}

bool IsReadOnly(int32_t result) {
    return IsEngineError(result, engine::ErrorCode::ReadOnlyTable);
}

bool IsLocked(int32_t result) {
    return IsEngineError(result, engine::ErrorCode::TableLocked);
}

bool IsDiskFull(int32_t result) {
    return IsEngineError(result, engine::ErrorCode::DiskFull);
}

bool IsEndOfTable(int32_t result) {
    return IsEngineError(result, engine::ErrorCode::EndOfTable);
}

bool IsStartOfTable(int32_t result) {
    return IsEngineError(result, engine::ErrorCode::StartOfTable);
}

bool IsNoSuchKey(int32_t result) {
    return IsEngineError(result, engine::ErrorCode::NoSuchKey);
}

bool IsTableNotOpen(int32_t result) {
    return IsEngineError(result, engine::ErrorCode::TableNotOpen);
}

std::string_view StoreFailureInPlainWords(StoreFailureKind kind) {
    switch (kind) {
    case StoreFailureKind::DiskFull:
        return "The disk is full";
    case StoreFailureKind::ReadOnly:
        return "The log is read-only";
    case StoreFailureKind::InUse:
        return "Another program is using the log";
    case StoreFailureKind::Damaged:
        return "The log is damaged";
    case StoreFailureKind::None:
    case StoreFailureKind::Other:
        break;
    }
    return {};
}

StoreOutcome::StoreOutcome(int32_t number, std::string detail)
    : number_(number), detail_(std::move(detail)) {}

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
