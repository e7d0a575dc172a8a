#include "store/engine/RecordBuffer.h"

#include "base/Utf8Text.h"

#include <algorithm>
#include <limits>

namespace engine {

RecordBuffer::RecordBuffer(std::shared_ptr<const TableDefinition> definition)
    : definition_(std::move(definition)), values_(definition_->fields.size()) {}

void RecordBuffer::Clear() {
    for (FieldValue& value : values_) {
        value = std::monostate{};
    }
}

Result<size_t> RecordBuffer::FieldIndex(int32_t fieldNumber) const {
    if (fieldNumber < 1 || static_cast<size_t>(fieldNumber) > values_.size()) {
        return Failure(ErrorCode::BadFieldNumber, "field " + std::to_string(fieldNumber) + " of " +
                                                      std::to_string(values_.size()));
    }
    return static_cast<size_t>(fieldNumber - 1);
}

Result<size_t> RecordBuffer::FieldIndex(int32_t fieldNumber, FieldType wanted) const {
    Result<size_t> found = FieldIndex(fieldNumber);
    if (!found) {
        return found;
    }
    const size_t index = found.Value();
    if (definition_->fields[index].type != wanted) {
        return Failure(ErrorCode::FieldTypeMismatch, "field " + definition_->fields[index].name);
    }
    return index;
}

Status RecordBuffer::PutInteger(int32_t fieldNumber, int32_t value) {
    Result<size_t> index = FieldIndex(fieldNumber, FieldType::Integer);
    if (!index) {
        return index.Error();
    }
    values_[index.Value()] = int64_t{value};
    return {};
}

Status RecordBuffer::PutDouble(int32_t fieldNumber, double value) {
    Result<size_t> index = FieldIndex(fieldNumber, FieldType::Real);
    if (!index) {
        return index.Error();
    }
    values_[index.Value()] = value;
    return {};
}

Status RecordBuffer::PutText(int32_t fieldNumber, std::string_view text) {
    Result<size_t> index = FieldIndex(fieldNumber, FieldType::Text);
    if (!index) {
        return index.Error();
    }
    const int32_t length = definition_->fields[index.Value()].textLength;
    values_[index.Value()] = std::string(CutToCharacters(text, length));
    return {};
}

Result<int32_t> RecordBuffer::GetInteger(int32_t fieldNumber) const {
    Result<size_t> index = FieldIndex(fieldNumber, FieldType::Integer);
    if (!index) {
        return index.Error();
    }
    const auto* value = std::get_if<int64_t>(&values_[index.Value()]);
    if (value == nullptr) {
        return int32_t{0};
    }
    if (*value < std::numeric_limits<int32_t>::min() ||
        *value > std::numeric_limits<int32_t>::max()) {
        return Failure(ErrorCode::ValueOutOfRange, definition_->fields[index.Value()].name +
                                                       " holds " + std::to_string(*value));
    }
    return static_cast<int32_t>(*value);
}

Result<double> RecordBuffer::GetDouble(int32_t fieldNumber) const {
    Result<size_t> index = FieldIndex(fieldNumber, FieldType::Real);
    if (!index) {
        return index.Error();
    }
    const auto* value = std::get_if<double>(&values_[index.Value()]);
    return value == nullptr ? 0.0 : *value;
}

Result<std::string> RecordBuffer::GetText(int32_t fieldNumber) const {
    Result<size_t> index = FieldIndex(fieldNumber, FieldType::Text);
    if (!index) {
        return index.Error();
    }
    const auto* value = std::get_if<std::string>(&values_[index.Value()]);
    return value == nullptr ? std::string{} : *value;
}

Result<bool> RecordBuffer::IsBlank(int32_t fieldNumber) const {
    Result<size_t> index = FieldIndex(fieldNumber);
    if (!index) {
        return index.Error();
    }
    return std::holds_alternative<std::monostate>(values_[index.Value()]);
}

Result<bool> RecordBuffer::HoldsNumber(int32_t fieldNumber) const {
    Result<size_t> index = FieldIndex(fieldNumber, FieldType::Real);
    if (!index) {
        return index.Error();
    }
    return std::holds_alternative<double>(values_[index.Value()]);
}

std::string_view CutToCharacters(std::string_view text, int32_t characters) {
    return pb::Utf8Prefix(text.substr(0, text.find('\0')),
                          static_cast<size_t>(std::max(characters, 0)));
}

} // namespace engine
