#pragma once

#include "store/engine/EngineError.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class FieldType { Integer, Real, Text };

struct FieldDefinition {
    std::string name;
    FieldType type = FieldType::Integer;
    int32_t textLength = 0; // characters a text field keeps; longer texts are cut on the way in
};

// Fields are numbered from 1 in the order given. The key is the leading keyFieldCount fields,
// compared numerically in field order; key fields are integers.
struct TableDefinition {
    std::vector<FieldDefinition> fields;
    int32_t keyFieldCount = 0;
};

// Says what is wrong with a definition: no fields, a key that is empty, too long or not integer,
// a blank or repeated field name, a text field without a length.
Status ValidateDefinition(const TableDefinition& definition);

} // namespace engine
