/*
 * Stores and fetches one limits row, found by the record's type, through a single record buffer
 * that the commands share. Each command first clears that buffer and puts the key in it, so
 * nothing of an earlier command reaches the table. A search makes the row current, and the read or
 * rewrite after it acts on that row. Table and buffer are dereferenced unchecked, so both must
 * exist before a call.
 */
#include "store/internal/LimitsCommands.h"

#include "store/internal/RowCodec.h"
#include "store/internal/StoreTables.h"
#include "store/internal/TableDefinitions.h"

namespace {

// Leaves the row of the record's type current when it exists.
engine::Status FindLimitsRow(StoreStatus& status, const LimitsRecord& record) {
    engine::RecordBuffer& buffer = *TablesOf(status).limitsRecordBuffer;
    buffer.Clear();
    if (engine::Status put = PutLimitsKey(buffer, record); !put) {
        return put;
    }
    return TablesOf(status).limitsTable->Search(buffer, LIMITS_KEY_FIELDS,
                                                engine::SearchMode::Exact);
}

} // namespace

StoreOutcome InsertLimits(StoreStatus& status, const LimitsRecord& record) {
    engine::RecordBuffer& buffer = *TablesOf(status).limitsRecordBuffer;
    buffer.Clear();
    for (const engine::Status& put :
         {PutLimitsKey(buffer, record), PutLimitValues(buffer, record)}) {
        if (!put) {
            return put;
        }
    }
    return TablesOf(status).limitsTable->Insert(buffer);
}

StoreOutcome SearchLimits(StoreStatus& status, LimitsRecord& record) {
    if (engine::Status found = FindLimitsRow(status, record); !found) {
        return found;
    }
    engine::RecordBuffer& buffer = *TablesOf(status).limitsRecordBuffer;
    if (engine::Status read = TablesOf(status).limitsTable->ReadCurrent(buffer); !read) {
        return read;
    }
    return GetLimitValues(buffer, record);
}

StoreOutcome SaveLimits(StoreStatus& status, const LimitsRecord& record) {
    const engine::Status found = FindLimitsRow(status, record);
    // Only a missing key leads to an insertion; another failure of the search is returned and
    // nothing is written.
    if (engine::CodeOf(found) == engine::ErrorCode::NoSuchKey) {
        return InsertLimits(status, record);
    }
    if (!found) {
        return found;
    }
    engine::RecordBuffer& buffer = *TablesOf(status).limitsRecordBuffer;
    // Both calls run, in this order, before the loop looks at either status: the stored row fills
    // the buffer, then the new values go over it.
    for (const engine::Status& step :
         {TablesOf(status).limitsTable->ReadCurrent(buffer), PutLimitValues(buffer, record)}) {
        if (!step) {
            return step;
        }
    }
    return TablesOf(status).limitsTable->RewriteCurrent(buffer);
}
