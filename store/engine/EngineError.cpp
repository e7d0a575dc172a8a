#include "store/engine/EngineError.h"

namespace engine {

std::string_view ErrorText(int32_t errorNumber) {
    switch (static_cast<ErrorCode>(errorNumber)) {
    case ErrorCode::Success:
        return "No error";
    case ErrorCode::NoSuchKey:
        return "No row has the key searched for";
    case ErrorCode::KeyViolation:
        return "A row with this key already exists";
    case ErrorCode::EndOfTable:
        return "No further row: end of the table";
    case ErrorCode::StartOfTable:
        return "No earlier row: start of the table";
    case ErrorCode::NoCurrentRow:
        return "The table has no current row";
    case ErrorCode::TableNotOpen:
        return "The table is not open";
    case ErrorCode::EngineNotStarted:
        return "The table engine is not started";
    case ErrorCode::EngineAlreadyStarted:
        return "The table engine is already started";
    case ErrorCode::TablesStillOpen:
        return "The table engine cannot stop while tables are open";
    case ErrorCode::TableNotFound:
        return "The table file does not exist";
    case ErrorCode::TableExists:
        return "The table file already exists";
    case ErrorCode::CannotCreateFile:
        return "The table file cannot be created";
    case ErrorCode::CannotOpenFile:
        return "The table file cannot be opened";
    case ErrorCode::NotAPaceBookTable:
        return "The file is not a Pace Book table";
    case ErrorCode::TableDamaged:
        return "The table file is damaged";
    case ErrorCode::BadFieldNumber:
        return "The table has no field with this number";
    case ErrorCode::FieldTypeMismatch:
        return "The value does not fit the type of the field";
    case ErrorCode::BlankKeyField:
        return "A key field is blank";
    case ErrorCode::ValueOutOfRange:
        return "The stored value is too large for a 32-bit integer";
    case ErrorCode::ReadOnlyTable:
        return "The table file cannot be written";
    case ErrorCode::DiskFull:
        return "The disk is full";
    case ErrorCode::TableLocked:
        return "The table is in use by another program";
    case ErrorCode::InputOutputError:
        return "Reading or writing the table file failed";
    case ErrorCode::BadTableDefinition:
        return "The table definition is not valid";
    case ErrorCode::TransactionFailed:
        return "The changes could not be committed";
    case ErrorCode::EngineFailure:
        return "The table engine failed";
    case ErrorCode::RecordBufferMismatch:
        return "The record buffer belongs to another table";
    case ErrorCode::BadTableName:
        return "The table name is not valid";
    }
    return "Unknown table engine error";
}

std::string EngineError::Message() const {
    std::string message(ErrorText(Number()));
    if (!detail.empty()) {
        message += ": ";
        message += detail;
    }
    return message;
}

} // namespace engine
