#pragma once

// StoreCommand: the one way the screens read and write JOGTABLE and JOGUSER.
//
//   StoreCommand(EVENT_TABLE, STORE_SEARCH, Status, Event)   the event table, with an EventRecord
//   StoreCommand(LIMITS_TABLE, STORE_SAVE, Status, Limits)   the limits table, with a LimitsRecord
//   StoreCommand(EVENT_TABLE, STORE_OPEN, Status)            open, close, start, stop: no record
//   StoreCommand(0, STORE_START, Status)                     the engine commands use table 0
//
// Every call returns 0 for success, 89 when no row has the key searched for, or another error
// number, and leaves that number in Status.result and its message in Status.messageText. The
// questions in store/StoreError.h (IsNoSuchKey, IsEndOfTable, IsDamage, ...) say what a number
// means, and StoreFailureKindOf sorts a failed change by what the user can do about it: a full
// disk, a read-only log, a log in use by another program (a change waits about a second for it
// before failing), a damaged log. A record of the wrong kind for the command is refused
// (RecordDoesNotFitTable), as is a command on a table that is not open (TableNotOpen).
//
// Event table commands and what they do with the record:
//   STORE_INSERT    a new event (type 601, date, seconds, miles, route, description) joins its
//                   day, week, month, year and lifetime totals and is written; its `number`
//                   becomes one more than the highest number of its day's stored events.
//   STORE_SEARCH    the key (type, year, month, week, day, number; shaped by type first: a week
//                   total ignores the day, a month total the week too, ...) reads the row with
//                   that key or else the first row after it, of whatever type.
//   STORE_NEXT      reads the next (previous) row of the record's type, seeking past other
//   STORE_PREVIOUS  types; at the end (start) an error, and the record stays as it was.
//   STORE_UPDATE    the event just read, with new seconds, miles, route and description.
//   STORE_DELETE    the event just read.
// STORE_UPDATE and STORE_DELETE act only when the immediately preceding event table command was
// a search, next or previous that read an event row with the record's key (NotTheEventRead).
// INSERT, UPDATE and DELETE each commit the event and all its totals together, or nothing.
//
// Groups: many changes as one transaction, for a caller that wants all of them or none (an
// import of many runs), and one durable commit in place of one per change.
//   StoreBeginGroup(EVENT_TABLE, Status)
//   StoreCommand(EVENT_TABLE, STORE_INSERT, Status, Event) ...   each exactly as on its own
//   StoreCommitGroup(EVENT_TABLE, Status)                       or StoreRollBackGroup
// Inside a group every command runs as it does alone, totals and all; only its commit waits for
// the group's. The group's changes are on disk (synchronous=FULL) when StoreCommitGroup returns
// 0; until then nothing of them is, and a crash leaves none of them. Reads inside the group see
// its changes. A change (INSERT, UPDATE, DELETE, SAVE) that fails inside the group rolls the
// whole group back at once; every later change of the group is then refused with
// GroupRolledBack, and StoreCommitGroup ends the group with GroupRolledBack and the first
// failure's message, while StoreRollBackGroup ends it with 0. A failing read (a search that
// finds no row) does not touch the group. Groups do not nest (GroupAlreadyOpen); a group is of
// one table, and the other table's commands go on as usual. STORE_CLOSE rolls an open group
// back. RebuildTotals (store/TotalsRebuild.h) is a transaction of its own and fails inside a
// group. All three leave their result in Status like a command.
//
// Limits table commands: STORE_INSERT a new row, STORE_SEARCH the row of `type` (89 when
// missing), STORE_SAVE rewrites the row of `type` or inserts it when missing.

#include "store/Records.h"
#include "store/StoreError.h"
#include "store/StoreStatus.h"

#include <cstdint>

inline constexpr int32_t STORE_INSERT = 2585;
inline constexpr int32_t STORE_SEARCH = 2586;
inline constexpr int32_t STORE_NEXT = 2587;
inline constexpr int32_t STORE_PREVIOUS = 2588;
inline constexpr int32_t STORE_OPEN = 2589;
inline constexpr int32_t STORE_CLOSE = 2590;
inline constexpr int32_t STORE_UPDATE = 2591;
inline constexpr int32_t STORE_START = 2592;
inline constexpr int32_t STORE_STOP = 2593;
inline constexpr int32_t STORE_DELETE = 2594;
inline constexpr int32_t STORE_SAVE = 2595;

int32_t StoreCommand(int32_t table, int32_t command, StoreStatus& status);
int32_t StoreCommand(int32_t table, int32_t command, StoreStatus& status, EventRecord& record);
int32_t StoreCommand(int32_t table, int32_t command, StoreStatus& status, LimitsRecord& record);

// See "Groups" above; `table` is EVENT_TABLE or LIMITS_TABLE.
int32_t StoreBeginGroup(int32_t table, StoreStatus& status);
int32_t StoreCommitGroup(int32_t table, StoreStatus& status);
int32_t StoreRollBackGroup(int32_t table, StoreStatus& status);

// Whether the table (EVENT_TABLE or LIMITS_TABLE) is open.
bool IsTableOpen(const StoreStatus& status, int32_t table);

// Start-up's questions about an open table (EVENT_TABLE or LIMITS_TABLE).
//
// A table file that can be read but not written (a read-only file, a read-only file system)
// still opens, for reading only: STORE_OPEN returns 0 and IsTableReadOnly says so, so the log can
// be looked at and start-up can say once that changes cannot be saved. Every change to such a
// table then fails with ReadOnlyTable (108).
bool IsTableReadOnly(const StoreStatus& status, int32_t table);
//
// Damage inside a table is found before anything is written to it: StartTableCheck begins a
// check of the whole file on a connection of its own, in the background, and returns at once
// (call it right after the first frame is drawn). Reading goes on meanwhile; the first change
// waits for the verdict, and a damaged table refuses every change with TableDamaged (103).
// TableCheckVerdict gives the verdict, waiting for it if need be: 0 for a sound table,
// TableDamaged with the damage found in Status.messageText, or the error that kept the check
// from running. Both leave their result in Status like a command. Typical start-up:
//   StoreCommand(EVENT_TABLE, STORE_OPEN, Status) ... first frame drawn ...
//   StartTableCheck(Status, EVENT_TABLE); StartTableCheck(Status, LIMITS_TABLE);
//   ... later, before saying the log is fine: TableCheckVerdict(Status, EVENT_TABLE) == 0
int32_t StartTableCheck(StoreStatus& status, int32_t table);
int32_t TableCheckVerdict(StoreStatus& status, int32_t table);
