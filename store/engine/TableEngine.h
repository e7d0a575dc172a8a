#pragma once

// The table engine: keyed tables of integer, real and text fields, one SQLite file per table.
//
// A table name is a path; the table lives in that path with ".db" added ("/home/me/JOGTABLE" is
// /home/me/JOGTABLE.db holding the table JOGTABLE). Rows are kept in key order. Each open table
// has one current row, moved by Search, Next and Previous and acted on by ReadCurrent,
// RewriteCurrent and DeleteCurrent. Every change is written with synchronous=FULL, so a change
// outside a transaction is on disk when its call returns, and a transaction's changes all are
// when Commit returns. Values always travel as bound parameters.
//
// A table file that can be read but not written opens read-only (see Table::IsReadOnly), so a log
// on a read-only medium can still be looked at. A change that finds the file locked by another
// program waits up to LOCK_WAIT_MILLISECONDS (one second) and then fails with TableLocked; one
// that finds the disk full fails with DiskFull. Either way nothing of the change is written.
//
// An open table keeps SQLite's write-ahead log beside its file (NAME.db-wal, NAME.db-shm): a read
// then needs no journal check and fewer file locks, and a commit is one append and one sync.
// Closing the last connection folds the log back into the file and removes it.
//
// The engine must be started before tables are made or opened. One thread only: the integrity
// check's thread has a connection of its own and touches nothing else.

#include "store/engine/EngineError.h"
#include "store/engine/RecordBuffer.h"
#include "store/engine/TableDefinition.h"
#include "store/engine/Transaction.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

class RowCursor;
class Table;
struct CursorState;
struct TableState;

Status Start();
// Fails while any table is still open.
Status Stop();

// Whether the table's file exists; fails when that cannot be told (e.g. no permission).
Result<bool> TableExists(const std::string& tableName);
// Creates the file of a new, empty table with its key. Never touches an existing file; after a
// failure or a crash there is either the complete new table or nothing.
Status CreateTable(const std::string& tableName, const TableDefinition& definition);
// Opens an existing table. A file that is not a database, or whose table does not have exactly
// the fields (names and types, in order) and key of the definition, is NotAPaceBookTable and is
// left as it was.
// A file holding anything beside its table (a trigger, a view, another table or index) is
// NotAPaceBookTable too, and its message names the object found.
Result<Table> OpenTable(const std::string& tableName, const TableDefinition& definition);
// Opens it for reading only, as for a file that cannot be written: nothing is written to the file
// or made beside it, not even a journal mode, so reading works on a full disk or a read-only
// medium. Every change fails with ReadOnlyTable.
Result<Table> OpenTableForReading(const std::string& tableName, const TableDefinition& definition);

// An amount for Table::AddToRow: an integer for an integer field, a real for a real one.
struct FieldAmount {
    int32_t fieldNumber = 0;
    FieldValue amount;
};

enum class SearchMode {
    Exact,                // a row with the key, or NoSuchKey and the current row stays
    ExactOrNearestAfter,  // a row with the key; else NoSuchKey with the first row after the key
                          // current; else EndOfTable with no current row, positioned at the key
    ExactOrNearestBefore, // the same backwards: else NoSuchKey with the last row before the key
                          // current; else StartOfTable with no current row, at the key
};

// The rows a salvaging read could get, each as RecordBuffer::Values holds them.
struct SalvagedRows {
    std::vector<std::vector<FieldValue>> rows;
    int32_t damagedStretches = 0;
};

// OpenTable, or for reading only when readOnlyReason is given (it is then the message of a
// refused change).
Result<Table> OpenTableFile(const std::string& tableName, const TableDefinition& definition,
                            std::optional<std::string> readOnlyReason);

class Table {
  public:
    Table(Table&& other) noexcept;
    Table& operator=(Table&& other) noexcept;
    ~Table(); // closes the table; an open transaction rolls back

    const std::string& Name() const;
    RecordBuffer CreateRecordBuffer() const;

    // Searches on the first keyFieldCount key fields of `key` (none of them blank).
    Status Search(const RecordBuffer& key, int32_t keyFieldCount, SearchMode mode);
    Status ReadCurrent(RecordBuffer& buffer) const;

    // Moves to the next (previous) row whose leading key fields equal leadingKey; with no
    // leadingKey, to the next (previous) row. Both seek through the key, never step over rows.
    // A freshly opened table is positioned before its first row. EndOfTable (StartOfTable) when
    // there is no such row; the current row then stays.
    Status Next(std::span<const int32_t> leadingKey = {});
    Status Previous(std::span<const int32_t> leadingKey = {});

    // Inserting makes the new row current. KeyViolation when a row has its key.
    Status Insert(const RecordBuffer& buffer);
    // Writes the buffer over the current row, key fields included.
    Status RewriteCurrent(const RecordBuffer& buffer);
    // Afterwards there is no current row; Next and Previous go on from where it was.
    Status DeleteCurrent();
    // Adds amounts to numeric fields outside the key of the row with the key in `key` (every
    // key field), in one step, and makes the changed row current: a running total is kept
    // without reading it first. A blank field counts as 0. NoSuchKey, changing nothing and
    // leaving the current row, when no row has the key.
    Status AddToRow(const RecordBuffer& key, std::span<const FieldAmount> amounts);

    // A read-only walk forward over the rows in key order: every row, or those whose leading key
    // fields equal leadingKey. It is one read of the table stepped row by row, for a reader of
    // the whole table (an export, a check), where Next seeks afresh for each row. It leaves the
    // current row where it was. Changes made while it walks may or may not show in it.
    Result<RowCursor> ReadForward(std::span<const int32_t> leadingKey = {});

    // All changes until Commit are written together or, on Rollback, not at all. One at a time.
    Result<Transaction> BeginTransaction();

    // The same transaction, held by the table itself for a caller whose changes span several of
    // its own calls: open from BeginHeldTransaction until CommitHeldTransaction or
    // RollBackHeldTransaction, and rolled back when the table closes. While it is open,
    // BeginTransaction fails as for any open transaction. A commit that fails leaves it open.
    Status BeginHeldTransaction();
    Status CommitHeldTransaction();
    Status RollBackHeldTransaction();

    // Every row that can still be read from a damaged file, in key order: a walk forward that,
    // where it meets an unreadable part of the file, seeks past it and reads back from the far
    // side, so only the rows on the damaged pages themselves are lost. `damagedStretches` counts
    // the unreadable parts met. On a sound file, every row. Fails only for other errors than
    // damage.
    Result<SalvagedRows> ReadSalvaging();

    // Whether the table was opened for reading only, because its file cannot be written (a
    // read-only file, or a read-only file system) or it was asked for (OpenTableForReading).
    // Everything reads as usual; every change (Insert, RewriteCurrent, DeleteCurrent,
    // BeginTransaction) fails with ReadOnlyTable and the system's reason.
    bool IsReadOnly() const;

    // Checks the whole file for damage (SQLite's quick_check) on a second, read-only connection
    // in a thread of its own, and returns at once, so a caller can start it right after drawing
    // its first frame. Reading goes on meanwhile; the first change waits for the verdict, and a
    // damaged table then refuses every change with TableDamaged, so damage never spreads. Fails
    // only when the second connection cannot be opened (the table then stays unchecked).
    Status StartIntegrityCheck();
    // The verdict, waiting for a check that still runs: success for a sound file (or when no
    // check was started), TableDamaged with SQLite's findings for a damaged one, or the error
    // that stopped the check (changes are then not refused on its account).
    Status IntegrityVerdict();

  private:
    friend Result<Table> OpenTableFile(const std::string&, const TableDefinition&,
                                       std::optional<std::string>);
    explicit Table(std::unique_ptr<TableState> state);

    std::unique_ptr<TableState> state_;
};

// A walk started by Table::ReadForward; it must not outlive its table.
class [[nodiscard]] RowCursor {
  public:
    RowCursor(RowCursor&& other) noexcept;
    RowCursor& operator=(RowCursor&& other) noexcept;
    ~RowCursor();

    // Reads the next row into the buffer (true), or says the walk is over (false).
    Result<bool> Next(RecordBuffer& buffer);

  private:
    friend class Table;
    explicit RowCursor(std::unique_ptr<CursorState> state);

    std::unique_ptr<CursorState> state_;
};

} // namespace engine
