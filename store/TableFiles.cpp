#include "store/TableFiles.h"

#include "store/engine/TableBackup.h"
#include "store/engine/TableEngine.h"
#include "store/engine/TableFile.h"
#include "store/engine/WriteAheadLog.h"
#include "store/internal/RowCodec.h"
#include "store/internal/StoreTables.h"
#include "store/internal/TableDefinitions.h"

StoreResult<bool> TableFileExists(const std::string& tablePath) {
    engine::Result<bool> exists = engine::TableExists(tablePath);
    if (!exists) {
        return StoreOutcome(exists.Error());
    }
    return exists.Value();
}

StoreOutcome OpenEventTableForReading(StoreStatus& status, const std::string& tablePath) {
    engine::Result<engine::Table> table =
        engine::OpenTableForReading(tablePath, EventTableDefinition());
    if (!table) {
        return table.Error();
    }
    StoreTables& tables = TablesOf(status);
    tables.eventRecordBuffer.emplace(table.Value().CreateRecordBuffer());
    tables.eventTable.emplace(std::move(table).Value());
    return {};
}

StoreResult<std::vector<EventRecord>> ReadEventRowsSalvaging(StoreStatus& status) {
    StoreTables& tables = TablesOf(status);
    if (!tables.eventTable || !tables.eventRecordBuffer) {
        return NotOpen(EVENT_TABLE);
    }
    engine::Result<engine::SalvagedRows> salvaged = tables.eventTable->ReadSalvaging();
    if (!salvaged) {
        return StoreOutcome(salvaged.Error());
    }
    engine::RecordBuffer& buffer = *tables.eventRecordBuffer;
    std::vector<EventRecord> rows;
    for (const std::vector<engine::FieldValue>& values : salvaged.Value().rows) {
        buffer.AssignValues(values);
        EventRecord row;
        if (GetStoredEventRow(buffer, row)) {
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

StoreOutcome BackUpTableFiles(std::span<const TableFileCopy> copies) {
    std::vector<engine::TableCopy> engineCopies;
    for (const TableFileCopy& copy : copies) {
        engineCopies.push_back({copy.tablePath, copy.copyFileName});
    }
    return engine::BackUpTables(engineCopies);
}

std::vector<std::string> SetAsideStaleTableLogs(const std::string& fileName) {
    return engine::SetAsideStaleLogs(fileName);
}

StoreOutcome MoveTableFileIntoPlace(const std::string& scratchName, const std::string& fileName,
                                    std::string_view what) {
    return engine::MoveIntoPlace(scratchName, fileName, what);
}

StoreOutcome ReplaceTableFile(const std::string& scratchName, const std::string& fileName,
                              std::string_view what) {
    return engine::ReplaceWith(scratchName, fileName, what);
}

StoreOutcome LinkTableFile(const std::string& fileName, const std::string& newName) {
    return engine::LinkAs(fileName, newName);
}

StoreOutcome CheckTableFileSound(const std::string& tablePath, int32_t table) {
    const engine::TableDefinition& definition =
        table == EVENT_TABLE ? EventTableDefinition() : LimitsTableDefinition();
    engine::Result<engine::Table> opened = engine::OpenTableForReading(tablePath, definition);
    if (!opened) {
        return opened.Error();
    }
    if (engine::Status started = opened.Value().StartIntegrityCheck(); !started) {
        return started.Error();
    }
    return opened.Value().IntegrityVerdict();
}

std::vector<std::string> TakeSetAsideTableFiles() {
    return engine::TakeSetAsideFiles();
}

std::vector<ForeignTableLog> TakeForeignTableLogs() {
    std::vector<ForeignTableLog> logs;
    for (engine::ForeignLog& log : engine::TakeForeignLogs()) {
        logs.push_back({std::move(log.tableFile), std::move(log.movedTo), std::move(log.reason)});
    }
    return logs;
}

std::string DescribeForeignTableLog(const ForeignTableLog& log) {
    std::string moved;
    for (const std::string& name : log.movedTo) {
        moved += (moved.empty() ? "" : " and ") + name;
    }
    return log.reason + ". " + log.tableFile + " is as it was; the log was moved aside to " +
           moved + ", to be looked at or removed";
}
