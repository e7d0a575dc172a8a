// The two tables, one SQLite file each in the tables' folder. STORE_OPEN creates them from these
// definitions the first time the program runs.
//
// JOGTABLE.db, table JOGTABLE: events and their running totals.
//   #   column     type     key
//   1   JOGETYPE   INTEGER  1   RecordType: 601 event, 602 day .. 605 year, 606 lifetime total
//   2   JOGEYEAR   INTEGER  2   years since 1900 (0 in the lifetime total)
//   3   JOGEMON    INTEGER  3   month 0 .. 11; of a week total, WeekTotalMonth
//   4   JOGEWEEK   INTEGER  4   WeekOfYear 1 .. 53 (0 in month, year and lifetime totals)
//   5   JOGEDAY    INTEGER  5   day 1 .. 31 (0 in week and longer totals)
//   6   JOGENUM    INTEGER  6   event number within its day from 1; 0 in totals
//   7   JOGEFLAG   INTEGER      0 in events; number of events in totals
//   8   JOGESEC    REAL         seconds; sum in totals
//   9   JOGEMILE   REAL         miles; sum in totals
//   10  JOGEROUT   TEXT(14)     route name
//   11  JOGEDESC   TEXT(255)    description
//   Primary key (JOGETYPE, JOGEYEAR, JOGEMON, JOGEWEEK, JOGEDAY, JOGENUM), table WITHOUT ROWID.
//
// JOGUSER.db, table JOGUSER: the seven limits rows 651 .. 657, and row 658 for the distance unit
// (state/LimitsState.h).
//   #        column                    type     key
//   1        JOGUTYPE                  INTEGER  1
//   2..11    JOGUTIME1 .. JOGUTIME10   INTEGER      whole seconds
//   12..21   JOGUDIST1 .. JOGUDIST10   REAL         miles
//   Primary key (JOGUTYPE), table WITHOUT ROWID.

#include "store/internal/TableDefinitions.h"

#include <string>

namespace {

using engine::FieldDefinition;
using engine::FieldType;

engine::TableDefinition MakeEventTableDefinition() {
    return {{
                {"JOGETYPE", FieldType::Integer},
                {"JOGEYEAR", FieldType::Integer},
                {"JOGEMON", FieldType::Integer},
                {"JOGEWEEK", FieldType::Integer},
                {"JOGEDAY", FieldType::Integer},
                {"JOGENUM", FieldType::Integer},
                {"JOGEFLAG", FieldType::Integer},
                {"JOGESEC", FieldType::Real},
                {"JOGEMILE", FieldType::Real},
                {"JOGEROUT", FieldType::Text, 14},
                {"JOGEDESC", FieldType::Text, 255},
            },
            EVENT_KEY_FIELDS};
}

engine::TableDefinition MakeLimitsTableDefinition() {
    engine::TableDefinition definition{{{"JOGUTYPE", FieldType::Integer}}, LIMITS_KEY_FIELDS};
    for (int32_t index = 1; index <= 10; ++index) {
        definition.fields.push_back({"JOGUTIME" + std::to_string(index), FieldType::Integer});
    }
    for (int32_t index = 1; index <= 10; ++index) {
        definition.fields.push_back({"JOGUDIST" + std::to_string(index), FieldType::Real});
    }
    return definition;
}

} // namespace

const engine::TableDefinition& EventTableDefinition() {
    static const engine::TableDefinition definition = MakeEventTableDefinition();
    return definition;
}

const engine::TableDefinition& LimitsTableDefinition() {
    static const engine::TableDefinition definition = MakeLimitsTableDefinition();
    return definition;
}
