#pragma once

#include "store/engine/EngineError.h"
#include "store/engine/TableDefinition.h"

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// A blank field holds std::monostate; it reads back as 0 or as an empty text.
using FieldValue = std::variant<std::monostate, int64_t, double, std::string>;

// The field values of one row of one table, addressed by field number from 1. A table reads rows
// into it and writes rows from it; a buffer works only with the table that made it.
class RecordBuffer {
  public:
    explicit RecordBuffer(std::shared_ptr<const TableDefinition> definition);

    // Makes every field blank.
    void Clear();

    // A put fails on a field number outside the table or a field of another type. A text stops at
    // its first NUL and is cut to the field's length in characters, never inside a character.
    Status PutInteger(int32_t fieldNumber, int32_t value);
    Status PutDouble(int32_t fieldNumber, double value);
    Status PutText(int32_t fieldNumber, std::string_view text);

    Result<int32_t> GetInteger(int32_t fieldNumber) const;
    Result<double> GetDouble(int32_t fieldNumber) const;
    Result<std::string> GetText(int32_t fieldNumber) const;
    // Whether the field is blank (NULL in the file): the gets cannot tell it from a 0 or "".
    Result<bool> IsBlank(int32_t fieldNumber) const;
    // Whether a real field holds a number: not when it is blank, nor when the file holds a text
    // there that is none (GetDouble then answers 0).
    Result<bool> HoldsNumber(int32_t fieldNumber) const;

    const TableDefinition& Definition() const { return *definition_; }
    const std::vector<FieldValue>& Values() const { return values_; }
    // The table fills the buffer with a whole row at once.
    void AssignValues(std::vector<FieldValue> values) { values_ = std::move(values); }

  private:
    Result<size_t> FieldIndex(int32_t fieldNumber, FieldType wanted) const;
    Result<size_t> FieldIndex(int32_t fieldNumber) const;

    std::shared_ptr<const TableDefinition> definition_;
    std::vector<FieldValue> values_;
};

// The first `characters` characters of a UTF-8 text, up to its first NUL.
std::string_view CutToCharacters(std::string_view text, int32_t characters);

} // namespace engine
