#include "store/engine/TableDefinition.h"

#include <set>

namespace engine {

namespace {

Status ValidateKey(const TableDefinition& definition) {
    const auto fieldCount = static_cast<int32_t>(definition.fields.size());
    if (definition.keyFieldCount < 1 || definition.keyFieldCount > fieldCount) {
        return Failure(ErrorCode::BadTableDefinition,
                       "the key must cover 1 to " + std::to_string(fieldCount) + " leading fields");
    }
    for (int32_t index = 0; index < definition.keyFieldCount; ++index) {
        const FieldDefinition& field = definition.fields[static_cast<size_t>(index)];
        if (field.type != FieldType::Integer) {
            return Failure(ErrorCode::BadTableDefinition,
                           "key field " + field.name + " is not an integer");
        }
    }
    return {};
}

} // namespace

Status ValidateDefinition(const TableDefinition& definition) {
    if (definition.fields.empty()) {
        return Failure(ErrorCode::BadTableDefinition, "a table needs at least one field");
    }
    std::set<std::string> names;
    for (const FieldDefinition& field : definition.fields) {
        if (field.name.empty() || !names.insert(field.name).second) {
            return Failure(ErrorCode::BadTableDefinition, "field names must be given and unique");
        }
        if (field.type == FieldType::Text && field.textLength < 1) {
            return Failure(ErrorCode::BadTableDefinition,
                           "text field " + field.name + " has no length");
        }
    }
    return ValidateKey(definition);
}

} // namespace engine
