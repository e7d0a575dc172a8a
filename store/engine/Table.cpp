#include "store/engine/TableEngine.h"
#include "store/engine/TableState.h"
#include "store/engine/WriteAheadLog.h"

#include <algorithm>
#include <compare>
#include <iterator>
#include <limits>

namespace engine {

namespace {

using Row = std::vector<FieldValue>;

enum class Direction { Forward, Backward };

std::string KeyList(const TableState& state, size_t count, Direction direction) {
    std::string list;
    for (size_t index = 0; index < count; ++index) {
        list += index == 0 ? "" : ", ";
        list += state.quotedColumns[index];
        list += direction == Direction::Backward ? " DESC" : "";
    }
    return list;
}

std::string Placeholders(size_t count) {
    std::string list;
    for (size_t index = 0; index < count; ++index) {
        list += index == 0 ? "?" : ", ?";
    }
    return list;
}

std::string KeyEquals(const TableState& state) {
    std::string condition;
    for (size_t index = 0; index < state.KeySize(); ++index) {
        condition += index == 0 ? "" : " AND ";
        condition += state.quotedColumns[index] + " = ?";
    }
    return condition;
}

std::string AllColumns(const TableState& state) {
    std::string list;
    for (const std::string& column : state.quotedColumns) {
        list += list.empty() ? column : ", " + column;
    }
    return list;
}

std::string InsertSql(const TableState& state) {
    return "INSERT INTO " + state.quotedTable + " (" + AllColumns(state) + ") VALUES (" +
           Placeholders(state.quotedColumns.size()) + ")";
}

std::string RewriteSql(const TableState& state) {
    std::string assignments;
    for (const std::string& column : state.quotedColumns) {
        assignments += (assignments.empty() ? "" : ", ") + column + " = ?";
    }
    return "UPDATE " + state.quotedTable + " SET " + assignments + " WHERE " + KeyEquals(state);
}

std::string AddToSql(const TableState& state, std::span<const int32_t> fields) {
    std::string assignments;
    for (const int32_t field : fields) {
        const std::string& column = state.quotedColumns[static_cast<size_t>(field - 1)];
        assignments +=
            (assignments.empty() ? "" : ", ") + column + " = coalesce(" + column + ", 0) + ?";
    }
    return "UPDATE " + state.quotedTable + " SET " + assignments + " WHERE " + KeyEquals(state);
}

std::string RowByKeySql(const TableState& state) {
    return "SELECT " + AllColumns(state) + " FROM " + state.quotedTable + " WHERE " +
           KeyEquals(state);
}

std::string DeleteSql(const TableState& state) {
    return "DELETE FROM " + state.quotedTable + " WHERE " + KeyEquals(state);
}

// The first row, in the direction of the walk, whose leading key fields compare with the bound
// values as `comparison` says. A row-value comparison on the leading primary key columns is a
// seek in SQLite's key index.
std::string SeekSql(const TableState& state, size_t compared, const char* comparison,
                    Direction direction) {
    std::string sql = "SELECT " + AllColumns(state) + " FROM " + state.quotedTable;
    if (compared > 0) {
        sql += " WHERE (" + KeyList(state, compared, Direction::Forward) + ") " + comparison +
               " (" + Placeholders(compared) + ")";
    }
    return sql + " ORDER BY " + KeyList(state, state.KeySize(), direction) + " LIMIT 1";
}

// The SQL is only written the first time, when the statement is prepared.
template <typename MakeSql>
Result<sqlite3_stmt*> Cached(TableState& state, Statement& slot, MakeSql makeSql) {
    if (!slot) {
        Result<Statement> prepared = Prepare(state.connection.get(), makeSql());
        if (!prepared) {
            return prepared.Error();
        }
        slot = std::move(prepared).Value();
    }
    return slot.get();
}

// Runs a cached statement that takes no parameters; `doing` names it in an error's detail.
Status RunFixed(TableState& state, Statement& slot, const char* sql, const char* doing) {
    Result<sqlite3_stmt*> statement = Cached(state, slot, [&] { return std::string(sql); });
    if (!statement) {
        return statement.Error();
    }
    StatementRun run(statement.Value());
    Result<bool> stepped = run.Step(doing, state.name);
    return stepped ? Status{} : Status(stepped.Error());
}

Result<sqlite3_stmt*> SeekStatement(TableState& state, size_t compared, Direction direction) {
    std::vector<Statement>& slots =
        direction == Direction::Forward ? state.statements.atOrAfter : state.statements.atOrBefore;
    slots.resize(state.KeySize() + 1);
    const char* comparison = direction == Direction::Forward ? ">=" : "<=";
    return Cached(state, slots[compared],
                  [&] { return SeekSql(state, compared, comparison, direction); });
}

Result<sqlite3_stmt*> StrictSeekStatement(TableState& state, Direction direction) {
    const bool isForward = direction == Direction::Forward;
    return Cached(state, isForward ? state.statements.after : state.statements.before, [&] {
        return SeekSql(state, state.KeySize(), isForward ? ">" : "<", direction);
    });
}

// Every row, or those whose leading key fields equal the bound values, in key order.
std::string ForwardSql(const TableState& state, size_t compared) {
    std::string sql = "SELECT " + AllColumns(state) + " FROM " + state.quotedTable;
    if (compared > 0) {
        sql += " WHERE (" + KeyList(state, compared, Direction::Forward) + ") = (" +
               Placeholders(compared) + ")";
    }
    return sql + " ORDER BY " + KeyList(state, state.KeySize(), Direction::Forward);
}

Result<std::optional<Row>> FetchRow(TableState& state, Result<sqlite3_stmt*> statement,
                                    std::span<const int64_t> bound) {
    if (!statement) {
        return statement.Error();
    }
    StatementRun run(statement.Value());
    run.BindIntegers(bound);
    Result<bool> hasRow = run.Step("reading", state.name);
    if (!hasRow) {
        return hasRow.Error();
    }
    if (!hasRow.Value()) {
        return std::optional<Row>{};
    }
    return std::optional<Row>(run.Row(*state.definition));
}

std::vector<int64_t> KeyOf(const TableState& state, const Row& row) {
    std::vector<int64_t> key;
    for (size_t index = 0; index < state.KeySize(); ++index) {
        key.push_back(std::get<int64_t>(row[index]));
    }
    return key;
}

bool HasPrefix(const TableState& state, const Row& row, std::span<const int64_t> prefix) {
    const std::vector<int64_t> key = KeyOf(state, row);
    return std::equal(prefix.begin(), prefix.end(), key.begin());
}

std::strong_ordering ComparePrefix(std::span<const int64_t> key, std::span<const int64_t> prefix) {
    return std::lexicographical_compare_three_way(key.begin(), key.begin() + prefix.size(),
                                                  prefix.begin(), prefix.end());
}

void MakeCurrent(TableState& state, Row row) {
    state.position = Position{KeyOf(state, row), std::move(row), true};
}

Status CheckBuffer(const TableState& state, const RecordBuffer& buffer) {
    if (&buffer.Definition() != state.definition.get()) {
        return Failure(ErrorCode::RecordBufferMismatch, state.name);
    }
    return {};
}

Result<std::vector<int64_t>> LeadingKey(const TableState& state, const RecordBuffer& buffer,
                                        size_t count) {
    std::vector<int64_t> key;
    for (size_t index = 0; index < count; ++index) {
        const auto* value = std::get_if<int64_t>(&buffer.Values()[index]);
        if (value == nullptr) {
            return Failure(ErrorCode::BlankKeyField, state.definition->fields[index].name);
        }
        key.push_back(*value);
    }
    return key;
}

// An amount goes to a numeric field outside the key, as a value of the field's type.
Status CheckAmount(const TableState& state, const FieldAmount& amount) {
    const auto& fields = state.definition->fields;
    const int32_t number = amount.fieldNumber;
    if (number <= static_cast<int32_t>(state.KeySize()) ||
        number > static_cast<int32_t>(fields.size())) {
        return Failure(ErrorCode::BadFieldNumber,
                       "adding to field " + std::to_string(number) + " of " + state.name);
    }
    const FieldType type = fields[static_cast<size_t>(number - 1)].type;
    const bool fits =
        (type == FieldType::Integer && std::holds_alternative<int64_t>(amount.amount)) ||
        (type == FieldType::Real && std::holds_alternative<double>(amount.amount));
    if (!fits) {
        return Failure(ErrorCode::FieldTypeMismatch,
                       "adding to field " + fields[static_cast<size_t>(number - 1)].name);
    }
    return {};
}

Status RequireCurrentRow(const TableState& state) {
    if (!state.position || !state.position->isRowPresent) {
        return Failure(ErrorCode::NoCurrentRow, state.name);
    }
    return {};
}

Status RunChange(TableState& state, Result<sqlite3_stmt*> statement,
                 std::span<const FieldValue> values, std::span<const int64_t> key,
                 std::string_view doing) {
    if (!statement) {
        return statement.Error();
    }
    StatementRun run(statement.Value());
    run.BindAll(values);
    run.BindIntegers(key);
    Result<bool> stepped = run.Step(doing, state.name);
    if (!stepped) {
        return stepped.Error();
    }
    if (Sqlite().changes(state.connection.get()) == 0) {
        return Failure(ErrorCode::NoCurrentRow, "the current row of " + state.name + " is gone");
    }
    return {};
}

bool IsDamage(const EngineError& error) {
    return error.code == ErrorCode::TableDamaged || error.code == ErrorCode::NotAPaceBookTable;
}

Status AwaitIntegrityVerdict(TableState& state) {
    if (state.integrityCheck.valid()) {
        state.integrityVerdict = state.integrityCheck.get();
    }
    return state.integrityVerdict.value_or(Status{});
}

// Every change passes here first: a table opened for reading only, or found damaged, is never
// written.
Status RequireWritable(TableState& state) {
    if (state.readOnlyReason) {
        return Failure(ErrorCode::ReadOnlyTable, *state.readOnlyReason);
    }
    if (Status verdict = AwaitIntegrityVerdict(state); CodeOf(verdict) == ErrorCode::TableDamaged) {
        return verdict;
    }
    return {};
}

// Runs one change inside the caller's transaction, or in one of its own, stamped as every write
// is (StampWrite), so the table's log always says which state of the table it was written on.
template <typename Change> Status WithinWrite(TableState& state, Change change) {
    if (state.isInTransaction) {
        return change();
    }
    if (Status begun =
            RunFixed(state, state.statements.begin, "BEGIN IMMEDIATE", "starting a change of");
        !begun) {
        return begun;
    }
    Status changed = StampWrite(state.connection.get(), state.statements.readStamp, state.name);
    if (changed) {
        changed = change();
    }
    if (changed) {
        changed = RunFixed(state, state.statements.commit, "COMMIT", "committing changes to");
    }
    if (!changed && Sqlite().getAutocommit(state.connection.get()) == 0) {
        static_cast<void>(
            RunFixed(state, state.statements.rollback, "ROLLBACK", "rolling back changes to"));
    }
    return changed;
}

// The findings of quick_check, "ok" for a sound file. A file too damaged to be checked at all is
// damaged too.
Status RunQuickCheck(Connection connection, const std::string& fileName) {
    Result<Statement> query = Prepare(connection.get(), "PRAGMA quick_check(5)");
    if (!query) {
        return IsDamage(query.Error()) ? Failure(ErrorCode::TableDamaged, query.Error().detail)
                                       : Status(query.Error());
    }
    StatementRun run(query.Value().get());
    std::string findings;
    for (;;) {
        Result<bool> hasRow = run.Step("checking", fileName);
        if (!hasRow) {
            return IsDamage(hasRow.Error())
                       ? Failure(ErrorCode::TableDamaged, hasRow.Error().detail)
                       : Status(hasRow.Error());
        }
        if (!hasRow.Value()) {
            break;
        }
        const auto* text =
            reinterpret_cast<const char*>(Sqlite().columnText(query.Value().get(), 0));
        const std::string finding = text != nullptr ? text : "";
        if (finding != "ok") {
            findings += (findings.empty() ? "" : "; ") + finding;
        }
    }
    if (findings.empty()) {
        return {};
    }
    return Failure(ErrorCode::TableDamaged, fileName + ": " + findings);
}

std::vector<int64_t> ToKey(std::span<const int32_t> values) {
    return {values.begin(), values.end()};
}

Result<std::optional<Row>> NextRow(TableState& state, std::span<const int64_t> prefix) {
    if (!state.position) {
        return FetchRow(state, SeekStatement(state, prefix.size(), Direction::Forward), prefix);
    }
    const std::strong_ordering order = ComparePrefix(state.position->key, prefix);
    if (order < 0) {
        return FetchRow(state, SeekStatement(state, prefix.size(), Direction::Forward), prefix);
    }
    if (order == 0) {
        return FetchRow(state, StrictSeekStatement(state, Direction::Forward), state.position->key);
    }
    return std::optional<Row>{};
}

Result<std::optional<Row>> PreviousRow(TableState& state, std::span<const int64_t> prefix) {
    if (!state.position) {
        return std::optional<Row>{};
    }
    const std::strong_ordering order = ComparePrefix(state.position->key, prefix);
    if (order > 0) {
        return FetchRow(state, SeekStatement(state, prefix.size(), Direction::Backward), prefix);
    }
    if (order == 0) {
        return FetchRow(state, StrictSeekStatement(state, Direction::Backward),
                        state.position->key);
    }
    return std::optional<Row>{};
}

Status Move(TableState& state, std::span<const int32_t> leadingKey, Direction direction) {
    if (leadingKey.size() > state.KeySize()) {
        return Failure(ErrorCode::BadFieldNumber, "the key of " + state.name + " is shorter");
    }
    const std::vector<int64_t> prefix = ToKey(leadingKey);
    Result<std::optional<Row>> row =
        direction == Direction::Forward ? NextRow(state, prefix) : PreviousRow(state, prefix);
    if (!row) {
        return row.Error();
    }
    if (!row.Value() || !HasPrefix(state, *row.Value(), prefix)) {
        return Failure(direction == Direction::Forward ? ErrorCode::EndOfTable
                                                       : ErrorCode::StartOfTable);
    }
    MakeCurrent(state, std::move(*row.Value()));
    return {};
}

// Rows in key order after `from` (inclusive or not; from the start without it), or backwards
// from the end down to `to` (exclusive) when `to` is given instead; stepped until the end or
// the first failure, whose error is kept with the rows read so far.
struct Stretch {
    std::vector<Row> rows;
    std::optional<EngineError> failure;
};

std::string RangeSql(const TableState& state, bool hasLower, bool isInclusive, bool hasUpper,
                     Direction direction) {
    const std::string key = "(" + KeyList(state, state.KeySize(), Direction::Forward) + ")";
    const std::string values = "(" + Placeholders(state.KeySize()) + ")";
    std::string sql = "SELECT " + AllColumns(state) + " FROM " + state.quotedTable;
    if (hasLower) {
        sql += " WHERE " + key + (isInclusive ? " >= " : " > ") + values;
    }
    if (hasUpper) {
        sql += (hasLower ? " AND " : " WHERE ") + key + " < " + values;
    }
    return sql + " ORDER BY " + KeyList(state, state.KeySize(), direction);
}

Stretch ReadStretch(const TableState& state, const std::string& sql,
                    std::span<const std::vector<int64_t>> bounds) {
    Stretch stretch;
    Result<Statement> prepared = Prepare(state.connection.get(), sql);
    if (!prepared) {
        stretch.failure = prepared.Error();
        return stretch;
    }
    StatementRun run(prepared.Value().get());
    for (const std::vector<int64_t>& bound : bounds) {
        run.BindIntegers(bound);
    }
    for (;;) {
        Result<bool> hasRow = run.Step("reading", state.name);
        if (!hasRow) {
            stretch.failure = hasRow.Error();
            return stretch;
        }
        if (!hasRow.Value()) {
            return stretch;
        }
        stretch.rows.push_back(run.Row(*state.definition));
    }
}

// The first readable row whose leading key fields come after those of `key`, trying ever fewer
// leading fields (the rest of the day, then of the week, ...) until a seek lands beyond the
// damage; none when every seek fails.
std::optional<Row> FirstRowBeyond(const TableState& state, const std::vector<int64_t>& key) {
    for (size_t compared = state.KeySize() - 1; compared >= 1; --compared) {
        const std::string sql = "SELECT " + AllColumns(state) + " FROM " + state.quotedTable +
                                " WHERE (" + KeyList(state, compared, Direction::Forward) +
                                ") > (" + Placeholders(compared) + ") ORDER BY " +
                                KeyList(state, state.KeySize(), Direction::Forward) + " LIMIT 1";
        const std::vector<int64_t> prefix(key.begin(),
                                          key.begin() + static_cast<std::ptrdiff_t>(compared));
        Stretch found = ReadStretch(state, sql, std::span(&prefix, 1));
        if (!found.failure && !found.rows.empty()) {
            return std::move(found.rows.front());
        }
    }
    return std::nullopt;
}

// Reads backwards from `upper` (exclusive; from the end without it) down to the damage or to
// `lower`, and adds what it read in key order.
void ReadBackTo(const TableState& state, const std::optional<std::vector<int64_t>>& lower,
                const std::optional<std::vector<int64_t>>& upper, std::vector<Row>& rows) {
    std::vector<std::vector<int64_t>> bounds;
    if (lower) {
        bounds.push_back(*lower);
    }
    if (upper) {
        bounds.push_back(*upper);
    }
    Stretch back = ReadStretch(
        state, RangeSql(state, lower.has_value(), false, upper.has_value(), Direction::Backward),
        bounds);
    rows.insert(rows.end(), std::make_move_iterator(back.rows.rbegin()),
                std::make_move_iterator(back.rows.rend()));
}

Status NoHeldTransaction(const TableState& state) {
    return Failure(ErrorCode::TransactionFailed, "no transaction of " + state.name + " is open");
}

} // namespace

struct CursorState {
    const TableState* table = nullptr;
    Statement statement;
    // Stepping a finished statement would start it again from the first row.
    bool isDone = false;
};

Table::Table(std::unique_ptr<TableState> state) : state_(std::move(state)) {}
Table::Table(Table&& other) noexcept = default;
Table& Table::operator=(Table&& other) noexcept = default;
Table::~Table() = default;

const std::string& Table::Name() const {
    return state_->name;
}

RecordBuffer Table::CreateRecordBuffer() const {
    return RecordBuffer(state_->definition);
}

Status Table::Search(const RecordBuffer& key, int32_t keyFieldCount, SearchMode mode) {
    TableState& state = *state_;
    if (Status fits = CheckBuffer(state, key); !fits) {
        return fits;
    }
    if (keyFieldCount < 1 || static_cast<size_t>(keyFieldCount) > state.KeySize()) {
        return Failure(ErrorCode::BadFieldNumber, "searching " + std::to_string(keyFieldCount) +
                                                      " key fields of " + state.name);
    }
    Result<std::vector<int64_t>> wanted =
        LeadingKey(state, key, static_cast<size_t>(keyFieldCount));
    if (!wanted) {
        return wanted.Error();
    }
    const bool isBackward = mode == SearchMode::ExactOrNearestBefore;
    const Direction direction = isBackward ? Direction::Backward : Direction::Forward;
    Result<std::optional<Row>> row =
        FetchRow(state, SeekStatement(state, wanted.Value().size(), direction), wanted.Value());
    if (!row) {
        return row.Error();
    }
    const bool isFound = row.Value() && HasPrefix(state, *row.Value(), wanted.Value());
    if (isFound || (mode != SearchMode::Exact && row.Value())) {
        MakeCurrent(state, std::move(*row.Value()));
        return isFound ? Status{} : Status(Failure(ErrorCode::NoSuchKey));
    }
    if (mode == SearchMode::Exact) {
        return Failure(ErrorCode::NoSuchKey);
    }
    std::vector<int64_t> position = wanted.Value();
    position.resize(state.KeySize(), isBackward ? std::numeric_limits<int64_t>::max()
                                                : std::numeric_limits<int64_t>::min());
    state.position = Position{std::move(position), {}, false};
    return Failure(isBackward ? ErrorCode::StartOfTable : ErrorCode::EndOfTable);
}

Status Table::ReadCurrent(RecordBuffer& buffer) const {
    if (Status fits = CheckBuffer(*state_, buffer); !fits) {
        return fits;
    }
    if (Status current = RequireCurrentRow(*state_); !current) {
        return current;
    }
    buffer.AssignValues(state_->position->row);
    return {};
}

Status Table::Next(std::span<const int32_t> leadingKey) {
    return Move(*state_, leadingKey, Direction::Forward);
}

Status Table::Previous(std::span<const int32_t> leadingKey) {
    return Move(*state_, leadingKey, Direction::Backward);
}

Status Table::Insert(const RecordBuffer& buffer) {
    TableState& state = *state_;
    if (Status fits = CheckBuffer(state, buffer); !fits) {
        return fits;
    }
    if (Status writable = RequireWritable(state); !writable) {
        return writable;
    }
    if (Result<std::vector<int64_t>> key = LeadingKey(state, buffer, state.KeySize()); !key) {
        return key.Error();
    }
    Status inserted = WithinWrite(state, [&] {
        return RunChange(state,
                         Cached(state, state.statements.insert, [&] { return InsertSql(state); }),
                         buffer.Values(), {}, "inserting into");
    });
    if (!inserted) {
        return inserted;
    }
    MakeCurrent(state, buffer.Values());
    return {};
}

Status Table::RewriteCurrent(const RecordBuffer& buffer) {
    TableState& state = *state_;
    if (Status fits = CheckBuffer(state, buffer); !fits) {
        return fits;
    }
    if (Status current = RequireCurrentRow(state); !current) {
        return current;
    }
    if (Status writable = RequireWritable(state); !writable) {
        return writable;
    }
    if (Result<std::vector<int64_t>> key = LeadingKey(state, buffer, state.KeySize()); !key) {
        return key.Error();
    }
    Status rewritten = WithinWrite(state, [&] {
        return RunChange(state,
                         Cached(state, state.statements.rewrite, [&] { return RewriteSql(state); }),
                         buffer.Values(), state.position->key, "rewriting a row of");
    });
    if (!rewritten) {
        return rewritten;
    }
    MakeCurrent(state, buffer.Values());
    return {};
}

Status Table::AddToRow(const RecordBuffer& key, std::span<const FieldAmount> amounts) {
    TableState& state = *state_;
    if (Status fits = CheckBuffer(state, key); !fits) {
        return fits;
    }
    Result<std::vector<int64_t>> wanted = LeadingKey(state, key, state.KeySize());
    if (!wanted) {
        return wanted.Error();
    }
    std::vector<int32_t> fields;
    std::vector<FieldValue> values;
    for (const FieldAmount& amount : amounts) {
        if (Status valid = CheckAmount(state, amount); !valid) {
            return valid;
        }
        fields.push_back(amount.fieldNumber);
        values.push_back(amount.amount);
    }
    if (Status writable = RequireWritable(state); !writable) {
        return writable;
    }
    Result<sqlite3_stmt*> statement =
        Cached(state, state.statements.addTo[fields], [&] { return AddToSql(state, fields); });
    if (!statement) {
        return statement.Error();
    }
    Status added = WithinWrite(state, [&]() -> Status {
        StatementRun run(statement.Value());
        run.BindAll(values);
        run.BindIntegers(wanted.Value());
        if (Result<bool> stepped = run.Step("adding to a row of", state.name); !stepped) {
            return stepped.Error();
        }
        if (Sqlite().changes(state.connection.get()) == 0) {
            return Failure(ErrorCode::NoSuchKey);
        }
        return {};
    });
    if (!added) {
        return added;
    }
    // Reading the changed row back costs less than SQLite's RETURNING, which gathers its rows
    // in a table of their own.
    Result<std::optional<Row>> row = FetchRow(
        state, Cached(state, state.statements.rowByKey, [&] { return RowByKeySql(state); }),
        wanted.Value());
    if (!row) {
        return row.Error();
    }
    if (!row.Value()) {
        return Failure(ErrorCode::NoCurrentRow, "the changed row of " + state.name + " is gone");
    }
    MakeCurrent(state, std::move(*row.Value()));
    return {};
}

Status Table::DeleteCurrent() {
    TableState& state = *state_;
    if (Status current = RequireCurrentRow(state); !current) {
        return current;
    }
    if (Status writable = RequireWritable(state); !writable) {
        return writable;
    }
    Status deleted = WithinWrite(state, [&] {
        return RunChange(state,
                         Cached(state, state.statements.remove, [&] { return DeleteSql(state); }),
                         {}, state.position->key, "deleting from");
    });
    if (!deleted) {
        return deleted;
    }
    state.position->isRowPresent = false;
    state.position->row.clear();
    return {};
}

Result<RowCursor> Table::ReadForward(std::span<const int32_t> leadingKey) {
    const TableState& state = *state_;
    if (leadingKey.size() > state.KeySize()) {
        return Failure(ErrorCode::BadFieldNumber, "the key of " + state.name + " is shorter");
    }
    Result<Statement> prepared =
        Prepare(state.connection.get(), ForwardSql(state, leadingKey.size()));
    if (!prepared) {
        return prepared.Error();
    }
    Statement statement = std::move(prepared).Value();
    int parameter = 1;
    for (const int32_t value : leadingKey) {
        Sqlite().bindInt64(statement.get(), parameter++, value);
    }
    return RowCursor(std::make_unique<CursorState>(CursorState{&state, std::move(statement)}));
}

Result<SalvagedRows> Table::ReadSalvaging() {
    const TableState& state = *state_;
    SalvagedRows salvaged;
    std::optional<std::vector<int64_t>> last;
    bool isFromLast = false; // the walk goes on from `last` itself, a row not yet read
    for (;;) {
        std::vector<std::vector<int64_t>> bounds;
        if (last) {
            bounds.push_back(*last);
        }
        Stretch forward = ReadStretch(
            state, RangeSql(state, last.has_value(), isFromLast, false, Direction::Forward),
            bounds);
        if (!forward.rows.empty()) {
            last = KeyOf(state, forward.rows.back());
            isFromLast = false;
        }
        std::move(forward.rows.begin(), forward.rows.end(), std::back_inserter(salvaged.rows));
        if (!forward.failure) {
            return salvaged;
        }
        if (!IsDamage(*forward.failure)) {
            return *forward.failure;
        }
        ++salvaged.damagedStretches;
        std::optional<Row> beyond = last ? FirstRowBeyond(state, *last) : std::optional<Row>{};
        std::optional<std::vector<int64_t>> upper;
        if (beyond) {
            upper = KeyOf(state, *beyond);
        }
        ReadBackTo(state, last, upper, salvaged.rows);
        if (!beyond) {
            return salvaged;
        }
        last = upper;
        isFromLast = true;
    }
}

RowCursor::RowCursor(std::unique_ptr<CursorState> state) : state_(std::move(state)) {}
RowCursor::RowCursor(RowCursor&& other) noexcept = default;
RowCursor& RowCursor::operator=(RowCursor&& other) noexcept = default;
RowCursor::~RowCursor() = default;

Result<bool> RowCursor::Next(RecordBuffer& buffer) {
    const TableState& table = *state_->table;
    if (Status fits = CheckBuffer(table, buffer); !fits) {
        return fits.Error();
    }
    if (state_->isDone) {
        return false;
    }
    sqlite3_stmt* statement = state_->statement.get();
    Result<bool> stepped = StepStatement(statement, "reading", table.name);
    if (stepped && stepped.Value()) {
        buffer.AssignValues(ColumnValues(statement, *table.definition));
        return true;
    }
    state_->isDone = true;
    // Ends the read at once rather than when the cursor goes.
    Sqlite().reset(statement);
    return stepped;
}

Result<Transaction> Table::BeginTransaction() {
    if (state_->isInTransaction) {
        return Failure(ErrorCode::TransactionFailed,
                       "a transaction of " + state_->name + " is already open");
    }
    if (Status writable = RequireWritable(*state_); !writable) {
        return writable.Error();
    }
    // IMMEDIATE takes the write lock now, so a busy file shows here and not at the commit.
    if (Status begun = RunFixed(*state_, state_->statements.begin, "BEGIN IMMEDIATE",
                                "starting a transaction of");
        !begun) {
        return begun.Error();
    }
    state_->isInTransaction = true;
    Transaction transaction(*state_);
    if (Status stamped =
            StampWrite(state_->connection.get(), state_->statements.readStamp, state_->name);
        !stamped) {
        return stamped.Error();
    }
    return transaction;
}

Status Table::BeginHeldTransaction() {
    Result<Transaction> transaction = BeginTransaction();
    if (!transaction) {
        return transaction.Error();
    }
    state_->heldTransaction.emplace(std::move(transaction).Value());
    return {};
}

Status Table::CommitHeldTransaction() {
    std::optional<Transaction>& held = state_->heldTransaction;
    Status committed = held ? held->Commit() : NoHeldTransaction(*state_);
    if (committed) {
        held.reset();
    }
    return committed;
}

Status Table::RollBackHeldTransaction() {
    std::optional<Transaction>& held = state_->heldTransaction;
    Status rolledBack = held ? held->Rollback() : NoHeldTransaction(*state_);
    held.reset();
    return rolledBack;
}

bool Table::IsReadOnly() const {
    return state_->readOnlyReason.has_value();
}

Status Table::StartIntegrityCheck() {
    TableState& state = *state_;
    if (state.integrityCheck.valid()) {
        return {};
    }
    const int readOnlyFlags =
        (state.openingWay.flags & ~SQLITE_OPEN_READWRITE) | SQLITE_OPEN_READONLY;
    const std::string fileName = Sqlite().dbFilename(state.connection.get(), "main");
    Result<Connection> second =
        OpenConnection(state.openingWay.name, readOnlyFlags, "checking " + fileName);
    if (!second) {
        return second.Error();
    }
    state.integrityVerdict.reset();
    state.integrityCheck =
        std::async(std::launch::async, RunQuickCheck, std::move(second).Value(), fileName);
    return {};
}

Status Table::IntegrityVerdict() {
    return AwaitIntegrityVerdict(*state_);
}

Transaction::Transaction(Transaction&& other) noexcept : state_(other.state_) {
    other.state_ = nullptr;
}

Transaction::~Transaction() {
    if (state_ != nullptr) {
        // Nothing to report to: a rollback that fails leaves the transaction open, and the next
        // BeginTransaction says so.
        static_cast<void>(Rollback());
    }
}

Status Transaction::Commit() {
    if (state_ == nullptr) {
        return Failure(ErrorCode::TransactionFailed, "the transaction has ended");
    }
    Status committed =
        RunFixed(*state_, state_->statements.commit, "COMMIT", "committing changes to");
    if (!committed) {
        return committed;
    }
    state_->isInTransaction = false;
    state_ = nullptr;
    return {};
}

Status Transaction::Rollback() {
    if (state_ == nullptr) {
        return Failure(ErrorCode::TransactionFailed, "the transaction has ended");
    }
    TableState& state = *state_;
    state_ = nullptr;
    if (state.position) {
        state.position->isRowPresent = false;
        state.position->row.clear();
    }
    Status rolledBack =
        RunFixed(state, state.statements.rollback, "ROLLBACK", "rolling back changes to");
    state.isInTransaction =
        !rolledBack.IsOk() && Sqlite().getAutocommit(state.connection.get()) == 0;
    return rolledBack;
}

} // namespace engine
