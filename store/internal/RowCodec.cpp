/*
 * Moves events and limits between their records and the engine's buffers field by field; a field
 * the engine refuses ends the work with its error. Field numbers do the mapping, so the order of
 * the columns, of the event key and of the record's members must agree. Writing a new row and
 * reading the current one go through the shared event buffer, after a check that the table is
 * open. The walk over many rows uses a buffer of its own.
 */
#include "store/internal/RowCodec.h"

#include "store/internal/StoreTables.h"
#include "store/internal/TableDefinitions.h"

#include <array>
#include <limits>

namespace {

// Sets the width of both blocks of limits fields: times are 2 to 11, distances 12 to 21. With an
// eleventh value, JOGUTIME1 + 10 would be 12, the first distance field.
constexpr int32_t LIMIT_VALUES = 10;

// Both the table and its buffer must be there, since the callers dereference the two right after
// this check.
StoreOutcome RequireEventTable(const StoreStatus& status) {
    const StoreTables& tables = TablesOf(status);
    if (!tables.eventTable || !tables.eventRecordBuffer) {
        return NotOpen(EVENT_TABLE);
    }
    return {};
}

} // namespace

engine::Status PutEventIntegers(engine::RecordBuffer& buffer, const EventRecord& record) {
    const EventKey key = KeyOf(record);
    for (int32_t field = JOGETYPE; field <= JOGENUM; ++field) {
        // Relies on KeyOf giving the key in column order: field 1 (JOGETYPE) takes key[0] and
        // field 6 (JOGENUM) takes key[5]. The flag is put separately because it is field 7,
        // outside the key.
        const int32_t value = key[static_cast<size_t>(field - JOGETYPE)];
        if (engine::Status put = buffer.PutInteger(field, value); !put) {
            return put;
        }
    }
    return buffer.PutInteger(JOGEFLAG, record.flag);
}

engine::Status PutEventValues(engine::RecordBuffer& buffer, const EventRecord& record) {
    // All four puts run before the loop checks the first status, so after a failure the buffer may
    // already hold some of the values.
    for (const engine::Status& put :
         {buffer.PutText(JOGEROUT, record.route), buffer.PutText(JOGEDESC, record.description),
          buffer.PutDouble(JOGESEC, record.seconds), buffer.PutDouble(JOGEMILE, record.miles)}) {
        if (!put) {
            return put;
        }
    }
    return {};
}

engine::Status GetEventRow(const engine::RecordBuffer& buffer, EventRecord& record) {
    std::array<int32_t, 7> integers{};
    // Runs one field further than the key, to take in the flag: seven integers, field 1 at index 0
    // and field 7 at index 6.
    for (int32_t field = JOGETYPE; field <= JOGEFLAG; ++field) {
        engine::Result<int32_t> value = buffer.GetInteger(field);
        if (!value) {
            return value.Error();
        }
        integers[static_cast<size_t>(field - JOGETYPE)] = value.Value();
    }
    engine::Result<double> seconds = buffer.GetDouble(JOGESEC);
    engine::Result<double> miles = buffer.GetDouble(JOGEMILE);
    engine::Result<std::string> route = buffer.GetText(JOGEROUT);
    engine::Result<std::string> description = buffer.GetText(JOGEDESC);
    if (!seconds || !miles) {
        return !seconds ? seconds.Error() : miles.Error();
    }
    if (!route || !description) {
        return !route ? route.Error() : description.Error();
    }
    // The members are filled by position, so a member added to or moved in EventRecord needs the
    // same change here. It is assigned only once every field has been read.
    record = {static_cast<RecordType>(integers[0]),
              integers[1],
              integers[2],
              integers[3],
              integers[4],
              integers[5],
              integers[6],
              seconds.Value(),
              miles.Value(),
              std::move(route).Value(),
              std::move(description).Value()};
    return {};
}

engine::Status GetStoredEventRow(const engine::RecordBuffer& buffer, EventRecord& record) {
    if (engine::Status got = GetEventRow(buffer, record); !got) {
        return got;
    }
    for (const auto& [field, figure] :
         {std::pair{JOGESEC, &record.seconds}, std::pair{JOGEMILE, &record.miles}}) {
        // The figure read above is 0 both for a stored 0 and for a value that is no number, so the
        // buffer itself has to be asked which it was.
        engine::Result<bool> isNumber = buffer.HoldsNumber(field);
        if (!isNumber) {
            return isNumber.Error();
        }
        if (!isNumber.Value()) {
            *figure = std::numeric_limits<double>::quiet_NaN();
        }
    }
    return {};
}

engine::Status PutLimitsKey(engine::RecordBuffer& buffer, const LimitsRecord& record) {
    return buffer.PutInteger(JOGUTYPE, record.type);
}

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
    // The copy keeps the caller's type, which is not read from the buffer. An error at index 7
    // discards the seven pairs read before it.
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

StoreOutcome WriteNewEventRow(StoreStatus& status, const EventRecord& record) {
    if (StoreOutcome open = RequireEventTable(status); !open) {
        return open;
    }
    engine::RecordBuffer& buffer = *TablesOf(status).eventRecordBuffer;
    // The buffer may still hold the row of an earlier event command, so it is emptied before the
    // new fields go in.
    buffer.Clear();
    for (const engine::Status& put :
         {PutEventIntegers(buffer, record), PutEventValues(buffer, record)}) {
        if (!put) {
            return put;
        }
    }
    return TablesOf(status).eventTable->Insert(buffer);
}

StoreOutcome ReadCurrentEventRow(StoreStatus& status, EventRecord& record) {
    if (StoreOutcome open = RequireEventTable(status); !open) {
        return open;
    }
    engine::RecordBuffer& buffer = *TablesOf(status).eventRecordBuffer;
    if (engine::Status read = TablesOf(status).eventTable->ReadCurrent(buffer); !read) {
        return read;
    }
    return GetEventRow(buffer, record);
}

engine::Result<std::vector<EventRecord>> ReadRowsInKeyOrder(engine::Table& table,
                                                            std::optional<RecordType> only) {
    // Left empty, the leading key asks for the whole table. With a type it holds that one number,
    // 602 for the day totals, and the walk keeps to the rows whose key begins with it.
    std::vector<int32_t> leadingKey;
    if (only) {
        leadingKey.push_back(static_cast<int32_t>(*only));
    }
    engine::Result<engine::RowCursor> cursor = table.ReadForward(leadingKey);
    if (!cursor) {
        return cursor.Error();
    }
    // A separate buffer keeps the walk from overwriting the row held in the store's shared event
    // buffer.
    engine::RecordBuffer buffer = table.CreateRecordBuffer();
    std::vector<EventRecord> rows;
    for (;;) {
        // An error ends the walk and drops the rows gathered so far, false means the rows are used
        // up, and true means the buffer holds the next row.
        engine::Result<bool> read = cursor.Value().Next(buffer);
        if (!read) {
            return read.Error();
        }
        if (!read.Value()) {
            return rows;
        }
        EventRecord row;
        if (engine::Status got = GetStoredEventRow(buffer, row); !got) {
            return got.Error();
        }
        rows.push_back(std::move(row));
    }
}
