#include "store/EventCommands.h"

#include "store/TableDefinitions.h"
#include "store/TotalsUpkeep.h"

namespace {

StoreOutcome RequireEventTable(const StoreStatus& status) {
    if (!status.eventTable || !status.eventRecordBuffer) {
        return engine::Failure(engine::ErrorCode::TableNotOpen, "JOGTABLE");
    }
    return {};
}

engine::Status PutEventTexts(engine::RecordBuffer& buffer, const EventRecord& record) {
    if (engine::Status route = buffer.PutText(JOGEROUT, record.route); !route) {
        return route;
    }
    return buffer.PutText(JOGEDESC, record.description);
}

engine::Status PutEventReals(engine::RecordBuffer& buffer, const EventRecord& record) {
    if (engine::Status seconds = buffer.PutDouble(JOGESEC, record.seconds); !seconds) {
        return seconds;
    }
    return buffer.PutDouble(JOGEMILE, record.miles);
}

StoreOutcome ReadAndRemember(StoreStatus& status, EventRecord& record) {
    StoreOutcome read = ReadCurrentEventRow(status, record);
    if (read && record.type == RecordType::Event) {
        status.eventRowRead = KeyOf(record);
    }
    return read;
}

} // namespace

engine::Result<ChangeTransaction> ChangeTransaction::Begin(StoreStatus& status) {
    if (status.eventGroup) {
        return ChangeTransaction(std::nullopt);
    }
    engine::Result<engine::Transaction> own = status.eventTable->BeginTransaction();
    if (!own) {
        return own.Error();
    }
    return ChangeTransaction(std::move(own).Value());
}

engine::Status ChangeTransaction::Commit() {
    return own_ ? own_->Commit() : engine::Status{};
}

engine::Status GetEventRow(const engine::RecordBuffer& buffer, EventRecord& record) {
    std::array<int32_t, 7> integers{};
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

EventKey KeyOf(const EventRecord& record) {
    return {static_cast<int32_t>(record.type),
            record.year,
            record.month,
            record.week,
            record.day,
            record.number};
}

engine::Status PutEventIntegers(engine::RecordBuffer& buffer, const EventRecord& record) {
    const EventKey key = KeyOf(record);
    for (int32_t field = JOGETYPE; field <= JOGENUM; ++field) {
        const int32_t value = key[static_cast<size_t>(field - JOGETYPE)];
        if (engine::Status put = buffer.PutInteger(field, value); !put) {
            return put;
        }
    }
    return buffer.PutInteger(JOGEFLAG, record.flag);
}

StoreOutcome WriteNewEventRow(StoreStatus& status, const EventRecord& record) {
    if (StoreOutcome open = RequireEventTable(status); !open) {
        return open;
    }
    engine::RecordBuffer& buffer = *status.eventRecordBuffer;
    buffer.Clear();
    for (const engine::Status& put :
         {PutEventIntegers(buffer, record), PutEventTexts(buffer, record),
          PutEventReals(buffer, record)}) {
        if (!put) {
            return put;
        }
    }
    return status.eventTable->Insert(buffer);
}

StoreOutcome ReadCurrentEventRow(StoreStatus& status, EventRecord& record) {
    if (StoreOutcome open = RequireEventTable(status); !open) {
        return open;
    }
    engine::RecordBuffer& buffer = *status.eventRecordBuffer;
    if (engine::Status read = status.eventTable->ReadCurrent(buffer); !read) {
        return read;
    }
    return GetEventRow(buffer, record);
}

StoreOutcome SearchEvent(StoreStatus& status, EventRecord& record) {
    ShapeSearchKey(record);
    engine::RecordBuffer& buffer = *status.eventRecordBuffer;
    buffer.Clear();
    if (engine::Status put = PutEventIntegers(buffer, record); !put) {
        return put;
    }
    const engine::Status found = status.eventTable->Search(buffer, EVENT_KEY_FIELDS,
                                                           engine::SearchMode::ExactOrNearestAfter);
    if (!found && engine::CodeOf(found) != engine::ErrorCode::NoSuchKey) {
        return found;
    }
    return ReadAndRemember(status, record);
}

StoreOutcome MoveToEvent(StoreStatus& status, EventRecord& record, Walk walk) {
    const std::array<int32_t, 1> type = {static_cast<int32_t>(record.type)};
    engine::Table& table = *status.eventTable;
    const engine::Status moved = walk == Walk::Forward ? table.Next(type) : table.Previous(type);
    if (!moved) {
        return moved;
    }
    return ReadAndRemember(status, record);
}
