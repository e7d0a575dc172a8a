#include "store/Records.h"

#include "calendar/Calendar.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double RELATIVE_TOLERANCE = 1e-9;

} // namespace

EventRecord EventOn(int32_t year, int32_t month, int32_t day, double seconds, double miles) {
    EventRecord event;
    event.type = RecordType::Event;
    event.year = year;
    event.month = month;
    event.week = WeekOfYear(year, month, day);
    event.day = day;
    event.seconds = seconds;
    event.miles = miles;
    return event;
}

EventKey KeyOf(const EventRecord& record) {
    return {static_cast<int32_t>(record.type),
            record.year,
            record.month,
            record.week,
            record.day,
            record.number};
}

bool IsSameFigure(double a, double b) {
    return std::abs(a - b) <= RELATIVE_TOLERANCE * std::max({1.0, std::abs(a), std::abs(b)});
}
