#include "store/StoreCommand.h"

#include "base/Result.h"
#include "store/internal/EventCommands.h"
#include "store/internal/LimitsCommands.h"
#include "store/internal/StoreTables.h"
#include "store/internal/TableDefinitions.h"

#include <cstring>
#include <utility>
#include <variant>

namespace {

using StoreRecord = std::variant<std::monostate, EventRecord*, LimitsRecord*>;

struct TableSlots {
    std::optional<engine::Table>& table;
    std::optional<engine::RecordBuffer>& buffer;
    const engine::TableDefinition& definition;
};

TableSlots SlotsOf(StoreStatus& status, int32_t table) {
    StoreTables& tables = TablesOf(status);
    if (table == EVENT_TABLE) {
        return {tables.eventTable, tables.eventRecordBuffer, EventTableDefinition()};
    }
    return {tables.limitsTable, tables.limitsRecordBuffer, LimitsTableDefinition()};
}

// The open table of an identifier, const or not as the tables are; nullptr when it is not open
// or no table.
template <typename Tables> auto* OpenTableIn(Tables& tables, int32_t table) {
    auto& slot = table == EVENT_TABLE ? tables.eventTable : tables.limitsTable;
    const bool isTable = table == EVENT_TABLE || table == LIMITS_TABLE;
    return isTable && slot ? &*slot : nullptr;
}

engine::Table* OpenTableOf(StoreStatus& status, int32_t table) {
    return OpenTableIn(TablesOf(status), table);
}

StoreOutcome Unknown(int32_t table, int32_t command) {
    return {StoreErrorCode::UnknownCommand,
            "command " + std::to_string(command) + " on table " + std::to_string(table)};
}

StoreOutcome OpenStoreTable(StoreStatus& status, int32_t table) {
    TableSlots slots = SlotsOf(status, table);
    if (slots.table) {
        return {StoreErrorCode::TableAlreadyOpen, slots.table->Name()};
    }
    const size_t length = strnlen(status.TablePath.data(), status.TablePath.size());
    if (length == 0 || length == status.TablePath.size()) {
        return {StoreErrorCode::BadTablePath, ""};
    }
    const std::string path(status.TablePath.data(), length);
    engine::Result<bool> exists = engine::TableExists(path);
    if (!exists) {
        return exists.Error();
    }
    if (!exists.Value()) {
        if (engine::Status created = engine::CreateTable(path, slots.definition); !created) {
            return created;
        }
    }
    engine::Result<engine::Table> opened = engine::OpenTable(path, slots.definition);
    if (!opened) {
        return opened.Error();
    }
    slots.buffer.emplace(opened.Value().CreateRecordBuffer());
    slots.table.emplace(std::move(opened).Value());
    return {};
}

std::optional<StoreGroup>& GroupOf(StoreStatus& status, int32_t table) {
    return table == EVENT_TABLE ? TablesOf(status).eventGroup : TablesOf(status).limitsGroup;
}

StoreOutcome CloseStoreTable(StoreStatus& status, int32_t table) {
    TableSlots slots = SlotsOf(status, table);
    if (!slots.table) {
        return NotOpen(table);
    }
    // Closing the table rolls back the transaction of an open group.
    GroupOf(status, table).reset();
    slots.buffer.reset();
    slots.table.reset();
    return {};
}

StoreOutcome EventCommand(int32_t command, StoreStatus& status, EventRecord& record) {
    // Only a search, next or previous that reads an event sets this again, so update and delete
    // see the event of the command just before them and nothing older.
    const std::optional<EventKey> eventRead =
        std::exchange(TablesOf(status).eventRowRead, std::nullopt);
    if (!TablesOf(status).eventTable) {
        return NotOpen(EVENT_TABLE);
    }
    switch (command) {
    case STORE_INSERT:
        return InsertEvent(status, record);
    case STORE_SEARCH:
        return SearchEvent(status, record);
    case STORE_NEXT:
        return MoveToEvent(status, record, Walk::Forward);
    case STORE_PREVIOUS:
        return MoveToEvent(status, record, Walk::Backward);
    case STORE_UPDATE:
        return UpdateEvent(status, record, eventRead);
    case STORE_DELETE:
        return DeleteEvent(status, record, eventRead);
    default:
        return Unknown(EVENT_TABLE, command);
    }
}

StoreOutcome LimitsCommand(int32_t command, StoreStatus& status, LimitsRecord& record) {
    if (!TablesOf(status).limitsTable) {
        return NotOpen(LIMITS_TABLE);
    }
    switch (command) {
    case STORE_INSERT:
        return InsertLimits(status, record);
    case STORE_SEARCH:
        return SearchLimits(status, record);
    case STORE_SAVE:
        return SaveLimits(status, record);
    default:
        return Unknown(LIMITS_TABLE, command);
    }
}

bool IsTableCommand(int32_t command) {
    return command == STORE_OPEN || command == STORE_CLOSE;
}

bool IsRecordCommand(int32_t table, int32_t command) {
    if (table == EVENT_TABLE) {
        return command == STORE_INSERT || command == STORE_SEARCH || command == STORE_NEXT ||
               command == STORE_PREVIOUS || command == STORE_UPDATE || command == STORE_DELETE;
    }
    return table == LIMITS_TABLE &&
           (command == STORE_INSERT || command == STORE_SEARCH || command == STORE_SAVE);
}

StoreOutcome RunWithoutRecord(int32_t table, int32_t command, StoreStatus& status) {
    if (table == 0 && command == STORE_START) {
        return engine::Start();
    }
    if (table == 0 && command == STORE_STOP) {
        return engine::Stop();
    }
    if ((table == EVENT_TABLE || table == LIMITS_TABLE) && IsTableCommand(command)) {
        if (table == EVENT_TABLE) {
            TablesOf(status).eventRowRead.reset();
        }
        return command == STORE_OPEN ? OpenStoreTable(status, table)
                                     : CloseStoreTable(status, table);
    }
    if (IsRecordCommand(table, command)) {
        return {StoreErrorCode::RecordDoesNotFitTable,
                "command " + std::to_string(command) + " on table " + std::to_string(table)};
    }
    return Unknown(table, command);
}

StoreOutcome Run(int32_t table, int32_t command, StoreStatus& status, StoreRecord record) {
    if (std::holds_alternative<std::monostate>(record) || IsTableCommand(command)) {
        return RunWithoutRecord(table, command, status);
    }
    if (!IsRecordCommand(table, command)) {
        return Unknown(table, command);
    }
    if (auto* event = std::get_if<EventRecord*>(&record); event && table == EVENT_TABLE) {
        return EventCommand(command, status, **event);
    }
    if (auto* limits = std::get_if<LimitsRecord*>(&record); limits && table == LIMITS_TABLE) {
        return LimitsCommand(command, status, **limits);
    }
    return {StoreErrorCode::RecordDoesNotFitTable,
            "command " + std::to_string(command) + " on table " + std::to_string(table)};
}

bool IsChangeCommand(int32_t command) {
    return command == STORE_INSERT || command == STORE_UPDATE || command == STORE_DELETE ||
           command == STORE_SAVE;
}

// A change inside a group: refused once the group has failed; when it fails itself, the whole
// group is rolled back, so nothing of it can be committed after all.
StoreOutcome RunInGroup(int32_t table, int32_t command, StoreStatus& status, StoreRecord record) {
    engine::Table* open = OpenTableOf(status, table);
    if (open == nullptr || !GroupOf(status, table) || !IsChangeCommand(command)) {
        return Run(table, command, status, record);
    }
    StoreGroup& group = *GroupOf(status, table);
    if (group.failure) {
        return {StoreErrorCode::GroupRolledBack, *group.failure};
    }
    StoreOutcome outcome = Run(table, command, status, record);
    if (!outcome) {
        group.failure = outcome.Message();
        // A rollback that fails leaves SQLite to undo the transaction when the table closes; the
        // group refuses every further change either way.
        static_cast<void>(open->RollBackHeldTransaction());
    }
    return outcome;
}

StoreOutcome BeginGroup(StoreStatus& status, int32_t table) {
    engine::Table* open = OpenTableOf(status, table);
    if (open == nullptr) {
        return NotOpen(table);
    }
    std::optional<StoreGroup>& group = GroupOf(status, table);
    if (group) {
        return {StoreErrorCode::GroupAlreadyOpen, open->Name()};
    }
    if (engine::Status begun = open->BeginHeldTransaction(); !begun) {
        return begun;
    }
    group.emplace();
    return {};
}

struct EndedGroup {
    engine::Table* table = nullptr;
    StoreGroup group;
};

// Takes the group off the table, whose transaction the caller then commits or rolls back.
pb::Result<EndedGroup, StoreOutcome> EndGroup(StoreStatus& status, int32_t table) {
    engine::Table* open = OpenTableOf(status, table);
    if (open == nullptr) {
        return NotOpen(table);
    }
    std::optional<StoreGroup> group = std::exchange(GroupOf(status, table), std::nullopt);
    if (!group) {
        return StoreOutcome(StoreErrorCode::GroupNotOpen, open->Name());
    }
    return EndedGroup{open, std::move(*group)};
}

StoreOutcome CommitGroup(StoreStatus& status, int32_t table) {
    pb::Result<EndedGroup, StoreOutcome> ended = EndGroup(status, table);
    if (!ended) {
        return ended.Error();
    }
    const auto& [open, group] = ended.Value();
    if (group.failure) {
        return {StoreErrorCode::GroupRolledBack, *group.failure};
    }
    if (engine::Status committed = open->CommitHeldTransaction(); !committed) {
        // All or nothing: a commit that could not finish (a busy or full disk) keeps nothing.
        static_cast<void>(open->RollBackHeldTransaction());
        return committed;
    }
    return {};
}

StoreOutcome RollBackGroup(StoreStatus& status, int32_t table) {
    pb::Result<EndedGroup, StoreOutcome> ended = EndGroup(status, table);
    if (!ended) {
        return ended.Error();
    }
    if (table == EVENT_TABLE) {
        // The row a screen read may be one the rollback takes away.
        TablesOf(status).eventRowRead.reset();
    }
    const auto& [open, group] = ended.Value();
    return group.failure ? StoreOutcome{} : StoreOutcome(open->RollBackHeldTransaction());
}

int32_t Finish(StoreStatus& status, const StoreOutcome& outcome) {
    status.result = outcome.Number();
    status.messageText = outcome.Message();
    return status.result;
}

} // namespace

int32_t StoreCommand(int32_t table, int32_t command, StoreStatus& status) {
    return Finish(status, Run(table, command, status, std::monostate{}));
}

int32_t StoreCommand(int32_t table, int32_t command, StoreStatus& status, EventRecord& record) {
    return Finish(status, RunInGroup(table, command, status, &record));
}

int32_t StoreCommand(int32_t table, int32_t command, StoreStatus& status, LimitsRecord& record) {
    return Finish(status, RunInGroup(table, command, status, &record));
}

int32_t StoreBeginGroup(int32_t table, StoreStatus& status) {
    return Finish(status, BeginGroup(status, table));
}

int32_t StoreCommitGroup(int32_t table, StoreStatus& status) {
    return Finish(status, CommitGroup(status, table));
}

int32_t StoreRollBackGroup(int32_t table, StoreStatus& status) {
    return Finish(status, RollBackGroup(status, table));
}

bool IsTableOpen(const StoreStatus& status, int32_t table) {
    return OpenTableIn(TablesOf(status), table) != nullptr;
}

bool IsTableReadOnly(const StoreStatus& status, int32_t table) {
    const engine::Table* open = OpenTableIn(TablesOf(status), table);
    return open != nullptr && open->IsReadOnly();
}

int32_t StartTableCheck(StoreStatus& status, int32_t table) {
    engine::Table* open = OpenTableOf(status, table);
    return Finish(status,
                  open != nullptr ? StoreOutcome(open->StartIntegrityCheck()) : NotOpen(table));
}

int32_t TableCheckVerdict(StoreStatus& status, int32_t table) {
    engine::Table* open = OpenTableOf(status, table);
    return Finish(status,
                  open != nullptr ? StoreOutcome(open->IntegrityVerdict()) : NotOpen(table));
}
