// Streams of store commands on a fresh log, held against a plain model: inserts, updates and
// deletes of events, searches by any key, walks forward and back, and the limits rows. Every
// command answers as the model says, update and delete act only on the event just read, and at
// the end the table holds the model's events with totals that match them. The runs are the
// runs the screens and the companion can store (store/RunBounds.h): the totals are sums kept by
// adding differences, and only figures within those bounds keep them within the check's rounding.

#include "calendar/Calendar.h"
#include "fuzz/FuzzCheck.h"
#include "store/RunBounds.h"
#include "store/StoreCommand.h"
#include "store/TotalsCheck.h"
#include "store/engine/RecordBuffer.h"
#include "store/engine/TableEngine.h"
#include "tests/support/TemporaryDirectory.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fuzzer/FuzzedDataProvider.h>
#include <map>
#include <optional>
#include <vector>

namespace {

constexpr size_t MOST_COMMANDS = 48;
// What the table's columns keep of the texts, which is more than the screens take.
constexpr int32_t STORED_ROUTE_CHARACTERS = 14;
constexpr int32_t STORED_DESCRIPTION_CHARACTERS = 255;
// Figures are whole hundredths, as a duration's seconds or a distance typed on a screen are.
constexpr double HUNDREDTHS = 100.0;

struct Date {
    int32_t year, month, day;
};

// Few dates, so days, weeks, months and years fill and empty again.
constexpr Date DATES[] = {{92, 0, 1},  {92, 1, 29},  {92, 2, 1},   {92, 11, 31},
                          {93, 0, 30}, {93, 11, 31}, {100, 1, 29}, {0, 0, 1}};

enum class Command {
    Insert,
    SearchEvent,
    SearchAnyKey,
    Next,
    Previous,
    Update,
    Delete,
    StaleChange,
    SaveLimits,
    SearchLimits,
    InsertLimits,
    Last
};

std::filesystem::path ScratchParent() {
    return std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
}

void OpenLog(StoreStatus& status, const TemporaryDirectory& directory) {
    for (const auto& [table, name] :
         {std::pair{EVENT_TABLE, EVENT_TABLE_NAME}, std::pair{LIMITS_TABLE, LIMITS_TABLE_NAME}}) {
        fuzz::Require(SetTablePath(status, directory / name), "the table path fits");
        fuzz::Require(StoreCommand(table, STORE_OPEN, status) == 0, "a fresh log opens",
                      status.messageText);
    }
}

void CloseLog(StoreStatus& status) {
    StoreCommand(EVENT_TABLE, STORE_CLOSE, status);
    StoreCommand(LIMITS_TABLE, STORE_CLOSE, status);
}

// A log created once and closed; each input starts from a copy of its files, which is many times
// faster than creating the tables again.
const TemporaryDirectory& EmptyLog() {
    static const TemporaryDirectory empty = [] {
        TemporaryDirectory directory("pacebook-fuzz-empty", ScratchParent());
        StoreStatus status;
        OpenLog(status, directory);
        CloseLog(status);
        return directory;
    }();
    return empty;
}

class Session {
  public:
    explicit Session(FuzzedDataProvider& input) : input_(input) {
        for (const auto& file : std::filesystem::directory_iterator(EmptyLog().Path())) {
            std::filesystem::copy_file(file.path(), directory_.Path() / file.path().filename());
        }
        OpenLog(status_, directory_);
    }

    ~Session() { CloseLog(status_); }

    void Run() {
        for (size_t i = 0; i < MOST_COMMANDS && input_.remaining_bytes() > 0; ++i) {
            RunOne(static_cast<Command>(input_.ConsumeIntegralInRange<int32_t>(
                0, static_cast<int32_t>(Command::Last) - 1)));
        }
        CheckTable();
    }

  private:
    // Every row the model's events call for, in key order: the events and their totals.
    std::vector<EventRecord> ModelRows() const {
        std::vector<EventRecord> rows;
        for (const auto& [key, event] : events_) {
            rows.push_back(event);
        }
        const std::vector<EventRecord> totals = RecomputeTotals(rows);
        rows.insert(rows.end(), totals.begin(), totals.end());
        std::sort(rows.begin(), rows.end(),
                  [](const EventRecord& a, const EventRecord& b) { return KeyOf(a) < KeyOf(b); });
        return rows;
    }

    // Events exactly; totals by key and count, their sums within rounding.
    static bool IsSameRow(const EventRecord& read, const EventRecord& expected) {
        if (expected.type == RecordType::Event) {
            return read == expected;
        }
        return KeyOf(read) == KeyOf(expected) && read.flag == expected.flag &&
               IsSameFigure(read.seconds, expected.seconds) &&
               IsSameFigure(read.miles, expected.miles);
    }

    EventRecord NewEvent() {
        const auto pick = input_.ConsumeIntegralInRange<size_t>(0, std::size(DATES));
        Date date{};
        if (pick < std::size(DATES)) {
            date = DATES[pick];
        } else {
            date.year = input_.ConsumeIntegralInRange<int32_t>(0, 199);
            date.month = input_.ConsumeIntegralInRange<int32_t>(0, 11);
            date.day =
                input_.ConsumeIntegralInRange<int32_t>(1, MonthLength(date.year, date.month));
        }
        EventRecord event;
        event.year = date.year;
        event.month = date.month;
        event.day = date.day;
        event.week = WeekOfYear(date.year, date.month, date.day);
        NewValues(event);
        return event;
    }

    void NewValues(EventRecord& event) {
        event.seconds = input_.ConsumeIntegralInRange<uint32_t>(
                            0, static_cast<uint32_t>(LONGEST_RUN_SECONDS * HUNDREDTHS)) /
                        HUNDREDTHS;
        event.miles = input_.ConsumeIntegralInRange<uint32_t>(
                          0, static_cast<uint32_t>(LONGEST_RUN_MILES * HUNDREDTHS)) /
                      HUNDREDTHS;
        event.route = input_.ConsumeRandomLengthString(20);
        event.description = input_.ConsumeRandomLengthString(300);
    }

    // What the table keeps of the texts.
    static EventRecord AsStored(EventRecord event) {
        event.route = std::string(engine::CutToCharacters(event.route, STORED_ROUTE_CHARACTERS));
        event.description =
            std::string(engine::CutToCharacters(event.description, STORED_DESCRIPTION_CHARACTERS));
        return event;
    }

    int32_t NextNumber(const EventRecord& event) const {
        int32_t highest = 0;
        for (const auto& [key, stored] : events_) {
            if (key[1] == event.year && key[2] == event.month && key[4] == event.day) {
                highest = std::max(highest, key[5]);
            }
        }
        return highest + 1;
    }

    std::optional<EventRecord> AnyModelEvent() {
        if (events_.empty()) {
            return std::nullopt;
        }
        auto chosen = events_.begin();
        std::advance(chosen, input_.ConsumeIntegralInRange<size_t>(0, events_.size() - 1));
        return chosen->second;
    }

    int32_t Event(int32_t command, EventRecord& record) {
        isEventCommandIssued_ = true;
        return StoreCommand(EVENT_TABLE, command, status_, record);
    }

    // After a command that read a row: where the store now stands and what update may act on.
    void Remember(const std::vector<EventRecord>& rows, size_t at) {
        position_ = at;
        if (rows[at].type == RecordType::Event) {
            lastRead_ = KeyOf(rows[at]);
        }
    }

    // After a read whose row the model did not foretell: the row is one of the model's, and
    // what update may act on as any read.
    void RememberRead(const EventRecord& read) {
        const std::vector<EventRecord> rows = ModelRows();
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const EventRecord& row) {
            return KeyOf(row) == KeyOf(read);
        });
        fuzz::Require(found != rows.end() && IsSameRow(read, *found),
                      "a row read is a row of the table");
        Remember(rows, static_cast<size_t>(found - rows.begin()));
    }

    void Insert() {
        EventRecord event = NewEvent();
        const int32_t expectedNumber = NextNumber(event);
        fuzz::Require(Event(STORE_INSERT, event) == 0, "an insert succeeds", status_.messageText);
        fuzz::Require(event.number == expectedNumber, "an event takes the next number of its day");
        events_[KeyOf(event)] = AsStored(event);
    }

    // A search for a key finds the first row at or after it once the key is shaped by its type.
    void Search(EventRecord key) {
        EventRecord shaped = key;
        switch (shaped.type) {
        case RecordType::LifetimeTotal:
            shaped.year = 0;
            [[fallthrough]];
        case RecordType::YearTotal:
            shaped.month = 0;
            [[fallthrough]];
        case RecordType::MonthTotal:
            shaped.week = 0;
            [[fallthrough]];
        case RecordType::WeekTotal:
            shaped.day = 0;
            break;
        default:
            break;
        }
        const std::vector<EventRecord> rows = ModelRows();
        const auto found = std::lower_bound(
            rows.begin(), rows.end(), KeyOf(shaped),
            [](const EventRecord& row, const EventKey& wanted) { return KeyOf(row) < wanted; });
        const int32_t result = Event(STORE_SEARCH, key);
        // Where a search beyond the last row leaves the table is not promised, only that an
        // empty table has nothing to read.
        if (found == rows.end()) {
            fuzz::Require(!rows.empty() || result != 0, "a search of an empty table fails");
            if (result == 0) {
                RememberRead(key);
            }
            return;
        }
        fuzz::Require(result == 0, "a search with a row at or after its key reads it",
                      status_.messageText);
        fuzz::Require(IsSameRow(key, *found), "a search reads the first row at or after its key");
        Remember(rows, static_cast<size_t>(found - rows.begin()));
    }

    void SearchEvent() {
        if (std::optional<EventRecord> event = AnyModelEvent()) {
            EventRecord key = *event;
            key.seconds = key.miles = 0;
            key.route = key.description = "";
            Search(key);
        }
    }

    void SearchAnyKey() {
        EventRecord key;
        key.type = static_cast<RecordType>(input_.ConsumeIntegralInRange<int32_t>(600, 607));
        key.year = input_.ConsumeIntegralInRange<int32_t>(-1, 201);
        key.month = input_.ConsumeIntegralInRange<int32_t>(-1, 12);
        key.week = input_.ConsumeIntegralInRange<int32_t>(-1, 54);
        key.day = input_.ConsumeIntegralInRange<int32_t>(-1, 32);
        key.number = input_.ConsumeIntegralInRange<int32_t>(-1, 1000);
        Search(key);
    }

    // From a known row, the next (previous) row of the asked type, or an error and the record
    // as it was.
    void Walk(int32_t command, std::optional<size_t> from) {
        EventRecord record;
        record.type = static_cast<RecordType>(input_.ConsumeIntegralInRange<int32_t>(601, 606));
        const EventRecord before = record;
        const int32_t result = Event(command, record);
        if (!from) {
            fuzz::Require(result != 0 ? record == before : record.type == before.type,
                          "a walk reads a row of its type or leaves the record");
            if (result == 0) {
                RememberRead(record);
            }
            return;
        }
        const std::vector<EventRecord> rows = ModelRows();
        std::optional<size_t> expected;
        for (size_t at = *from; command == STORE_NEXT ? at + 1 < rows.size() : at > 0;) {
            at = command == STORE_NEXT ? at + 1 : at - 1;
            if (rows[at].type == before.type) {
                expected = at;
                break;
            }
        }
        if (!expected) {
            fuzz::Require(result != 0 && record == before,
                          "a walk off the end fails and leaves the record");
            return;
        }
        fuzz::Require(result == 0 && IsSameRow(record, rows[*expected]),
                      "a walk reads the nearest row of its type", status_.messageText);
        Remember(rows, *expected);
    }

    void Change(int32_t command, std::optional<EventKey> read) {
        if (!read) {
            return;
        }
        EventRecord event = events_.at(*read);
        if (command == STORE_UPDATE) {
            NewValues(event);
        }
        fuzz::Require(Event(command, event) == 0, "a change of the event just read succeeds",
                      status_.messageText);
        if (command == STORE_UPDATE) {
            events_[*read] = AsStored(event);
        } else {
            events_.erase(*read);
        }
    }

    // An update or delete after anything but the read of its event changes nothing.
    void StaleChange(std::optional<EventKey> read) {
        std::optional<EventRecord> event = AnyModelEvent();
        if (!event || (read && *read == KeyOf(*event))) {
            return;
        }
        const int32_t command = input_.ConsumeBool() ? STORE_UPDATE : STORE_DELETE;
        NewValues(*event);
        fuzz::Require(Event(command, *event) != 0, "a change of an event not just read fails");
    }

    LimitsRecord NewLimits() {
        LimitsRecord record;
        record.type = input_.ConsumeBool() ? input_.ConsumeIntegralInRange<int32_t>(651, 657)
                                           : input_.ConsumeIntegral<int32_t>();
        for (int32_t& time : record.times) {
            time = input_.ConsumeIntegral<int32_t>();
        }
        for (double& distance : record.distances) {
            distance = input_.ConsumeIntegral<int32_t>() / 100.0;
        }
        return record;
    }

    void Limits(Command command) {
        LimitsRecord record = NewLimits();
        const auto stored = limits_.find(record.type);
        if (command == Command::SearchLimits) {
            const int32_t result = StoreCommand(LIMITS_TABLE, STORE_SEARCH, status_, record);
            fuzz::Require(stored == limits_.end() ? result == 89
                                                  : result == 0 && record == stored->second,
                          "a limits search reads the row saved or answers 89");
            return;
        }
        const int32_t code = command == Command::SaveLimits ? STORE_SAVE : STORE_INSERT;
        const int32_t result = StoreCommand(LIMITS_TABLE, code, status_, record);
        if (code == STORE_INSERT && stored != limits_.end()) {
            fuzz::Require(result != 0, "inserting a limits row twice fails");
            return;
        }
        fuzz::Require(result == 0, "a limits save succeeds", status_.messageText);
        limits_[record.type] = record;
    }

    void RunOne(Command command) {
        // Every event command forgets the row read before it; only a read sets it again. A step
        // that issues no event command (nothing to search for, no event read to change, a
        // limits command) leaves the row read as it was, as the store does.
        const std::optional<EventKey> read = std::exchange(lastRead_, std::nullopt);
        const std::optional<size_t> position = std::exchange(position_, std::nullopt);
        isEventCommandIssued_ = false;
        Dispatch(command, read, position);
        if (!isEventCommandIssued_) {
            lastRead_ = read;
            position_ = position;
        }
    }

    void Dispatch(Command command, std::optional<EventKey> read, std::optional<size_t> position) {
        switch (command) {
        case Command::Insert:
            return Insert();
        case Command::SearchEvent:
            return SearchEvent();
        case Command::SearchAnyKey:
            return SearchAnyKey();
        case Command::Next:
            return Walk(STORE_NEXT, position);
        case Command::Previous:
            return Walk(STORE_PREVIOUS, position);
        case Command::Update:
            return Change(STORE_UPDATE, read);
        case Command::Delete:
            return Change(STORE_DELETE, read);
        case Command::StaleChange:
            return StaleChange(read);
        case Command::SaveLimits:
        case Command::SearchLimits:
        case Command::InsertLimits:
            return Limits(command);
        case Command::Last:
            return;
        }
    }

    void CheckTable() {
        const TotalsCheckReport report = CheckTotals(directory_ / EVENT_TABLE_NAME);
        fuzz::Require(report.outcome.IsOk(), "the table reads", report.outcome.Message());
        for (const TotalsDifference& difference : report.differences) {
            fuzz::Require(false, "the totals match the events", DescribeDifference(difference));
        }
        std::vector<EventRecord> stored;
        std::copy_if(report.rows.begin(), report.rows.end(), std::back_inserter(stored),
                     [](const EventRecord& row) { return row.type == RecordType::Event; });
        std::vector<EventRecord> expected;
        for (const auto& [key, event] : events_) {
            expected.push_back(event);
        }
        fuzz::Require(stored == expected, "the table holds the model's events");
    }

    FuzzedDataProvider& input_;
    TemporaryDirectory directory_{"pacebook-fuzz", ScratchParent()};
    StoreStatus status_;
    std::map<EventKey, EventRecord> events_;
    std::map<int32_t, LimitsRecord> limits_;
    std::optional<EventKey> lastRead_;
    std::optional<size_t> position_;
    bool isEventCommandIssued_ = false;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Require(engine::Start().IsOk(), "the engine starts");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    Session(input).Run();
    return 0;
}
