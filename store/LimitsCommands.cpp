#include "store/EventCommands.h"
#include "store/TableDefinitions.h"

namespace {

constexpr int32_t LIMIT_VALUES = 10;

engine::Status PutLimitValues(engine::RecordBuffer& buffer, const LimitsRecord& record) {
    for (int32_t index = 0; index < LIMIT_VALUES; ++index) {
        const auto at = static_cast<size_t>(index);
        if (engine::Status time = buffer.PutInteger(JOGUTIME1 + index, record.times[at]); !time) {
            return time;
        }
        if (engine::Status distance = buffer.PutDouble(JOGUDIST1 + index, record.distances[at]);
            !distance) {
            return distance;
        }
    }
    return {};
}

engine::Status GetLimitValues(const engine::RecordBuffer& buffer, LimitsRecord& record) {
    LimitsRecord read = record;
    for (int32_t index = 0; index < LIMIT_VALUES; ++index) {
        engine::Result<int32_t> time = buffer.GetInteger(JOGUTIME1 + index);
        engine::Result<double> distance = buffer.GetDouble(JOGUDIST1 + index);
        if (!time || !distance) {
            return !time ? time.Error() : distance.Error();
        }
        read.times[static_cast<size_t>(index)] = time.Value();
        read.distances[static_cast<size_t>(index)] = distance.Value();
    }
    record = read;
    return {};
}

// Leaves the row of the record's type current when it exists.
engine::Status FindLimitsRow(StoreStatus& status, const LimitsRecord& record) {
    engine::RecordBuffer& buffer = *status.limitsRecordBuffer;
    buffer.Clear();
    if (engine::Status put = buffer.PutInteger(JOGUTYPE, record.type); !put) {
        return put;
    }
    return status.limitsTable->Search(buffer, LIMITS_KEY_FIELDS, engine::SearchMode::Exact);
}

} // namespace

StoreOutcome InsertLimits(StoreStatus& status, const LimitsRecord& record) {
    engine::RecordBuffer& buffer = *status.limitsRecordBuffer;
    buffer.Clear();
    for (const engine::Status& put :
         {buffer.PutInteger(JOGUTYPE, record.type), PutLimitValues(buffer, record)}) {
        if (!put) {
            return put;
        }
    }
    return status.limitsTable->Insert(buffer);
}

StoreOutcome SearchLimits(StoreStatus& status, LimitsRecord& record) {
    if (engine::Status found = FindLimitsRow(status, record); !found) {
        return found;
    }
    engine::RecordBuffer& buffer = *status.limitsRecordBuffer;
    if (engine::Status read = status.limitsTable->ReadCurrent(buffer); !read) {
        return read;
    }
    return GetLimitValues(buffer, record);
}

StoreOutcome SaveLimits(StoreStatus& status, const LimitsRecord& record) {
    const engine::Status found = FindLimitsRow(status, record);
    if (engine::CodeOf(found) == engine::ErrorCode::NoSuchKey) {
        return InsertLimits(status, record);
    }
    if (!found) {
        return found;
    }
    engine::RecordBuffer& buffer = *status.limitsRecordBuffer;
    for (const engine::Status& step :
         {status.limitsTable->ReadCurrent(buffer), PutLimitValues(buffer, record)}) {
        if (!step) {
            return step;
        }
    }
    return status.limitsTable->RewriteCurrent(buffer);
}
