#include "store/engine/TableBackup.h"

#include "store/engine/Sqlite.h"
#include "store/engine/TableFile.h"
#include "store/engine/TableState.h"
#include "store/engine/WriteAheadLog.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace engine {

namespace {

// The original of one copy, held in a read transaction so every copy sees the same moment.
struct Original {
    Connection connection;
    std::string quotedTable;
    int64_t rowCount = 0;
};

Result<int64_t> CountRows(sqlite3* db, const std::string& quotedTable, std::string_view doing) {
    Result<Statement> count = Prepare(db, "SELECT count(*) FROM " + quotedTable);
    if (!count) {
        return count.Error();
    }
    StatementRun run(count.Value().get());
    Result<bool> stepped = run.Step(doing, quotedTable);
    if (!stepped) {
        return stepped.Error();
    }
    return static_cast<int64_t>(Sqlite().columnInt64(count.Value().get(), 0));
}

Result<Original> OpenOriginal(const TableCopy& copy) {
    const std::string fileName = TableFileName(copy.tableName);
    const std::string doing = "reading " + fileName + " for a copy";
    Result<std::string> sqlName = SqlTableName(copy.tableName);
    if (!sqlName) {
        return sqlName.Error();
    }
    if (access(fileName.c_str(), F_OK) != 0) {
        return Failure(ErrorCode::TableNotFound, fileName);
    }
    if (Status plain = RequirePlainFile(fileName); !plain) {
        return plain.Error();
    }
    if (Status checked = SetAsideForeignLog(fileName); !checked) {
        return checked.Error();
    }
    // As a reading command opens it: a copy must work from a folder that cannot be written, and
    // leave nothing beside a table no one else has open.
    const OpeningWay way = WayToOpen(fileName, doing);
    Result<Connection> connection = OpenConnection(way.name, way.flags, doing);
    if (!connection) {
        return connection.Error();
    }
    Original original{std::move(connection).Value(), QuoteIdentifier(sqlName.Value())};
    sqlite3* db = original.connection.get();
    if (Status begun = Execute(db, "BEGIN", doing); !begun) {
        return begun.Error();
    }
    // The first read fixes the moment the transaction sees.
    Result<int64_t> rows = CountRows(db, original.quotedTable, doing);
    if (!rows) {
        return rows.Error();
    }
    original.rowCount = rows.Value();
    return original;
}

Status CopyInto(sqlite3* source, const std::string& scratchName) {
    const std::string doing = "writing the copy " + scratchName;
    Result<Connection> target =
        OpenConnection(scratchName, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, doing);
    if (!target) {
        return target.Error();
    }
    sqlite3* db = target.Value().get();
    sqlite3_backup* backup = Sqlite().backupInit(db, "main", source, "main");
    if (backup == nullptr) {
        return SqliteError(db, Sqlite().errcode(db), doing);
    }
    const int stepped = Sqlite().backupStep(backup, -1);
    const int finished = Sqlite().backupFinish(backup);
    if (stepped != SQLITE_DONE) {
        return SqliteError(db, stepped, doing);
    }
    if (finished != SQLITE_OK) {
        return SqliteError(db, finished, doing);
    }
    return {};
}

Status Verify(const std::string& scratchName, const Original& original,
              const std::string& copyFileName) {
    const std::string doing = "checking the copy " + copyFileName;
    Result<Connection> opened = OpenConnection(scratchName, SQLITE_OPEN_READONLY, doing);
    if (!opened) {
        return opened.Error();
    }
    sqlite3* db = opened.Value().get();
    Result<Statement> check = Prepare(db, "PRAGMA quick_check");
    if (!check) {
        return check.Error();
    }
    StatementRun run(check.Value().get());
    Result<bool> stepped = run.Step(doing, copyFileName);
    if (!stepped) {
        return stepped.Error();
    }
    const auto* verdict =
        reinterpret_cast<const char*>(Sqlite().columnText(check.Value().get(), 0));
    if (verdict == nullptr || std::strcmp(verdict, "ok") != 0) {
        return Failure(ErrorCode::TableDamaged, doing + ": " + (verdict ? verdict : "no answer"));
    }
    Result<int64_t> rows = CountRows(db, original.quotedTable, doing);
    if (!rows) {
        return rows.Error();
    }
    if (rows.Value() != original.rowCount) {
        return Failure(ErrorCode::TableDamaged, doing + ": " + std::to_string(rows.Value()) +
                                                    " rows instead of " +
                                                    std::to_string(original.rowCount));
    }
    return {};
}

void RemoveScratch(const std::string& scratchName) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        std::remove((scratchName + suffix).c_str());
    }
}

Status WriteCopy(const Original& original, const TableCopy& copy) {
    if (access(copy.copyFileName.c_str(), F_OK) == 0) {
        return Failure(ErrorCode::TableExists, copy.copyFileName);
    }
    const std::string scratchName = copy.copyFileName + ".partial";
    RemoveScratch(scratchName);
    Status written = CopyInto(original.connection.get(), scratchName);
    if (written) {
        written = Verify(scratchName, original, copy.copyFileName);
    }
    if (written) {
        written = MoveIntoPlace(scratchName, copy.copyFileName, "the copy");
    }
    RemoveScratch(scratchName);
    return written;
}

} // namespace

Status BackUpTables(std::span<const TableCopy> copies) {
    std::vector<Original> originals;
    for (const TableCopy& copy : copies) {
        Result<Original> original = OpenOriginal(copy);
        if (!original) {
            return original.Error();
        }
        originals.push_back(std::move(original).Value());
    }
    std::vector<std::string> written;
    for (size_t index = 0; index < copies.size(); ++index) {
        if (Status copied = WriteCopy(originals[index], copies[index]); !copied) {
            for (const std::string& fileName : written) {
                std::remove(fileName.c_str());
            }
            return copied;
        }
        written.push_back(copies[index].copyFileName);
    }
    return {};
}

} // namespace engine
