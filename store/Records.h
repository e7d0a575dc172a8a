#pragma once

// The two records through which the screens exchange rows with StoreCommand.

#include <array>
#include <cstdint>
#include <string>

// The kind of a JOGTABLE row. Its value is the row's first key field, so all events come first
// in key order, then the day, week, month and year totals, and the lifetime total last.
enum class RecordType : int32_t {
    Event = 601,
    DayTotal = 602,
    WeekTotal = 603,
    MonthTotal = 604,
    YearTotal = 605,
    LifetimeTotal = 606,
};

// The five totals that every event counts in, in key order.
inline constexpr std::array<RecordType, 5> TOTAL_TYPES = {
    RecordType::DayTotal, RecordType::WeekTotal, RecordType::MonthTotal, RecordType::YearTotal,
    RecordType::LifetimeTotal};

// One JOGTABLE row: a jogging event, or a total of the events of a day, week, month, year or
// lifetime. The first six members are the key.
struct EventRecord {
    RecordType type = RecordType::Event; // JOGETYPE
    int32_t year = 0;                    // JOGEYEAR: years since 1900
    int32_t month = 0;                   // JOGEMON: 0 (January) to 11
    int32_t week = 0;                    // JOGEWEEK: WeekOfYear of the date, 1 to 53
    int32_t day = 0;                     // JOGEDAY: 1 to 31
    int32_t number = 0;                  // JOGENUM: the event's number within its day; 0 in totals
    int32_t flag = 0;                    // JOGEFLAG: 0 in events; in totals their count of events
    double seconds = 0.0;                // JOGESEC: duration; in totals the sum
    double miles = 0.0;                  // JOGEMILE: distance; in totals the sum
    std::string route;                   // JOGEROUT: stored up to 14 characters
    std::string description;             // JOGEDESC: stored up to 255 characters

    friend bool operator==(const EventRecord&, const EventRecord&) = default;
};

// Whether two seconds or miles figures are the same within a relative tolerance: totals are kept
// by adding differences, so a stored sum may differ from its events' in the last digits.
bool IsSameFigure(double a, double b);

// The six key fields of an event row, in key order.
using EventKey = std::array<int32_t, 6>;
EventKey KeyOf(const EventRecord& record);

// A run on a date (years since 1900, month 0 to 11) with the week of the date, as the screens
// and the companion hand it to a store insert, which gives it its number within the day.
EventRecord EventOn(int32_t year, int32_t month, int32_t day, double seconds, double miles);

// One JOGUSER row: limits row 651 to 657 with ten times and ten distances.
struct LimitsRecord {
    int32_t type = 0;                   // JOGUTYPE
    std::array<int32_t, 10> times{};    // JOGUTIME1 to JOGUTIME10: whole seconds
    std::array<double, 10> distances{}; // JOGUDIST1 to JOGUDIST10: miles

    friend bool operator==(const LimitsRecord&, const LimitsRecord&) = default;
};
